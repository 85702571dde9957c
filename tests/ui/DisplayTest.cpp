/*
 * Checks how the display object owns its DirectDraw object, primary surface, back surface and two
 * clippers, and how it limits drawing to a clip rectangle. Most tests run on a fixture with
 * DirectDraw, call CreatePrimarySurface first and then compare object identities to see what was
 * kept or remade. The clip rectangle is checked three ways: as the display stores it, as the
 * clipper reports it and by the pixels a fill really changes. A second fixture has no DirectDraw
 * and shows that creation then ends in log lines and an empty back surface.
 */
#include "UiTest.h"

#include "app/Log.h"
#include "platform/com/ComPtr.h"
#include "platform/device/DeviceSettings.h"

#include <gmock/gmock.h>

#include <cstring>
#include <optional>

namespace {

using platform::ComPtr;
using platform::Share;
using testing::HasSubstr;

class DisplayTest : public DirectDrawUiTest {
protected:
    // GetClipper adds a reference that the caller must release, so the result goes into a ComPtr.
    // If the call fails the pointer stays null, and a comparison with a real clipper fails too.
    static ComPtr<IDirectDrawClipper> ClipperOf(IDirectDrawSurface* surface)
    {
        IDirectDrawClipper* clipper = nullptr;
        EXPECT_EQ(surface->GetClipper(&clipper), DD_OK);
        return ComPtr<IDirectDrawClipper>(clipper);
    }
};

// Here the display has no DirectDraw object, so creating surfaces takes the failure path.
class DisplayWithoutDirectDrawTest : public UiTest {};

TEST_F(DisplayTest, OpenMakesTheDirectDrawObjectAndBothClippers)
{
    EXPECT_EQ(Display::Instance(), &display());
    EXPECT_TRUE(Display::HasDirectDraw());
    EXPECT_NE(display().directDraw(), nullptr);
    EXPECT_NE(display().primaryClipper(), nullptr);
    EXPECT_NE(display().backClipper(), nullptr);
    EXPECT_NE(display().primaryClipper(), display().backClipper());

    // Release drops the DirectDraw object and clippers while the display itself lives on.
    // Destroying the display then clears Instance, and the static HasDirectDraw must still answer
    // without one.
    display().Release();
    EXPECT_FALSE(Display::HasDirectDraw());
    EXPECT_EQ(display().primaryClipper(), nullptr);
    EXPECT_EQ(display().backClipper(), nullptr);

    display_.reset();
    EXPECT_EQ(Display::Instance(), nullptr);
    EXPECT_FALSE(Display::HasDirectDraw());
}

// The two clippers are different objects, so comparing identities would reveal them swapped. The
// back surface takes its size from the arguments.
TEST_F(DisplayTest, CreatePrimarySurfaceAttachesEachClipperToItsSurface)
{
    display().CreatePrimarySurface(480, 700);
    ASSERT_NE(display().primarySurface(), nullptr);
    ASSERT_NE(display().backSurface().ddSurface(), nullptr);
    EXPECT_EQ(display().backSurface().width(), 480u);
    EXPECT_EQ(display().backSurface().height(), 700u);
    EXPECT_EQ(ClipperOf(display().primarySurface()).get(), display().primaryClipper());
    EXPECT_EQ(ClipperOf(display().backSurface().ddSurface()).get(), display().backClipper());
}

TEST_F(DisplayTest, CreatePrimarySurfaceTwiceWithTheSameSizeCreatesNothing)
{
    display().CreatePrimarySurface(480, 800);
    // Held here so that a remade surface cannot reuse the address.
    const auto primary = Share(display().primarySurface());
    const auto back = Share(display().backSurface().ddSurface());

    display().CreatePrimarySurface(480, 800);
    EXPECT_EQ(display().primarySurface(), primary.get());
    EXPECT_EQ(display().backSurface().ddSurface(), back.get());

    // A new height alone replaces the back surface and keeps the primary one. The new back surface
    // starts without a clipper, so the same back clipper has to be attached again.
    display().CreatePrimarySurface(480, 600);
    EXPECT_EQ(display().primarySurface(), primary.get());
    EXPECT_NE(display().backSurface().ddSurface(), back.get());
    EXPECT_EQ(display().backSurface().height(), 600u);
    EXPECT_EQ(ClipperOf(display().backSurface().ddSurface()).get(), display().backClipper());
}

TEST_F(DisplayTest, RotatingTheScreenRemakesThePrimarySurface)
{
    display().CreatePrimarySurface(480, 800);
    const auto primary = Share(display().primarySurface());

    // Rotating changes the device's settings, not yet the metrics the program holds, so the same
    // call right afterwards must keep the primary surface.
    device().settings().Rotate();
    // The display follows the metrics as the program last read them.
    display().CreatePrimarySurface(480, 800);
    EXPECT_EQ(display().primarySurface(), primary.get());

    // Once the metrics are read again the primary surface is remade. The changed size is not the
    // cause, since a new size alone leaves the primary surface in place.
    UpdateScreenMetrics();
    display().CreatePrimarySurface(800, 480);
    ASSERT_NE(display().primarySurface(), nullptr);
    EXPECT_NE(display().primarySurface(), primary.get());
    EXPECT_EQ(ClipperOf(display().primarySurface()).get(), display().primaryClipper());
    EXPECT_EQ(display().backSurface().width(), 800u);
    EXPECT_EQ(display().backSurface().height(), 480u);
}

// The given rectangle is cut to the back surface's bounds: with a width of 480, a right edge of
// 600 becomes 480, and negative left and top become 0.
TEST_F(DisplayTest, SetClipRectKeepsTheRectangleOnTheBackSurfaceAndHandsItToTheClipper)
{
    display().CreatePrimarySurface(480, 800);
    const struct {
        const char* name;
        std::optional<RECT> rect;
        RECT clip;
    } cases[] = {
        {.name = "null is the whole back surface", .rect = std::nullopt, .clip = {0, 0, 480, 800}},
        {.name = "inside", .rect = RECT{10, 20, 30, 40}, .clip = {10, 20, 30, 40}},
        {.name = "past the right edge", .rect = RECT{400, 10, 600, 50}, .clip = {400, 10, 480, 50}},
        {.name = "past the bottom", .rect = RECT{0, 700, 10, 900}, .clip = {0, 700, 10, 800}},
        {.name = "left of and above the origin", .rect = RECT{-5, -7, 10, 12}, .clip = {0, 0, 10, 12}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        display().SetClipRect(c.rect ? &*c.rect : nullptr);
        const RECT& clip = display().clipRect();
        EXPECT_EQ(clip.left, c.clip.left);
        EXPECT_EQ(clip.top, c.clip.top);
        EXPECT_EQ(clip.right, c.clip.right);
        EXPECT_EQ(clip.bottom, c.clip.bottom);

        uint8_t data[64];
        // Filled with ones so that a field the clipper fails to write cannot pass by happening to
        // be zero.
        std::memset(data, 0xFF, sizeof data);
        // The size goes in as the room available. One rectangle needs 32 bytes of header and 16 of
        // RECT, 48 in all, which fits in the 64.
        DWORD size = sizeof data;
        ASSERT_EQ(display().backClipper()->GetClipList(nullptr, reinterpret_cast<LPRGNDATA>(data), &size),
                  DD_OK);
        RGNDATAHEADER header;
        std::memcpy(&header, data, sizeof header);
        EXPECT_EQ(header.dwSize, 32u);
        EXPECT_EQ(header.iType, RDH_RECTANGLES);
        ASSERT_EQ(header.nCount, 1u);
        EXPECT_EQ(header.nRgnSize, 16u);
        RECT listed;
        // The rectangles follow the 32-byte header. They are copied out because a byte array need
        // not be aligned for a RECT.
        std::memcpy(&listed, data + 32, sizeof listed);
        EXPECT_EQ(std::memcmp(&listed, &c.clip, sizeof listed), 0);
        // With a single rectangle in the list, the bounding rectangle must equal it.
        EXPECT_EQ(std::memcmp(&header.rcBound, &c.clip, sizeof listed), 0);
    }
}

TEST_F(DisplayTest, DrawingIntoTheBackSurfaceStaysInsideTheClipRect)
{
    display().CreatePrimarySurface(40, 30);
    Surface& back = display().backSurface();
    // The clip is opened to the whole surface first so that the zero paint reaches each pixel;
    // otherwise leftover contents could be taken for a fill outside the clip.
    display().SetClipRect(nullptr);
    Paint(back, 0);
    const RECT clip{10, 5, 20, 8};
    display().SetClipRect(&clip);
    back.FillRect(0, 0, 40, 30, {.red = 255, .green = 255, .blue = 255});
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            // Right and bottom are exclusive, so the fill of the full 40 x 30 may change just 10 x
            // 3 = 30 pixels. White is 0xFFFF in the 16-bit format, with all bits set.
            const bool inside = x >= 10 && x < 20 && y >= 5 && y < 8;
            ASSERT_EQ(At(back, x, y), inside ? 0xFFFF : 0) << x << ", " << y;
        }
}

TEST_F(DisplayWithoutDirectDrawTest, CreatePrimarySurfaceLogsAndLeavesSurfacesThatDrawNothing)
{
    display().CreatePrimarySurface(48, 80);
    EXPECT_FALSE(Display::HasDirectDraw());
    EXPECT_EQ(display().primarySurface(), nullptr);
    EXPECT_EQ(display().backSurface().ddSurface(), nullptr);
    // The back surface keeps the width asked for although it has no DirectDraw surface behind it,
    // so its size does not tell whether it can be drawn on. The fill below must simply do nothing.
    EXPECT_EQ(display().backSurface().width(), 48u);
    display().backSurface().FillRect(0, 0, 10, 10, {});
    const std::string log = ReadHostFile(GetLogFilePath());
    EXPECT_THAT(log, HasSubstr("Warning: DD > CPS\n"));
    // The error code between this text and the next is left open, so the test does not depend on
    // its value.
    EXPECT_THAT(log, HasSubstr("Warning: S::Create error (0x"));
    EXPECT_THAT(log, HasSubstr("): can't create surface (w=48,h=80)\n"));
}

} // namespace
