#include "app/AppSettings.h"
#include "app/Log.h"
#include "phone/PhoneManager.h"
#include "phone/WindowHelpers.h"
#include "platform/windows/message.h"
#include "platform/windows/window.h"

#include <array>

namespace {

constexpr std::u16string_view kSoftKeyClass = u"MS_SOFTKEY_CE_1.0";
constexpr std::u16string_view kMenuWorkerClass = u"menu_worker";
// Soft-key windows go twice as far out as other windows, beyond anything the
// shell moves back by a screen's width.
constexpr int kSoftKeyDistance = 2;

// The platform's soft-key bar: the desktop window that holds the soft keys,
// the procedure it had before it was subclassed (null when it was not), and
// the two soft-key windows.
struct SoftKeyBarRecord {
    HWND bar = 0;
    WNDPROC procedure = nullptr;
    std::array<HWND, 2> keys{};
};

SoftKeyBarRecord& Record()
{
    static SoftKeyBarRecord record;
    return record;
}

HWND FindBar()
{
    for (const HWND window : TopLevelWindows()) {
        if (HasChildChain(window, {u"Worker", u"Dialog", u"MS_PHONE_LAYOUTHELPER"}))
            return window;
    }
    return 0;
}

HWND FindOwnedWindow(HWND bar, std::u16string_view className)
{
    for (const HWND window : TopLevelWindows()) {
        if (HasWindowClass(window, className) && IsOwnedBy(window, bar))
            return window;
    }
    return 0;
}

int SoftKeyCoordinate()
{
    return kSoftKeyDistance * OffScreenCoordinate();
}

LRESULT BarProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    SoftKeyBarRecord& record = Record();
    if (window != record.bar || !record.procedure)
        return 0;
    const WNDPROC own = record.procedure;
    switch (message) {
    case WM_DESTROY:
        SetWindowLongW(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(own));
        record = {};
        break;
    case WM_ACTIVATE:
        return 0;
    case WM_WINDOWPOSCHANGED: {
        const auto* position = reinterpret_cast<const WINDOWPOS*>(lParam);
        if (!position)
            break;
        const int away = SoftKeyCoordinate();
        if (!(position->flags & SWP_NOMOVE) && (position->x < away || position->y < away)) {
            PhoneManager::MoveSoftKeyWindowsAway(PhoneManager::Move::Always);
            return 0;
        }
        if (position->flags & SWP_SHOWWINDOW)
            return 0;
        break;
    }
    default:
        break;
    }
    return CallWindowProcW(own, window, message, wParam, lParam);
}

LRESULT SoftKeyBarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    try {
        return BarProcedure(window, message, wParam, lParam);
    } catch (...) {
        WriteLogWarning(u"PM: SKB");
        return 0;
    }
}

// Through the phone application's main window, else by pressing a soft key
// on the bar.
bool SendToPhoneApplication(UINT message, WPARAM softKey)
{
    if (const HWND main = FindWindowW(PhoneManager::kMainWindowClass, nullptr)) {
        PostMessageW(main, message, 0, 0);
        return true;
    }
    PhoneManager::FindSoftKeyBar();
    const SoftKeyBarRecord& record = Record();
    if (!record.bar)
        return false;
    const LPARAM key = LPARAM(record.keys[0]);
    PostMessageW(record.bar, PhoneManager::kSoftKeyMessage, 1, key);
    PostMessageW(record.bar, WM_COMMAND, softKey, key);
    PostMessageW(record.bar, PhoneManager::kSoftKeyMessage, 0, key);
    return true;
}

} // namespace

namespace PhoneManager {

void FindSoftKeyBar()
{
    SoftKeyBarRecord& record = Record();
    if (IsWindow(record.bar))
        return;
    record = {};
    const HWND bar = FindBar();
    if (!bar)
        return;
    record.bar = bar;
    const LONG_PTR previous = SetWindowLongW(bar, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&SoftKeyBarProc));
    record.procedure = reinterpret_cast<WNDPROC>(previous);
    record.keys[0] = FindOwnedWindow(bar, kSoftKeyClass);
    record.keys[1] = FindOwnedWindow(bar, kMenuWorkerClass);
    if (!record.keys[1])
        record.keys[1] = FindMenuBar(bar);
    MoveSoftKeyWindowsAway(Move::WhenOnScreen);
}

void MoveSoftKeyWindowsAway(Move move)
{
    const int away = SoftKeyCoordinate();
    for (const HWND key : Record().keys) {
        if (IsWindow(key) && (move == Move::Always || IsOnScreen(key)))
            MoveWindowTo(key, away);
    }
}

HWND SoftKeyBar()
{
    return Record().bar;
}

HWND SoftKeyWindow(size_t index)
{
    return index < Record().keys.size() ? Record().keys[index] : 0;
}

bool SendAnswer()
{
    return SendToPhoneApplication(kAnswerMessage, 1);
}

bool SendIgnore()
{
    return SendToPhoneApplication(kIgnoreMessage, 2);
}

} // namespace PhoneManager

void HookSoftKeyBar(bool hook)
{
    if (hook) {
        if (AppSettings::Instance().GetFlag(SettingsFlag::OwnIncomingCallScreen)) {
            PhoneManager::FindSoftKeyBar();
            PhoneManager::MoveSoftKeyWindowsAway(PhoneManager::Move::Always);
        }
        return;
    }
    SoftKeyBarRecord& record = Record();
    if (IsWindow(record.bar) && record.procedure)
        SetWindowLongW(record.bar, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(record.procedure));
    record = {};
}
