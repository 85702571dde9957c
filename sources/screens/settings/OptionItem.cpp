/*
 * Keeps the tree behind the option rows: it owns the children, supplies default behaviour that
 * derived kinds override, and walks the tree to find or collect items. Children are owned through
 * their parent's vector, while parent and master are plain pointers. New children pass through
 * AdoptChild, which sets their parent.
 */
#include "screens/settings/OptionItem.h"

#include <utility>

// Passing a parent only records the pointer; the item joins the parent's list when it is added
// there.
OptionItem::OptionItem(OptionKind kind, int32_t id, OptionItem* parent, std::u16string_view name,
                       std::u16string_view valueText, int32_t icon, OptionItem* master)
    : kind_(kind), id_(id), icon_(icon), parent_(parent), master_(master), name_(name), valueText_(valueText)
{
}

OptionItem::OptionItem(int32_t id, OptionItem* parent, std::u16string_view name,
                       std::u16string_view valueText, int32_t icon)
    : OptionItem(OptionKind::Group, id, parent, name, valueText, icon, nullptr)
{
}

OptionItem::~OptionItem()
{
    DeleteChildren();
}

std::u16string OptionItem::GetDisplayText() const
{
    return valueText_;
}

// Reads nothing, to match WriteValue, which writes nothing: such an item's record is its header
// alone.
bool OptionItem::ReadValue(FileReader&)
{
    return true;
}

bool OptionItem::WriteValue(FileWriter&) const
{
    return true;
}

bool OptionItem::CollectForSave(bool& descend) const
{
    descend = true;
    return true;
}

bool OptionItem::IsEnabled() const
{
    return enabled_;
}

void OptionItem::AdoptChild(std::unique_ptr<OptionItem> child)
{
    if (!child)
        return;
    child->parent_ = this;
    children_.push_back(std::move(child));
}

void OptionItem::DeleteChildren()
{
    // Popping from the back fixes the order of destruction, which clearing the vector would leave
    // unspecified.
    while (!children_.empty())
        children_.pop_back();
}

void OptionItem::ReplaceChildren(std::vector<std::unique_ptr<OptionItem>> children)
{
    DeleteChildren();
    for (std::unique_ptr<OptionItem>& child : children)
        AdoptChild(std::move(child));
}

void OptionItem::SwapChildren(size_t first, size_t second)
{
    // Neither index is checked; both must be below childCount().
    std::swap(children_[first], children_[second]);
}

std::unique_ptr<OptionItem> OptionItem::TakeChild(size_t index)
{
    if (index >= children_.size())
        return nullptr;
    // Moved out first, so that erase destroys only an empty pointer. The taken item keeps its old
    // parent pointer.
    std::unique_ptr<OptionItem> taken = std::move(children_[index]);
    children_.erase(children_.begin() + std::ptrdiff_t(index));
    return taken;
}

void OptionItem::SetDependentsEnabled(bool on)
{
    if (!parent_)
        return;
    // Only siblings are looked at: a dependent must have the same parent as its master.
    for (const std::unique_ptr<OptionItem>& item : parent_->children_)
        if (item->master_ == this)
            item->enabled_ = on;
}

OptionItem* OptionItem::FindById(int32_t id)
{
    if (id_ == id)
        return this;
    // This comes after the comparison, so an item without id can itself still be found by
    // kNoOptionId.
    if (id_ == kNoOptionId)
        return nullptr;
    for (const std::unique_ptr<OptionItem>& child : children_)
        if (OptionItem* found = child->FindById(id))
            return found;
    return nullptr;
}

void OptionItem::CollectStored(std::vector<OptionItem*>& list)
{
    for (const std::unique_ptr<OptionItem>& child : children_) {
        bool descend = false;
        // Storing and descending are separate answers: an item can be left out while its children
        // are still collected.
        if (child->CollectForSave(descend))
            list.push_back(child.get());
        if (descend)
            child->CollectStored(list);
    }
}
