/*
 * Tests which window becomes active when windows are shown, tapped or hidden, and how the Z order
 * is walked. The fixture starts each test with one visible foreground window, against which
 * changes are measured. Three sources of evidence are combined: the foreground window, the
 * WM_ACTIVATE messages collected by the message spy, and the position flags recorded by a hook.
 * Windows with WS_EX_NOACTIVATE are the recurring exception: they may be visible and on top, yet
 * showing, tapping or hiding must not make them active.
 */
#include "WindowTest.h"

#include "platform/device/DeviceControl.h"

#include <utility>

using platform::control::InjectStylus;
using platform::control::StylusAction;

namespace {

// Showing, tapping and hiding windows that may or may not take activation.
class ActivationTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // Covers the screen down to y = 100, which leaves the area from y = 200 free for the
        // windows that get tapped.
        active_ = NewWindow(WS_VISIBLE, 0, {0, 0, 240, 100});
        ASSERT_EQ(GetForegroundWindow(), active_);
    }

    // Records the flags of every WM_WINDOWPOSCHANGED the window gets.
    void RecordPositions(HWND window)
    {
        SetHook([this, window](HWND to, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
            // The flags are copied while the message is being handled, because the WINDOWPOS
            // behind lParam belongs to the sender. Returning no value lets the message go on as
            // usual.
            if (to == window && message == WM_WINDOWPOSCHANGED)
                reported_.push_back(reinterpret_cast<const WINDOWPOS*>(lParam)->flags);
            return std::nullopt;
        });
    }

    // Pumps the waiting messages after the stylus is lifted, so the effects of the tap can be
    // checked as soon as this returns.
    static void Tap(POINT point)
    {
        InjectStylus(StylusAction::Down, point);
        InjectStylus(StylusAction::Up, point);
        PumpWaiting();
    }

    // The WM_ACTIVATE states the windows got since the last look, in order.
    std::vector<std::pair<HWND, WORD>> Activations()
    {
        // Takes the messages from the spy, so a second call sees only newer ones. The state is in
        // the low word of wParam; the high word tells whether the window is minimised and is left
        // out.
        std::vector<std::pair<HWND, WORD>> activations;
        for (const platform::SpiedMessage& m : spy_->Take()) {
            if (m.message == WM_ACTIVATE)
                activations.emplace_back(m.window, LOWORD(m.wParam));
        }
        return activations;
    }

    HWND active_ = 0;
    std::vector<UINT> reported_;
};

} // namespace

TEST_F(ActivationTest, ShowingReportsSwpShowWindowAndActivatesOnlyWindowsThatTakeIt)
{
    const auto showWindow = [](int command) { return [command](HWND w) { ShowWindow(w, command); }; };
    // Moving and sizing are switched off, so the zero coordinates are ignored and only the flags
    // passed in and the place in the Z order matter.
    const auto setWindowPos = [](UINT flags) {
        return [flags](HWND w) { SetWindowPos(w, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | flags); };
    };
    const struct {
        const char* name;
        DWORD exStyle;
        std::function<void(HWND)> show;
        bool activates;
    } cases[] = {
        {.name = "SW_SHOW", .exStyle = 0, .show = showWindow(SW_SHOW), .activates = true},
        {.name = "SW_SHOWNA", .exStyle = 0, .show = showWindow(SW_SHOWNA), .activates = false},
        {.name = "SWP_SHOWWINDOW", .exStyle = 0, .show = setWindowPos(SWP_SHOWWINDOW), .activates = true},
        {.name = "SW_SHOW, no-activate window",
         .exStyle = WS_EX_NOACTIVATE,
         .show = showWindow(SW_SHOW),
         .activates = false},
        {.name = "SW_SHOWNORMAL, no-activate window",
         .exStyle = WS_EX_NOACTIVATE,
         .show = showWindow(SW_SHOWNORMAL),
         .activates = false},
        {.name = "SWP_SHOWWINDOW, no-activate window",
         .exStyle = WS_EX_NOACTIVATE,
         .show = setWindowPos(SWP_SHOWWINDOW),
         .activates = false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Created without WS_VISIBLE, so that the call under test is the one that shows it.
        const HWND window = NewWindow(0, 0, {0, 0, 100, 100}, u"", c.exStyle);
        RecordPositions(window);
        // Drops the messages caused by creating the window; without this they would count among
        // the activations compared below.
        ForgetMessages();

        c.show(window);

        EXPECT_TRUE(IsWindowVisible(window));
        // Showing must report exactly one position change, whichever function was used and whether
        // or not the window activates.
        ASSERT_EQ(reported_.size(), 1u);
        EXPECT_TRUE(reported_[0] & SWP_SHOWWINDOW);
        EXPECT_EQ(GetForegroundWindow(), c.activates ? window : active_);
        using Activation = std::pair<HWND, WORD>;
        // The window losing activation hears of it before the one gaining it. Where nothing
        // activates, no message at all is expected.
        const std::vector<Activation> expected =
            c.activates ? std::vector<Activation>{{active_, WA_INACTIVE}, {window, WA_ACTIVE}}
                        : std::vector<Activation>{};
        EXPECT_EQ(Activations(), expected);

        // Restores the starting point for the next case, which again expects active_ in the
        // foreground. The record is cleared last so that flags reported during this cleanup do not
        // count.
        DestroyWindow(window);
        SetActiveWindow(active_);
        reported_.clear();
    }
}

TEST_F(ActivationTest, ATapActivatesTheTappedWindowUnlessItTakesNoActivation)
{
    const HWND tapped = NewWindow(WS_VISIBLE, 0, {0, 200, 100, 300});
    // Placed relative to its parent, so it covers the parent's top left corner, where the second
    // tap lands.
    const HWND child = NewWindow(WS_VISIBLE | WS_CHILD, tapped, {0, 0, 50, 50});
    const HWND noActivate = NewWindow(0, 0, {120, 200, 220, 300}, u"", WS_EX_NOACTIVATE);
    ShowWindow(noActivate, SW_SHOW);
    // Creating visible windows can move activation, so it is handed back before the messages are
    // forgotten and the taps begin.
    SetActiveWindow(active_);
    ForgetMessages();

    // The point is inside the no-activate window, which spans x 120 to 220 and y 200 to 300.
    Tap({130, 210});
    EXPECT_EQ(GetForegroundWindow(), active_);
    EXPECT_TRUE(Activations().empty());

    // With the parent at (0, 200), this point is (10, 10) within it and so inside the 50 by 50
    // child.
    Tap({10, 210});
    EXPECT_EQ(GetForegroundWindow(), tapped) << "a tap on a child activates its top-level window";
    using Activation = std::pair<HWND, WORD>;
    EXPECT_EQ(Activations(), (std::vector<Activation>{{active_, WA_INACTIVE}, {tapped, WA_ACTIVE}}));
    EXPECT_EQ(GetWindow(tapped, GW_HWNDFIRST), tapped) << "activation brings it to the top";
    // Focus goes to the top-level window and not to the child that was hit.
    EXPECT_EQ(GetFocus(), tapped);
    EXPECT_NE(child, 0u);

    Tap({10, 210});
    EXPECT_TRUE(Activations().empty()) << "the active window is not activated again";
}

TEST_F(ActivationTest, HidingTheActiveWindowPassesOverWindowsThatTakeNoActivation)
{
    const HWND below = NewWindow(WS_VISIBLE);
    const HWND noActivate = NewWindow(0, 0, {0, 0, 10, 10}, u"", WS_EX_NOACTIVATE);
    ShowWindow(noActivate, SW_SHOWNA);
    const HWND window = NewWindow(WS_VISIBLE);
    // States the setup the test depends on: the no-activate window is next in line, so simply
    // taking the next window would pick the wrong one.
    ASSERT_EQ(GetWindow(window, GW_HWNDNEXT), noActivate);

    // From the top the order is window, noActivate, below, active_. Activation must skip the
    // second and stop at the third.
    ShowWindow(window, SW_HIDE);
    EXPECT_EQ(GetForegroundWindow(), below);
}

TEST_F(ActivationTest, TheZOrderWalksOverTopLevelWindowsAndTheirOwnersBothWays)
{
    // Each new window goes on top of the earlier ones, so the expected order downwards is the
    // reverse of creation, ending at the fixture's window.
    const HWND owner = NewWindow(WS_VISIBLE);
    const HWND owned = NewWindow(WS_VISIBLE, owner);
    const HWND ownedByOwned = NewWindow(WS_VISIBLE, owned);
    const HWND top = NewWindow(WS_VISIBLE);

    std::vector<HWND> down;
    // The walk starts from the first window and ends when GetWindow returns 0 past the last one.
    for (HWND w = GetWindow(top, GW_HWNDFIRST); w; w = GetWindow(w, GW_HWNDNEXT))
        down.push_back(w);
    EXPECT_EQ(down, (std::vector{top, ownedByOwned, owned, owner, active_}));
    std::vector<HWND> up;
    // The same walk from the bottom must give the exact mirror image, so links in both directions
    // have to agree.
    for (HWND w = GetWindow(active_, GW_HWNDLAST); w; w = GetWindow(w, GW_HWNDPREV))
        up.push_back(w);
    EXPECT_EQ(up, (std::vector{active_, owner, owned, ownedByOwned, top}));

    // Ownership is followed one step at a time: the last window's owner is the middle one, and the
    // chain ends with 0 at a window that has no owner.
    EXPECT_EQ(GetWindow(ownedByOwned, GW_OWNER), owned);
    EXPECT_EQ(GetWindow(owned, GW_OWNER), owner);
    EXPECT_EQ(GetWindow(owner, GW_OWNER), 0u);
    EXPECT_EQ(GetParent(owned), owner) << "a top-level window's parent is its owner";
}
