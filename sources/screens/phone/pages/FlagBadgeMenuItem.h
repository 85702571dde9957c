// A menu item that wears the news badge while fetched news wait unread.
#pragma once

#include "ui/MenuItem.h"

class FlagBadgeMenuItem : public MenuItem {
public:
    using MenuItem::MenuItem;

    void DrawOverlay(Surface& surface, const Cell& cell) override;
};
