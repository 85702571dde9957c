// The lists' view of the hardware keys (NavigationKeys) over the key module:
// the frame keeps one while it runs its passes.
#pragma once

#include "ui/NavigationKeys.h"

class KeyNavigation : public NavigationKeys {
public:
    KeyNavigation() = default;
    ~KeyNavigation() = default;

    bool AnyKeyActive() const override;
    Event EventOf(Key key) const override;
};
