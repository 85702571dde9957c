#include "support/BoundedWait.h"

#include "platform/base/errors.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/sync.h"
#include "platform/kernel/thread.h"
#include "platform/windows/message.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

using std::chrono::steady_clock;

constexpr std::chrono::milliseconds kLookAgain{10};

// Rings every period of real time, on a thread of its own, until it goes:
// what wakes a wait on the device clock, which no time-out of a test ends.
class Alarm {
public:
    Alarm(std::chrono::milliseconds period, std::function<void()> ring)
        : thread_([this, period, ring = std::move(ring)] {
              std::unique_lock held(mutex_);
              while (!stop_.wait_for(held, period, [this] { return stopped_; }))
                  ring();
          })
    {
    }

    ~Alarm()
    {
        {
            std::lock_guard held(mutex_);
            stopped_ = true;
        }
        stop_.notify_one();
        thread_.join();
    }

    Alarm(const Alarm&) = delete;
    Alarm& operator=(const Alarm&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable stop_;
    bool stopped_ = false;
    // Last, so that it starts once the rest is there.
    std::thread thread_;
};

// An unnamed auto-reset event that an alarm sets.
class AlarmEvent {
public:
    explicit AlarmEvent(std::chrono::milliseconds period)
        : event_(CreateEventW(nullptr, FALSE, FALSE, nullptr))
    {
        alarm_.emplace(period, [this] { SetEvent(event_); });
    }

    ~AlarmEvent()
    {
        // The alarm goes first: it must not set a closed handle.
        alarm_.reset();
        CloseHandle(event_);
    }

    AlarmEvent(const AlarmEvent&) = delete;
    AlarmEvent& operator=(const AlarmEvent&) = delete;

    HANDLE event() const { return event_; }

private:
    HANDLE event_;
    std::optional<Alarm> alarm_;
};

} // namespace

DWORD AwaitAnyObject(std::initializer_list<HANDLE> objects, std::chrono::milliseconds limit)
{
    const AlarmEvent giveUp(limit);
    std::vector<HANDLE> waits(objects);
    waits.push_back(giveUp.event());
    const DWORD woken = WaitForMultipleObjects(DWORD(waits.size()), waits.data(), FALSE, INFINITE);
    return woken == WAIT_OBJECT_0 + objects.size() ? WAIT_TIMEOUT : woken;
}

bool AwaitCondition(const std::function<bool()>& condition, HANDLE wake, std::chrono::milliseconds limit)
{
    const auto giveUp = steady_clock::now() + limit;
    const AlarmEvent lookAgain(kLookAgain);
    const HANDLE waits[] = {lookAgain.event(), wake};
    while (!condition()) {
        if (steady_clock::now() >= giveUp)
            return false;
        WaitForMultipleObjects(wake ? 2 : 1, waits, FALSE, INFINITE);
    }
    return true;
}

bool PumpMessagesUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    const auto giveUp = steady_clock::now() + limit;
    const DWORD thread = GetCurrentThreadId();
    // WM_NULL, which every window procedure ignores, wakes GetMessageW.
    const Alarm lookAgain(kLookAgain, [thread] { PostThreadMessageW(thread, WM_NULL, 0, 0); });
    while (!condition()) {
        MSG message{};
        if (steady_clock::now() >= giveUp || GetMessageW(&message, 0, 0, 0) <= 0)
            return false;
        DispatchMessageW(&message);
    }
    return true;
}
