/*
 * Calls the frame's ActivateApp with the tab numbers 0 to 3 and with the call button's number 4,
 * then checks the display mode and the current tab. The fixture makes a frame before each test,
 * and the tests set a known mode or tab first, so that what they read afterwards comes from the
 * call under test. The button's result depends on the stored setting, the missed call count in the
 * registry, the time since the last dial and whether a call is in progress, and the later tests
 * vary these in turn.
 */
#include "FrameTest.h"

#include "app/RegistryHelpers.h"
#include "platform/device/TelephonyService.h"
#include "screens/phone/pages/MainPagesWindow.h"
#include "screens/phone/pages/PhoneWindow.h"

namespace {

constexpr int kCallButton = 4;

class ActivateAppTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        MakeFrame();
    }

    int Tab() const { return (MainPagesWindow::Current())->currentTab(); }

    // Writes the count even when it is 0, so that a case without missed calls clears what the case
    // before it left in the registry.
    static void SetMissedCalls(DWORD count)
    {
        HKEY key = 0;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"System\\State\\Phone", 0, nullptr, 0, 0, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExW(key, u"Missed Call Count", 0, REG_DWORD,
                                 reinterpret_cast<const BYTE*>(&count), sizeof(count)),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }
};

TEST_F(ActivateAppTest, NothingHappensBeforeTheFrameIsReady)
{
    // SetUp has already made a complete frame, so it has to go before the one with only a window
    // is made.
    DropFrame();
    MakeFrame(Made::WindowOnly);
    frame().ActivateApp(2);
    EXPECT_EQ(frame().displayMode(), DisplayMode::Hidden);
}

TEST_F(ActivateAppTest, ATabPageShowsThePagesOnThatTab)
{
    for (int page = 0; page < 4; ++page) {
        SCOPED_TRACE(page);
        // Hiding the frame on each round means that Pages can only come from this round's
        // ActivateApp.
        frame().SetDisplayMode(DisplayMode::Hidden);
        frame().ActivateApp(page);
        EXPECT_EQ(frame().displayMode(), DisplayMode::Pages);
        EXPECT_EQ(Tab(), page);
    }
}

struct CallButtonCase {
    const char* name;
    DWORD callButtonApp = 0;
    DWORD missedCalls = 0;
    int tab = 0;
};

TEST_F(ActivateAppTest, TheCallButtonOpensMissedCallsOrTheChosenPageOrOnlyRedraws)
{
    const CallButtonCase cases[] = {
        {.name = "favourites", .callButtonApp = 0, .tab = 0},
        {.name = "contacts", .callButtonApp = 2, .tab = 2},
        {.name = "dial pad", .callButtonApp = 3, .tab = 3},
        {.name = "missed calls win", .callButtonApp = 3, .missedCalls = 2, .tab = MainPagesWindow::CallLog},
        {.name = "no page", .callButtonApp = kCallButtonNoPage, .tab = MainPagesWindow::Contacts},
        {.name = "no page, missed calls",
         .callButtonApp = kCallButtonNoPage,
         .missedCalls = 2,
         .tab = MainPagesWindow::Contacts},
    };
    for (const CallButtonCase& each : cases) {
        SCOPED_TRACE(each.name);
        AppSettings::Instance().SetCallButtonApp(each.callButtonApp);
        ASSERT_EQ(AppSettings::Instance().GetCallButtonApp(), each.callButtonApp);
        SetMissedCalls(each.missedCalls);
        // Start from Contacts, because the two cases without a page prove that the tab stays where
        // it was.
        frame().ActivateApp(MainPagesWindow::Contacts);
        frame().SetDisplayMode(DisplayMode::Hidden);

        frame().ActivateApp(kCallButton);
        EXPECT_EQ(Tab(), each.tab);
        if (each.callButtonApp != kCallButtonNoPage) {
            EXPECT_EQ(frame().displayMode(), DisplayMode::Pages);
        }
        EXPECT_NE(frame().processingTimer(), 0u) << "redrawn";
    }
}

TEST_F(ActivateAppTest, TheCallButtonSoonAfterADialOnlyRedraws)
{
    // Setting 0 would lead to Favourites, so staying on the dial pad shows that the press was
    // ignored.
    AppSettings::Instance().SetCallButtonApp(0);
    frame().ActivateApp(MainPagesWindow::DialPad);
    ASSERT_TRUE((PhoneWindow::Current())->Dial(u"5550100", nullptr));
    ASSERT_NE(PhoneWindow::LastDialTick(), 0u);
    platform::NetworkState network;
    device().telephony().State(network);
    ASSERT_EQ(network.calls.size(), 1u) << "the dial reached the network";
    EXPECT_EQ(network.calls[0].calledNumber, u"5550100");

    // The limit includes its last millisecond: 3000 ms after the dial the button still leaves the
    // tab alone, and at 3001 ms it opens the chosen page.
    Run(3000);
    UpdateTicks();
    frame().ActivateApp(kCallButton);
    EXPECT_EQ(Tab(), MainPagesWindow::DialPad);

    Run(1);
    UpdateTicks();
    frame().ActivateApp(kCallButton);
    EXPECT_EQ(Tab(), MainPagesWindow::Favourites);
}

TEST_F(ActivateAppTest, DuringACallTheCallButtonShowsTheCallAndTabsShowThePagesWithIt)
{
    MakePhoneApplication();
    PhoneManager::Start(PhoneManager::StartMode::Initial);
    const DWORD call = PlaceIncomingCall();
    AnswerCall(call);
    frame().SetDisplayMode(DisplayMode::Pages);
    ASSERT_TRUE(frame().CheckCallStarted());

    frame().ActivateApp(MainPagesWindow::Contacts);
    EXPECT_EQ(frame().displayMode(), DisplayMode::PagesWithCall);
    EXPECT_EQ(Tab(), MainPagesWindow::Contacts);

    frame().ActivateApp(kCallButton);
    EXPECT_EQ(frame().displayMode(), DisplayMode::CallOverPages);
    EXPECT_EQ(Tab(), MainPagesWindow::Contacts);

    // The mode before the press matters: from the pages with the call the button gave
    // CallOverPages, while from plain Pages it gives CallOnly.
    frame().SetDisplayMode(DisplayMode::Pages);
    frame().ActivateApp(kCallButton);
    EXPECT_EQ(frame().displayMode(), DisplayMode::CallOnly);
    EndCall(call);
}

} // namespace
