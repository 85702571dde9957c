// The shell's task bar: the top-level window of class "HHTaskBar" across the
// top of the screen. It owns the hardware keys the platform gives the shell
// as hot keys, each registered with MOD_KEYUP so that presses and releases
// both arrive, and counts what each of them receives (see TaskBarMessages.h).
// Programs may take these keys away for a while and give them back. Beyond
// counting, the task bar gives a press of the talk key and of the volume-down
// key to the phone application, and forwards to it the keys that reach the
// task bar while the desktop shows (PhoneAppLink.h), and keeps the sound mode
// (SoundMode.h). It paints its own strip, again wherever it is put, as the
// programs that move it off the screen and back do so without repainting.
#pragma once

#include "platform/base/types.h"

#include <map>
#include <utility>

class TaskBarWindow {
public:
    // Makes the window and registers its hot keys; false when the window
    // cannot be made. A hot key another window already holds is left to it.
    bool Create();
    HWND handle() const { return window_; }

private:
    static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Paint();
    void Received(WPARAM id, LPARAM keys);
    // Takes the hot keys still queued, so that a count answers for every
    // press that happened before it was asked for.
    void TakeQueuedHotKeys();
    LRESULT Count(WPARAM id, LPARAM kind) const;

    HWND window_ = 0;
    // By hot-key id and whether it was a release.
    std::map<std::pair<int, bool>, LRESULT> received_;
};
