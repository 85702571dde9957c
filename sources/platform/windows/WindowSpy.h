// Records the messages that reach the window procedures of this process, for
// tests and the device's control interface: each message as the procedure got
// it, and whether it was sent (from this thread or another) or posted and
// handed over by DispatchMessageW (WM_PAINT and WM_TIMER too). A message is
// recorded as its procedure is called, so the messages a procedure sends
// follow the one it is handling. Calls through CallWindowProcW and
// DefWindowProcW, and TIMERPROC calls, are not recorded.
#pragma once

#include "platform/base/types.h"

#include <memory>
#include <mutex>
#include <vector>

namespace platform {

enum class Delivery { Sent, Posted };

struct SpiedMessage {
    HWND window = 0;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    Delivery delivery = Delivery::Sent;

    bool operator==(const SpiedMessage&) const = default;
};

// What a spy has recorded; shared with the process's window state, which
// drops it once the spy is gone.
struct SpyLog {
    explicit SpyLog(HWND spied) : window(spied) {}

    const HWND window;
    std::mutex mutex;
    std::vector<SpiedMessage> messages;
};

class WindowSpy {
public:
    // Records for the window, or for every window of the process with 0,
    // from now until the spy is destroyed.
    explicit WindowSpy(HWND window = 0);
    WindowSpy(const WindowSpy&) = delete;
    WindowSpy& operator=(const WindowSpy&) = delete;

    std::vector<SpiedMessage> Messages() const;
    // Gives what was recorded and starts afresh.
    std::vector<SpiedMessage> Take();

private:
    std::shared_ptr<SpyLog> log_;
};

} // namespace platform
