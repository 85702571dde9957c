/*
 * An on/off setting that is stored as one byte and shown as a language string. Changing it through
 * SetOn also enables or disables the items that depend on it.
 */
#include "screens/settings/CheckOptionItem.h"

#include "app/FileReader.h"
#include "app/FileWriter.h"
#include "app/LanguageTable.h"
#include "app/Resources.h"
#include "screens/settings/OptionStreamFields.h"

CheckOptionItem::CheckOptionItem(int32_t id, OptionItem* parent, std::u16string_view name,
                                 std::u16string_view valueText, bool on, OptionItem* master)
    : OptionItem(OptionKind::Check, id, parent, name, valueText, kNoOptionIcon, master), on_(on)
{
}

void CheckOptionItem::SetOn(bool on)
{
    on_ = on;
    SetDependentsEnabled(on);
}

std::u16string CheckOptionItem::GetDisplayText() const
{
    return GetLanguageString(on_ ? StringId::SwitchOn : StringId::SwitchOff);
}

bool CheckOptionItem::WriteValue(FileWriter& writer) const
{
    return WriteOptionByte(writer, on_);
}

bool CheckOptionItem::ReadValue(FileReader& reader)
{
    BYTE on = 0;
    if (!ReadOptionByte(reader, on))
        return false;
    // Every non-zero byte counts as on, so 2 reads the same as 1. After a failed read the old
    // state stays.
    on_ = on != 0;
    return true;
}
