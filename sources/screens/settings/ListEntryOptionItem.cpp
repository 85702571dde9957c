/*
 * Shows, writes and reads a list entry whose stored value is three fields in a fixed order: name,
 * on byte, value text.
 */
#include "screens/settings/ListEntryOptionItem.h"

#include "app/FileReader.h"
#include "app/FileWriter.h"
#include "app/LanguageTable.h"
#include "app/Resources.h"
#include "screens/settings/OptionStreamFields.h"

ListEntryOptionItem::ListEntryOptionItem(int32_t id, OptionItem* parent, std::u16string_view name,
                                         std::u16string_view valueText)
    : OptionItem(OptionKind::ListEntry, id, parent, name, valueText, kNoOptionIcon, nullptr)
{
}

std::u16string ListEntryOptionItem::GetDisplayText() const
{
    if (!on_)
        return {};
    return valueText().empty() ? GetLanguageString(StringId::NoneText) : valueText();
}

bool ListEntryOptionItem::WriteValue(FileWriter& writer) const
{
    // The order must match ReadValue, and the first write that fails stops the rest.
    return writer.WriteString(name()) && WriteOptionByte(writer, on_) && writer.WriteString(valueText());
}

bool ListEntryOptionItem::ReadValue(FileReader& reader)
{
    std::u16string name;
    BYTE on = 0;
    std::u16string valueText;
    // The fields go into locals and reach the entry only after the last one is read, so a record
    // cut short changes nothing.
    if (!ReadOptionString(reader, name) || !ReadOptionByte(reader, on) ||
        !ReadOptionString(reader, valueText))
        return false;
    SetName(name);
    on_ = on != 0;
    SetValueText(valueText);
    return true;
}
