/*
 * Turns a display mask into a line of example text, using MakeMaskExample for the conversion.
 */
#include "screens/settings/ExampleLabel.h"

#include "app/FormatString.h"
#include "screens/settings/MakeMaskExample.h"

ExampleLabel::ExampleLabel() : InfoLabel(kElementId) {}

void ExampleLabel::SetText(std::u16string_view mask)
{
    ShowText(FormatString(u"Example: %s", MakeMaskExample(mask)));
}
