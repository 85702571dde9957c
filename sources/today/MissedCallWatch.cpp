/*
 * Holds one process-wide missed-call count, fed by the registry callback and by Refresh, and
 * emptied by ClearPending. It is atomic because the callback runs on another thread than the
 * readers.
 */
#include "today/MissedCallWatch.h"

#include "phone/PhoneControl.h"
#include "platform/kernel/ProcessState.h"
#include "today/ShellNotifications.h"
#include "today/TodayItemController.h"

#include <atomic>
#include <cstring>

namespace {

constexpr WCHAR kPhoneStateKey[] = u"System\\State\\Phone";
constexpr WCHAR kMissedCallCount[] = u"Missed Call Count";

std::atomic<DWORD> g_missedCalls = 0;
platform::ProcessState::Holder g_missedCallsReset([] { g_missedCalls = 0; });

void OnMissedCallsChanged(HREGNOTIFY, DWORD, const PBYTE data, const UINT size)
{
    DWORD count = 0;
    // A deleted value or one that is not DWORD-sized counts as no missed calls.
    if (data && size == sizeof count)
        std::memcpy(&count, data, sizeof count);
    g_missedCalls = count;
    TodayItemController::Instance().Redraw();
}

} // namespace

MissedCallWatch::MissedCallWatch()
{
    // A zero handle marks a failed registration, which the destructor then does not close.
    if (FAILED(RegistryNotifyCallback(HKEY_CURRENT_USER, kPhoneStateKey, kMissedCallCount,
                                      OnMissedCallsChanged, 0, nullptr, &watch_)))
        watch_ = 0;
}

MissedCallWatch::~MissedCallWatch()
{
    if (watch_)
        RegistryCloseNotification(watch_);
}

DWORD MissedCallWatch::Count()
{
    return g_missedCalls;
}

DWORD MissedCallWatch::Refresh()
{
    g_missedCalls = PhoneControl::GetMissedCallCount(false);
    return g_missedCalls;
}

void MissedCallWatch::ClearPending()
{
    // Taking the count and zeroing it in one step lets only one of two concurrent callers go on to
    // clear the phone and the shell.
    if (g_missedCalls.exchange(0) == 0)
        return;
    PhoneControl::GetMissedCallCount(true);
    ClearShellNotifications(ShellNotificationKind::MissedCalls);
}
