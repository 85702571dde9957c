// A caption row between the items or entries of a list: its name is drawn as
// a section heading; it is never selected and opens nothing.
#pragma once

#include "screens/settings/OptionItem.h"

class OptionChoice : public OptionItem {
public:
    OptionChoice(int32_t id, OptionItem* parent, std::u16string_view name);
};
