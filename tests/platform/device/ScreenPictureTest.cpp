/*
 * Screen pictures are saved and loaded, and the wait cursor is drawn onto them, without a running
 * program or a second process. The file tests use a folder of their own and cover exact pixels as
 * well as each way a picture can fail to be read or written. The cursor tests start from a plain
 * colour, so any other pixel was put there by DrawCursor.
 */
#include "platform/device/ScreenPicture.h"
#include "platform/device/CursorOverlay.h"

#include "support/DeviceTest.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace platform;

namespace {

ScreenImage Filled(int width, int height, uint16_t pixel)
{
    ScreenImage image{.width = width, .height = height, .frame = 0, .pixels = {}};
    image.pixels.assign(size_t(width) * size_t(height), pixel);
    return image;
}

class ScreenPictureTest : public DeviceTest {
protected:
    std::filesystem::path File(const char* name) const { return root_ / name; }
};

TEST_F(ScreenPictureTest, ASavedScreenReadsBackAsTheVeryPixels)
{
    ScreenImage image = Filled(7, 5, 0);
    // Every channel's extremes and a value between, so that widening and
    // narrowing must both be exact.
    const uint16_t samples[] = {0xFFFF, 0xF800, 0x07E0, 0x001F, 0x8410, 0x0821, 0x7BEF};
    // 7 by 5 is 35 pixels, so each of the seven samples is used five times.
    for (size_t i = 0; i < image.pixels.size(); ++i)
        image.pixels[i] = samples[i % std::size(samples)];

    ASSERT_TRUE(SaveScreenPicture(image, File("shot.png")));
    const auto read = LoadScreenPicture(File("shot.png"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->width, 7);
    EXPECT_EQ(read->height, 5);
    EXPECT_EQ(read->pixels, image.pixels);
}

TEST_F(ScreenPictureTest, WhatIsNoPictureOrCannotBeWrittenFails)
{
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // it is loaded.
    std::ofstream(File("text.png")) << "not a picture";
    EXPECT_FALSE(LoadScreenPicture(File("text.png")));
    EXPECT_FALSE(LoadScreenPicture(File("missing.png")));
    EXPECT_FALSE(SaveScreenPicture(Filled(4, 4, 0), File("no-folder") / "shot.png"));
    // An image without pixels is refused, and the check below makes sure that no empty file is
    // left behind.
    EXPECT_FALSE(SaveScreenPicture(ScreenImage{}, File("empty.png")));
    EXPECT_FALSE(std::filesystem::exists(File("empty.png")));
}

// A small picture fits in the file's buffer, so a full disk shows only when
// the file is closed.
TEST_F(ScreenPictureTest, APictureTheDiskCouldNotTakeFailsAndLeavesNoFile)
{
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    // /dev/full can be opened but reports a full disk on every write, and the link gives it a name
    // in the test's folder.
    std::filesystem::create_symlink("/dev/full", File("full.png"));
    EXPECT_FALSE(SaveScreenPicture(Filled(4, 4, 0), File("full.png")));
    // Looks at the link itself. Following it would find /dev/full, which exists whether or not the
    // link was removed.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(File("full.png"))));
}

TEST_F(ScreenPictureTest, TheWaitCursorIsARingInTheMiddleOfTheScreen)
{
    constexpr uint16_t kBackground = 0x07E0;
    ScreenImage image = Filled(240, 320, kBackground);
    DrawCursor(image, CursorShape::Arrow);
    EXPECT_EQ(image.pixels, Filled(240, 320, kBackground).pixels) << "a touch screen shows no arrow";

    DrawCursor(image, CursorShape::Wait);
    EXPECT_EQ(image.At(120, 160), kBackground) << "the ring's hole";
    EXPECT_NE(image.At(120 + 12, 160), kBackground) << "the ring";
    EXPECT_NE(image.At(120, 160 - 12), kBackground);
    // Opposite points of the ring have different colours, so a ring in one plain colour would not
    // pass.
    EXPECT_NE(image.At(120 + 12, 160), image.At(120 - 12, 160)) << "segments differ around the ring";
    // One pixel beyond the radius must be untouched, which makes kWaitCursorRadius the outer limit
    // of the drawing.
    EXPECT_EQ(image.At(120 + kWaitCursorRadius + 1, 160), kBackground);
    EXPECT_EQ(image.At(0, 0), kBackground);
}

TEST_F(ScreenPictureTest, TheWaitCursorStaysInsideAScreenSmallerThanItself)
{
    // The middle of 9 by 5 is 4, 2, and the ring reaches past the edges. Pixels outside must be
    // skipped, leaving the 45 that were there.
    ScreenImage image = Filled(9, 5, 0xFFFF);
    DrawCursor(image, CursorShape::Wait);
    EXPECT_EQ(image.pixels.size(), 45u);
    EXPECT_EQ(image.At(4, 2), 0xFFFF) << "the middle is the ring's hole";
}

} // namespace
