// The timers of one thread. A timer does not queue a WM_TIMER when it falls
// due: the message is made when the thread asks for one and the timer is due,
// so a timer has at most one tick waiting and one that fell behind fires once.
// Taking a tick sets the next one an interval from then.
#pragma once

#include "platform/windows/MessageFilter.h"
#include "platform/windows/message.h"

#include <optional>
#include <vector>

namespace platform {

struct Timer {
    HWND window = 0;
    UINT_PTR id = 0;
    UINT elapse = 0;
    TIMERPROC procedure = nullptr;
    // In device ticks.
    uint64_t due = 0;
};

enum class TimerTake { Peek, Remove };

class TimerTable {
public:
    // Replaces the timer of the same window and id, if any.
    void Set(HWND window, UINT_PTR id, UINT elapse, TIMERPROC procedure, uint64_t now);
    bool Kill(HWND window, UINT_PTR id);
    void KillAll(HWND window);
    bool Has(HWND window, UINT_PTR id) const;

    // The timer that fell due first among those the filter takes.
    std::optional<Timer> TakeDue(const MessageFilter& filter, uint64_t now, TimerTake take);
    // When the first timer the filter takes falls due; Clock::kNoDeadline for
    // none.
    uint64_t NextDue(const MessageFilter& filter) const;

private:
    // In the order they were set, which breaks ties between equal deadlines.
    std::vector<Timer> timers_;
};

} // namespace platform
