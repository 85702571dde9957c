// The about panel's row of the about page; never stored.
#pragma once

#include "screens/settings/OptionItem.h"

class SettingsPageItem : public OptionItem {
public:
    explicit SettingsPageItem(OptionItem* parent);

    bool CollectForSave(bool& descend) const override;
};
