// The main menu over the phone window's pages: a stand-in for the main
// window that receives the quit message, a stand-in for the Today item's
// window, the menu's language strings, the call history's clock with the
// contacts loaded (none), the options the menu reads off, and ways to open a
// tab's menu, find an item, run its command and tap it where it shows.
#pragma once

#include "CallHistory.h"
#include "MainPagesTest.h"

#include "app/SettingsFlags.h"
#include "app/SystemUtils.h"
#include "companion/AppPath.h"
#include "companion/MainWindowIdentity.h"
#include "phone/NewsFeed.h"
#include "platform/registry/regext.h"
#include "platform/windows.h"
#include "screens/phone/CallLogPage.h"
#include "screens/phone/DialPadScreen.h"
#include "ui/MenuItem.h"

#include <vector>

namespace mainpages {

class MainMenuTest : public MainPagesTest {
protected:
    static constexpr char16_t kTodayClass[] = u"TodayItemStandIn";

    void SetUp() override
    {
        MainPagesTest::SetUp();
        WriteUtf16File(u"\\lang\\1033.lng",
                       u"||580|Delete calls||\n||581|Delete contact||\n||607|Delete the row?||\n"
                       u"||608|Delete all?||\n||609|Delete the contact?||\n||618|Exit?||\n"
                       u"||700|Fav||\n||701|Calls||\n||702|Contacts||\n||703|Dial||\n");
        ASSERT_TRUE(LoadLanguageFile(u"\\lang\\1033.lng"));
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.lpszClassName = kMainWindowClass;
        RegisterClassW(&windowClass);
        windowClass.lpszClassName = kTodayClass;
        RegisterClassW(&windowClass);
        mainWindow_ =
            CreateWindowExW(0, kMainWindowClass, kMainWindowTitle, 0, 0, 0, 10, 10, 0, 0, 0, nullptr);
        ASSERT_NE(mainWindow_, HWND(0));
        today_ = CreateWindowExW(0, kTodayClass, u"Today", 0, 0, 0, 10, 10, 0, 0, 0, nullptr);
        ASSERT_NE(today_, HWND(0));
        SetMissedCalls(0);
        NewsFeed::SetUnread(0);
        ContactsDatabase::Reset();
        ContactsDatabase::SetReady(true);
        callhistory::SetClock();
        ResetOptions();
    }

    void TearDown() override
    {
        ContactsDatabase::Reset();
        NewsFeed::SetUnread(0);
        DestroyWindow(today_);
        DestroyWindow(mainWindow_);
        MainPagesTest::TearDown();
    }

    // The options the menu reads, all off, and nothing to paste.
    static void ResetOptions()
    {
        for (const size_t flag :
             {SettingsFlag::FavouritesCaptions, SettingsFlag::CallLogGroupCalls,
              SettingsFlag::CallLogSplitByDay, SettingsFlag::CallLogMissedOnly, SettingsFlag::NoTalkKeyWait})
            AppSettings::Instance().SetFlag(flag, false);
        SystemUtils::SetClipboardText(u"");
    }

    MainMenuList& menu() const { return pages_->menu(); }
    CallLogPage& callLog() const { return pages_->callLogPage(); }
    DialPadScreen& dialPad() const { return pages_->dialPad(); }
    MenuItem& Item(int32_t command) const
    {
        MenuItem* item = MenuBar::FindItem(menu().items(), command);
        EXPECT_NE(item, nullptr) << "command " << command;
        return *item;
    }

    // The tab shows, its menu open and refreshed.
    void OpenMenu(int tab)
    {
        pages_->ShowPage(tab);
        MenuItem& item = Item(tab + 1);
        menu().SetOpenItem(MenuBar::Opening::Open, &item, menu().items());
    }

    // The command as the bar runs a chosen item, long-pressed or not.
    void Run(int32_t command, bool longPress = false)
    {
        MenuItem& item = Item(command);
        if (longPress)
            item.SetFlags(MenuState::LongPressed);
        menu().OnCommand(&item);
        item.ClearFlags(MenuState::LongPressed);
    }

    // The middle of a command of the open menu, once it has slid out.
    POINT MenuPoint(const MenuItem& item) const
    {
        const RECT control = menu().ScreenRect();
        const MenuItem::Cell& cell = item.cell();
        return {control.left + cell.x + cell.width / 2, control.top + cell.y + cell.height / 2};
    }
    // A pixel near a cell's top right corner, where a badge shows: a tab's
    // on the bar, or a command's on the open menu.
    uint16_t CornerPixel(const MenuItem& item, bool onBar)
    {
        const RECT control = menu().ScreenRect();
        const MenuItem::Cell& cell = item.cell();
        const int top = onBar ? control.bottom - menu().barThickness() : control.top;
        return At(control.left + cell.x + cell.width - 4, top + cell.y + 4);
    }

    // The calls go into the platform's log and the call-log page shows them.
    void LoadCalls(const std::vector<callhistory::Call>& calls)
    {
        callhistory::LoadHistory(*device().sharedPim(), calls);
        callLog().Reload();
    }
    void SelectCall(int index)
    {
        callLog().SetSelection(index, ListControl::Search::Forward, ListControl::HeaderPull::Off);
    }

    void SetMissedCalls(DWORD count)
    {
        HKEY key = 0;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"System\\State\\Phone", 0, nullptr, 0, 0, nullptr, &key,
                                  nullptr),
                  LONG(ERROR_SUCCESS));
        RegSetValueExW(key, u"Missed Call Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count),
                       sizeof(count));
        RegCloseKey(key);
    }
    DWORD MissedCalls() const
    {
        DWORD count = 0;
        RegistryGetDWORD(HKEY_CURRENT_USER, u"System\\State\\Phone", u"Missed Call Count", &count);
        return count;
    }

    // The Today item's window is the one the program's key names.
    void RegisterTodayItem()
    {
        HKEY key = 0;
        ASSERT_EQ(
            RegCreateKeyExW(HKEY_CURRENT_USER, kProgramKey.data(), 0, nullptr, 0, 0, nullptr, &key, nullptr),
            LONG(ERROR_SUCCESS));
        const DWORD window = DWORD(today_);
        RegSetValueExW(key, u"Today", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&window), sizeof(window));
        RegCloseKey(key);
    }

    static std::vector<UINT> Taken(HWND window)
    {
        std::vector<UINT> messages;
        MSG message{};
        while (PeekMessageW(&message, window, 0, 0, PM_REMOVE))
            messages.push_back(message.message);
        return messages;
    }

    HWND mainWindow_ = 0;
    HWND today_ = 0;
};

} // namespace mainpages
