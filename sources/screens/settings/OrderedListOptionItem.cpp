/*
 * Keeps an ordered set of child rows, shows them as text and stores their order as ids. The
 * constructor hands the entries to the base as children, and that child order is the only record
 * of the sequence. GetDisplayText and WriteValue walk it from front to back, and ReadValue
 * rearranges it by swaps. Reading therefore needs the children in place first, since it can move
 * entries but creates none.
 */
#include "screens/settings/OrderedListOptionItem.h"

#include "app/FileReader.h"
#include "app/FileWriter.h"
#include "app/LanguageTable.h"
#include "app/Resources.h"
#include "screens/settings/CheckOptionItem.h"
#include "screens/settings/ListEntryOptionItem.h"
#include "screens/settings/OptionStreamFields.h"

namespace {

// The kind is checked before each cast because static_cast does no check of its own. An entry of
// another kind, such as a plain row, counts as off.
bool EntryOn(const OptionItem& entry)
{
    if (entry.kind() == OptionKind::Check)
        return static_cast<const CheckOptionItem&>(entry).on();
    if (entry.kind() == OptionKind::ListEntry)
        return static_cast<const ListEntryOptionItem&>(entry).on();
    return false;
}

} // namespace

OrderedListOptionItem::OrderedListOptionItem(int32_t id, OptionItem* parent, std::u16string_view name,
                                             std::u16string_view valueText,
                                             std::vector<std::unique_ptr<OptionItem>> entries,
                                             uint32_t displayMode)
    : OptionItem(OptionKind::OrderedList, id, parent, name, valueText, kNoOptionIcon, nullptr),
      displayMode_(displayMode)
{
    for (std::unique_ptr<OptionItem>& entry : entries)
        AddChild(std::move(entry));
}

std::u16string OrderedListOptionItem::GetDisplayText() const
{
    if (displayMode_ != OrderedListDisplay::OnNames && displayMode_ != OrderedListDisplay::OnNamesInline)
        return valueText();
    std::u16string names;
    for (size_t i = 0; i < childCount(); ++i) {
        if (!EntryOn(*child(i)))
            continue;
        // Testing the text built so far, not the index, keeps a skipped first entry from leaving a
        // leading separator: with A off and B and C on, the result is "B, C".
        if (!names.empty())
            names += u", ";
        names += child(i)->name();
    }
    return names.empty() ? GetLanguageString(StringId::NoneText) : names;
}

bool OrderedListOptionItem::WriteValue(FileWriter& writer) const
{
    bool written = writer.WriteU32(DWORD(childCount()));
    // The loop ends at the first failed write, so a failure is not hidden by a later success.
    for (size_t i = 0; written && i < childCount(); ++i)
        written = writer.WriteU32(DWORD(child(i)->id()));
    return written;
}

bool OrderedListOptionItem::ReadValue(FileReader& reader)
{
    DWORD count = 0;
    // The count is checked against the bytes left before it sizes the vector: with 10 bytes left,
    // at most 2 ids are accepted.
    if (!ReadOptionU32(reader, count) || count > reader.BytesLeft() / sizeof(DWORD))
        return false;
    // All ids are read before any child moves, so a read that fails midway leaves the order
    // untouched. Ids beyond the number of children are still consumed.
    std::vector<int32_t> ids(count);
    for (int32_t& id : ids) {
        DWORD value = 0;
        if (!ReadOptionU32(reader, value))
            return false;
        id = int32_t(value);
    }
    // Each place i is filled by swapping in the child with the stored id. Children 10, 20, 30 with
    // stored 30, 10, 20 become 30, 20, 10 after the first swap and 30, 10, 20 after the second.
    for (size_t i = 0; i < ids.size() && i < childCount(); ++i) {
        for (size_t j = 0; j < childCount(); ++j) {
            if (child(j)->id() == ids[i]) {
                SwapChildren(i, j);
                break;
            }
        }
    }
    return true;
}
