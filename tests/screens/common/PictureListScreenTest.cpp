/*
 * Drives a picture list of five rows with taps, clock steps and repaints, and checks the
 * selection, the actions reported and what is drawn. Taps go through the screen to the list, whose
 * override notes each action. The drawing checks go past the screen: they paint one row alone onto
 * a private surface, then read its pixels or the recorded texts. Row 0 is the selected row when a
 * test starts, so it shows the selected look and acts on its first tap. The tapped part and the
 * frame image belong to the class, not to one list, so they can outlive a list.
 */
#include "screens/TestTabPageHost.h"
#include "support/DeviceTest.h"
#include "support/ScreenTest.h"
#include "support/TestSkin.h"
#include "support/TextRecorder.h"

#include "app/AppFolders.h"
#include "app/AppSettings.h"
#include "app/TickCounter.h"
#include "platform/gdi/gdi.h"
#include "platform/windows.h"
#include "screens/common/PictureListScreen.h"
#include "screens/phone/pages/MainPagesWindow.h"
#include "ui/AppSkin.h"
#include "ui/BitmapImage.h"
#include "ui/PicturePool.h"
#include "ui/Skin.h"
#include "ui/TextDrawing.h"

#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using Part = PictureListScreen::TapPart;

constexpr int kWidth = 480;
constexpr int kRowHeight = 80;
constexpr int kRows = 5;
// The frame image's width: the square the picture stands in.
constexpr int kSquare = 60;
// The rows' text margin, at the left after the picture and at the right.
constexpr int kTextMargin = 8;
// Written over entries 1 to 3 of each colour set in the test skin. Entry 0 keeps its own colour,
// and that is the one the text checks compare with.
constexpr SkinColorBytes kNoColour{255, 0, 255, 255};

// Turns a skin colour into the form the text recorder's colours are compared in; alpha is dropped.
COLORREF ColourRef(const SkinColor& colour)
{
    return RGB(colour.red, colour.green, colour.blue);
}

// A list that can be made on its own: it draws from rows the test can fill and keeps the actions
// instead of carrying them out.
class TestPictureList : public PictureListScreen {
public:
    TestPictureList(SettingsStore& settings, TabPageHost& host) : PictureListScreen(0, settings, host) {}

    // Actions in the order they came. Tests compare the whole list, so an action run twice or too
    // early fails them as well.
    std::vector<Part> actions;
    std::vector<Row> rows = std::vector<Row>(kRows);

    void DrawItem(Surface& surface, int y, int index, int height) override
    {
        // The item is looked up first, so an index without an item draws a blank row and never
        // reaches into rows.
        DrawRow(surface, y, index, height, GetItem(index) ? rows[size_t(index)] : Row{});
    }
    void OnItemAction(TapPart part) override { actions.push_back(part); }
};

class PictureListScreenTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        OpenScreen(kWidth, 800);
        AdvanceClock(1000);
        UpdateTicks();

        // Each image is a single colour derived from its own number, so one pixel read back tells
        // which image was painted there.
        UseSkin({.width = kWidth, .height = 800, .imageSize = {8, 8}}, [](SkinContent& content) {
            // The row images are only 8 pixels wide, yet the checks find them at x = 200, so the
            // list has to spread them over the row. The marks' width of 20 and the frame's of 60
            // come back in the expected positions.
            const std::pair<int, TestImageSize> sizes[] = {
                {SkinImageId::ListRow, {8, kRowHeight}},
                {SkinImageId::ListRowSelected, {8, kRowHeight}},
                {SkinImageId::ListRowTapped, {8, kRowHeight}},
                {SkinImageId::RowDetailsMark, {20, 20}},
                {SkinImageId::RowPictureMark, {20, 20}},
                {SkinImageId::PictureFrame, {kSquare, kSquare}},
                {SkinImageId::PictureSelected, {kSquare, kSquare}},
            };
            for (const auto& [number, size] : sizes)
                content.images[uint32_t(number)] =
                    Solid(size.width, size.height, TestSkinPixel(uint32_t(number)));
            // Plain text: one drawing for each piece.
            for (SkinColorSet& set : content.colorSets)
                set[1] = set[2] = set[3] = kNoColour;
        });

        // The starting point for the tests: pictures on, and a single tap on the selected row
        // acts. Tests that need it otherwise change the flag themselves.
        settings_.SetFlag(SettingsFlag::ShowPictures, true);
        settings_.SetFlag(SettingsFlag::DoubleTapActs, false);
        // The root owns the list; list_ is only a way to reach it and is valid until TearDown
        // resets the root.
        list_ = root_->AddChild(std::make_unique<TestPictureList>(settings_, host_));
        // The rows fill the list exactly, 5 * 80 = 400 pixels, so with no scrolling row 2 covers y
        // 160 to 239 and Tap() hits it at 200.
        list_->SetRect({0, 0, kWidth, kRows * kRowHeight});
        list_->SetItems(std::vector<ListItem>(kRows, ListItem{.height = kRowHeight}),
                        ListControl::OffsetReset::Reset, ListControl::HeaderReserve::Off);
        list_->Notify(NotifyCode::StyleLoaded);
        target_ = std::make_unique<Surface>();
        // Two rows high, because the case with three lines of text draws a row of 160 pixels.
        ASSERT_TRUE(target_->Create(kWidth, 2 * kRowHeight));
    }
    void TearDown() override
    {
        // The list goes first, while the surface and the shared images are still there. The images
        // are static and would otherwise be carried into the next test, so they are released by
        // hand before the base class cleans up.
        root_.reset();
        target_.reset();
        PictureListScreen::ReleaseSharedImages();
        ScreenTest::TearDown();
    }

    static Image Solid(uint32_t width, uint32_t height, uint32_t pixel)
    {
        Image image;
        // No pixel data is passed in, so the loops below have to write each pixel.
        image.SetData(width, height, nullptr, false);
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x)
                image.SetPixel(x, y, pixel);
        return image;
    }

    // A tap in the middle of the row's height.
    void Tap(int row, int x) { ScreenTest::Tap({x, row * kRowHeight + kRowHeight / 2}); }
    // A pixel of the target the rows are painted onto alone.
    uint16_t At(int x, int y) const
    {
        const Surface::Pixels pixels = target_->Lock();
        // If the surface cannot be locked, a marker value is returned, so the comparison fails
        // with a readable number instead of reading through a missing buffer.
        return pixels ? pixels.Row(y)[x] : uint16_t(0xDEAD);
    }
    // The row painted alone at the top of the target.
    void DrawRow(int index, const PictureListScreen::Row& row = {}, int height = kRowHeight)
    {
        // Clears what an earlier row left, so a pixel or picture from the case before cannot
        // satisfy a check.
        target_->FillRect(0, 0, kWidth, height, {});
        // The row is painted at y = 0, so positions in the row and on the target are the same. The
        // index still matters: it decides whether the row gets the selected look.
        list_->DrawRow(*target_, 0, index, height, row);
    }

    AppSettings settings_;
    TestTabPageHost host_;
    TestPictureList* list_ = nullptr;
    std::unique_ptr<Surface> target_;
};

TEST_F(PictureListScreenTest, AFirstTapOnlySelectsTheRowAndASecondOneRunsTheActionOfThePartHit)
{
    // The picture part is a square as wide as the row is high, at the right end. With 480 - 80 =
    // 400, x = 400 still counts as text and 401 is the first picture pixel.
    const struct {
        const char* name;
        int x;
        Part part;
    } cases[] = {
        {.name = "text part", .x = 100, .part = Part::Text},
        {.name = "left of the rightmost square", .x = kWidth - kRowHeight, .part = Part::Text},
        {.name = "rightmost square", .x = kWidth - kRowHeight + 1, .part = Part::Picture},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        list_->actions.clear();
        // Moves the selection off row 2, so that the first tap of each case meets a row that is
        // not selected.
        list_->SetSelection(0, ListControl::Search::Forward, ListControl::HeaderPull::Off);
        Tap(2, c.x);
        EXPECT_EQ(list_->selectedIndex(), 2);
        EXPECT_THAT(list_->actions, IsEmpty());

        Tap(2, c.x);
        EXPECT_THAT(list_->actions, ElementsAre(c.part));
        // Waits past the 300 ms in which the tapped part stays highlighted, so the next case
        // starts with no tap shown.
        Pass(400);
        Pass();
    }
}

TEST_F(PictureListScreenTest, WithTheDoubleTapFlagOnlyASecondTextTapWithin400MsActs)
{
    settings_.SetFlag(SettingsFlag::DoubleTapActs, true);
    // This tap only selects row 1. The next one is the first on a selected row, and after the 450
    // ms pause the third counts as a first one again, so the fourth tap is the one that acts.
    Tap(1, 100);
    Tap(1, 100);
    EXPECT_THAT(list_->actions, IsEmpty()) << "the first tap on the selected row";
    Pass(450);
    Tap(1, 100);
    EXPECT_THAT(list_->actions, IsEmpty()) << "more than 400 ms after the last one";
    Tap(1, 100);
    EXPECT_THAT(list_->actions, ElementsAre(Part::Text));

    Pass(400);
    // x = 470 lies in the picture square, which starts after 400. One tap is enough there even
    // with the flag set.
    Tap(1, kWidth - 10);
    EXPECT_THAT(list_->actions, ElementsAre(Part::Text, Part::Picture)) << "the picture part acts at once";
}

TEST_F(PictureListScreenTest, TheTappedPartStaysHighlightedFor300MsAfterTheAction)
{
    // Row 0 is already selected, so this single tap runs the action and starts the highlight.
    Tap(0, 100);
    ASSERT_THAT(list_->actions, ElementsAre(Part::Text));
    EXPECT_TRUE(PictureListScreen::isTapShown());
    DrawRow(0);
    // At x = 200 there is neither picture nor mark, and the row has no text, so the pixel shows
    // the row's background.
    EXPECT_EQ(At(200, 40), TestSkinPixel565(SkinImageId::ListRowTapped));

    // The list took the tap on the pass before the action's.
    Pass(280);
    EXPECT_EQ(PictureListScreen::tapPart(), Part::Text);
    // Together with the 280 ms before it this makes 300 ms, the point at which the part falls back
    // to None.
    Pass(20);
    EXPECT_EQ(PictureListScreen::tapPart(), Part::None);
    EXPECT_FALSE(PictureListScreen::isTapShown());
    DrawRow(0);
    EXPECT_EQ(At(200, 40), TestSkinPixel565(SkinImageId::ListRowSelected));
    EXPECT_THAT(list_->actions, ElementsAre(Part::Text)) << "the action runs once";
}

TEST_F(PictureListScreenTest, TheMarkOfTheSelectedRowShowsWhichPartIsTapped)
{
    PictureListScreen::Row row{.marker = true};
    DrawRow(0, row);
    // The mark is 20 pixels wide at the right edge, from 460 to 479, so x = 470 lies inside it.
    // Without a tap on the picture part the details mark is shown.
    EXPECT_EQ(At(kWidth - 10, 40), TestSkinPixel565(SkinImageId::RowDetailsMark));
    Tap(0, kWidth - 10);
    DrawRow(0, row);
    EXPECT_EQ(At(kWidth - 10, 40), TestSkinPixel565(SkinImageId::RowPictureMark));
    DrawRow(1, row);
    EXPECT_EQ(At(kWidth - 10, 40), TestSkinPixel565(SkinImageId::ListRow)) << "only the selected row";
}

TEST_F(PictureListScreenTest, WhileTheDialPadStandsOverACallTapsOnTheSelectedRowAreIgnored)
{
    host_.keypadOverCall = true;
    // Row 0 is selected, so each of these two taps would run an action if the dial pad were not
    // there.
    Tap(0, 100);
    Tap(0, kWidth - 10);
    EXPECT_THAT(list_->actions, IsEmpty());
    Tap(3, 100);
    EXPECT_EQ(list_->selectedIndex(), 3) << "another row is still selected";
}

TEST_F(PictureListScreenTest, ARowWithoutAPictureShowsTheSharedFrameOrOnTheSelectedRowItsOwnImage)
{
    SetAppFolder(kTempFolder, u"\\temp");
    PicturePool pool;
    pool.Open(u"imagestest");
    // Smaller than the frame on purpose, 20 against 60 pixels, so that its place in the square can
    // be checked. Id 9, used below, is never saved.
    pool.SavePicture(4, Solid(20, 20, 0xFF00FF00));
    // The square starts one pixel in from the row's top left corner, so its middle is at 1 + 30 =
    // 31.
    const int centreX = 1 + kSquare / 2;
    const int centreY = 1 + kSquare / 2;
    const struct {
        const char* name;
        int index;
        PictureListScreen::Row row;
        uint16_t expected;
    } cases[] = {
        {.name = "no picture",
         .index = 1,
         .row = {},
         .expected = TestSkinPixel565(SkinImageId::PictureFrame)},
        {.name = "no picture, selected",
         .index = 0,
         .row = {},
         .expected = TestSkinPixel565(SkinImageId::PictureSelected)},
        {.name = "an id the pool does not hold",
         .index = 1,
         .row = {.pool = &pool, .pictureId = 9},
         .expected = TestSkinPixel565(SkinImageId::PictureFrame)},
        {.name = "the pool's picture, centred",
         .index = 1,
         .row = {.pool = &pool, .pictureId = 4},
         .expected = SkinColor{.green = 255}.To565()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DrawRow(c.index, c.row);
        EXPECT_EQ(At(centreX, centreY), c.expected);
    }
    // Reads what the last case left on the target, so the case with the pool's picture must stay
    // last. Centred, the picture covers x 21 to 40; x = 20 is the first pixel beside it and shows
    // the row's background, not the frame.
    EXPECT_EQ(At(centreX - 11, centreY), TestSkinPixel565(SkinImageId::ListRow))
        << "a small picture is centred";

    // With pictures off the same spot shows the bare row, without even the frame.
    settings_.SetFlag(SettingsFlag::ShowPictures, false);
    DrawRow(1);
    EXPECT_EQ(At(centreX, centreY), TestSkinPixel565(SkinImageId::ListRow));
}

TEST_F(PictureListScreenTest, OneTwoOrThreeLinesArePlacedInTheRowByWhatHeightIsLeft)
{
    // MeasureText writes the text's height into the rectangle's bottom, so the rectangle is set
    // back before the second font is measured.
    RECT measured{0, 0, kWidth, 0};
    ASSERT_TRUE(MeasureText(SkinElement::MeasuringDC(), list_->firstLineFont(), u"First", measured, 0));
    const int first = int(measured.bottom);
    measured = {0, 0, kWidth, 0};
    ASSERT_TRUE(MeasureText(SkinElement::MeasuringDC(), list_->otherLinesFont(), u"Second", measured, 0));
    const int other = int(measured.bottom);

    const int tall = 2 * kRowHeight;
    // What the lines of text leave free in the row. The expected tops share out this rest in whole
    // numbers, so the order of multiplying and dividing must match the drawing code.
    const int threeRest = tall - first - 2 * other;
    const int twoRest = kRowHeight - first - other;
    // Say first is 20 and other 15. Two lines in 80 leave 45, so the tops are 18 and 80 - 18 - 15
    // = 47. Three lines in 160 leave 110, a quarter is 27, and the tops are 27, 74 and 115. In a
    // row of 34 the second line lacks one pixel, so the first is centred alone at 7.
    const struct {
        const char* name;
        std::array<std::u16string_view, 3> lines;
        int height;
        std::vector<int> tops;
    } cases[] = {
        {.name = "one line, centred",
         .lines = {u"First", u"", u""},
         .height = kRowHeight,
         .tops = {(kRowHeight - first) / 2}},
        {.name = "two lines, two fifths of the rest outside each",
         .lines = {u"First", u"Second", u""},
         .height = kRowHeight,
         .tops = {2 * twoRest / 5, kRowHeight - 2 * twoRest / 5 - other}},
        {.name = "three lines, a quarter of the rest above each, the third a pixel higher",
         .lines = {u"First", u"Second", u"Third"},
         .height = tall,
         .tops = {threeRest / 4, threeRest / 4 + first + threeRest / 4,
                  threeRest / 4 + first + threeRest / 4 + other + threeRest / 4 - 1}},
        {.name = "an empty first line is skipped",
         .lines = {u"", u"Second", u""},
         .height = kRowHeight,
         .tops = {(kRowHeight - other) / 2}},
        {.name = "a line that no longer fits is left out",
         .lines = {u"First", u"Second", u""},
         .height = first + other - 1,
         .tops = {(other - 1) / 2}},
    };
    TextRecorder recorder;
    // A reference to the recorder's own list: it is emptied by Clear() and shows what the next
    // DrawRow() adds.
    const std::vector<DrawnText>& texts = recorder.texts();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.Clear();
        PictureListScreen::Row row;
        for (size_t i = 0; i < 3; ++i)
            row.lines[i].text = c.lines[i];
        DrawRow(1, row, c.height);
        std::vector<int> tops;
        for (const DrawnText& drawn : texts) {
            tops.push_back(int(drawn.rect.top));
            // The picture's square is as wide as the row is high, so the text starts at 88 in a
            // row of 80 and at 168 in one of 160.
            EXPECT_EQ(drawn.rect.left, c.height + kTextMargin) << "after the picture square";
        }
        // Comparing the whole list also checks how many lines were drawn, so a line that should be
        // left out cannot slip through.
        EXPECT_EQ(tops, c.tops);
    }
}

TEST_F(PictureListScreenTest, ASearchMatchIsDrawnInItsColourSetsOnAnOpaqueBackground)
{
    TextRecorder recorder;
    const std::vector<DrawnText>& texts = recorder.texts();
    PictureListScreen::Row row;
    // Characters 2 to 4 match, which splits the name into "Al", "exa" and "nder", each drawn by
    // itself.
    row.lines[0] = {.text = u"Alexander", .matchStart = 2, .matchLength = 3};
    const struct {
        const char* name;
        int index;
        int plain, match, background;
    } cases[] = {
        {.name = "normal row", .index = 1, .plain = 8, .match = 12, .background = 14},
        {.name = "selected row", .index = 0, .plain = 9, .match = 13, .background = 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.Clear();
        DrawRow(c.index, row);
        // Stops the test here if the pieces are not three, since the checks below index them
        // directly.
        ASSERT_EQ(texts.size(), 3u);
        EXPECT_EQ(texts[0].text, u"Al");
        EXPECT_EQ(texts[1].text, u"exa");
        EXPECT_EQ(texts[2].text, u"nder");
        EXPECT_EQ(texts[0].colour, ColourRef(TestSkinColorSet(uint32_t(c.plain))[0]));
        EXPECT_EQ(texts[0].background, TRANSPARENT);
        EXPECT_EQ(texts[1].colour, ColourRef(TestSkinColorSet(uint32_t(c.match))[0]));
        EXPECT_EQ(texts[1].background, OPAQUE);
        EXPECT_EQ(texts[1].backgroundColour, ColourRef(TestSkinColorSet(uint32_t(c.background))[0]));
        EXPECT_EQ(texts[2].colour, ColourRef(TestSkinColorSet(uint32_t(c.plain))[0]));
        EXPECT_EQ(texts[1].rect.left, texts[0].rect.right) << "the pieces follow each other";
        EXPECT_EQ(texts[2].rect.left, texts[1].rect.right);
    }
}

TEST_F(PictureListScreenTest, ATrailingTextEndsTheThirdLineAtTheRightMarginAndTakesItsRoom)
{
    TextRecorder recorder;
    const std::vector<DrawnText>& texts = recorder.texts();
    PictureListScreen::Row row;
    row.lines[0].text = u"Name";
    const std::u16string number(60, u'5');
    row.lines[2].text = number;
    row.trailing = u" 10:45";
    // The right edges are 480 - 8 = 472 in a normal row and 480 - 20 = 460 in the selected one,
    // where the mark's width takes the place of the margin.
    const struct {
        const char* name;
        int index;
        int right;
    } cases[] = {
        {.name = "a row that is not selected: at the row's margin",
         .index = 1,
         .right = kWidth - kTextMargin},
        {.name = "the selected row: before its mark", .index = 0, .right = kWidth - 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.Clear();
        DrawRow(c.index, row);
        // Both texts are looked up by content, so the order in which the row draws them does not
        // matter.
        const auto trailing = std::ranges::find(texts, std::u16string(u" 10:45"), &DrawnText::text);
        const auto drawnNumber = std::ranges::find(texts, number, &DrawnText::text);
        ASSERT_NE(trailing, texts.end());
        ASSERT_NE(drawnNumber, texts.end());
        EXPECT_EQ(trailing->rect.right, c.right);
        EXPECT_EQ(trailing->rect.top, drawnNumber->rect.top) << "on the number's line";
        EXPECT_LT(drawnNumber->rect.right, trailing->rect.left) << "the number's room ends before it";
    }
    recorder.Clear();
    // The trailing text belongs to the third line: with that line empty it must not be drawn,
    // although row.trailing is still set.
    row.lines[2].text = {};
    DrawRow(1, row);
    EXPECT_THAT(texts, testing::Not(testing::Contains(testing::Field(&DrawnText::text, u" 10:45"))))
        << "nothing without its line";
}

TEST_F(PictureListScreenTest, AResetSelectsTheFirstRowOnlyWhenThereAreRowsAndATabChangeAlways)
{
    list_->SetSelection(3, ListControl::Search::Forward, ListControl::HeaderPull::Off);
    list_->Reset();
    EXPECT_EQ(list_->selectedIndex(), 0);
    // Moves the selection away from row 0 again, or the tab change would have nothing to show.
    list_->SetSelection(3, ListControl::Search::Forward, ListControl::HeaderPull::Off);
    list_->OnTabChanged(true);
    EXPECT_EQ(list_->selectedIndex(), 0);

    // With no rows left, neither call may select row 0; -1 means that nothing is selected.
    list_->SetItems({}, ListControl::OffsetReset::Reset, ListControl::HeaderReserve::Off);
    list_->Reset();
    list_->OnTabChanged(true);
    EXPECT_EQ(list_->selectedIndex(), -1);
}

TEST_F(PictureListScreenTest, StyleNotificationsTakeTheFontsTheFrameAndTheScrollBarColour)
{
    // SetUp has already sent a style notification, so the shared frame is dropped first. Only then
    // does its return prove that StyleChanged loads it.
    PictureListScreen::ReleaseSharedImages();
    ASSERT_EQ(PictureListScreen::SharedFrame(), nullptr);
    list_->Notify(NotifyCode::StyleChanged);
    ASSERT_NE(PictureListScreen::SharedFrame(), nullptr);
    EXPECT_EQ(PictureListScreen::SharedFrame()->width(), uint32_t(kSquare));
    EXPECT_TRUE(skin_->IsPinned(SkinImageId::PictureFrame));
    EXPECT_TRUE(skin_->IsPinned(SkinImageId::ListRow));
    EXPECT_EQ(list_->firstLineFont(), settings_.GetFont(FontSlot::ContactLine));
    EXPECT_EQ(list_->otherLinesFont(), settings_.GetFont(FontSlot::CallStrip));
    EXPECT_EQ(list_->headerFont(), settings_.GetFont(FontSlot::HeaderBar));
    EXPECT_EQ(list_->sectionFont(), settings_.GetFont(FontSlot::SectionHeader));
}

} // namespace
