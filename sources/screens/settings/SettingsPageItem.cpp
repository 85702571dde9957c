/*
 * Keeps its row out of saving by returning false and clearing descend.
 */
#include "screens/settings/SettingsPageItem.h"

SettingsPageItem::SettingsPageItem(OptionItem* parent)
    : OptionItem(OptionKind::SettingsPage, kNoOptionId, parent, u"", u"", kNoOptionIcon, nullptr)
{
}

bool SettingsPageItem::CollectForSave(bool& descend) const
{
    descend = false;
    return false;
}
