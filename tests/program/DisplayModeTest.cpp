/*
 * Drives the frame through its display modes and checks which mode it lands in when a call is
 * seen, when calls end, and which child window is then shown and active. The fixture makes the
 * frame and the phone application, then starts the phone manager; the tests place calls in the
 * simulated network and let the frame notice them through CheckCallStarted or a Process pass. The
 * manager, the incoming popup's state and the current dialog are reached through static functions,
 * so what one table row leaves behind is what the next one starts from. Rows therefore put back
 * what they change or set it anew.
 */
#include "FrameTest.h"

#include "program/IncomingCallLink.h"
#include "screens/phone/incall/PhoneDialog.h"
#include "screens/phone/incoming/IncomingCallWindow.h"
#include "screens/phone/pages/PhoneWindow.h"

namespace {

class DisplayModeTest : public FrameTest {
protected:
    // The manager is started last, once the frame and the phone application exist. A failed
    // assertion here keeps the test body from running.
    void SetUp() override
    {
        FrameTest::SetUp();
        MakeFrame();
        MakePhoneApplication();
        PhoneManager::Start(PhoneManager::StartMode::Initial);
        ASSERT_TRUE(PhoneManager::IsStarted());
    }

    // A call up in the network, seen by the frame, from the given mode.
    void StartCall(DisplayMode from, std::source_location where = std::source_location::current())
    {
        // The default argument is evaluated where StartCall is called, so a failure inside this
        // helper is reported with the line of the calling test.
        SCOPED_TRACE(::testing::Message() << "called from line " << where.line());
        frame().SetDisplayMode(from);
        // The call is placed once and kept, so a test that loops over rows finds the same call
        // still up. OnCallsEnded changes what the frame believes, not the network, which is why
        // CheckCallStarted can succeed again in the next row.
        if (call_ == 0) {
            call_ = PlaceIncomingCall();
            AnswerCall(call_);
        }
        ASSERT_TRUE(frame().CheckCallStarted());
        ASSERT_TRUE(frame().inCall());
    }

    // 0 until a call has been placed; StartCall reads that as the sign to place one.
    DWORD call_ = 0;
};

// One row: the mode in which the call is seen, whether a desktop window exists then, and the mode
// expected afterwards. The desktop matters to a hidden frame: with one it goes to CallOverPages,
// without one to CallOnly.
struct StartCase {
    const char* name;
    DisplayMode from = DisplayMode::Hidden;
    bool desktopBelow = false;
    DisplayMode to = DisplayMode::Hidden;
};

TEST_F(DisplayModeTest, ACallSeenTakesThePagesModesOverThePagesAndAHiddenFrameToWhereItLies)
{
    const StartCase cases[] = {
        {.name = "pages", .from = DisplayMode::Pages, .to = DisplayMode::CallOverPages},
        {.name = "call over pages", .from = DisplayMode::CallOverPages, .to = DisplayMode::CallOverPages},
        {.name = "pages with a call", .from = DisplayMode::PagesWithCall, .to = DisplayMode::CallOverPages},
        {.name = "hidden above the desktop",
         .from = DisplayMode::Hidden,
         .desktopBelow = true,
         .to = DisplayMode::CallOverPages},
        {.name = "hidden, no desktop", .from = DisplayMode::Hidden, .to = DisplayMode::CallOnly},
        {.name = "call only", .from = DisplayMode::CallOnly, .to = DisplayMode::CallOnly},
    };
    // One answered call stays up through the whole table. Each row's OnCallsEnded resets the frame
    // alone, so the next row sees this call as new.
    const DWORD call = PlaceIncomingCall();
    AnswerCall(call);
    for (const StartCase& each : cases) {
        SCOPED_TRACE(each.name);
        const HWND desktop = each.desktopBelow ? MakeDesktop() : 0;
        frame().SetDisplayMode(each.from);
        // Raised on purpose, so that the check of modeRefreshPending below shows that taking up
        // the call also settles a waiting refresh.
        frame().RequestModeRefresh();
        ASSERT_TRUE(frame().CheckCallStarted());
        EXPECT_EQ(frame().displayMode(), each.to);
        EXPECT_FALSE(frame().modeRefreshPending());
        // A tick other than 0 means the watch for calls is running; OnCallsEnded must put it back
        // to 0.
        EXPECT_NE(frame().callWatchTick(), 0u);
        frame().OnCallsEnded();
        EXPECT_EQ(frame().callWatchTick(), 0u);
        // The desktop must be gone before the next row, since "hidden, no desktop" comes right
        // after the row that makes one.
        if (desktop != 0)
            DestroyWindow(desktop);
    }
    EndCall(call);
}

TEST_F(DisplayModeTest, NoCallLeavesTheModeAndStartsTheWatchOnce)
{
    frame().SetDisplayMode(DisplayMode::Pages);
    EXPECT_FALSE(frame().CheckCallStarted());
    EXPECT_EQ(frame().displayMode(), DisplayMode::Pages);
    const uint32_t watch = frame().callWatchTick();
    EXPECT_NE(watch, 0u);
    // Time moves on by 100 ms between the two checks, so a watch started afresh would carry a
    // later tick. An equal tick shows that the second check kept the first watch.
    Run(100);
    frame().CheckCallStarted();
    EXPECT_EQ(frame().callWatchTick(), watch);

    // A pass 5 s later gives the watch up.
    Run(5000);
    frame().Process(false);
    EXPECT_EQ(frame().callWatchTick(), 0u);
}

// One row: the mode in which the calls end, the mode expected next, whether the autohide timer
// must then run, and whether the frame's window must still be visible.
struct EndCase {
    const char* name;
    DisplayMode from = DisplayMode::Hidden;
    DisplayMode to = DisplayMode::Hidden;
    bool autohide = false;
    bool windowShown = false;
};

TEST_F(DisplayModeTest, CallsEndingGoBackToThePagesForAWhileOrHideTheFrame)
{
    const EndCase cases[] = {
        {.name = "call over pages",
         .from = DisplayMode::CallOverPages,
         .to = DisplayMode::Pages,
         .autohide = true,
         .windowShown = true},
        {.name = "pages with a call",
         .from = DisplayMode::PagesWithCall,
         .to = DisplayMode::Pages,
         .autohide = true,
         .windowShown = true},
        {.name = "call only", .from = DisplayMode::CallOnly, .to = DisplayMode::Hidden, .windowShown = false},
    };
    for (const EndCase& each : cases) {
        SCOPED_TRACE(each.name);
        // Shown anew for each row, so that a hidden window at the end is the work of OnCallsEnded.
        ShowWindow(frame().window(), SW_SHOWNOACTIVATE);
        StartCall(each.from);
        // StartCall leaves the frame in the mode that seeing the call chose: from PagesWithCall
        // that is CallOverPages. The row's mode is set again so that the calls end in the mode
        // under test.
        frame().SetDisplayMode(each.from);
        frame().OnCallsEnded();
        EXPECT_FALSE(frame().inCall());
        EXPECT_EQ(frame().displayMode(), each.to);
        EXPECT_EQ(IsWindowVisible(frame().window()) != FALSE, each.windowShown);
        FrameWindow::TimerRecord record;
        // FindTimer tells whether the timer exists and fills the record, which is read below just
        // for the rows that expect one.
        EXPECT_EQ(FrameWindow::FindTimer(FrameWindow::kAutohideTimerId, record), each.autohide);
        if (each.autohide) {
            EXPECT_EQ(frame().autohideTimer(), FrameWindow::kAutohideTimerId);
            EXPECT_EQ(record.period, AppSettings::Instance().GetAutohideTimer());
        } else {
            EXPECT_EQ(frame().autohideTimer(), 0u);
        }
        // A timer left running would answer for the next row; "call only" expects none and follows
        // two rows that start one.
        frame().DestroyTimer(frame().autohideTimer());
    }
}

TEST_F(DisplayModeTest, TheInCallPageHandsTheFrameBackOnceTheLastCallHasEnded)
{
    ShowWindow(frame().window(), SW_SHOWNOACTIVATE);
    StartCall(DisplayMode::Pages);
    // This pass lets the in-call page take up the call, which the next line requires before the
    // call is ended.
    frame().Process(false);
    ASSERT_EQ((*PhoneDialog::Current()).callMode(), PhoneDialog::CallMode::InCall);

    EndCall(call_);
    // Nothing calls OnCallsEnded here. The pass itself has to notice that the call has gone, hide
    // the page and return the frame to the pages with its autohide timer.
    frame().Process(false);

    EXPECT_EQ((*PhoneDialog::Current()).callMode(), PhoneDialog::CallMode::Hidden);
    EXPECT_FALSE(frame().inCall());
    EXPECT_EQ(frame().displayMode(), DisplayMode::Pages);
    EXPECT_EQ(frame().autohideTimer(), FrameWindow::kAutohideTimerId);
}

// The first three fields after the name are the situation, the other four what must follow from
// it. A row names what differs from the defaults, so an expectation left out means "not shown" or
// "not active".
struct ShowCase {
    const char* name;
    DisplayMode mode = DisplayMode::Hidden;
    IncomingCallState incoming = IncomingCallState::Idle;
    bool takenOver = true;
    bool frameShown = false;
    bool dialogShown = false;
    bool phoneShown = false;
    bool phoneActive = false;
};

TEST_F(DisplayModeTest, TheModeDecidesWhichChildShowsAndTakesInput)
{
    const ShowCase cases[] = {
        {.name = "hidden", .mode = DisplayMode::Hidden, .phoneActive = true},
        {.name = "pages",
         .mode = DisplayMode::Pages,
         .frameShown = true,
         .phoneShown = true,
         .phoneActive = true},
        {.name = "call only", .mode = DisplayMode::CallOnly, .frameShown = true, .dialogShown = true},
        {.name = "call over pages",
         .mode = DisplayMode::CallOverPages,
         .frameShown = true,
         .dialogShown = true},
        {.name = "pages with a call",
         .mode = DisplayMode::PagesWithCall,
         .frameShown = true,
         .phoneShown = true,
         .phoneActive = true},
        {.name = "pages under the incoming popup",
         .mode = DisplayMode::Pages,
         .incoming = IncomingCallState::Shown,
         .frameShown = true},
        {.name = "call under the incoming popup",
         .mode = DisplayMode::CallOverPages,
         .incoming = IncomingCallState::ShowRequested,
         .frameShown = true},
        {.name = "call, phone windows not taken",
         .mode = DisplayMode::CallOverPages,
         .takenOver = false,
         .phoneActive = true},
        {.name = "pages again",
         .mode = DisplayMode::Pages,
         .frameShown = true,
         .phoneShown = true,
         .phoneActive = true},
    };
    // Both references are taken once and read in every row, also after the manager has been
    // stopped and started again.
    const PhoneDialog& dialog = *PhoneDialog::Current();
    const PhoneWindow& phone = *PhoneWindow::Current();
    for (const ShowCase& each : cases) {
        SCOPED_TRACE(each.name);
        // The row with takenOver false stops the manager; the row after it finds it stopped and
        // starts it again. The others leave it running.
        if (!each.takenOver)
            PhoneManager::Stop();
        else if (!PhoneManager::IsStarted())
            PhoneManager::Start(PhoneManager::StartMode::Initial);
        // Set before the mode, because the checks follow SetDisplayMode with no pass between them.
        // It goes back to Idle at the end of the row.
        IncomingCallWindow::State() = each.incoming;
        frame().SetDisplayMode(each.mode);
        EXPECT_EQ(frame().displayMode(), each.mode);
        EXPECT_EQ(frame().visibility() == Visibility::Shown, each.frameShown);
        EXPECT_EQ(dialog.visibility() == Visibility::Shown, each.dialogShown);
        // The dialog is active exactly when it is shown. The phone window needs a field of its
        // own, as in "hidden" it is active without being shown.
        EXPECT_EQ(dialog.isActive(), each.dialogShown);
        EXPECT_EQ(phone.visibility() == Visibility::Shown, each.phoneShown);
        EXPECT_EQ(phone.isActive(), each.phoneActive);
        IncomingCallWindow::State() = IncomingCallState::Idle;
    }
}

TEST_F(DisplayModeTest, TheInCallPageShowsOncePassesHaveTakenTheIncomingPopupAway)
{
    IncomingCallLink link;
    IncomingCallWindow popup(link);
    // The state is set by hand after the popup is made, so the test begins with the popup up while
    // the call still rings.
    IncomingCallWindow::State() = IncomingCallState::Shown;
    frame().SetDisplayMode(DisplayMode::Pages);
    call_ = PlaceIncomingCall();
    ASSERT_TRUE(frame().CheckCallStarted()) << "a ringing call";
    const PhoneDialog& dialog = *PhoneDialog::Current();
    EXPECT_NE(dialog.visibility(), Visibility::Shown) << "under the popup";

    AnswerCall(call_);
    IncomingCallWindow::State() = IncomingCallState::HideRequested;
    // The hide request is carried out by passes, and the page must be up after two of them. The
    // checks wait for both and do not say which pass does what.
    frame().Process(false);
    frame().Process(false);

    EXPECT_EQ(IncomingCallWindow::State(), IncomingCallState::Idle);
    EXPECT_EQ(frame().displayMode(), DisplayMode::CallOverPages);
    EXPECT_EQ(dialog.visibility(), Visibility::Shown);
    EXPECT_TRUE(dialog.isActive());
}

TEST_F(DisplayModeTest, AModeChangeDropsTheGestureInProgress)
{
    frame().SetDisplayMode(DisplayMode::Pages);
    InputQueue& input = InputQueue::Instance();
    // Pushed once the mode is Pages, so that setting Pages again is no change and leaves the 1
    // queued event, while going to PagesWithCall empties the queue.
    input.Push({.kind = PointerKind::Down, .x = 5, .y = 5});
    frame().SetDisplayMode(DisplayMode::Pages);
    EXPECT_EQ(input.queuedCount(), 1u) << "same mode";
    frame().SetDisplayMode(DisplayMode::PagesWithCall);
    EXPECT_EQ(input.queuedCount(), 0u);
}

} // namespace
