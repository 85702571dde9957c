// A node of an option tree: one row of an option page, or an entry of a
// choice or a list. The settings screens and the contact field windows build
// their lists from these items, and the option files store a whole tree's
// values in the option stream: per stored item a record of its end position,
// id and kind, then the value its kind writes. Every item owns its children.
#pragma once

#include "platform/base/types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class FileReader;
class FileWriter;

// The kinds as the option stream stores them.
enum class OptionKind : uint32_t {
    Group = 0,
    Action = 1,
    Choice = 2,
    OrderedList = 3,
    Check = 4,
    Text = 5,
    Font = 7,
    Caption = 8,
    ListEntry = 9,
    SettingsPage = 10,
    News = 11,
    Path = 13,
};

inline constexpr int32_t kNoOptionId = -1;
inline constexpr int32_t kNoOptionIcon = -1;
inline constexpr DWORD kOptionStreamVersion = 1;

class OptionItem {
public:
    OptionItem(OptionKind kind, int32_t id, OptionItem* parent, std::u16string_view name,
               std::u16string_view valueText, int32_t icon, OptionItem* master);
    // A group, without master.
    OptionItem(int32_t id, OptionItem* parent, std::u16string_view name, std::u16string_view valueText,
               int32_t icon);
    // Deletes the children, last first.
    virtual ~OptionItem();
    OptionItem(const OptionItem&) = delete;
    OptionItem& operator=(const OptionItem&) = delete;

    // The second line of the item's row.
    virtual std::u16string GetDisplayText() const;
    // Consumes exactly what WriteValue writes; false when the value cannot
    // be read whole or makes no sense, and then the item is left as it was.
    virtual bool ReadValue(FileReader& reader);
    virtual bool WriteValue(FileWriter& writer) const;
    // Whether the item is stored, and in descend whether its children are
    // looked at for storing.
    virtual bool CollectForSave(bool& descend) const;
    virtual bool IsEnabled() const;

    OptionKind kind() const { return kind_; }
    int32_t id() const { return id_; }
    int32_t icon() const { return icon_; }
    OptionItem* parent() const { return parent_; }
    OptionItem* master() const { return master_; }
    const std::u16string& name() const { return name_; }
    const std::u16string& valueText() const { return valueText_; }
    size_t childCount() const { return children_.size(); }
    OptionItem* child(size_t index) const { return children_[index].get(); }

    void SetName(std::u16string_view name) { name_ = name; }
    void SetValueText(std::u16string_view text) { valueText_ = text; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    void SetIcon(int32_t icon) { icon_ = icon; }

    // Appended last, with this item as its parent; null is ignored. Gives
    // the child back for the caller's own use.
    template <typename T> T* AddChild(std::unique_ptr<T> child)
    {
        T* added = child.get();
        AdoptChild(std::move(child));
        return added;
    }

    // Depth first, this item first; the children of an item without id are
    // not searched. Null when none has the id.
    OptionItem* FindById(int32_t id);
    // The stored items below this one (not itself), in pre-order.
    void CollectStored(std::vector<OptionItem*>& list);

    // The option stream of the whole tree below this item. False when the
    // writer failed.
    bool WriteOptions(FileWriter& writer);
    // Applies a stream to the items that exist in this tree and skips the
    // records of others. False for another version, a record of another kind
    // than the item with its id, and a stream that is cut short or does not
    // hold together; records applied before the one refused stay applied.
    bool ReadOptions(FileReader& reader);

    // The old children go, last first; the new ones take this item as their
    // parent.
    void ReplaceChildren(std::vector<std::unique_ptr<OptionItem>> children);
    void SwapChildren(size_t first, size_t second);
    // Out of the children, so that nothing meets it among them once it is
    // gone; null out of range.
    std::unique_ptr<OptionItem> TakeChild(size_t index);

protected:
    // Every item of the same list whose master is this item is enabled by
    // the new state.
    void SetDependentsEnabled(bool on);

private:
    void AdoptChild(std::unique_ptr<OptionItem> child);
    void DeleteChildren();
    // One record of the stream; false when the stream is refused there.
    bool ReadRecord(FileReader& reader, uint64_t fileEnd);

    OptionKind kind_;
    int32_t id_;
    int32_t icon_;
    bool enabled_ = true;
    OptionItem* parent_;
    OptionItem* master_;
    std::u16string name_;
    std::u16string valueText_;
    std::vector<std::unique_ptr<OptionItem>> children_;
};
