// What the main menu's commands reach outside the pages: a stand-in for the
// main window, which receives the quit message, and one for the Today item's
// window, which hears of seen calls; the phone's missed-call count; the
// options the menu reads, and the clipboard it pastes from.
#pragma once

#include "screens/phone/calllog/CallHistory.h"

#include "app/AppSettings.h"
#include "app/SystemUtils.h"
#include "companion/AppPath.h"
#include "companion/MainWindowIdentity.h"
#include "data/ContactsDatabase.h"
#include "phone/NewsFeed.h"
#include "platform/registry/regext.h"
#include "platform/windows.h"

#include <gtest/gtest.h>

#include <vector>

namespace mainpages {

inline void SetMissedCalls(DWORD count)
{
    HKEY key = 0;
    ASSERT_EQ(
        RegCreateKeyExW(HKEY_CURRENT_USER, u"System\\State\\Phone", 0, nullptr, 0, 0, nullptr, &key, nullptr),
        LONG(ERROR_SUCCESS));
    RegSetValueExW(key, u"Missed Call Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count),
                   sizeof(count));
    RegCloseKey(key);
}

inline DWORD MissedCalls()
{
    DWORD count = 0;
    RegistryGetDWORD(HKEY_CURRENT_USER, u"System\\State\\Phone", u"Missed Call Count", &count);
    return count;
}

// The options the menu reads, all off, and nothing to paste.
inline void ResetOptions()
{
    for (const size_t flag :
         {SettingsFlag::FavouritesCaptions, SettingsFlag::CallLogGroupCalls, SettingsFlag::CallLogSplitByDay,
          SettingsFlag::CallLogMissedOnly, SettingsFlag::NoTalkKeyWait})
        AppSettings::Instance().SetFlag(flag, false);
    SystemUtils::SetClipboardText(u"");
}

// The messages waiting for the window, taken.
inline std::vector<UINT> Taken(HWND window)
{
    std::vector<UINT> messages;
    MSG message{};
    while (PeekMessageW(&message, window, 0, 0, PM_REMOVE))
        messages.push_back(message.message);
    return messages;
}

class MainMenuStandIns {
public:
    static constexpr char16_t kTodayClass[] = u"TodayItemStandIn";

    // The windows, no missed calls and no news, the contacts loaded (none),
    // the call history's clock and the options off.
    void Open()
    {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.lpszClassName = kMainWindowClass;
        RegisterClassW(&windowClass);
        windowClass.lpszClassName = kTodayClass;
        RegisterClassW(&windowClass);
        mainWindow =
            CreateWindowExW(0, kMainWindowClass, kMainWindowTitle, 0, 0, 0, 10, 10, 0, 0, 0, nullptr);
        ASSERT_NE(mainWindow, HWND(0));
        today = CreateWindowExW(0, kTodayClass, u"Today", 0, 0, 0, 10, 10, 0, 0, 0, nullptr);
        ASSERT_NE(today, HWND(0));
        SetMissedCalls(0);
        NewsFeed::SetUnread(0);
        ContactsDatabase::Reset();
        ContactsDatabase::SetReady(true);
        callhistory::SetClock();
        ResetOptions();
    }

    void Close()
    {
        ContactsDatabase::Reset();
        NewsFeed::SetUnread(0);
        DestroyWindow(today);
        DestroyWindow(mainWindow);
    }

    // The Today item's window is the one the program's key names.
    void RegisterTodayItem() const
    {
        HKEY key = 0;
        ASSERT_EQ(
            RegCreateKeyExW(HKEY_CURRENT_USER, kProgramKey.data(), 0, nullptr, 0, 0, nullptr, &key, nullptr),
            LONG(ERROR_SUCCESS));
        const DWORD window = DWORD(today);
        RegSetValueExW(key, u"Today", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&window), sizeof(window));
        RegCloseKey(key);
    }

    HWND mainWindow = 0;
    HWND today = 0;
};

} // namespace mainpages
