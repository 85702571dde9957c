#include "Canvas.h"

#include "support/DeviceTest.h"

#include "platform/base/errors.h"
#include "platform/device/DeviceScreen.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/gdi.h"
#include "platform/windows/window.h"

#include <algorithm>
#include <initializer_list>
#include <source_location>

namespace {

constexpr uint16_t kBackdrop = 0x1234;
constexpr uint16_t kRed = 0xF800;

class WindowDrawingTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.lpszClassName = u"Plain";
        ASSERT_NE(RegisterClassW(&windowClass), 0);
        red_ = CreateSolidBrush(RGB(255, 0, 0));
        screen_ = GetDC(0);
        PaintBackdrop();
    }
    void TearDown() override
    {
        ReleaseDC(0, screen_);
        DeleteObject(red_);
        DeviceTest::TearDown();
    }

    void PaintBackdrop()
    {
        const HBRUSH backdrop = CreateSolidBrush(RGB(0x10, 0x44, 0xA0));
        const RECT all{0, 0, 480, 800};
        FillRect(screen_, &all, backdrop);
        DeleteObject(backdrop);
    }

    static HWND Window(int x, int y, int width, int height, DWORD style = WS_POPUP | WS_VISIBLE)
    {
        return CreateWindowExW(0, u"Plain", u"", style, x, y, width, height, 0, 0, 0, nullptr);
    }

    // Every pixel of the screen inside area, and outside every one of
    // excluded, is red, every other one the backdrop.
    void ExpectRed(const RECT& area, std::initializer_list<RECT> excluded = {},
                   std::source_location where = std::source_location::current())
    {
        const testing::ScopedTrace trace(where.file_name(), int(where.line()), "screen");
        const platform::ScreenImage image = device().screen().Capture();
        ASSERT_EQ(image.width, 480);
        ASSERT_EQ(image.height, 800);
        const auto inside = [](const RECT& r, int x, int y) {
            return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
        };
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                const bool in = inside(area, x, y) && std::ranges::none_of(excluded, [&](const RECT& r) {
                                    return inside(r, x, y);
                                });
                ASSERT_EQ(image.At(x, y), in ? kRed : kBackdrop) << "at " << x << ", " << y;
            }
        }
    }

    HBRUSH red_ = 0;
    HDC screen_ = 0;
};

} // namespace

TEST_F(WindowDrawingTest, ScreenContextDrawsOnTheDeviceScreenAndCountsFrames)
{
    const uint32_t before = device().screen().Capture().frame;
    const RECT rect{470, 790, 490, 810};
    EXPECT_NE(FillRect(screen_, &rect, red_), 0);
    ExpectRed({470, 790, 480, 800});
    EXPECT_EQ(device().screen().Capture().frame, before + 1);

    // The screen's pixels come back widened, as a screen capture takes them.
    Canvas capture(2, 1, 32);
    EXPECT_TRUE(BitBlt(capture.dc(), 0, 0, 2, 1, screen_, 478, 799, SRCCOPY));
    EXPECT_EQ(capture.At(0, 0), 0x00F80000u);
    EXPECT_EQ(capture.At(1, 0), 0x00F80000u);
    EXPECT_EQ(device().screen().Capture().frame, before + 1) << "reading the screen draws nothing";
}

TEST_F(WindowDrawingTest, WindowContextDrawsInsideTheWindowFromItsClientOrigin)
{
    const HWND window = Window(10, 20, 30, 40);
    const HDC dc = GetDC(window);
    ASSERT_NE(dc, 0u);
    const struct {
        const char* name;
        RECT rect;
        RECT onScreen;
    } cases[] = {
        {.name = "corner", .rect = {0, 0, 1, 1}, .onScreen = {10, 20, 11, 21}},
        {.name = "around the window", .rect = {-50, -50, 500, 900}, .onScreen = {10, 20, 40, 60}},
        {.name = "beyond its right edge", .rect = {25, 5, 60, 6}, .onScreen = {35, 25, 40, 26}},
        {.name = "left of it", .rect = {-10, 0, 0, 40}, .onScreen = {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PaintBackdrop();
        SetLastError(0xdeadbeef);
        EXPECT_NE(FillRect(dc, &c.rect, red_), 0);
        EXPECT_EQ(GetLastError(), 0xdeadbeefu);
        ExpectRed(c.onScreen);
    }
    EXPECT_EQ(ReleaseDC(window, dc), 1);
    DestroyWindow(window);
}

TEST_F(WindowDrawingTest, WindowContextFollowsTheWindow)
{
    const HWND window = Window(10, 20, 30, 40);
    const HDC dc = GetDC(window);
    const RECT rect{0, 0, 5, 5};

    ASSERT_TRUE(MoveWindow(window, 100, 200, 30, 40, FALSE));
    FillRect(dc, &rect, red_);
    ExpectRed({100, 200, 105, 205});

    ShowWindow(window, SW_HIDE);
    const RECT moved{5, 5, 10, 10};
    EXPECT_NE(FillRect(dc, &moved, red_), 0) << "a hidden window draws nothing, and that is no failure";
    ExpectRed({100, 200, 105, 205});

    DestroyWindow(window);
    EXPECT_NE(FillRect(dc, &moved, red_), 0);
    ExpectRed({100, 200, 105, 205});
    ReleaseDC(window, dc);
}

TEST_F(WindowDrawingTest, PaintContextDrawsIntoTheWindow)
{
    const HWND window = Window(50, 60, 20, 20);
    InvalidateRect(window, nullptr, FALSE);
    PAINTSTRUCT paint{};
    const HDC dc = BeginPaint(window, &paint);
    ASSERT_NE(dc, 0u);
    const RECT rect{0, 0, 100, 100};
    FillRect(dc, &rect, red_);
    EndPaint(window, &paint);
    ExpectRed({50, 60, 70, 80});
    DestroyWindow(window);
}

TEST_F(WindowDrawingTest, ReleasingAContextWhosePixelsWereHandedOutCountsAFrame)
{
    const HDC dc = GetDC(0);
    const uint32_t before = device().screen().Capture().frame;
    platform::PixelTarget target;
    ASSERT_TRUE(platform::HandleTable::Instance().Get<platform::DeviceContext>(dc)->Target(target));
    EXPECT_EQ(target.width, 480);
    EXPECT_EQ(target.height, 800);
    EXPECT_EQ(target.format, platform::PixelFormat::Rgb565);
    EXPECT_EQ(device().screen().Capture().frame, before) << "handing the pixels out is no frame yet";
    ReleaseDC(0, dc);
    EXPECT_EQ(device().screen().Capture().frame, before + 1);

    const HDC unused = GetDC(0);
    ReleaseDC(0, unused);
    EXPECT_EQ(device().screen().Capture().frame, before + 1) << "a context that drew nothing";
}

// Each drawing path of a window's context leaves alone what a window above it
// covers, and draws there again once that window has gone.
TEST_F(WindowDrawingTest, AWindowDrawsOnlyWhereNoWindowAboveCoversIt)
{
    const HWND below = Window(0, 0, 200, 200);
    const HWND above = Window(100, 50, 200, 100);
    const HWND hiddenAbove = Window(0, 0, 50, 50, WS_POPUP);
    Canvas red(200, 200, 16);
    const RECT all{0, 0, 200, 200};
    FillRect(red.dc(), &all, red_);
    const struct {
        const char* name;
        void (*draw)(HDC dc, HDC red, HBRUSH brush);
    } paths[] = {
        {"FillRect",
         [](HDC dc, HDC, HBRUSH brush) {
             const RECT rect{0, 0, 200, 200};
             FillRect(dc, &rect, brush);
         }},
        {"BitBlt", [](HDC dc, HDC red, HBRUSH) { BitBlt(dc, 0, 0, 200, 200, red, 0, 0, SRCCOPY); }},
        {"LineTo",
         [](HDC dc, HDC, HBRUSH) {
             const HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
             const HGDIOBJ previous = SelectObject(dc, pen);
             for (int y = 0; y < 200; ++y) {
                 MoveToEx(dc, -10, y, nullptr);
                 LineTo(dc, 200, y);
             }
             SelectObject(dc, previous);
             DeleteObject(pen);
         }},
        {"ExtTextOutW",
         [](HDC dc, HDC, HBRUSH) {
             const RECT rect{0, 0, 200, 200};
             SetBkColor(dc, RGB(255, 0, 0));
             ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rect, u"", 0, nullptr);
         }},
    };
    for (const auto& path : paths) {
        SCOPED_TRACE(path.name);
        PaintBackdrop();
        const HDC dc = GetDC(below);
        path.draw(dc, red.dc(), red_);
        ReleaseDC(below, dc);
        ExpectRed({0, 0, 200, 200}, {{100, 50, 300, 150}});
    }

    ShowWindow(above, SW_HIDE);
    PaintBackdrop();
    const HDC dc = GetDC(below);
    FillRect(dc, &all, red_);
    ReleaseDC(below, dc);
    ExpectRed({0, 0, 200, 200});
    DestroyWindow(hiddenAbove);
    DestroyWindow(above);
    DestroyWindow(below);
}
