/*
 * Runs the frame in this process against a separate simulated device, makes calls with devicectl
 * and checks the pixels of a screenshot. A call travels from devicectl to the device, from there
 * as line events into the program's call list, and reaches the screen with the next paint. Since
 * the events arrive later than devicectl returns, each step waits for the call's state in the list
 * before it goes on. The fixture builds display, skin, lock and frame by hand, in an order where
 * each part finds what it needs.
 */
#include "support/BoundedWait.h"
#include "support/LinkedDeviceTest.h"
#include "support/TestSkin.h"

#include "app/ScreenMetrics.h"
#include "app/TickCounter.h"
#include "phone/CallList.h"
#include "phone/PhoneManager.h"
#include "phone/TapiLine.h"
#include "platform/device/ScreenPicture.h"
#include "platform/tapi/TapiControl.h"
#include "platform/windows.h"
#include "program/Application.h"
#include "program/FrameWindow.h"
#include "ui/AppSkin.h"
#include "ui/DirtyRegion.h"
#include "ui/Display.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

LRESULT PlainProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

// The frame in this process on a device served by a real simdevice, with the
// device's phone application running beside it; calls come from the network
// through devicectl and the screen is read back as devicectl shows it.
class CallScreenLinkTest : public LinkedDeviceTest {
protected:
    CallScreenLinkTest() : LinkedDeviceTest(Shell::Absent, PhoneApp::Installed) {}

    void SetUp() override
    {
        LinkedDeviceTest::SetUp();
        // The metrics and the display come first, because the test skin is written in the size of
        // this screen.
        UpdateScreenMetrics();
        width_ = GetSystemMetrics(SM_CXSCREEN);
        height_ = GetSystemMetrics(SM_CYSCREEN);
        display_ = std::make_unique<Display>();
        ASSERT_TRUE(display_->Open());
        CreateDirectoryW(u"\\skins", nullptr);
        ASSERT_TRUE(WriteTestSkin(
            u"\\skins\\Test.qlt",
            {.width = uint32_t(width_), .height = uint32_t(height_), .missing = NoInCallControls()}));
        ASSERT_TRUE(skin_.Load(u"\\skins", u"qlt", u"Test"));
        // The skin is set for all elements through a static pointer to this fixture's member, so
        // TearDown has to clear it before the fixture goes.
        SkinElement::SetSkin(&skin_);
        const WNDCLASSW windowClass{.lpfnWndProc = &PlainProcedure, .lpszClassName = u"QLTolvar"};
        ASSERT_NE(RegisterClassW(&windowClass), 0);
        CallList::Instance() = CallList();
        UpdateTicks();
        // The lock has to exist before the frame does its work and before PaintAll takes it; it is
        // deleted only after the frame and the line are gone.
        CreateApplicationLock();
        frame_ = new FrameWindow();
        ASSERT_TRUE(frame_->Create(u"QLTolvar", u"Tolvar"));
        ASSERT_TRUE(frame_->Init());
        frame_->SetStartingUp(false);
        ShowWindow(frame_->window(), SW_SHOW);
    }

    void TearDown() override
    {
        // SetUp may have stopped at a failed check before it made the frame, in which case there
        // is nothing to delete here.
        if (FrameWindow::Current() != nullptr) {
            // Read before the delete, since the frame leaves its window standing and the handle is
            // still needed to destroy it.
            const HWND window = frame_->window();
            delete frame_;
            DestroyWindow(window);
        }
        TapiLine::Shutdown();
        PhoneManager::Stop();
        CallList::Instance() = CallList();
        SkinElement::SetRedrawHook(nullptr);
        SkinElement::SetSkin(nullptr);
        DirtyRegion::BeginPaint();
        // Redraw requests are kept outside the frame, so those left over are taken and dropped
        // here and do not reach the next test.
        SkinElement::TakeRedrawRequests();
        display_.reset();
        DeleteApplicationLock();
        LinkedDeviceTest::TearDown();
    }

    // The screen's pixel as devicectl's screenshot shows it.
    uint16_t ShotPixel(int x, int y)
    {
        const auto path = root_ / "shot.png";
        EXPECT_EQ(Devicectl({"screenshot", path.string()}).first, 0);
        const auto shot = platform::LoadScreenPicture(path);
        // A screenshot that cannot be loaded gives 0xDEAD, so the caller's colour check reports it
        // instead of the helper reading an empty picture.
        return shot ? shot->At(x, y) : uint16_t(0xDEAD);
    }

    // Until the program's call list holds a call in that state: the line's
    // events reach this process after devicectl has returned, and
    // WaitForLineCallbacks covers only those that have arrived.
    static bool AwaitCallIn(CallState state)
    {
        return AwaitCondition([state] {
            // Line events change the list from outside this thread's control, so each look at it
            // holds the list's lock, and only for that one look.
            const TapiLine::CallListLock held;
            return CallList::Instance().FindByState(state) != nullptr;
        });
    }

    void PaintAll()
    {
        ApplicationLockGuard guard;
        // Marks the whole frame as changed, so that the paint covers the checked pixel whatever
        // was drawn before.
        frame_->Invalidate();
        frame_->Paint(false);
    }

    int width_ = 0;
    int height_ = 0;
    std::unique_ptr<Display> display_;
    AppSkin skin_;
    FrameWindow* frame_ = nullptr;
};

TEST_F(CallScreenLinkTest, ACallFromTheNetworkBringsTheInCallPageToTheScreen)
{
    ASSERT_TRUE(TapiLine::Initialize(0, {}));
    ASSERT_TRUE(SetPhoneShellReplaced(true, true)) << "the phone application's windows are taken";
    frame_->ActivateApp(0);
    PaintAll();
    // Inside the favourites list, which is empty.
    const int x = width_ / 2;
    const int y = height_ / 2;
    // This first reading shows that the pixel belongs to the pages, so the other colour after the
    // answer proves that the screen changed.
    EXPECT_EQ(ShotPixel(x, y), TestSkinPixel565(SkinImageId::ListTexture));

    ASSERT_EQ(Devicectl({"call", "in", "5550100"}).first, 0);
    ASSERT_TRUE(AwaitCallIn(CallState::Offering)) << "the call reaches the line";
    // The list already has the call, but callbacks that have arrived may still be running; they
    // finish before the frame is asked about it.
    ASSERT_TRUE(platform::control::WaitForLineCallbacks());
    ASSERT_TRUE(frame_->CheckCallStarted()) << "a ringing call is a call in progress";
    EXPECT_EQ(frame_->displayMode(), DisplayMode::CallOverPages);

    ASSERT_EQ(Devicectl({"call", "answer"}).first, 0);
    ASSERT_TRUE(AwaitCallIn(CallState::Connected)) << "the answer reaches the line";
    ASSERT_TRUE(platform::control::WaitForLineCallbacks());
    PaintAll();
    EXPECT_EQ(ShotPixel(x, y), TestSkinColor(SkinColorId::CallViewBackground).To565());

    EXPECT_EQ(Devicectl({"call", "hangup"}).first, 0);
}

} // namespace
