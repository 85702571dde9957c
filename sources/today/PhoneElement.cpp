#include "today/PhoneElement.h"

#include "app/Resources.h"
#include "companion/MainWindowIdentity.h"
#include "phone/PhoneControl.h"
#include "platform/kernel/ProcessState.h"
#include "today/ShellNotifications.h"
#include "today/TodayItemController.h"

#include <atomic>
#include <cstring>

namespace {

constexpr WCHAR kPhoneStateKey[] = u"System\\State\\Phone";
constexpr WCHAR kMissedCallCount[] = u"Missed Call Count";

// The watch stores the count on the registry's notification thread while the
// host's thread paints and clears it.
std::atomic<DWORD> g_missedCalls = 0;
platform::ProcessState::Holder g_missedCallsReset([] { g_missedCalls = 0; });

void OnMissedCallsChanged(HREGNOTIFY, DWORD, const PBYTE data, const UINT size)
{
    DWORD count = 0;
    if (data && size == sizeof count)
        std::memcpy(&count, data, sizeof count);
    g_missedCalls = count;
    TodayItemController::Instance().Redraw();
}

} // namespace

PhoneElement::PhoneElement(bool recentCallsListed)
    : TodayButtonElement(kTodayPhone, SkinImageId::TodayPhone), recentCallsListed_(recentCallsListed)
{
    if (recentCallsListed_)
        return;
    if (FAILED(RegistryNotifyCallback(HKEY_CURRENT_USER, kPhoneStateKey, kMissedCallCount,
                                      OnMissedCallsChanged, 0, nullptr, &watch_)))
        watch_ = 0;
}

PhoneElement::~PhoneElement()
{
    if (watch_)
        RegistryCloseNotification(watch_);
}

DWORD PhoneElement::MissedCalls()
{
    return g_missedCalls;
}

void PhoneElement::OnRefresh(UINT message)
{
    if (recentCallsListed_ || message != kTodayRefreshContacts)
        return;
    if (g_missedCalls.exchange(0) != 0) {
        PhoneControl::GetMissedCallCount(true);
        ClearShellNotifications(ShellNotificationKind::MissedCalls);
    }
    TodayItemController::Instance().Redraw();
}

bool PhoneElement::Activate()
{
    OpenMainPage(kPhoneKeyPageOffset);
    return true;
}

DWORD PhoneElement::BadgeCount()
{
    if (recentCallsListed_)
        return 0;
    g_missedCalls = PhoneControl::GetMissedCallCount(false);
    return g_missedCalls;
}
