/*
 * Tests the popup that covers the screen when a call comes in. Requests travel through the shared
 * value IncomingCallWindow::State: another party writes a show or hide request, and the next
 * Redraw pass carries it out and replaces it with the state reached. Showing takes the foreground
 * and remembers the window that had it; hiding gives it back. The fixture therefore puts a window
 * of its own in the foreground before any popup exists.
 */
#include "PhoneScreensTest.h"

#include <thread>
#include <vector>

namespace {

LRESULT PlainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

// A top-level window of another program part that has the foreground before
// a call comes.
class IncomingCallWindowTest : public PhoneScreensTest {
protected:
    void SetUp() override
    {
        PhoneScreensTest::SetUp();
        const WNDCLASSW plain{.lpfnWndProc = PlainWindowProc, .lpszClassName = u"Plain"};
        ASSERT_NE(RegisterClassW(&plain), 0);
        other_ =
            CreateWindowExW(0, u"Plain", u"other", WS_POPUP | WS_VISIBLE, 10, 10, 50, 50, 0, 0, 0, nullptr);
        ASSERT_NE(other_, 0u);
        ASSERT_TRUE(SetForegroundWindow(other_));
    }

    HWND other_ = 0;
};

TEST_F(IncomingCallWindowTest, ItsConstructionMakesAHiddenFullScreenPopupAndFillsTheSlot)
{
    auto popup = std::make_unique<IncomingCallWindow>();
    EXPECT_EQ(*IncomingCallWindow::Instance(), popup.get());
    // The handle is kept apart from the object, so that it can still be asked about after the
    // popup is deleted.
    const HWND window = popup->window();
    ASSERT_NE(window, 0u);
    EXPECT_EQ(FindWindowW(u"QLTolvarInc", u"Tolvar"), window);
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_EQ(GetForegroundWindow(), other_);
    EXPECT_EQ(popup->width(), kWidth);
    EXPECT_EQ(popup->height(), kHeight);

    // Deleting the popup must both empty the slot and destroy the window; the slot itself stays,
    // which is why its content is compared and not its address.
    popup.reset();
    EXPECT_EQ(*IncomingCallWindow::Instance(), nullptr);
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(IncomingCallWindowTest, ASecondWindowAfterTheFirstWasDeletedStillMakesItsWindow)
{
    std::make_unique<IncomingCallWindow>().reset();
    // A window class outlives the windows made from it, so the second registration finds the name
    // taken. The odd error value makes sure that no code left from earlier calls can be mistaken
    // for that outcome.
    SetLastError(0xdeadbeef);
    auto second = std::make_unique<IncomingCallWindow>();
    ASSERT_NE(second->window(), 0u) << "the class that is registered already serves again";
    EXPECT_TRUE(IsWindow(second->window()));
    EXPECT_EQ(*IncomingCallWindow::Instance(), second.get());
}

TEST_F(IncomingCallWindowTest, PassesAnswerTheRequestsByShowingAndHidingThePopup)
{
    struct Step {
        const char* name;
        // What TAPI's hook wrote before the pass; nothing when unset.
        std::optional<IncomingCallState> request;
        // A request lasts for one pass: ShowRequested turns into Shown and HideRequested into
        // Idle. Steps without a request check that a further pass leaves the state it finds.
        IncomingCallState after;
        bool visible;
        bool popupInForeground;
    };
    using enum IncomingCallState;
    const Step steps[] = {
        {.name = "idle passes leave the popup alone",
         .after = Idle,
         .visible = false,
         .popupInForeground = false},
        {.name = "a show request shows it",
         .request = ShowRequested,
         .after = Shown,
         .visible = true,
         .popupInForeground = true},
        {.name = "it stays shown", .after = Shown, .visible = true, .popupInForeground = true},
        {.name = "a hide request hides it",
         .request = HideRequested,
         .after = Idle,
         .visible = false,
         .popupInForeground = false},
        {.name = "shown again for the next call",
         .request = ShowRequested,
         .after = Shown,
         .visible = true,
         .popupInForeground = true},
        {.name = "and hidden again",
         .request = HideRequested,
         .after = Idle,
         .visible = false,
         .popupInForeground = false},
    };
    auto popup = std::make_unique<IncomingCallWindow>();
    const HWND window = popup->window();
    ASSERT_NE(window, 0u);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.request)
            IncomingCallWindow::State() = *step.request;
        popup->Redraw(true);
        EXPECT_EQ(IncomingCallWindow::State().load(), step.after);
        EXPECT_EQ(bool(IsWindowVisible(window)), step.visible);
        EXPECT_EQ(GetForegroundWindow(), step.popupInForeground ? window : other_);
        if (step.visible) {
            RECT rect{};
            ASSERT_TRUE(GetWindowRect(window, &rect));
            EXPECT_EQ(rect.left, 0);
            EXPECT_EQ(rect.top, 0);
            EXPECT_EQ(rect.right, kWidth);
            EXPECT_EQ(rect.bottom, kHeight);
            // Checked while the popup is up, since hiding it relies on this handle.
            EXPECT_EQ(IncomingCallWindow::PreviousForeground().load(), other_);
        }
    }
    EXPECT_EQ(IncomingCallWindow::PreviousForeground().load(), 0u) << "forgotten once given back";
}

TEST_F(IncomingCallWindowTest, TheCallerTextComesFromTapisThreadAndAnEmptyOneKeepsIt)
{
    auto popup = std::make_unique<IncomingCallWindow>();
    EXPECT_EQ(popup->callerText(), u"");
    std::thread tapi([&] {
        popup->SetCallerText(u"+4930123");
        popup->SetCallerText(u"");
    });
    // The request and the passes run while the other thread may still be setting the text, so
    // SetCallerText and Redraw have to bear overlapping.
    IncomingCallWindow::State() = IncomingCallState::ShowRequested;
    for (int pass = 0; pass < 50; ++pass)
        popup->Redraw(true);
    // Only after the join are both calls certain to be over, the number first and the empty text
    // second, so the expected value does not depend on timing.
    tapi.join();
    EXPECT_EQ(popup->callerText(), u"+4930123");
}

} // namespace
