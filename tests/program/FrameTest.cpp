/*
 * Sets up and takes down the simulated device that the frame tests share, and gives them the steps
 * they drive it with. SetUp puts the screen, display, skin, window classes, clock and lock in
 * place, and MakeFrame then creates a frame that the rest of the code finds through
 * FrameWindow::Current(). Run moves the virtual clock and then pumps the queue, whose messages
 * reach the frame through MainProcedure. The call helpers act on the simulated network and return
 * once the line callbacks have been waited for.
 */
#include "FrameTest.h"

#include "phone/MainWindowMessages.h"
#include "platform/device/DeviceSettings.h"
#include "platform/device/TelephonyService.h"
#include "platform/tapi/TapiControl.h"
#include "platform/windows/ShellDesktop.h"

#include <filesystem>

namespace {

// The frame is looked up anew for each message because the window can get messages while there is
// no frame, as when DropFrame destroys the window after deleting it. Those go to the default
// handling.
LRESULT MainProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    FrameWindow* frame = FrameWindow::Current();
    if (frame == nullptr)
        return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
    case WM_TIMER: {
        ApplicationLockGuard guard;
        if (frame->ready())
            frame->OnTimer(wParam);
        return 0;
    }
    case WM_PAINT: {
        ApplicationLockGuard guard;
        PAINTSTRUCT paint{};
        BeginPaint(window, &paint);
        // An empty update rectangle paints nothing, but BeginPaint and EndPaint still run, since
        // they validate the window and stop WM_PAINT from coming again.
        if (paint.rcPaint.right > paint.rcPaint.left && paint.rcPaint.bottom > paint.rcPaint.top) {
            frame->Invalidate(&paint.rcPaint);
            frame->Paint(false);
        }
        EndPaint(window, &paint);
        return 0;
    }
    case kMessageRetryPhoneWindow:
        frame->RestartRetryTimer();
        return 0;
    case kMessagePassWork:
        if (frame->ready())
            frame->OnPassWork();
        return 0;
    // The tab pages, as the main window opens them.
    case kMainWindowOpenPage:
    case kMainWindowOpenPage + 1:
    case kMainWindowOpenPage + 2:
    case kMainWindowOpenPage + 3: {
        // The page index is the distance from the first message, so kMainWindowOpenPage + 2 opens
        // page 2.
        ApplicationLockGuard guard;
        if (frame->ready())
            frame->ActivateApp(int(message - kMainWindowOpenPage));
        return 0;
    }
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

LRESULT FramePlainProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

// missingSkinImages_ is read here, so a derived fixture has to fill it before calling this. The
// screen size is set before the metrics are updated from it, and the classes are registered before
// a helper creates windows of them. A failed ASSERT leaves the function at that point.
void FrameTest::SetUp()
{
    DeviceTest::SetUp();
    device().settings().SetScreen({.width = kWidth, .height = kHeight});
    UpdateScreenMetrics();
    std::filesystem::create_directories(Host(GetLogFilePath()).parent_path());
    display_ = std::make_unique<Display>();
    ASSERT_TRUE(display_->Open());

    CreateDirectoryW(u"\\skins", nullptr);
    // The volume bar: caps as wide as one cell of its three-cell strip.
    const TestSkinOptions options{.width = kWidth,
                                  .height = kHeight,
                                  .sizes = {{SkinImageId::VolumeTopCap, {.width = 8, .height = 4}},
                                            {SkinImageId::VolumeBottomCap, {.width = 8, .height = 4}},
                                            {SkinImageId::VolumeSegments, {.width = 24, .height = 4}}},
                                  .missing = missingSkinImages_};
    ASSERT_TRUE(WriteTestSkin(u"\\skins\\Test.qlt", options));
    ASSERT_TRUE(skin_.Load(u"\\skins", u"qlt", u"Test"));
    SkinElement::SetSkin(&skin_);

    for (const auto& [name, procedure] :
         {std::pair{kClassName, &MainProcedure}, std::pair{u"Desktop", &FramePlainProcedure},
          std::pair{u"MSCprog", &FramePlainProcedure}}) {
        const WNDCLASSW windowClass{.lpfnWndProc = procedure, .lpszClassName = name};
        ASSERT_NE(RegisterClassW(&windowClass), 0);
    }
    CallList::Instance() = CallList();
    IncomingCallWindow::State() = IncomingCallState::Idle;
    // The program's counter starts away from 0, which stands for "never".
    AdvanceClock(5000);
    UpdateTicks();
    CreateApplicationLock();
}

// The frame goes first, while the skin, display and lock it was made with still exist. The rest is
// static state that would otherwise carry over into the next test in the process, including
// pending dirty rectangles and redraw requests.
void FrameTest::TearDown()
{
    DropFrame();
    TapiLine::Shutdown();
    PhoneManager::Stop();
    CallList::Instance() = CallList();
    IncomingCallWindow::State() = IncomingCallState::Idle;
    SkinElement::SetRedrawHook(nullptr);
    SkinElement::SetSkin(nullptr);
    DirtyRegion::BeginPaint();
    SkinElement::TakeRedrawRequests();
    InputQueue::Instance().Reset();
    display_.reset();
    DeleteApplicationLock();
    DeviceTest::TearDown();
}

void FrameTest::MakeFrame(Made made)
{
    // The frame is held by no smart pointer. It becomes Current() as it is constructed, and
    // DropFrame deletes it through that.
    auto* frame = new FrameWindow();
    ASSERT_EQ(FrameWindow::Current(), frame);
    ASSERT_TRUE(frame->Create(kClassName, u"Tolvar"));
    if (made == Made::WindowOnly)
        return;
    ASSERT_TRUE(frame->Init());
    frame->SetStartingUp(false);
}

void FrameTest::DropFrame()
{
    if (FrameWindow* frame = FrameWindow::Current()) {
        // The handle is read before the delete, as the frame cannot be asked for it afterwards.
        const HWND window = frame->window();
        delete frame;
        DestroyWindow(window);
    }
}

// The whole interval passes in one step before the queue is pumped, so Run(100) is not the same as
// a hundred calls of Run(1). Tests that count passes step by single milliseconds.
void FrameTest::Run(uint64_t milliseconds)
{
    AdvanceClock(milliseconds);
    Pump();
}

void FrameTest::Pump()
{
    MSG message{};
    // PeekMessageW does not wait, so the loop ends when the queue is empty. Messages that handlers
    // post meanwhile are delivered too.
    while (PeekMessageW(&message, 0, 0, 0, PM_REMOVE))
        DispatchMessageW(&message);
}

std::string FrameTest::LogText() const
{
    return std::filesystem::exists(Host(GetLogFilePath())) ? ReadHostFile(GetLogFilePath()) : std::string();
}

HWND FrameTest::MakeDesktop()
{
    const HWND desktop =
        CreateWindowExW(0, u"Desktop", u"Desktop", WS_VISIBLE, 0, 0, kWidth, kHeight, 0, 0, 0, nullptr);
    EXPECT_TRUE(platform::SetShellDesktopWindow(desktop));
    return desktop;
}

HWND FrameTest::MakePhoneApplication()
{
    return CreateWindowExW(0, u"MSCprog", u"Phone", 0, 0, 0, kWidth, kHeight, 0, 0, 0, nullptr);
}

uint16_t FrameTest::ScreenPixel(int x, int y)
{
    IDirectDrawSurface* primary = display_->primarySurface();
    if (primary == nullptr)
        return 0xDEAD;
    DDSURFACEDESC description{};
    // DirectDraw checks the structure's size, so it is set before Lock.
    description.dwSize = kDdSurfaceDescSize;
    if (FAILED(primary->Lock(nullptr, &description, DDLOCK_READONLY, 0)))
        return 0xDEAD;
    // The pitch is in bytes and may exceed the visible width, so the row is found with a byte
    // pointer and only x counts in 16-bit pixels. With a pitch of 512, pixel (3, 2) starts at byte
    // 2 * 512 + 3 * 2 = 1030.
    const auto* row = reinterpret_cast<const uint8_t*>(description.lpSurface) + y * description.lPitch;
    const uint16_t pixel = reinterpret_cast<const uint16_t*>(row)[x];
    primary->Unlock(nullptr);
    return pixel;
}

DWORD FrameTest::PlaceIncomingCall(std::u16string_view number)
{
    // The line is opened by the first call only, so a test can place several.
    if (!TapiLine::IsInitialised()) {
        EXPECT_TRUE(TapiLine::Initialize(0, {}));
    }
    platform::CallOutcome outcome;
    EXPECT_EQ(device().telephony().Act(
                  {.action = platform::CallAction::Incoming, .text = std::u16string(number)}, outcome),
              ERROR_SUCCESS);
    EXPECT_TRUE(platform::control::WaitForLineCallbacks());
    return outcome.call;
}

// Messages are not pumped here, so what the callbacks post to the frame is handled at the next
// Pump or Run.
void FrameTest::AnswerCall(DWORD call)
{
    platform::CallOutcome outcome;
    EXPECT_EQ(device().telephony().Act({.action = platform::CallAction::Answer, .call = call}, outcome),
              ERROR_SUCCESS);
    EXPECT_TRUE(platform::control::WaitForLineCallbacks());
}

void FrameTest::EndCall(DWORD call)
{
    platform::CallOutcome outcome;
    EXPECT_EQ(device().telephony().Act({.action = platform::CallAction::Hangup, .call = call}, outcome),
              ERROR_SUCCESS);
    EXPECT_TRUE(platform::control::WaitForLineCallbacks());
}
