/*
 * Keeps one entry per window and id, each with an absolute deadline worked out from the now the
 * caller passes in. TakeDue and NextDue scan the entries through the caller's filter, so a timer
 * can be due yet passed over. Set and TakeDue need now on one time scale.
 */
#include "platform/windows/TimerTable.h"

#include "platform/device/Clock.h"

#include <algorithm>

namespace platform {

void TimerTable::Set(HWND window, UINT_PTR id, UINT elapse, TIMERPROC procedure, uint64_t now)
{
    const Timer timer{
        .window = window, .id = id, .elapse = elapse, .procedure = procedure, .due = now + elapse};
    const auto it =
        std::ranges::find_if(timers_, [&](const Timer& t) { return t.window == window && t.id == id; });
    // Overwriting in place keeps the timer's position, and with it its turn among equal deadlines.
    if (it != timers_.end())
        *it = timer;
    else
        timers_.push_back(timer);
}

bool TimerTable::Kill(HWND window, UINT_PTR id)
{
    return std::erase_if(timers_, [&](const Timer& t) { return t.window == window && t.id == id; }) > 0;
}

void TimerTable::KillAll(HWND window)
{
    std::erase_if(timers_, [&](const Timer& t) { return t.window == window; });
}

bool TimerTable::Has(HWND window, UINT_PTR id) const
{
    return std::ranges::any_of(timers_, [&](const Timer& t) { return t.window == window && t.id == id; });
}

std::optional<Timer> TimerTable::TakeDue(const MessageFilter& filter, uint64_t now, TimerTake take)
{
    Timer* first = nullptr;
    for (Timer& timer : timers_) {
        // The strict comparison leaves the earlier entry chosen on a tie.
        if (timer.due <= now && filter.Takes(timer.window, WM_TIMER) && (!first || timer.due < first->due))
            first = &timer;
    }
    if (!first)
        return std::nullopt;
    // Copied before rescheduling: with due 100, elapse 10 and now 135, the caller gets due 100
    // while the table holds 145.
    const Timer taken = *first;
    if (take == TimerTake::Remove)
        first->due = now + first->elapse;
    return taken;
}

uint64_t TimerTable::NextDue(const MessageFilter& filter) const
{
    uint64_t next = Clock::kNoDeadline;
    for (const Timer& timer : timers_) {
        if (filter.Takes(timer.window, WM_TIMER))
            next = std::min(next, timer.due);
    }
    return next;
}

} // namespace platform
