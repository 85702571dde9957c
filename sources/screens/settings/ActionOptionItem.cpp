/*
 * Implements a settings row whose action code decides whether it carries stored data. For display
 * masks and text templates the children are the row's own value, and WriteValue and ReadValue must
 * keep to the same layout. For the other codes both report success without touching the stream,
 * and CollectForSave sends the walk on to the children instead.
 */
#include "screens/settings/ActionOptionItem.h"

#include "app/FileReader.h"
#include "app/FileWriter.h"
#include "screens/settings/ListEntryOptionItem.h"
#include "screens/settings/OptionStreamFields.h"
#include "screens/settings/OptionTextProvider.h"
#include "screens/settings/TextOptionItem.h"

namespace {

// An entry's kind and the shortest value of any entry kind (an empty text).
constexpr uint64_t kShortestEntry = 8;

} // namespace

ActionOptionItem::ActionOptionItem(int32_t id, OptionItem* parent, std::u16string_view name,
                                   std::u16string_view valueText, int32_t icon, uint32_t actionCode)
    : OptionItem(OptionKind::Action, id, parent, name, valueText, icon, nullptr), actionCode_(actionCode)
{
}

bool ActionOptionItem::IsEditableList() const
{
    return actionCode_ == ActionCode::DisplayMasks || actionCode_ == ActionCode::TextTemplates;
}

std::u16string ActionOptionItem::GetDisplayText() const
{
    return provider_ ? provider_->GetText() : valueText();
}

bool ActionOptionItem::CollectForSave(bool& descend) const
{
    // The list's entries are part of its own value.
    descend = !IsEditableList();
    // The two answers are opposites: an editable list is saved itself and not descended into, so
    // its entries are not stored twice, while another row is passed over and its children are
    // visited.
    return IsEditableList();
}

bool ActionOptionItem::WriteValue(FileWriter& writer) const
{
    if (!IsEditableList())
        return true;
    bool written = writer.WriteU32(DWORD(childCount()));
    // The first failed write ends the loop and is returned.
    for (size_t i = 0; written && i < childCount(); ++i)
        written = writer.WriteU32(DWORD(child(i)->kind())) && child(i)->WriteValue(writer);
    return written;
}

bool ActionOptionItem::ReadValue(FileReader& reader)
{
    if (!IsEditableList())
        return true;
    DWORD count = 0;
    // The count comes from the stream, so it is checked before memory is reserved for it. With 80
    // bytes left, 10 entries of 8 bytes can fit, so a count of 11 fails here.
    if (!ReadOptionU32(reader, count) || count > reader.BytesLeft() / kShortestEntry)
        return false;
    // The entries are read whole before they replace the old ones.
    std::vector<std::unique_ptr<OptionItem>> entries;
    entries.reserve(count);
    for (DWORD i = 0; i < count; ++i) {
        DWORD kind = 0;
        if (!ReadOptionU32(reader, kind))
            return false;
        std::unique_ptr<OptionItem> entry;
        // The stored kind alone selects the class that reads the value; it is not compared with
        // the action code.
        if (kind == DWORD(OptionKind::Text))
            entry = std::make_unique<TextOptionItem>(kNoOptionId, this, u"", u"", u"%s");
        else if (kind == DWORD(OptionKind::ListEntry))
            entry = std::make_unique<ListEntryOptionItem>(kNoOptionId, this, u"", u"");
        // No other kind belongs in an editable list.
        if (!entry || !entry->ReadValue(reader))
            return false;
        entries.push_back(std::move(entry));
    }
    ReplaceChildren(std::move(entries));
    return true;
}
