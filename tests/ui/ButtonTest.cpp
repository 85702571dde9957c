/*
 * Drives a button with queued pointer input and direct press calls, one frame pass at a time, and
 * checks the press flags it shows. The fixture builds a small element tree that owns the button; a
 * test queues input or calls the button and then runs passes, which append the flags and the tick
 * time to two parallel traces. Runs() and Firings() turn these traces into the form the
 * expectations are written in. Queued input reaches the button on the next pass, not at the push.
 */
#include "ui/Button.h"

#include "UiTest.h"
#include "app/TickCounter.h"
#include "ui/InputQueue.h"
#include "ui/NavigationKeys.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kFirstDelay = 300;
constexpr uint32_t kRepeat = 100;
// A delay is over when more than its length has gone by, so on this grid it ends one pass late:
// after 300 ms the button is still just held, and it fires on the 31st pass, at 310 ms.
constexpr int kPassMs = 10;

// The button stands at (20, 30) in a parent at (5, 10): screen (25, 40) to
// (125, 90).
constexpr RECT kParentRect{5, 10, 400, 400};
constexpr RECT kButtonRect{20, 30, 120, 80};
constexpr POINT kInside{60, 60};
// Still within the parent, so a press here lands in the tree but misses the button.
constexpr POINT kOutside{300, 300};

// Lets a test say whether a key is down. EventOf reports no event, which leaves SetPressState as
// the one source of the press.
class HeldKeys : public NavigationKeys {
public:
    bool active = false;
    bool AnyKeyActive() const override { return active; }
    Event EventOf(Key) const override { return Event::None; }
};

class ButtonTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // Brings the counter up to the clock before any element exists; some tests also read
        // GetTickTotal() as their start before the first pass.
        UpdateTicks();
        root_ = std::make_unique<SkinElement>(-1);
        root_->Resize(480, 800);
        SkinElement* parent = root_->AddChild(std::make_unique<SkinElement>(1));
        parent->SetRect(kParentRect);
        Make(kFirstDelay, kRepeat);
    }
    void TearDown() override
    {
        // The tree goes while the base fixture is still up. button_ points into it and is dangling
        // from here on.
        root_.reset();
        UiTest::TearDown();
    }

    // Puts a new button in place of the old one, so that no press or running delay carries over
    // from one case to the next. The tree owns the button, so a pointer taken before the call is
    // no longer valid. The traces stay as they are; a test that reuses them clears them itself.
    void Make(uint32_t firstDelay, uint32_t repeat)
    {
        SkinElement* parent = root_->child(0);
        if (button_)
            parent->RemoveChild(button_);
        button_ = parent->AddChild(std::make_unique<Button>(2, firstDelay, repeat));
        button_->SetRect(kButtonRect);
    }

    // One frame pass: the clock, the counter, the input queue, the tree. The
    // flags the button shows after it join the trace.
    void Pass(uint32_t ms = kPassMs)
    {
        AdvanceClock(ms);
        UpdateTicks();
        // Input goes before the tree, so an event pushed before the pass already shows in the
        // flags of this pass: a press gives 1 at once.
        InputQueue::Instance().Process();
        root_->ProcessTree();
        trace_.push_back(button_->pressFlags());
        times_.push_back(GetTickTotal());
    }
    void Passes(int count)
    {
        for (int i = 0; i < count; ++i)
            Pass();
    }
    void Push(PointerKind kind, POINT point)
    {
        InputQueue::Instance().Push({.kind = kind, .x = point.x, .y = point.y});
    }

    // The trace with runs folded: "1 2x3 16 0".
    std::string Runs() const
    {
        std::string text;
        // Each round starts a run at i, and the inner loop takes in at least that entry, so i
        // always moves on. A run of one gets no count, and an empty trace gives an empty text.
        for (size_t i = 0; i < trace_.size();) {
            size_t end = i;
            while (end < trace_.size() && trace_[end] == trace_[i])
                ++end;
            if (!text.empty())
                text += ' ';
            text += std::to_string(trace_[i]);
            if (end - i > 1)
                text += "x" + std::to_string(end - i);
            i = end;
        }
        return text;
    }
    // The milliseconds after start of each pass whose flags hold a firing.
    std::vector<uint32_t> Firings(uint32_t start) const
    {
        std::vector<uint32_t> firings;
        for (size_t i = 0; i < trace_.size(); ++i)
            if (trace_[i] & (PressFlag::FirstRepeat | PressFlag::Repeat))
                firings.push_back(times_[i] - start);
        return firings;
    }

    std::unique_ptr<SkinElement> root_;
    Button* button_ = nullptr;
    // Pass() adds one entry to each vector, so index i means the same pass in both. Clear them
    // together, or Firings() pairs flags with the wrong times.
    std::vector<uint32_t> trace_;
    std::vector<uint32_t> times_;
};

// In the runs, 1 is the press, 2 the hold, 6 and 10 the first and a later firing, 16 the release
// and 0 rest. A case takes 1 + held + 3 passes; the long hold splits its 45 into 30 + 1 + 11 + 1 +
// 2. In the tap the finger is up before the second pass, yet one pass of 2 still comes between 1
// and 16.
TEST_F(ButtonTest, PointerGesturesGiveTheirFlagSequences)
{
    const struct {
        const char* name;
        POINT down;
        // Passes the finger stays down after the press pass.
        int held;
        POINT up;
        const char* runs;
    } cases[] = {
        {.name = "a tap", .down = kInside, .held = 0, .up = kInside, .runs = "1 2 16 0"},
        {.name = "a short hold", .down = kInside, .held = 5, .up = kInside, .runs = "1 2x5 16 0x2"},
        {.name = "a press outside presses nothing",
         .down = kOutside,
         .held = 2,
         .up = kOutside,
         .runs = "0x6"},
        {.name = "lifting the finger outside still releases",
         .down = kInside,
         .held = 2,
         .up = kOutside,
         .runs = "1 2x2 16 0x2"},
        {.name = "holding past the first delay fires, then every interval",
         .down = kInside,
         .held = 45,
         .up = kInside,
         .runs = "1 2x30 6 2x11 10 2x2 16 0x2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Make(kFirstDelay, kRepeat);
        trace_.clear();
        times_.clear();
        Push(PointerKind::Down, c.down);
        Pass();
        for (int i = 0; i < c.held; ++i) {
            // Moves the finger without queuing an event. In the case that lifts outside, the
            // finger is off the button for both held passes and the hold goes on.
            InputQueue::Instance().SetCurrentPoint(c.up.x, c.up.y);
            Pass();
        }
        Push(PointerKind::Up, c.up);
        Passes(3);
        EXPECT_EQ(Runs(), c.runs);
    }
}

// With 300 and 100 the first firing comes at 310, the count restarts at 320 and is exceeded at
// 430, then likewise at 550. With equal delays the first firing already carries Repeat instead of
// FirstRepeat.
TEST_F(ButtonTest, RepeatFiringsAreCountedFromThePreviousFiring)
{
    const struct {
        const char* name;
        uint32_t firstDelay;
        uint32_t repeat;
        std::vector<uint32_t> firings;
        uint32_t firstFlag;
    } cases[] = {
        // The pass after a firing restarts the count: a firing every
        // interval plus that pass.
        {.name = "a longer first delay",
         .firstDelay = 300,
         .repeat = 100,
         .firings = {310, 430, 550},
         .firstFlag = PressFlag::FirstRepeat},
        {.name = "the first delay equal to the interval",
         .firstDelay = 100,
         .repeat = 100,
         .firings = {110, 230, 350, 470},
         .firstFlag = PressFlag::Repeat},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Make(c.firstDelay, c.repeat);
        trace_.clear();
        times_.clear();
        Push(PointerKind::Down, kInside);
        Pass();
        // Taken after the press pass, so firings are measured from the pass that delivered the
        // press. The 55 passes end exactly at 550 ms, the last firing of the first case.
        const uint32_t start = GetTickTotal();
        Passes(55);
        EXPECT_EQ(Firings(start), c.firings);
        // Looks at the first firing and stops; if there was none, the comparison above has already
        // failed.
        for (size_t i = 0; i < trace_.size(); ++i) {
            if (trace_[i] & (PressFlag::FirstRepeat | PressFlag::Repeat)) {
                EXPECT_EQ(trace_[i], PressFlag::Holding | c.firstFlag) << "the first firing";
                break;
            }
        }
        // Lifts the finger and lets the release run out before the next case puts its button in
        // the same place.
        Push(PointerKind::Up, kInside);
        Passes(3);
    }
}

// The key keeps the button held at 400 ms, past the 300 ms a press lasts without one. The interval
// of 1000 ms leaves room for just one firing, so the end is due after 220 + 300 = 520 ms and shows
// on the pass at 530.
TEST_F(ButtonTest, AProgrammaticPressLastsWhileAKeyIsHeldAndEnds300MsAfterItsLastFiring)
{
    Make(200, 1000);
    HeldKeys keys;
    keys.active = true;
    const uint32_t press = GetTickTotal();
    button_->SetPressState(Button::PressEvent::Press);
    Passes(40);
    EXPECT_EQ(Firings(press), (std::vector<uint32_t>{210}));
    EXPECT_EQ(button_->pressFlags(), PressFlag::Holding) << "held while the key is down";

    keys.active = false;
    Passes(20);
    std::vector<uint32_t> released;
    for (size_t i = 0; i < trace_.size(); ++i)
        if (trace_[i] == PressFlag::Released)
            released.push_back(times_[i] - press);
    // Counted from the pass after the firing (220), not from the press.
    EXPECT_EQ(released, (std::vector<uint32_t>{530}));
    EXPECT_EQ(button_->pressFlags(), 0u);
}

// The delay of 1000 ms keeps firings out of the trace. There is no 1 in it because the press is
// made before the first pass, which already records a hold; 30 passes reach 300 ms and the next
// one releases.
TEST_F(ButtonTest, AProgrammaticPressWithoutAKeyEnds300MsAfterThePress)
{
    Make(1000, 1000);
    button_->SetPressState(Button::PressEvent::Press);
    Passes(33);
    EXPECT_EQ(Runs(), "2x30 16 0x2");
}

// The flags are read right after the call with no pass in between, so each case shows what the
// call alone does.
TEST_F(ButtonTest, SetPressStateSteps)
{
    const struct {
        const char* name;
        std::function<void(Button&)> before;
        Button::PressEvent event;
        uint32_t flags;
    } cases[] = {
        {.name = "a release of an idle button",
         .before = [](Button&) {},
         .event = Button::PressEvent::Release,
         .flags = 0},
        {.name = "a click of an idle button",
         .before = [](Button&) {},
         .event = Button::PressEvent::Click,
         .flags = 0},
        {.name = "a click of a pressed button",
         .before = [](Button& b) { b.SetPressState(Button::PressEvent::Press); },
         .event = Button::PressEvent::Click,
         .flags = PressFlag::Released},
        {.name = "a release of a fresh hold waits 300 ms",
         .before =
             [this](Button& b) {
                 // The pass turns the press into a hold that is 10 ms old, far short of the 300
                 // ms, so the release cannot end it yet.
                 b.SetPressState(Button::PressEvent::Press);
                 Pass();
             },
         .event = Button::PressEvent::Release,
         .flags = PressFlag::Holding},
        {.name = "a release of a released button ends it",
         .before =
             [](Button& b) {
                 b.SetPressState(Button::PressEvent::Press);
                 b.SetPressState(Button::PressEvent::Click);
             },
         .event = Button::PressEvent::Release,
         .flags = 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Make(kFirstDelay, kRepeat);
        c.before(*button_);
        button_->SetPressState(c.event);
        EXPECT_EQ(button_->pressFlags(), c.flags);
    }
}

// Suspending clears the press flags at once and keeps isActive() false whatever SetActive is
// given. The cases with calls first repeat the earlier state and then reverse it, so neither the
// old state nor the first call would give the expected result.
TEST_F(ButtonTest, ASuspendedButtonAppliesTheLastSetActiveOnResume)
{
    const struct {
        const char* name;
        bool activeBefore;
        std::vector<bool> calls;
        bool activeAfter;
    } cases[] = {
        {.name = "no call", .activeBefore = true, .calls = {}, .activeAfter = true},
        {.name = "deactivated meanwhile", .activeBefore = true, .calls = {true, false}, .activeAfter = false},
        {.name = "activated meanwhile", .activeBefore = false, .calls = {false, true}, .activeAfter = true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Make(kFirstDelay, kRepeat);
        button_->SetActive(c.activeBefore);
        button_->SetPressState(Button::PressEvent::Press);
        button_->Suspend(true);
        EXPECT_FALSE(button_->isActive());
        EXPECT_EQ(button_->pressFlags(), 0u);
        for (const bool call : c.calls)
            button_->SetActive(call);
        EXPECT_FALSE(button_->isActive()) << "still suspended";
        button_->Suspend(false);
        EXPECT_EQ(button_->isActive(), c.activeAfter);
    }
}

// The same press on a shown button gives 1 after one pass, so the 0 here comes from its being
// hidden.
TEST_F(ButtonTest, AHiddenButtonIsNotPressedByTheFinger)
{
    button_->SetVisible(false);
    Push(PointerKind::Down, kInside);
    Pass();
    EXPECT_EQ(button_->pressFlags(), 0u);
}

} // namespace
