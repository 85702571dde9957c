/*
 * Maps each platform timer id to the client and logical id behind it. StartTickTimer records the
 * pair, OnPlatformTimer looks it up on each tick, and Kill removes it. The map holds plain
 * pointers, so a client must kill its timers before it is destroyed.
 */
#include "app/TimerScheduler.h"

#include "app/TimerClient.h"
#include "platform/windows/message.h"

#include <algorithm>
#include <map>

namespace {

enum class TimerMode { Tick = 1 };

struct ScheduledTimer {
    bool repeating;
    UINT firstDelay;
    UINT logicalId;
    TimerClient* client;
    TimerMode mode;
};

// Keyed by the id SetTimer gave.
std::map<UINT_PTR, ScheduledTimer>& Timers()
{
    static std::map<UINT_PTR, ScheduledTimer> timers;
    return timers;
}

} // namespace

bool TimerScheduler::StartTickTimer(TimerClient& client)
{
    const UINT_PTR platformId = SetTimer(0, 0, kTickPeriod, OnPlatformTimer);
    if (!platformId)
        return false;
    client.OnTimerStarted(kTickTimerId, platformId);
    Timers()[platformId] = {.repeating = true,
                            .firstDelay = kTickPeriod,
                            .logicalId = kTickTimerId,
                            .client = &client,
                            .mode = TimerMode::Tick};
    return true;
}

void TimerScheduler::Kill(TimerClient& client, UINT logicalId)
{
    auto& timers = Timers();
    const auto found = std::ranges::find_if(timers, [&](const auto& timer) {
        return timer.second.client == &client && timer.second.logicalId == logicalId;
    });
    if (found == timers.end())
        return;
    // The platform id is read from the map entry, so the timer is killed before the entry is
    // erased.
    KillTimer(0, found->first);
    timers.erase(found);
    client.OnTimerStopped(logicalId);
}

void TimerScheduler::OnPlatformTimer(HWND, UINT, UINT_PTR platformId, DWORD)
{
    const auto& timers = Timers();
    const auto found = timers.find(platformId);
    // KillTimer does not take back a tick already queued, so one can arrive after Kill; it finds
    // no entry and is dropped.
    if (found == timers.end() || !found->second.client)
        return;
    // The client may kill this timer or start others while it is told.
    const ScheduledTimer timer = found->second;
    timer.client->OnTimer(timer.firstDelay, timer.logicalId);
}
