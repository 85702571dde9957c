// The call-log tab item. While the user looks at the call log (the tab
// current, pressed or open) the platform's missed calls count as seen: its
// counter goes to 0 and the Today item hears of it. Otherwise the item
// carries the count as a badge.
#pragma once

#include "ui/MenuItem.h"

class MissedCallsMenuItem : public MenuItem {
public:
    using MenuItem::MenuItem;

    void DrawOverlay(Surface& surface, const Cell& cell) override;
};
