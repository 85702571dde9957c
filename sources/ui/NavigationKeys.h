// The hardware keys as the lists read them in a pass. The key module stands
// above this library: the program's frame fills the slot with a reader over
// it and empties it when it goes. While the slot is empty the lists see no
// keys.
#pragma once

#include "app/InstanceSlot.h"

class NavigationKeys : public InstanceSlot<NavigationKeys> {
public:
    enum class Key { Up, Down, Left, Right, Action, Talk };
    // What the pass reports for a key: its press, each hold and repeat, and
    // its release.
    enum class Event { None, Press, Hold, Release };

    // Some key has a state or an event other than idle.
    virtual bool AnyKeyActive() const = 0;
    virtual Event EventOf(Key key) const = 0;

protected:
    NavigationKeys() : InstanceSlot(this) {}
    ~NavigationKeys() = default;
};
