// What gives an action item's row its second line in place of the item's own
// value text: the settings pages give the rows whose text changes with the
// program's state such an object.
#pragma once

#include <string>

class OptionTextProvider {
public:
    virtual ~OptionTextProvider() = default;
    virtual std::u16string GetText() const = 0;
};
