#include "support/BoundedWait.h"
#include "support/LinkedDeviceTest.h"

#include "data/CategoriesDbNotifier.h"
#include "data/CategoryDatabase.h"
#include "data/CategoryListener.h"
#include "data/ContactsDatabase.h"
#include "data/Poom.h"
#include "platform/base/wstring.h"
#include "platform/windows.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

using ::testing::ElementsAre;

namespace {

size_t g_reports = 0;

LRESULT MainWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_DBNOTIFICATION)
        return DefWindowProcW(window, message, wParam, lParam);
    ++g_reports;
    DbChangeListener::DispatchAll(reinterpret_cast<const CENOTIFICATION*>(lParam));
    return 0;
}

class HearingListener : public CategoryListener {
public:
    void OnCategoryAdded(CategoryRecord& category) override { Hear("added", category); }
    void OnCategoryChanged(CategoryRecord& category) override { Hear("changed", category); }
    void OnCategoryDeleted(CategoryRecord& category) override { Hear("deleted", category); }

    std::vector<std::string> heard;

private:
    void Hear(const std::string& what, const CategoryRecord& category)
    {
        heard.push_back(what + " " + platform::ToUtf8(category.name));
    }
};

} // namespace

// The program's categories while devicectl, another process of the device,
// changes them on the phone.
class CategoriesLinkTest : public LinkedDeviceTest {
protected:
    void SetUp() override
    {
        LinkedDeviceTest::SetUp();
        g_reports = 0;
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
        notifier_.Close();
        DestroyWindow(window_);
        ContactsDatabase::Reset();
        Poom::Logoff();
        CoUninitialize();
        LinkedDeviceTest::TearDown();
    }

    void Category(const std::vector<std::string>& arguments)
    {
        std::vector<std::string> command = {"category"};
        command.insert(command.end(), arguments.begin(), arguments.end());
        const auto [code, output] = Devicectl(command);
        EXPECT_EQ(code, 0) << output;
    }
    bool AwaitReports(size_t count)
    {
        return PumpMessagesUntil([count] { return g_reports >= count; });
    }

    HWND window_ = 0;
    CategoriesDbNotifier notifier_;
};

TEST_F(CategoriesLinkTest, CategoriesAddedRenamedAndDeletedOnThePhoneReachTheListeners)
{
    Category({"add", "Golf"});
    ContactsDatabase::InitThreadProc(nullptr);
    ASSERT_TRUE(CategoryDatabase::IsReady());
    notifier_.Start(window_);
    ASSERT_NE(notifier_.database(), INVALID_HANDLE_VALUE);
    HearingListener listener;

    Category({"rename", "Golf", "Golfing"});
    ASSERT_TRUE(AwaitReports(1));
    Category({"add", "Work"});
    ASSERT_TRUE(AwaitReports(2));
    Category({"del", "Work"});
    ASSERT_TRUE(AwaitReports(3));

    EXPECT_THAT(listener.heard, ElementsAre("changed Golfing", "added Work", "deleted Work"));
    EXPECT_NE(CategoryDatabase::FindByName(u"Golfing"), nullptr);
    EXPECT_EQ(CategoryDatabase::FindByName(u"Work"), nullptr);
}
