#include "FrameTest.h"

#include "app/PassWake.h"
#include "phone/Keys.h"

#include <atomic>
#include <optional>
#include <thread>

namespace {

// A child that counts its passes and, while moving, changes on every pass as
// an animation does; while it waits for a time it asks for a pass then, and
// notes when the pass that finds the time come arrives. Another thread may
// hand it work, which it notes taking.
class PacedChild : public SkinElement {
public:
    PacedChild() : SkinElement(60) {}

    void Process() override
    {
        ++passes;
        if (handed.exchange(false))
            tookHandedAt = GetTickTotal();
        if (moving)
            Invalidate();
        if (!due)
            return;
        if (int32_t(GetTickTotal() - *due) < 0) {
            RequestPassBy(*due);
            return;
        }
        arrivedAt = GetTickTotal();
        due.reset();
    }

    int passes = 0;
    bool moving = false;
    std::optional<uint32_t> due;
    std::optional<uint32_t> arrivedAt;
    std::atomic<bool> handed = false;
    std::optional<uint32_t> tookHandedAt;
};

class FramePaceTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        MakeFrame();
        ShowWindow(frame().window(), SW_SHOWNOACTIVATE);
        child_ = frame().AddChild(std::make_unique<PacedChild>());
        child_->Resize(20, 20);
        // What Init asked for is painted; the images it decoded are out of
        // the way.
        Run(1);
        while (!skin_.releaseQueue().empty())
            skin_.TrimImageCache();
    }

    // The clock moves a millisecond at a time, as the real one does, for
    // the given time; what the passes and the display did meanwhile.
    struct Counted {
        int passes = 0;
        uint64_t frames = 0;
    };
    Counted RunCounting(uint64_t milliseconds)
    {
        const int passesBefore = child_->passes;
        const uint64_t framesBefore = DirtyRegion::PaintCount();
        for (uint64_t elapsed = 0; elapsed < milliseconds; ++elapsed)
            Run(1);
        return {child_->passes - passesBefore, DirtyRegion::PaintCount() - framesBefore};
    }

    PacedChild* child_ = nullptr;
};

TEST_F(FramePaceTest, WithNothingMovingOrWaitingTheFastPaceSleepsUntilTheFrameGoesIdle)
{
    frame().SetProcessing(true, FrameWindow::Pace::Fast);
    const uint32_t started = GetTickTotal();
    Counted counted = RunCounting(500);
    EXPECT_TRUE(frame().fast());
    EXPECT_LE(counted.passes, 1);
    EXPECT_EQ(counted.frames, 0u);

    // The one pass that comes finds the frame idle and slows it down.
    while (frame().fast() && GetTickTotal() - started < 2 * FrameWindow::kIdleLimitMs)
        counted.passes += RunCounting(1).passes;
    EXPECT_EQ(GetTickTotal() - started, FrameWindow::kIdleLimitMs + 1);
    EXPECT_LE(counted.passes, 2);
}

TEST_F(FramePaceTest, AWaitingScreenGetsItsPassOnTimeAndNoneBefore)
{
    // Once the frame goes idle it keeps the slow pace for as long again
    // before its passes stop.
    constexpr int kIdleSteps = 1 + int(FrameWindow::kIdleLimitMs / FrameWindow::kSlowPeriodMs) + 1;
    const struct {
        const char* name;
        uint32_t waitMs;
        int passes;
    } cases[] = {{.name = "soon", .waitMs = 37, .passes = 4},
                 {.name = "later", .waitMs = 420, .passes = 4},
                 {.name = "after the frame went idle",
                  .waitMs = 5 * FrameWindow::kIdleLimitMs,
                  .passes = 4 + kIdleSteps}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        frame().SetProcessing(true, FrameWindow::Pace::Fast);
        RunCounting(1);
        const uint32_t due = GetTickTotal() + each.waitMs;
        child_->due = due;
        child_->arrivedAt.reset();
        // The child asks on the next pass, which a redraw request brings.
        child_->Invalidate();
        const Counted counted = RunCounting(each.waitMs + 10);
        ASSERT_TRUE(child_->arrivedAt.has_value());
        EXPECT_EQ(*child_->arrivedAt, due);
        EXPECT_LE(counted.passes, each.passes) << "a pass for the redraw, one after its frame, one on time";
    }
}

TEST_F(FramePaceTest, WorkAnotherThreadHandsOverIsTakenAtOnceWithNoLookBefore)
{
    frame().SetProcessing(true, FrameWindow::Pace::Fast);
    IncomingCallWindow::State() = IncomingCallState::Shown;
    const Counted quiet = RunCounting(FrameWindow::kIdleLimitMs / 2);
    EXPECT_LE(quiet.passes, 1) << "nothing looked for what other threads might hand over";

    UpdateTicks();
    const uint32_t handedAt = GetTickTotal();
    std::thread([this] {
        child_->handed = true;
        WakePass();
    }).join();
    RunCounting(2);
    ASSERT_TRUE(child_->tookHandedAt.has_value());
    EXPECT_LE(*child_->tookHandedAt - handedAt, 2u);
    IncomingCallWindow::State() = IncomingCallState::Idle;
}

TEST_F(FramePaceTest, AQuietCallWakesThePassOnlyForWhatIsDue)
{
    const DWORD call = PlaceIncomingCall();
    AnswerCall(call);
    Pump();
    ASSERT_TRUE(frame().CheckCallStarted());
    // The call's page shows and its first frames go out.
    RunCounting(3 * FrameWindow::kIdleLimitMs);

    const uint32_t due = GetTickTotal() + 2500;
    child_->due = due;
    child_->arrivedAt.reset();
    child_->Invalidate();
    const uint64_t seconds = 5;
    const Counted counted = RunCounting(seconds * 1000);
    ASSERT_TRUE(child_->arrivedAt.has_value());
    EXPECT_EQ(*child_->arrivedAt, due);
    EXPECT_LE(counted.passes, int(3 * seconds + 4))
        << "the call's clock once a second and the child's time, each with its frame; no look between";

    // The call's end reaches the pass from the telephony thread.
    EndCall(call);
    RunCounting(2 * FrameWindow::kFramePeriodMs);
    EXPECT_FALSE(frame().inCall()) << "taken at once, not at a look later";
}

TEST_F(FramePaceTest, AnAnimationIsPresentedOncePerDisplayRefresh)
{
    child_->moving = true;
    child_->Invalidate();
    const Counted counted = RunCounting(1000);
    const uint64_t perSecond = 1000 / FrameWindow::kFramePeriodMs;
    EXPECT_LE(counted.frames, perSecond + 1);
    EXPECT_GE(counted.frames, perSecond - 2);
    EXPECT_LE(counted.passes, int(perSecond) + 2) << "no pass between two frames while nothing is pressed";

    // Once it stops, the passes sleep again after the frame that showed its
    // last change.
    child_->moving = false;
    RunCounting(2 * FrameWindow::kFramePeriodMs);
    EXPECT_GT(frame().nextPassWait(), FrameWindow::kSlowPeriodMs);
}

TEST_F(FramePaceTest, WhilePressedThePassesKeepTheMillisecondPace)
{
    struct PressCase {
        const char* name;
        bool pointer = false;
        bool key = false;
    };
    const PressCase cases[] = {{.name = "pointer down", .pointer = true}, {.name = "key held", .key = true}};
    for (const PressCase& each : cases) {
        SCOPED_TRACE(each.name);
        InputQueue& input = InputQueue::Instance();
        if (each.pointer) {
            input.Push({.kind = PointerKind::Down, .x = 5, .y = 5});
            frame().RedrawAfterInput();
        }
        if (each.key) {
            // Held on the device's keyboard, as the key state is polled.
            keybd_event(VK_TTALK, 0, 0, 0);
            Keys::OnKeyDown(VK_TTALK);
            frame().Redraw(FrameWindow::Pace::Fast, FrameWindow::Autohide::Stop);
        }
        const Counted counted = RunCounting(100);
        EXPECT_GE(counted.passes, 99);
        EXPECT_EQ(frame().nextPassWait(), FrameWindow::kFastPeriodMs);

        if (each.pointer)
            input.Push({.kind = PointerKind::Up, .x = 5, .y = 5});
        if (each.key) {
            keybd_event(VK_TTALK, 0, KEYEVENTF_KEYUP, 0);
            Keys::OnKeyUp(VK_TTALK);
        }
        RunCounting(3 * FrameWindow::kFramePeriodMs);
        EXPECT_NE(frame().nextPassWait(), FrameWindow::kFastPeriodMs) << "released";
    }
}

TEST_F(FramePaceTest, ARedrawRequestWakesASleepingPassAtOnce)
{
    frame().SetProcessing(true, FrameWindow::Pace::Fast);
    RunCounting(FrameWindow::kSlowPeriodMs);
    ASSERT_GT(frame().nextPassWait(), FrameWindow::kSlowPeriodMs);

    const uint64_t framesBefore = DirtyRegion::PaintCount();
    child_->Invalidate();
    EXPECT_EQ(frame().nextPassWait(), FrameWindow::kFastPeriodMs);
    Run(1);
    EXPECT_EQ(DirtyRegion::PaintCount(), framesBefore + 1) << "presented within a millisecond";
}

} // namespace
