// The program's side of the contacts store on a linked device while
// devicectl, another process of the device, changes the store: COM and the
// object model logged on, the contacts module empty, and a main window that
// counts the store's reports and hands each to the listeners. A test starts
// the notifier it watches with window_.
#pragma once

#include "support/BoundedWait.h"
#include "support/LinkedDeviceTest.h"

#include "app/DbChangeListener.h"
#include "data/ContactsDatabase.h"
#include "data/Poom.h"
#include "platform/windows.h"

#include <string>
#include <vector>

class StoreLinkTest : public LinkedDeviceTest {
protected:
    void SetUp() override
    {
        LinkedDeviceTest::SetUp();
        reports_ = 0;
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        ASSERT_TRUE(Poom::Logon());
        ContactsDatabase::Reset();
        ContactsDatabase::SetDataFolder(u"\\Data");
        const WNDCLASSW windowClass{.lpfnWndProc = MainWindowProcedure, .lpszClassName = u"LinkedMain"};
        ASSERT_NE(RegisterClassW(&windowClass), 0);
        window_ = CreateWindowExW(0, u"LinkedMain", u"", 0, 0, 0, 10, 10, 0, 0, 0, nullptr);
        ASSERT_NE(window_, 0u);
    }
    void TearDown() override
    {
        DestroyWindow(window_);
        ContactsDatabase::Reset();
        Poom::Logoff();
        CoUninitialize();
        LinkedDeviceTest::TearDown();
    }

    // The first line devicectl prints for the command, which must succeed.
    std::string Run(const std::vector<std::string>& command)
    {
        const auto [code, output] = Devicectl(command);
        EXPECT_EQ(code, 0) << output;
        return output.substr(0, output.find('\n'));
    }
    bool AwaitReports(size_t count)
    {
        return PumpMessagesUntil([count] { return reports_ >= count; });
    }

    HWND window_ = 0;

private:
    static LRESULT MainWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message != WM_DBNOTIFICATION)
            return DefWindowProcW(window, message, wParam, lParam);
        ++reports_;
        DbChangeListener::DispatchAll(reinterpret_cast<const CENOTIFICATION*>(lParam));
        return 0;
    }

    static inline size_t reports_ = 0;
};
