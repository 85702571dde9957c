/*
 * Passes a caption's name on with empty value text, no icon and no master.
 */
#include "screens/settings/OptionChoice.h"

OptionChoice::OptionChoice(int32_t id, OptionItem* parent, std::u16string_view name)
    : OptionItem(OptionKind::Caption, id, parent, name, u"", kNoOptionIcon, nullptr)
{
}
