/*
 * Keeps the set of logical ids reported as started and not yet stopped, which IsTimerRunning
 * consults.
 */
#include "app/TimerClient.h"

#include "app/TimerScheduler.h"

void TimerClient::OnTimerStarted(UINT logicalId, UINT_PTR)
{
    running_.insert(logicalId);
}

void TimerClient::OnTimerStopped(UINT logicalId)
{
    running_.erase(logicalId);
}

bool TimerClient::IsTimerRunning() const
{
    return running_.contains(TimerScheduler::kTickTimerId);
}
