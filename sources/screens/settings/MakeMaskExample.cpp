/*
 * Replaces a mask's placeholders with running digits: "xxx-xxxx" becomes "123-4567", and a tenth
 * placeholder gives 0.
 */
#include "screens/settings/MakeMaskExample.h"

std::u16string MakeMaskExample(std::u16string_view mask)
{
    std::u16string example(mask);
    unsigned placeholder = 0;
    for (char16_t& character : example)
        if (character == u'x' || character == u'X')
            character = char16_t(u'0' + ++placeholder % 10);
    return example;
}
