// Which element of the Today bar is pressed or has its panel open, shared by
// the item and its elements. One for the process; it belongs to the Today
// host's user-interface thread.
#pragma once

#include "platform/base/types.h"

enum class TodayPanelState {
    None = 0,
    // An element is pressed; no panel yet.
    Pressed = 1,
    OpenAbove = 2,
    OpenBelow = 3,
};

struct TodaySelection {
    // The pressed element's kind; 0 for none.
    DWORD kind = 0;
    TodayPanelState state = TodayPanelState::None;

    bool IsPanelOpen() const
    {
        return state == TodayPanelState::OpenAbove || state == TodayPanelState::OpenBelow;
    }
    void Clear() { *this = {}; }
};

TodaySelection& GetTodaySelection();
