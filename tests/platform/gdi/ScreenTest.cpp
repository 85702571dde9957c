/*
 * Checks what screen and window contexts report and when they stop working. Capabilities are read
 * through GetDeviceCaps while the device settings change underneath, and must agree with the
 * system metrics. The other tests take contexts with GetDC and give them back with ReleaseDC,
 * which succeeds once and only for the window the context was taken for.
 */
#include "support/DeviceTest.h"

#include "platform/base/errors.h"
#include "platform/device/DeviceSettings.h"
#include "platform/gdi/gdi.h"
#include "platform/windows/metrics.h"
#include "platform/windows/window.h"

namespace {

class ScreenTest : public DeviceTest {
protected:
    // Gives the context back before the base fixture is torn down, also when an assertion ended
    // the test early.
    void TearDown() override
    {
        if (dc_)
            ReleaseDC(0, dc_);
        DeviceTest::TearDown();
    }

    // Zero means that the test took no context through this field and there is nothing to release.
    HDC dc_ = 0;
};

} // namespace

TEST_F(ScreenTest, CapabilitiesFollowTheScreenAsItChanges)
{
    dc_ = GetDC(0);
    ASSERT_NE(dc_, 0u);
    EXPECT_EQ(dc_ & 1, 0u);

    // The expected density is two fifths of the shorter side: 240 gives 96, 320 gives 128 and 480
    // gives 192. Turning 480 by 800 keeps the shorter side, so the density stays 192.
    const struct {
        const char* name;
        platform::ScreenSize screen;
        bool rotate;
        int width;
        int height;
        int dpi;
    } cases[] = {
        {.name = "small portrait",
         .screen = {240, 320},
         .rotate = false,
         .width = 240,
         .height = 320,
         .dpi = 96},
        {.name = "square", .screen = {320, 320}, .rotate = false, .width = 320, .height = 320, .dpi = 128},
        {.name = "wide portrait",
         .screen = {480, 800},
         .rotate = false,
         .width = 480,
         .height = 800,
         .dpi = 192},
        {.name = "vga", .screen = {480, 640}, .rotate = false, .width = 480, .height = 640, .dpi = 192},
        {.name = "rotated", .screen = {480, 800}, .rotate = true, .width = 800, .height = 480, .dpi = 192},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The one context taken above serves all the cases, so the values must be looked up at
        // each call and not fixed when the context is made.
        device().settings().SetScreen(c.screen);
        if (c.rotate)
            device().settings().Rotate();
        EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), c.width);
        EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), c.height);
        EXPECT_EQ(GetDeviceCaps(dc_, HORZRES), c.width);
        EXPECT_EQ(GetDeviceCaps(dc_, VERTRES), c.height);
        EXPECT_EQ(GetDeviceCaps(dc_, LOGPIXELSX), c.dpi);
        EXPECT_EQ(GetDeviceCaps(dc_, LOGPIXELSY), c.dpi);
        EXPECT_EQ(GetDeviceCaps(dc_, BITSPIXEL), 16);
    }
}

TEST_F(ScreenTest, DefaultScreenIsWidePortrait)
{
    dc_ = GetDC(0);
    EXPECT_EQ(GetDeviceCaps(dc_, HORZRES), 480);
    EXPECT_EQ(GetDeviceCaps(dc_, VERTRES), 800);
    EXPECT_EQ(GetDeviceCaps(dc_, LOGPIXELSY), 192);
}

TEST_F(ScreenTest, CapabilityNotSimulatedIsZero)
{
    dc_ = GetDC(0);
    SetLastError(0xdeadbeef);
    EXPECT_EQ(GetDeviceCaps(dc_, 2), 0) << "TECHNOLOGY";
    // An unknown index gives 0 without an error, so the last error can't tell it from a capability
    // that is really 0.
    EXPECT_EQ(GetDeviceCaps(dc_, -1), 0);
    EXPECT_EQ(GetLastError(), 0xdeadbeefu);
}

TEST_F(ScreenTest, WindowContextNeedsAWindow)
{
    SetLastError(0xdeadbeef);
    EXPECT_EQ(GetDC(0x104), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);

    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.lpszClassName = u"Plain";
    ASSERT_NE(RegisterClassW(&windowClass), 0);
    const HWND window = CreateWindowExW(0, u"Plain", u"", 0, 0, 0, 10, 10, 0, 0, 0, nullptr);
    ASSERT_NE(window, 0u);
    const HDC dc = GetDC(window);
    ASSERT_NE(dc, 0u);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 192);
    // The refused release must leave the context held, or the release for the right window would
    // fail next.
    EXPECT_EQ(ReleaseDC(0, dc), 0) << "released by the window it was taken for";
    EXPECT_EQ(ReleaseDC(window, dc), 1);
    DestroyWindow(window);
}

TEST_F(ScreenTest, ReleasedContextNoLongerWorks)
{
    const HDC dc = GetDC(0);
    const HDC other = GetDC(0);
    ASSERT_NE(dc, other);

    SetLastError(0xdeadbeef);
    EXPECT_EQ(ReleaseDC(0x104, dc), 0) << "released for a window it does not belong to";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    // The failed release for another window has not closed the context. Only the matching one
    // below does, and a second matching release then fails.
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 480);

    EXPECT_EQ(ReleaseDC(0, dc), 1);
    SetLastError(0xdeadbeef);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    SetLastError(0xdeadbeef);
    EXPECT_EQ(ReleaseDC(0, dc), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

    // Both contexts are for the whole screen, yet releasing one must not end the other.
    EXPECT_EQ(GetDeviceCaps(other, HORZRES), 480);
    EXPECT_EQ(ReleaseDC(0, other), 1);
}
