/*
 * Checks when the frame's processing timer runs, at which pace, and what a pass does. Time moves
 * only through Run or direct calls of Process, so the idle limits can be tested to the
 * millisecond. A pass that finds work restarts the idle time; enough idle passes lead from the
 * fast pace to the slow one and then to no timer. Painting and freeing decoded images both count
 * as work, which is why several tests get these out of the way before they measure idleness.
 */
#include "FrameTest.h"

#include "screens/phone/pages/PhoneWindow.h"

namespace {

class ProcessingTest : public FrameTest {
protected:
    // The period of the running processing timer, 0 when none runs.
    UINT ProcessingPeriod()
    {
        FrameWindow::TimerRecord record;
        // The frame's own field and the timer table must both know the timer; if either lacks it,
        // the period reads as 0.
        if (frame().processingTimer() == 0 ||
            !FrameWindow::FindTimer(FrameWindow::kProcessingTimerId, record))
            return 0;
        return record.period;
    }

    // Lets the frame paint what is pending, so that the next invalidation
    // asks for processing again.
    void PaintPending()
    {
        ApplicationLockGuard guard;
        frame().Paint(true);
    }
    // Frees at once what a paint decoded, which the passes would free a
    // few images at a time while they keep running.
    void FreeDecodedImages()
    {
        // Ends only because each trim takes something off the queue.
        while (!skin_.releaseQueue().empty())
            skin_.TrimImageCache();
    }
};

// Counts its passes and tries to run a pass of its own from inside one.
class ReentrantChild : public SkinElement {
public:
    ReentrantChild() : SkinElement(50) {}

    void Process() override
    {
        // Counted before the nested call, so a nested pass that got as far as this child would
        // push the count past one per outer pass.
        ++passes;
        (FrameWindow::Current())->Process(false);
    }

    int passes = 0;
};

TEST_F(ProcessingTest, IdlePassesSlowTheTimerDownThenStopItAndARedrawStartsItFast)
{
    MakeFrame();
    ShowWindow(frame().window(), SW_SHOWNOACTIVATE);
    // Init's resize asked for a redraw.
    EXPECT_EQ(ProcessingPeriod(), FrameWindow::kFastPeriodMs);
    EXPECT_TRUE(frame().fast());

    // The first pass paints what Init asked for: work, which restarts the
    // idle time.
    Run(1);
    FreeDecodedImages();
    // The limit has to be exceeded, not just reached: after exactly kIdleLimitMs the pace is still
    // fast, and one millisecond more makes it slow.
    Run(FrameWindow::kIdleLimitMs);
    EXPECT_EQ(ProcessingPeriod(), FrameWindow::kFastPeriodMs) << "not idle long enough";
    Run(1);
    EXPECT_EQ(ProcessingPeriod(), FrameWindow::kSlowPeriodMs);
    EXPECT_FALSE(frame().fast());

    Run(FrameWindow::kIdleLimitMs);
    EXPECT_EQ(ProcessingPeriod(), FrameWindow::kSlowPeriodMs);
    // The slow pace gets an idle limit of its own. Passes now come only every kSlowPeriodMs, so
    // the stop is seen one slow period after the limit.
    Run(FrameWindow::kSlowPeriodMs);
    EXPECT_EQ(ProcessingPeriod(), 0u);
    EXPECT_EQ(frame().lastProcessingTick(), 0u);
    FrameWindow::TimerRecord record;
    EXPECT_FALSE(FrameWindow::FindTimer(FrameWindow::kProcessingTimerId, record));

    PaintPending();
    frame().Invalidate();
    EXPECT_EQ(ProcessingPeriod(), FrameWindow::kFastPeriodMs);
    EXPECT_TRUE(frame().fast());
}

// The first row meets every condition for hiding; each of the others breaks exactly one of them.
struct HideCase {
    const char* name;
    bool behindDesktop = false;
    bool focused = false;
    bool active = false;
    bool hidden = false;
};

TEST_F(ProcessingTest, StoppingHidesOnlyAnUnfocusedInactiveFrameBehindTheDesktop)
{
    const HideCase cases[] = {
        {.name = "behind the desktop", .behindDesktop = true, .hidden = true},
        {.name = "above the desktop", .behindDesktop = false, .hidden = false},
        {.name = "focused", .behindDesktop = true, .focused = true, .hidden = false},
        {.name = "active", .behindDesktop = true, .active = true, .hidden = false},
    };
    MakeFrame();
    const HWND desktop = MakeDesktop();
    for (const HideCase& each : cases) {
        SCOPED_TRACE(each.name);
        ShowWindow(frame().window(), SW_SHOWNOACTIVATE);
        if (each.behindDesktop)
            SetWindowPos(frame().window(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        else
            SetWindowPos(frame().window(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        frame().SetFocused(each.focused);
        frame().OnActivate(each.active);
        frame().SetProcessing(true, FrameWindow::Pace::Fast);
        // The first run gets the painting done, and with it the decoding of images. Once those are
        // freed, the second run is idle long enough for the timer to stop, the moment at which the
        // frame may hide.
        Run(FrameWindow::kIdleLimitMs + 1);
        FreeDecodedImages();
        Run(FrameWindow::kIdleLimitMs + 1);
        ASSERT_EQ(frame().processingTimer(), 0u);
        EXPECT_EQ(IsWindowVisible(frame().window()) == FALSE, each.hidden);
        // Undoes focus, activation and the timer so that the next row starts from the same state.
        frame().SetFocused(false);
        frame().OnActivate(false);
        frame().SetProcessing(false, FrameWindow::Pace::Fast);
    }
    DestroyWindow(desktop);
}

TEST_F(ProcessingTest, QueuedSkinImagesKeepProcessingRunning)
{
    MakeFrame();
    // Each pass frees two of them.
    for (uint32_t number = 20; number < 30; ++number)
        ASSERT_NE(skin_.GetImage(number), nullptr);
    ASSERT_GE(skin_.releaseQueue().size(), 6u);
    // From the slow pace an idle stretch would stop the timer altogether. Six queued images at two
    // a pass are work for three passes, which keeps it running beyond the limit.
    frame().SetProcessing(true, FrameWindow::Pace::Slow);

    Run(FrameWindow::kIdleLimitMs + 1);
    EXPECT_NE(frame().processingTimer(), 0u);
    EXPECT_NE(frame().lastProcessingTick(), 0u);
}

TEST_F(ProcessingTest, APassDoesNothingBeforeReadyOrWhileStartingUp)
{
    MakeFrame(Made::WindowOnly);
    InputQueue& input = InputQueue::Instance();
    // The queued press serves as a probe: a pass that really runs takes it off the queue, so a
    // count of 1 means the pass returned early.
    input.Push({.kind = PointerKind::Down, .x = 5, .y = 5});

    frame().Process(false);
    EXPECT_EQ(input.queuedCount(), 1u) << "not ready";

    ASSERT_TRUE(frame().Init());
    // Init makes the frame ready but leaves it starting up; passes begin to work only after
    // SetStartingUp(false).
    ASSERT_TRUE(frame().startingUp());
    frame().Process(false);
    EXPECT_EQ(input.queuedCount(), 1u) << "starting up";

    frame().SetStartingUp(false);
    frame().Process(false);
    EXPECT_EQ(input.queuedCount(), 0u);
    EXPECT_EQ(input.gesture(), Gesture::Press);
}

TEST_F(ProcessingTest, APassNeverReentersItself)
{
    MakeFrame();
    // The frame takes ownership of the child; the plain pointer is good only while the frame keeps
    // it.
    auto* child = frame().AddChild(std::make_unique<ReentrantChild>());
    frame().Process(false);
    EXPECT_EQ(child->passes, 1);
    // The second pass has to reach the child again, which shows that the guard against re-entry is
    // lifted when a pass ends.
    frame().Process(false);
    EXPECT_EQ(child->passes, 2);
}

TEST_F(ProcessingTest, AModeRefreshWaitsForAReleaseAKeyOrACall)
{
    MakeFrame();
    MakePhoneApplication();
    PhoneManager::Start(PhoneManager::StartMode::Initial);
    frame().SetDisplayMode(DisplayMode::Pages);
    // Set directly, without a real call, so that applying the mode again has a visible effect: the
    // phone window is no longer shown.
    IncomingCallWindow::State() = IncomingCallState::ShowRequested;
    frame().RequestModeRefresh();
    frame().Process(false);
    EXPECT_TRUE(frame().modeRefreshPending()) << "nothing happened";

    InputQueue& input = InputQueue::Instance();
    input.Push({.kind = PointerKind::Down, .x = 5, .y = 5});
    input.Push({.kind = PointerKind::Up, .x = 5, .y = 5});
    // Press and release may need more than one pass to be taken in; the bound of four lets the
    // test fail rather than hang if the refresh never comes.
    for (int pass = 0; pass < 4 && frame().modeRefreshPending(); ++pass)
        frame().Process(false);
    EXPECT_FALSE(frame().modeRefreshPending());
    // Applied again while the popup was asked for: the phone window gave way.
    EXPECT_NE((PhoneWindow::Current())->visibility(), Visibility::Shown);
}

} // namespace
