#include "platform/device/Clock.h"

#include "platform/base/wstring.h"
#include "platform/device/RunningThreads.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr uint64_t kUnixEpoch = 116444736000000000ull; // 1970-01-01 in 100-ns units since 1601
constexpr uint64_t kUnitsPerMillisecond = 10000;

uint64_t HostSystemTime()
{
    const auto sinceUnixEpoch = std::chrono::system_clock::now().time_since_epoch();
    return kUnixEpoch +
           uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(sinceUnixEpoch).count() / 100);
}

TIME_ZONE_INFORMATION HostTimeZone()
{
    TIME_ZONE_INFORMATION zone{};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local))
        return zone;
    zone.Bias = LONG(-local.tm_gmtoff / 60);
    if (local.tm_zone) {
        const std::u16string name = ToUtf16(local.tm_zone);
        std::copy_n(name.begin(), std::min(name.size(), std::size(zone.StandardName) - 1), zone.StandardName);
    }
    return zone;
}

// This thread's wake-up for waits on a descriptor of its own: made at its
// first such wait, closed with the thread.
class WakeDescriptor {
public:
    WakeDescriptor() : descriptor_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
    ~WakeDescriptor()
    {
        if (descriptor_ >= 0)
            ::close(descriptor_);
    }
    WakeDescriptor(const WakeDescriptor&) = delete;
    WakeDescriptor& operator=(const WakeDescriptor&) = delete;

    int descriptor() const { return descriptor_; }

private:
    const int descriptor_;
};

} // namespace

Clock::Clock(ClockMode mode, uint64_t startTime) : mode_(mode), start_(std::chrono::steady_clock::now())
{
    if (mode_ == ClockMode::Virtual) {
        wallOffset_ = int64_t(startTime);
    } else {
        zone_ = HostTimeZone();
    }
}

Clock::Clock(const ClockState& state, std::shared_ptr<ClockDriver> driver)
    : mode_(state.mode), driver_(std::move(driver)), virtualTicks_(state.ticks),
      wallOffset_(state.wallOffset),
      start_(std::chrono::steady_clock::time_point(std::chrono::nanoseconds(state.start))), zone_(state.zone)
{
}

ClockState Clock::State() const
{
    ClockState state{
        .mode = mode_,
        .start = std::chrono::duration_cast<std::chrono::nanoseconds>(start_.time_since_epoch()).count(),
        .ticks = virtualTicks_,
        .wallOffset = wallOffset_};
    state.zone = TimeZone();
    return state;
}

void Clock::Follow(const ClockState& state)
{
    bool wallMoved = false;
    {
        std::lock_guard held(mutex_);
        if (mode_ == ClockMode::Virtual && state.ticks > virtualTicks_)
            virtualTicks_ = state.ticks;
        wallMoved = wallOffset_.exchange(state.wallOffset) != state.wallOffset;
    }
    {
        std::lock_guard held(zoneMutex_);
        wallMoved = wallMoved || std::memcmp(&zone_, &state.zone, sizeof zone_) != 0;
        zone_ = state.zone;
    }
    // Deadlines are counted in ticks; what waits for a time of day looks
    // again when the wall clock or its zone changes.
    if (wallMoved)
        Notify();
    else
        WakeDue();
}

uint64_t Clock::Ticks() const
{
    if (mode_ == ClockMode::Virtual)
        return virtualTicks_;
    return uint64_t(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_)
            .count());
}

uint64_t Clock::SystemTime() const
{
    const uint64_t base =
        mode_ == ClockMode::Virtual ? virtualTicks_ * kUnitsPerMillisecond : HostSystemTime();
    return base + uint64_t(wallOffset_.load());
}

void Clock::SetSystemTime(uint64_t fileTime)
{
    if (driver_)
        return driver_->SetSystemTime(fileTime);
    const uint64_t base =
        mode_ == ClockMode::Virtual ? virtualTicks_ * kUnitsPerMillisecond : HostSystemTime();
    wallOffset_ = int64_t(fileTime - base);
}

void Clock::Advance(uint64_t milliseconds)
{
    if (mode_ != ClockMode::Virtual)
        return;
    if (driver_)
        return driver_->Advance(milliseconds);
    {
        std::lock_guard held(mutex_);
        virtualTicks_ += milliseconds;
    }
    WakeDue();
}

TIME_ZONE_INFORMATION Clock::TimeZone() const
{
    std::lock_guard held(zoneMutex_);
    return zone_;
}

void Clock::SetTimeZone(const TIME_ZONE_INFORMATION& zone)
{
    if (driver_)
        return driver_->SetTimeZone(zone);
    std::lock_guard held(zoneMutex_);
    zone_ = zone;
}

bool Clock::WaitUntil(std::unique_lock<std::mutex>& held, uint64_t deadline,
                      const std::function<bool()>& ready, Channel channel, int descriptor, bool* readable)
{
    const auto due = [&] { return deadline != kNoDeadline && Ticks() >= deadline; };
    bool done = ready();
    if (done || due())
        return done;
    Sleeper self{.deadline = deadline, .channel = channel, .counted = RunningThreads::CurrentCounts()};
    if (descriptor >= 0) {
        thread_local const WakeDescriptor wakeDescriptor;
        self.wakeDescriptor = wakeDescriptor.descriptor();
        // Without one, the descriptor is not watched: its reader learns of
        // what came when it looks next.
        if (self.wakeDescriptor < 0)
            descriptor = -1;
    }
    {
        std::lock_guard listed(sleepersMutex_);
        sleepers_.push_back(&self);
    }
    ++waiters_;
    ++waitsStarted_;
    waitsChanged_.notify_all();
    while (!done && !due()) {
        MarkBlocked(self);
        if (descriptor >= 0) {
            if (PollOnce(held, self, descriptor, deadline)) {
                if (readable)
                    *readable = true;
                done = ready();
                break;
            }
        } else if (mode_ == ClockMode::Virtual || deadline == kNoDeadline) {
            self.wake.wait(held);
        } else {
            self.wake.wait_until(held, start_ + std::chrono::milliseconds(deadline));
        }
        done = ready();
    }
    --waiters_;
    {
        std::lock_guard listed(sleepersMutex_);
        // Woken by its own time-out, or by a spurious wake-up.
        Unblock(self);
        std::erase(sleepers_, &self);
    }
    return done;
}

bool Clock::PollOnce(std::unique_lock<std::mutex>& held, const Sleeper& self, int descriptor,
                     uint64_t deadline)
{
    int timeout = -1;
    if (mode_ == ClockMode::Real && deadline != kNoDeadline) {
        const uint64_t now = Ticks();
        timeout = int(std::min<uint64_t>(deadline > now ? deadline - now : 0, INT32_MAX));
    }
    pollfd wanted[2] = {{.fd = descriptor, .events = POLLIN, .revents = 0},
                        {.fd = self.wakeDescriptor, .events = POLLIN, .revents = 0}};
    // The sleeper is listed before the lock goes: a change made after ready()
    // looked writes to its wake-up descriptor, which the poll then finds.
    held.unlock();
    const int woken = ::poll(wanted, 2, timeout);
    if (woken > 0 && wanted[1].revents != 0) {
        uint64_t count = 0;
        [[maybe_unused]] const ssize_t drained = ::read(self.wakeDescriptor, &count, sizeof count);
    }
    held.lock();
    return woken > 0 && wanted[0].revents != 0;
}

void Clock::MarkBlocked(Sleeper& self)
{
    // Most waits are of threads nobody counts: they take no lock for it.
    if (!self.counted)
        return;
    std::lock_guard listed(sleepersMutex_);
    if (!self.blocked) {
        self.blocked = true;
        RunningThreads::Blocked();
    }
}

void Clock::Wake(Sleeper& sleeper)
{
    // The waker counts the sleeper as running before it is scheduled, so that
    // nobody waiting for the process's threads to settle misses it.
    Unblock(sleeper);
    if (sleeper.wakeDescriptor < 0) {
        sleeper.wake.notify_one();
        return;
    }
    constexpr uint64_t kOne = 1;
    [[maybe_unused]] const ssize_t written = ::write(sleeper.wakeDescriptor, &kOne, sizeof kOne);
}

void Clock::Unblock(Sleeper& sleeper)
{
    if (sleeper.blocked) {
        sleeper.blocked = false;
        RunningThreads::Woken();
    }
}

size_t Clock::Notify(Channel channel)
{
    std::lock_guard listed(sleepersMutex_);
    size_t woken = 0;
    for (Sleeper* sleeper : sleepers_) {
        if (channel != kAnyChannel && sleeper->channel != kAnyChannel && sleeper->channel != channel)
            continue;
        Wake(*sleeper);
        ++woken;
    }
    return woken;
}

void Clock::WakeDue()
{
    const uint64_t now = Ticks();
    std::lock_guard listed(sleepersMutex_);
    for (Sleeper* sleeper : sleepers_) {
        if (sleeper->deadline != kNoDeadline && sleeper->deadline <= now)
            Wake(*sleeper);
    }
}

bool Clock::AwaitWaiters(size_t count, std::chrono::milliseconds limit)
{
    std::unique_lock held(mutex_);
    return waitsChanged_.wait_for(held, limit, [&] { return waiters_ >= count; });
}

uint64_t Clock::WaitsStarted() const
{
    std::lock_guard held(mutex_);
    return waitsStarted_;
}

bool Clock::AwaitWaitsStarted(uint64_t count, std::chrono::milliseconds limit)
{
    std::unique_lock held(mutex_);
    return waitsChanged_.wait_for(held, limit, [&] { return waitsStarted_ >= count; });
}

bool Clock::AwaitWaiterUntil(uint64_t deadline, std::chrono::milliseconds limit)
{
    std::unique_lock held(mutex_);
    return waitsChanged_.wait_for(held, limit, [&] {
        std::lock_guard listed(sleepersMutex_);
        return std::ranges::any_of(sleepers_,
                                   [&](const Sleeper* sleeper) { return sleeper->deadline == deadline; });
    });
}

} // namespace platform
