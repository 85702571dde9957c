// The platform's soft-key bar while a call offers: a top-level window across
// the bottom of the screen with the child chain "Worker" -> "Dialog" ->
// "MS_PHONE_LAYOUTHELPER", the soft-key window "MS_SOFTKEY_CE_1.0" that it
// owns, and its menu bar from the shell ("menu_worker"). WM_COMMAND 1 and 2
// to the bar are its two soft keys: answer and decline.
#pragma once

#include "platform/base/types.h"

#include <functional>

class SoftKeyBar {
public:
    using CommandHandler = std::function<void(WORD command)>;

    explicit SoftKeyBar(CommandHandler onCommand);
    SoftKeyBar(const SoftKeyBar&) = delete;
    SoftKeyBar& operator=(const SoftKeyBar&) = delete;
    ~SoftKeyBar() { Destroy(); }

    // The window classes, registered once before the first Create.
    static bool RegisterClasses();
    // Puts the bar up, shown without taking activation; false when a window
    // could not be made (nothing is left behind then).
    bool Create();
    void Destroy();
    HWND handle() const { return bar_; }

private:
    static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    CommandHandler onCommand_;
    HWND bar_ = 0;
    HWND softKeys_ = 0;
};
