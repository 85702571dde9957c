#include "Canvas.h"

#include "support/DeviceTest.h"

#include "platform/base/errors.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/gdi.h"

#include <functional>

namespace {

class ContextTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        memory_ = CreateCompatibleDC(0);
        screen_ = GetDC(0);
    }
    void TearDown() override
    {
        DeleteDC(memory_);
        ReleaseDC(0, screen_);
        DeviceTest::TearDown();
    }

    HDC memory_ = 0;
    HDC screen_ = 0;
};

} // namespace

TEST_F(ContextTest, ColourAndModeSettersGiveThePreviousValue)
{
    for (const HDC dc : {memory_, screen_}) {
        SCOPED_TRACE(testing::Message() << "context " << dc);
        SetLastError(0xdeadbeef);
        EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
        EXPECT_EQ(GetBkColor(dc), RGB(255, 255, 255));
        EXPECT_EQ(GetBkMode(dc), OPAQUE);

        EXPECT_EQ(SetTextColor(dc, RGB(1, 2, 3)), RGB(0, 0, 0));
        EXPECT_EQ(SetTextColor(dc, RGB(4, 5, 6)), RGB(1, 2, 3));
        EXPECT_EQ(SetBkColor(dc, RGB(7, 8, 9)), RGB(255, 255, 255));
        EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
        EXPECT_EQ(SetBkMode(dc, TRANSPARENT), TRANSPARENT);

        // What the text code reads.
        const auto context = platform::HandleTable::Instance().Get<platform::DeviceContext>(dc);
        EXPECT_EQ(context->textColor(), RGB(4, 5, 6));
        EXPECT_EQ(context->backgroundColor(), RGB(7, 8, 9));
        EXPECT_EQ(context->backgroundMode(), TRANSPARENT);
        EXPECT_EQ(context->font(), GetStockObject(SYSTEM_FONT));
        EXPECT_EQ(GetLastError(), 0xdeadbeefu);
    }

    SetLastError(0xdeadbeef);
    EXPECT_EQ(SetBkMode(memory_, 3), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(GetBkMode(memory_), TRANSPARENT) << "unchanged";

    POINT previous{-1, -1};
    EXPECT_TRUE(SetBrushOrgEx(memory_, 3, 4, &previous));
    EXPECT_EQ(previous.x, 0);
    EXPECT_EQ(previous.y, 0);
    EXPECT_TRUE(SetBrushOrgEx(memory_, 0, 0, nullptr));
    EXPECT_TRUE(SetBrushOrgEx(memory_, 0, 0, &previous));
    EXPECT_EQ(previous.x, 0);
}

TEST_F(ContextTest, AttributesOfABadContextFail)
{
    const HDC released = CreateCompatibleDC(0);
    DeleteDC(released);
    const HBRUSH brush = CreateSolidBrush(0);
    POINT previous{-1, -1};
    const struct {
        const char* name;
        std::function<DWORD(HDC)> call;
        DWORD failure;
    } cases[] = {
        {.name = "SetTextColor", .call = [](HDC dc) { return SetTextColor(dc, 0); }, .failure = CLR_INVALID},
        {.name = "GetTextColor", .call = [](HDC dc) { return GetTextColor(dc); }, .failure = CLR_INVALID},
        {.name = "SetBkColor", .call = [](HDC dc) { return SetBkColor(dc, 0); }, .failure = CLR_INVALID},
        {.name = "GetBkColor", .call = [](HDC dc) { return GetBkColor(dc); }, .failure = CLR_INVALID},
        {.name = "SetBkMode", .call = [](HDC dc) { return DWORD(SetBkMode(dc, OPAQUE)); }, .failure = 0},
        {.name = "GetBkMode", .call = [](HDC dc) { return DWORD(GetBkMode(dc)); }, .failure = 0},
        {.name = "SetBrushOrgEx",
         .call = [&](HDC dc) { return DWORD(SetBrushOrgEx(dc, 1, 1, &previous)); },
         .failure = 0},
    };
    for (const auto& c : cases) {
        for (const HDC dc : {HDC(0), released, HDC(brush)}) {
            SCOPED_TRACE(testing::Message() << c.name << " on " << dc);
            SetLastError(0xdeadbeef);
            EXPECT_EQ(c.call(dc), c.failure);
            EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        }
    }
    EXPECT_EQ(previous.x, -1) << "written on failure";
    DeleteObject(brush);
}

TEST_F(ContextTest, EachKindOfContextIsFreedByItsOwnFunction)
{
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(DeleteDC(screen_)) << "a screen context is released";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    SetLastError(0xdeadbeef);
    EXPECT_EQ(ReleaseDC(0, memory_), 0) << "a memory context is deleted";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(GetBkMode(memory_), OPAQUE) << "still there";
    EXPECT_EQ(GetBkMode(screen_), OPAQUE);

    SetLastError(0xdeadbeef);
    EXPECT_EQ(CreateCompatibleDC(StaleHandle()), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    const HDC fromScreen = CreateCompatibleDC(screen_);
    ASSERT_NE(fromScreen, 0u);
    EXPECT_EQ(fromScreen & 1, 0u);
    EXPECT_TRUE(DeleteDC(fromScreen));
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(DeleteDC(fromScreen));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(ContextTest, MemoryContextHasNoPixelsUntilABitmapIsSelected)
{
    const auto context = platform::HandleTable::Instance().Get<platform::DeviceContext>(memory_);
    platform::PixelTarget target;
    EXPECT_FALSE(context->Target(target));

    const HBITMAP bitmap = CreateBitmap(3, 2, 1, 32, nullptr);
    const HGDIOBJ placeholder = SelectObject(memory_, bitmap);
    ASSERT_TRUE(context->Target(target));
    EXPECT_EQ(target.width, 3);
    EXPECT_EQ(target.height, 2);
    EXPECT_EQ(target.pitch, 12);
    EXPECT_EQ(target.format, platform::PixelFormat::Bgra32);
    EXPECT_EQ(target.clip.right, 3);
    EXPECT_EQ(target.clip.bottom, 2);
    EXPECT_EQ(target.origin.x, 0);

    SelectObject(memory_, placeholder);
    EXPECT_FALSE(context->Target(target));
    DeleteObject(bitmap);
}
