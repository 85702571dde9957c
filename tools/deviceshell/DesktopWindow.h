// The shell's desktop: the full-screen window at the bottom of the z-order
// that the device knows as its desktop window (GetDesktopWindow). It is the
// Today screen: the screen's own date item at the top, then the items of the
// Today item libraries (TodayItemList.h). It is what the screen shows when no
// program is in front, and then it may be the foreground window: up and down
// move the selection among the items, the action and the other navigation
// keys go to the selected item, and every other key goes to the phone
// application (PhoneAppLink.h), as those that reach the task bar do.
#pragma once

#include "TodayItemList.h"
#include "platform/base/types.h"

#include <memory>

class DesktopWindow {
public:
    // Makes the window, names it the device's desktop and builds its items;
    // false when the window cannot be made or named.
    bool Create();
    HWND handle() const { return window_; }

private:
    static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void Paint();
    bool HandleKey(UINT message, WPARAM key);
    LRESULT ItemField(WPARAM place, LPARAM field) const;
    LRESULT DrawWatermark(const TODAYDRAWWATERMARKINFO* info);
    int ScreenHeight() const;
    // Wakes the desktop when the device's minute turns, to draw the time
    // again.
    void ArmClock();

    // The one desktop of the shell's process.
    static inline DesktopWindow* s_desktop = nullptr;

    HWND window_ = 0;
    std::unique_ptr<TodayItemList> items_;
};
