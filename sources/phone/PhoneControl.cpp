/*
 * Settles a count of declined calls against the missed-call counter in the registry, and looks for
 * a video call first in the call list and then in two registry values. CountOwnIgnoredCall raises
 * the count; GetMissedCallCount runs UndoOwnMissedCalls before it reads, so that the declines are
 * off the number it returns. The count is a plain global without a lock.
 */
#include "phone/PhoneControl.h"

#include "app/Log.h"
#include "phone/CallList.h"
#include "phone/TapiLine.h"
#include "platform/base/errors.h"
#include "platform/kernel/ProcessState.h"
#include "platform/registry/regext.h"
#include "platform/registry/registry.h"

namespace PhoneControl {
namespace {

constexpr const char16_t* kPhoneStateKey = u"System\\State\\Phone";
constexpr const char16_t* kMissedCallCount = u"Missed Call Count";
constexpr const char16_t* kVideoModeKey = u"\\Software\\Samsung\\VT\\KeyValue";
constexpr const char16_t* kVideoCallCountKey = u"\\ControlPanel\\Phone\\HTCPhoneInfo";

DWORD g_ownIgnoredCalls = 0;
platform::ProcessState::Holder g_ownIgnoredCallsReset([] { g_ownIgnoredCalls = 0; });

// 0 when the counter cannot be read.
DWORD ReadMissedCallCount()
{
    DWORD count = 0;
    if (FAILED(RegistryGetDWORD(HKEY_CURRENT_USER, kPhoneStateKey, kMissedCallCount, &count)))
        return 0;
    return count;
}

void WriteMissedCallCount(DWORD count)
{
    HKEY key = 0;
    // Creates the key when it is absent, so a first write works too; status keeps the first
    // failure for the log line.
    LONG status =
        RegCreateKeyExW(HKEY_CURRENT_USER, kPhoneStateKey, 0, nullptr, 0, 0, nullptr, &key, nullptr);
    if (status == ERROR_SUCCESS) {
        status = RegSetValueExW(key, kMissedCallCount, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count),
                                sizeof count);
        RegCloseKey(key);
    }
    if (status != ERROR_SUCCESS)
        WriteLogWarning(u"RegistrySetDWORD failed 0x%x.", DWORD(HRESULT_FROM_WIN32(DWORD(status))));
}

} // namespace

void CountOwnIgnoredCall()
{
    ++g_ownIgnoredCalls;
}

DWORD GetOwnIgnoredCalls()
{
    return g_ownIgnoredCalls;
}

void UndoOwnMissedCalls()
{
    if (g_ownIgnoredCalls == 0)
        return;
    const DWORD count = ReadMissedCallCount();
    if (count == 0)
        return;
    // The values are unsigned, so a plain subtraction could wrap: 5 missed with 2 declined leaves
    // 3, while 1 missed with 2 declined leaves 0.
    WriteMissedCallCount(count > g_ownIgnoredCalls ? count - g_ownIgnoredCalls : 0);
    g_ownIgnoredCalls = 0;
}

DWORD GetMissedCallCount(bool reset)
{
    UndoOwnMissedCalls();
    const DWORD count = ReadMissedCallCount();
    if (reset)
        WriteMissedCallCount(0);
    return count;
}

bool IsVideoCallActive()
{
    {
        // Held while the record is in use, and released before the registry is read.
        TapiLine::CallListLock held;
        const CallRecord* offering = CallList::Instance().FindByState(CallState::Offering);
        if (offering && offering->isVideo)
            return true;
    }
    DWORD value = 0;
    if (SUCCEEDED(RegistryGetDWORD(HKEY_LOCAL_MACHINE, kVideoModeKey, u"IS_VMODE", &value)) && value != 0)
        return true;
    value = 0;
    return SUCCEEDED(RegistryGetDWORD(HKEY_CURRENT_USER, kVideoCallCountKey, u"VTInCallCount", &value)) &&
           value != 0;
}

} // namespace PhoneControl
