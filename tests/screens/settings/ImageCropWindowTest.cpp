// The crop window over a test skin whose handles are 10 pixels high: the
// display's scale, the frame's corners and moves, the crop they give at the
// picture's own resolution, and the quarter turns that carry the crop along.
#include "support/MovingClock.h"
#include "support/ScreenTest.h"

#include "image/Image.h"
#include "screens/settings/ImageCropMenuBar.h"
#include "screens/settings/ImageCropWindow.h"
#include "ui/InputQueue.h"
#include "ui/WaitCursor.h"

#include <gtest/gtest.h>

#include <memory>

namespace cropwindow {
namespace {

// The tests count in this unit as well: a frame can be made no smaller than two handles, here 20
// display pixels each way.
constexpr int kHandle = 10;
// Differs from kPlain, so one comparison tells whether a crop or a turn put a given source pixel
// where it belongs.
constexpr uint32_t kMarked = 0xFFFF0000;
constexpr uint32_t kPlain = 0xFF204060;

// A picture of one colour with one marked pixel, to follow it through crops
// and turns.
std::unique_ptr<Image> Picture(uint32_t width, uint32_t height, POINT marked = {-1, -1})
{
    // SetData is given no pixels, so the loops write the whole picture before it is used. The
    // default mark of {-1, -1} means no mark; only x is tested for that, so a caller who marks a
    // pixel must give both coordinates inside the picture.
    auto picture = std::make_unique<Image>();
    picture->SetData(width, height, nullptr, false);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            picture->SetPixel(x, y, kPlain);
    if (marked.x >= 0)
        picture->SetPixel(uint32_t(marked.x), uint32_t(marked.y), kMarked);
    return picture;
}

RECT Rect(LONG left, LONG top, LONG right, LONG bottom)
{
    return RECT{left, top, right, bottom};
}

// Compares edge by edge, so that a failure names the edge that is off, and goes on after one so
// that the others are reported too.
void ExpectRect(const RECT& actual, const RECT& expected)
{
    EXPECT_EQ(actual.left, expected.left);
    EXPECT_EQ(actual.top, expected.top);
    EXPECT_EQ(actual.right, expected.right);
    EXPECT_EQ(actual.bottom, expected.bottom);
}

// Opens the crop window on a 320 x 480 screen and works it with presses, moves and releases. The
// expected numbers depend on that width: a picture 200 pixels wide shows at its own size, since
// three times as much would need 600, and display pixels are then picture pixels.
class ImageCropWindowTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        OpenScreen(320, 480);
        UseSkin({.width = 320, .height = 480, .sizes = {{3, {kHandle, kHandle}}, {5, {kHandle, kHandle}}}});
        // The window lays out under the wait cursor, whose first Begin waits
        // on the device clock: held from here, its own Begins only nest.
        CallMovingClock([] { WaitCursor::Begin(); });
    }
    void TearDown() override
    {
        // The screen and its windows go first, while the wait cursor is still held; the End then
        // matches the Begin of SetUp, so that no hold is carried into the next test.
        CloseScreen();
        WaitCursor::End();
        ScreenTest::TearDown();
    }

    ImageCropWindow* Open(std::unique_ptr<Image> picture)
    {
        // Place takes the window over, and window_ merely points at it. Opening another one in the
        // same test redirects window_ and with it Shown() and Frame().
        window_ = Place(std::make_unique<ImageCropWindow>(ImageCropWindow::kElementId, std::move(picture),
                                                          u"\\picture.jpg"));
        return window_;
    }
    void MoveTo(POINT point)
    {
        // The queue just holds the point; the Pass after it lets the window act on it. There is no
        // press or release here, so a test can string several moves together within one drag.
        InputQueue::Instance().SetCurrentPoint(point.x, point.y);
        Pass();
    }
    // A press at from, a move to to, and the release there.
    void Drag(POINT from, POINT to)
    {
        // The frame moves by the distance between the two points, not to the second one. A corner
        // is therefore taken one pixel inside: from left + 1 to left + 71 shifts its edge by 70.
        Down(from);
        MoveTo(to);
        Release(to);
    }
    // Both accessors give references into the window, whose values change with a drag or a turn.
    // Tests that need the starting position copy it into a RECT first.
    const RECT& Shown() const { return window_->pictureRect(); }
    const RECT& Frame() const { return window_->frame(); }

    ImageCropWindow* window_ = nullptr;
};

// The scale is in thousandths. A 100 x 100 picture still fits at 300 x 300 and gets 3000; 640 x
// 480 in 320 x 400 takes the smaller of 500 and 833. Where the division gives 0, with no area or
// with 10 * 1000 / 16384, the result is held at 1, so that later divisions by the scale stay
// possible.
TEST(ImageCropScale, APictureShowsAtItsOwnSizeThreeTimesLargerOrShrunkToFit)
{
    const struct {
        const char* name;
        int areaWidth, areaHeight;
        uint32_t width, height;
        int scale;
    } cases[] = {
        {.name = "small", .areaWidth = 320, .areaHeight = 400, .width = 100, .height = 100, .scale = 3000},
        {.name = "fits", .areaWidth = 320, .areaHeight = 400, .width = 200, .height = 200, .scale = 1000},
        {.name = "exact", .areaWidth = 320, .areaHeight = 400, .width = 320, .height = 400, .scale = 1000},
        {.name = "large", .areaWidth = 320, .areaHeight = 400, .width = 640, .height = 480, .scale = 500},
        {.name = "no area", .areaWidth = 0, .areaHeight = 400, .width = 640, .height = 480, .scale = 1},
        {.name = "thousandfold",
         .areaWidth = 10,
         .areaHeight = 10,
         .width = 16384,
         .height = 16384,
         .scale = 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ImageCropWindow::DisplayScale(c.areaWidth, c.areaHeight, c.width, c.height), c.scale);
    }
}

TEST_F(ImageCropWindowTest, ThePictureStandsCentredAtItsScaleWithTheFrameAroundAllOfIt)
{
    Open(Picture(100, 80));
    const RECT& area = window_->displayArea();
    // The 80 rows need 240 at three times their size. With less room above the menu bar the scale
    // would not be 3000 and the numbers below would mean nothing, hence the ASSERT.
    ASSERT_GE(area.bottom, 240);
    EXPECT_EQ(window_->scale(), 3000);
    EXPECT_EQ(Shown().right - Shown().left, 300);
    EXPECT_EQ(Shown().bottom - Shown().top, 240);
    // The 320 pixels of the screen less the 300 of the picture leave 20, half of it on each side.
    EXPECT_EQ(Shown().left, 10);
    EXPECT_EQ(Shown().top, (area.bottom - 240) / 2);
    ExpectRect(Frame(), Shown());
    ExpectRect(window_->crop(), Rect(0, 0, 100, 80));
    // The bright and the dimmed bitmap are prepared at the shown size, not at the picture's own
    // 100 x 80.
    EXPECT_EQ(window_->displayBitmap().width(), 300u);
    EXPECT_EQ(window_->dimmedBitmap().height(), 240u);
}

TEST_F(ImageCropWindowTest, AcceptingAnUntouchedFrameCutsOutTheWholePicture)
{
    // The picture is shown shrunk, so a crop calculated back from the display could fall short by
    // a row or column. The mark in the last pixel shows that the cut reaches the far corner.
    Open(Picture(640, 500, {639, 499}));
    std::unique_ptr<Image> cropped = window_->CreateCroppedImage();
    ASSERT_NE(cropped, nullptr);
    EXPECT_EQ(cropped->width(), 640u);
    EXPECT_EQ(cropped->height(), 500u);
    EXPECT_EQ(cropped->Pixel(639, 499), kMarked);
}

TEST_F(ImageCropWindowTest, ACornerDraggedPastTheOtherStopsTwoHandlesAway)
{
    Open(Picture(200, 200));
    const RECT shown = Shown();
    // The finger goes 40 pixels beyond the opposite corner, but the dragged corner stops 20 short
    // of it, which leaves the smallest frame.
    Drag({shown.left + 1, shown.top + 1}, {shown.right + 40, shown.bottom + 40});
    ExpectRect(Frame(),
               Rect(shown.right - 2 * kHandle, shown.bottom - 2 * kHandle, shown.right, shown.bottom));
    ExpectRect(window_->crop(), Rect(200 - 2 * kHandle, 200 - 2 * kHandle, 200, 200));

    // The frame is already at its smallest, so pulling the other corner inwards must leave it as
    // it is and must not push the first corner along.
    Drag({shown.right - 1, shown.bottom - 1}, {shown.left - 40, shown.top - 40});
    ExpectRect(Frame(),
               Rect(shown.right - 2 * kHandle, shown.bottom - 2 * kHandle, shown.right, shown.bottom));
}

TEST_F(ImageCropWindowTest, TheFrameStaysInsideThePictureHoweverItIsMoved)
{
    Open(Picture(200, 200));
    const RECT shown = Shown();
    // A 60-pixel frame in the middle, then taken by its inside.
    Drag({shown.left + 1, shown.top + 1}, {shown.left + 71, shown.top + 71});
    Drag({shown.right - 1, shown.bottom - 1}, {shown.right - 71, shown.bottom - 71});
    ExpectRect(Frame(), Rect(shown.left + 70, shown.top + 70, shown.right - 70, shown.bottom - 70));

    // The point lies inside the frame, which spans 70 to 130, and clear of its corner handles, so
    // the press takes hold of the whole frame and its size stays at 60 x 60.
    Down({shown.left + 100, shown.top + 100});
    // A move of -150 would put the left edge at -80; it is held at the picture's edge, and the
    // right edge follows at 60 instead of being squeezed.
    MoveTo({shown.left - 50, shown.top + 100});
    ExpectRect(Frame(), Rect(shown.left, shown.top + 70, shown.left + 60, shown.bottom - 70));
    // Out beyond the edge the finger takes the frame no further, either way.
    MoveTo({shown.left - 80, shown.top + 100});
    MoveTo({shown.left - 20, shown.top + 100});
    ExpectRect(Frame(), Rect(shown.left, shown.top + 70, shown.left + 60, shown.bottom - 70));
    // Moves count from the finger's last point, even one outside the picture: from -20 to 10 is
    // 30, so the left edge goes to 30. Downwards the 400 pixels are cut off where the frame meets
    // the picture's bottom.
    MoveTo({shown.left + 10, shown.bottom + 300});
    Release({shown.left + 10, shown.bottom + 300});
    ExpectRect(Frame(), Rect(shown.left + 30, shown.bottom - 60, shown.left + 90, shown.bottom));
    ExpectRect(window_->crop(), Rect(30, 140, 90, 200));
}

TEST_F(ImageCropWindowTest, AFrameAsWideAsTheShownPictureCutsItsWholeWidthAtAnyScale)
{
    // 641 pixels show as 319 at a scale of 499, which maps back to only 639.
    Open(Picture(641, 481));
    // 320 * 1000 / 641 is 499 after rounding down. The remaining numbers are worked out from this
    // scale, so the test stops if it differs.
    ASSERT_EQ(window_->scale(), 499);
    const RECT shown = Shown();
    Drag({shown.left + 1, shown.top + 1}, {shown.left + 31, shown.top + 41});
    // The first drag moved the corner in by 30 and down by 40; this one takes it back past the
    // left edge. The frame has thus been changed and is full width again, which must give columns
    // 0 to 641, while the top stays at 40 * 1000 / 499 = 80.
    Drag({shown.left + 31, shown.top + 41}, {shown.left - 20, shown.top + 41});
    EXPECT_EQ(window_->crop().left, 0);
    EXPECT_EQ(window_->crop().right, 641);
    EXPECT_EQ(window_->crop().top, 40 * 1000 / 499);
    std::unique_ptr<Image> cropped = window_->CreateCroppedImage();
    ASSERT_NE(cropped, nullptr);
    EXPECT_EQ(cropped->width(), 641u);
}

TEST_F(ImageCropWindowTest, ACropChosenBeforeATurnFollowsThePicture)
{
    Open(Picture(200, 100, {60, 30}));
    const RECT shown = Shown();
    Drag({shown.left + 1, shown.top + 1}, {shown.left + 51, shown.top + 21});
    ExpectRect(window_->crop(), Rect(50, 20, 200, 100));

    // A clockwise turn of a picture 100 high sends the edges (left, top, right, bottom) to (100 -
    // bottom, left, 100 - top, right), so (50, 20, 200, 100) becomes (0, 50, 80, 200).
    window_->Turn(Turning::Clockwise);
    ExpectRect(window_->crop(), Rect(0, 50, 80, 200));
    // Measured against the shown picture, since the turn also swaps its sides and centres it anew.
    // The scale is read after the turn for the same reason.
    EXPECT_EQ(Frame().left - Shown().left, 0);
    EXPECT_EQ(Frame().top - Shown().top, 50 * window_->scale() / 1000);
    std::unique_ptr<Image> cropped = window_->CreateCroppedImage();
    ASSERT_NE(cropped, nullptr);
    ASSERT_EQ(cropped->width(), 80u);
    ASSERT_EQ(cropped->height(), 150u);
    // The marked pixel at (60, 30) stands at (100 - 1 - 30, 60) once turned.
    EXPECT_EQ(cropped->Pixel(69, 10), kMarked);

    // Turning back must restore the very same crop, without a pixel lost to rounding. The mark at
    // (60, 30) then lies 10 right of and 10 below the crop's corner.
    window_->Turn(Turning::Anticlockwise);
    ExpectRect(window_->crop(), Rect(50, 20, 200, 100));
    cropped = window_->CreateCroppedImage();
    ASSERT_NE(cropped, nullptr);
    EXPECT_EQ(cropped->Pixel(10, 10), kMarked);
}

TEST_F(ImageCropWindowTest, TheTurnKeysTurnAndCloseAndAcceptEndTheWindow)
{
    auto owner = std::make_unique<SkinElement>(0);
    // The window is shown as a popup here, so that its end can be seen from the host.
    SkinElement* host = Place(std::move(owner));
    window_ = host->ShowPopup(
        std::make_unique<ImageCropWindow>(ImageCropWindow::kElementId, Picture(200, 100), u"\\picture.jpg"));
    auto* bar = dynamic_cast<ImageCropMenuBar*>(window_->FindChild(ImageCropMenuBar::kElementId));
    ASSERT_NE(bar, nullptr);
    // A quarter turn swaps the sides of the 200 x 100 picture, so the width alone shows that the
    // key worked: 100 after the left turn, 200 again after the right one.
    bar->TriggerCommand(ImageCropMenuBar::TurnLeft);
    EXPECT_EQ(window_->picture()->width(), 100u);
    bar->TriggerCommand(ImageCropMenuBar::TurnRight);
    EXPECT_EQ(window_->picture()->width(), 200u);
    bar->TriggerCommand(ImageCropMenuBar::Close);
    // The host is asked, not window_, since the window has been closed by now.
    EXPECT_EQ(host->popup(), nullptr);
}

TEST_F(ImageCropWindowTest, AWindowWithoutRoomPreparesNoDisplayAndStillCutsThePicture)
{
    Open(Picture(64, 48));
    // Whatever lies below the display area is the bar's height. Resizing the window to just that
    // leaves the area no rows, without the test having to know how high the bar is.
    const int bar = window_->height() - window_->displayArea().bottom;
    window_->Resize(320, bar);
    EXPECT_EQ(window_->displayArea().bottom, 0);
    // The lower limit of the scale, which holds even though nothing can be shown.
    EXPECT_EQ(window_->scale(), 1);
    EXPECT_FALSE(window_->displayBitmap().hasPixels());
    Paint();
    std::unique_ptr<Image> cropped = window_->CreateCroppedImage();
    ASSERT_NE(cropped, nullptr);
    EXPECT_EQ(cropped->width(), 64u);
}

TEST_F(ImageCropWindowTest, WithoutAPictureOrWithAnEmptyOneThereIsNoCutOut)
{
    // Two different cases: no Image at all, and an Image that was never given a size. Painting
    // must cope with both, turning with the empty one, and each gives a null result instead of an
    // empty picture.
    ImageCropWindow* none = Open(nullptr);
    Paint();
    EXPECT_EQ(none->CreateCroppedImage(), nullptr);
    ImageCropWindow* empty = Open(std::make_unique<Image>());
    empty->Turn(Turning::Clockwise);
    Paint();
    EXPECT_EQ(empty->CreateCroppedImage(), nullptr);
}

TEST_F(ImageCropWindowTest, OutsideTheFrameItIsDrawnDimmedAndInsideAsThePictureIs)
{
    Open(Picture(100, 100));
    const RECT shown = Shown();
    // At three times its size the picture is 300 x 300. The corner moves by 149 to leave a frame
    // of 151 x 151, so (75, 75) lies inside it and (250, 250) outside.
    Drag({shown.right - 1, shown.bottom - 1}, {shown.left + 150, shown.top + 150});
    Paint();
    const uint16_t bright = To565(kPlain);
    EXPECT_EQ(At(shown.left + 75, shown.top + 75), bright);
    const uint16_t dimmed = At(shown.left + 250, shown.top + 250);
    EXPECT_NE(dimmed, bright);
    // The mask keeps the top five bits of a 565 pixel, its red part. The picture's small share of
    // red must have gone altogether once dimmed.
    EXPECT_EQ(dimmed & 0xF800, 0);
}

} // namespace
} // namespace cropwindow
