// The font chooser on the font pages of the settings window, on a 240 x 320
// screen (96 dots per inch) of the test skin: below the 30-pixel title, a
// preview 40 pixels high with a 10-pixel inset, a style bar 30 high whose separators leave a 5-pixel margin,
// and a slider 30 high whose knob is 20 wide, so that its track runs from 10
// to 230.
#include "SettingsWindowTest.h"

#include "app/AppSettings.h"
#include "app/Resources.h"
#include "screens/settings/FontChooser.h"
#include "screens/settings/FontStyleToggle.h"
#include "support/TextRecorder.h"
#include "ui/InputQueue.h"
#include "ui/SkinElement.h"
#include "ui/TextDrawing.h"

#include <algorithm>
#include <cstring>

namespace settingswindow {
namespace {

constexpr int kTrackLeft = 10;
// Half a knob stays free at each end: 240 - 2 * 10 = 220.
constexpr int kTrackLength = 220;

// Builds a font whose other fields are all zero, so two of them can be compared byte by byte and
// the face name ends in a zero. The face must be shorter than lfFaceName, since the copy checks no
// bounds. A negative height is the height of the characters, a positive one that of the cell, as
// usual in a LOGFONTW.
LOGFONTW Font(LONG height, std::u16string_view face)
{
    LOGFONTW font{};
    font.lfHeight = height;
    font.lfWeight = FW_NORMAL;
    std::copy(face.begin(), face.end(), font.lfFaceName);
    return font;
}

POINT Centre(const SkinElement& element)
{
    const RECT rect = element.ScreenRect();
    return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// Opens the settings window on a skin whose image sizes fix the layout the tests count on. The
// preview and the style bar come out half as high as their images, 80 giving 40 and 60 giving 30,
// so changing a size here moves the edges and tap points below.
class FontChooserTest : public SettingsWindowTest {
protected:
    void SetUp() override
    {
        SettingsWindowTest::SetUp();
        UseSkin({.width = 240,
                 .height = 320,
                 .sizes = {{SkinImageId::ListRow, {8, kRow}},
                           {SkinImageId::ListRowSelected, {8, kRow}},
                           {SkinImageId::ListRowTapped, {8, kRow}},
                           {SkinImageId::GroupHeader, {8, kHeading}},
                           {SkinImageId::RadioMark, {2 * kMark, kMark}},
                           {SkinImageId::SubmenuArrow, {2 * kMark, kMark}},
                           {SkinImageId::FontPreviewFrame, {30, 80}},
                           {SkinImageId::StyleBar, {30, 60}},
                           {SkinImageId::StyleSeparator, {2, 20}},
                           {SkinImageId::SliderTrack, {40, 10}},
                           {SkinImageId::SliderKnob, {20, 30}}}});
    }

    // The first font of the tree, set to font, on its page.
    FontChooser& OpenFont(const LOGFONTW& font)
    {
        Open();
        OpenRow(RowOf(Id::Fonts));
        // The font is set while the list of fonts is on top, before its own page opens, so the
        // chooser starts out with it.
        FontItem().SetLogfont(font);
        OpenRow(RowOf(Id::Fonts + 1));
        FontChooser* chooser = Top().fontChooser();
        EXPECT_NE(chooser, nullptr);
        return *chooser;
    }
    // Looks the item up in the option tree on each call, so the checks read what the chooser has
    // written to the tree and not a copy. The cast relies on the first id after Fonts belonging to
    // a font option, and the window must be open.
    FontOptionItem& FontItem() const
    {
        return static_cast<FontOptionItem&>(*window_->root().FindById(Id::Fonts + 1));
    }

    // Takes the knob by its centre and lets it go where the finger stopped,
    // once it has glided there.
    void DragKnobTo(int trackX)
    {
        // trackX counts from the left end of the track and may lie outside 0 to 220 to drag past
        // an end. The knob's place is read anew on each call, so drags can follow one another. The
        // finger also strays 40 pixels below the knob's centre, outside the 30-pixel slider, and
        // the drag must go on regardless.
        ValueSlider& slider = Top().fontChooser()->slider();
        const RECT rect = slider.ScreenRect();
        const POINT knob{rect.left + slider.knobX(), (rect.top + rect.bottom) / 2};
        Down(knob);
        InputQueue::Instance().SetCurrentPoint(rect.left + kTrackLeft + trackX, knob.y + 40);
        // The knob glides after the finger, so letting go before it settles could leave it short
        // of the point.
        Settle();
        Release(POINT{rect.left + kTrackLeft + trackX, knob.y + 40});
    }
};

TEST_F(FontChooserTest, ThePreviewOpensThePageOfTheDeviceFacesAndThePickedFaceReachesTheFont)
{
    FontChooser& chooser = OpenFont(Font(-16, u"Arial"));
    ASSERT_EQ(chooser.faces(),
              (std::vector<std::u16string>{u"Tahoma", u"DejaVu Sans", u"DejaVu Sans Mono", u"DejaVu Serif"}));
    // A face the device lacks leaves the choice where it was.
    EXPECT_EQ(chooser.faceChoice().selectedIndex(), 0u);

    Tap(Centre(chooser.preview()));
    Settle();
    // Compared by address: the page on top must show the chooser's own choice, not a copy of it.
    ASSERT_EQ(&Top().item(), &chooser.faceChoice());
    // Row 0 is no face, so the four faces stand in rows 1 to 4 and face n is in row n + 1.
    ASSERT_EQ(List().itemCount(), 5);
    for (int row = 1; row < 5; ++row)
        EXPECT_EQ(List().RowItem(row)->name(), chooser.faces()[size_t(row - 1)]);

    // Row 4 is faces()[3], DejaVu Serif.
    TapRow(4, 10);
    TapRow(4, 10);
    Settle();
    ASSERT_EQ(Top().fontChooser(), &chooser);
    EXPECT_EQ(FontOptionItem::FaceName(FontItem().logfont()), u"DejaVu Serif");
    EXPECT_EQ(FontOptionItem::FaceName(chooser.preview().logfont()), u"DejaVu Serif");
    EXPECT_EQ(chooser.faceChoice().selectedIndex(), 3u);
    // Picking a face leaves the height alone, down to its sign.
    EXPECT_EQ(FontItem().logfont().lfHeight, -16);
}

TEST_F(FontChooserTest, DraggingTheKnobReportsSizesAlongTheTwoPartScaleAndStopsAtBothEnds)
{
    FontChooser& chooser = OpenFont(Font(-24, u"Tahoma"));
    const ValueSlider& slider = chooser.slider();
    // 24 pixels at 96 dots per inch are 24 * 72 / 96 = 18 points.
    EXPECT_EQ(slider.value(), 18);
    // The 13 sizes up to 18 points take the first half of the track.
    ASSERT_EQ(slider.positions().size(), 67u);
    // Position n belongs to the size of n + 6 points, so the 67 entries run from 6 to 72. The
    // first 13 share 110 pixels, over 8 each, and the 54 from 19 points up share the other 110,
    // about 2 each. The last one starts before the end of the track.
    EXPECT_EQ(slider.positions()[0], 0);
    EXPECT_LT(slider.positions()[12], kTrackLength / 2);
    EXPECT_EQ(slider.positions()[13], kTrackLength / 2);
    EXPECT_LT(slider.positions()[66], kTrackLength);

    // Heights are points * 96 / 72: 12 gives 16, 19 gives 25.33 and so 25, 46 gives 61.33 and so
    // 61. The slider writes them positive, though the font came in with a negative height. Past
    // the ends the size stays at 72 or 6.
    const struct {
        const char* name;
        int trackX;
        int points;
        LONG height;
    } cases[] = {
        {.name = "a quarter: 12 points", .trackX = 55, .points = 12, .height = 16},
        {.name = "the middle: 19 points", .trackX = 110, .points = 19, .height = 25},
        {.name = "three quarters: 46 points", .trackX = 166, .points = 46, .height = 61},
        {.name = "past the right end", .trackX = 400, .points = 72, .height = 96},
        {.name = "past the left end", .trackX = -300, .points = 6, .height = 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DragKnobTo(c.trackX);
        EXPECT_EQ(slider.value(), c.points);
        EXPECT_EQ(FontItem().logfont().lfHeight, c.height);
        EXPECT_GE(slider.knobX(), slider.trackLeft());
        EXPECT_LE(slider.knobX(), slider.trackRight());
        // The size written shows as the same size again.
        EXPECT_EQ(FontOptionItem::PointSize(chooser.preview().logfont()), c.points);
    }
}

TEST_F(FontChooserTest, EachStyleToggleSwitchesItsPartOfTheFontAtOnce)
{
    LOGFONTW start = Font(-16, u"Tahoma");
    // Semibold is neither of the weights the toggle writes, so its toggle starts out off like the
    // others.
    start.lfWeight = FW_SEMIBOLD;
    FontChooser& chooser = OpenFont(start);
    // Reads the field that the toggle of this index changes, as an int because the fields differ
    // in type. The cases must keep the order of the toggles in the bar and of the rows in
    // expected.
    const auto field = [this](int index) {
        const LOGFONTW& font = FontItem().logfont();
        switch (index) {
        case 0:
            return int(font.lfWeight);
        case 1:
            return int(font.lfItalic);
        case 2:
            return int(font.lfUnderline);
        default:
            return int(font.lfQuality);
        }
    };
    // A weight other than bold or normal turns bold, then normal.
    const int expected[][2] = {{FW_BOLD, FW_NORMAL}, {1, 0}, {1, 0}, {CLEARTYPE_QUALITY, DEFAULT_QUALITY}};
    for (int index = 0; index < FontStyleBar::kToggleCount; ++index) {
        SCOPED_TRACE(index);
        FontStyleToggle& toggle = chooser.styleBar().toggle(index);
        EXPECT_FALSE(toggle.on());
        Tap(Centre(toggle));
        // Checked right after the tap, with no settling and no leaving of the page: the toggle
        // writes to the font at once.
        EXPECT_EQ(field(index), expected[index][0]);
        EXPECT_TRUE(toggle.on());
        Tap(Centre(toggle));
        EXPECT_EQ(field(index), expected[index][1]);
        EXPECT_FALSE(toggle.on());
    }
    EXPECT_EQ(FontItem().logfont().lfHeight, -16);
}

TEST_F(FontChooserTest, TheStyleTogglesShareTheBarInsideItsMargin)
{
    FontChooser& chooser = OpenFont(Font(-16, u"Tahoma"));
    // The margins leave 240 - 2 * 5 = 230 pixels, 57.5 for each of four toggles. The edges at 62.5
    // and 177.5 are rounded up to 63 and 178, so the toggles are 58, 57, 58 and 57 wide and meet
    // without gaps.
    const LONG edges[] = {5, 63, 120, 178, 235};
    for (int index = 0; index < FontStyleBar::kToggleCount; ++index) {
        SCOPED_TRACE(index);
        const RECT rect = chooser.styleBar().toggle(index).rect();
        EXPECT_EQ(rect.left, edges[index]);
        EXPECT_EQ(rect.right, edges[index + 1]);
        EXPECT_EQ(rect.bottom - rect.top, 30);
    }
    // The three parts are stacked without gaps, counted from the top of the chooser: 0 to 40, 40
    // to 70 and 70 to 100.
    EXPECT_EQ(chooser.preview().rect().bottom, 40);
    EXPECT_EQ(chooser.styleBar().rect().top, 40);
    EXPECT_EQ(chooser.slider().rect().top, 70);
    EXPECT_EQ(chooser.slider().height(), 30);
}

TEST_F(FontChooserTest, AStyleLabelTooWideForItsToggleIsDrawnSmallerAndAShortOneAsItIs)
{
    // The labels take the font of the contact lines, which the user may have
    // made large.
    UseTexts(u"||810|B||\n||811|Italic||\n||812|Underline||\n||813|ClearType||\n");
    AppSettings::Instance().SetFont(FontSlot::ContactLine, Font(-20, u"Tahoma"));
    FontChooser& chooser = OpenFont(Font(-16, u"Tahoma"));
    const HFONT font = AppSettings::Instance().GetFont(FontSlot::ContactLine);
    // The recorder has to exist before Paint to catch the labels being drawn.
    const TextRecorder recorder;
    Paint();
    const struct {
        int toggle;
        bool shrinks;
    } cases[] = {{.toggle = FontStyleBar::Bold, .shrinks = false},
                 {.toggle = FontStyleBar::Underline, .shrinks = true}};
    for (const auto& c : cases) {
        const FontStyleToggle& toggle = chooser.styleBar().toggle(c.toggle);
        SCOPED_TRACE(testing::PrintToString(toggle.label()));
        // 1000 pixels is far more than a label needs, so the measured width is the text's own and
        // not that of a toggle.
        RECT natural{0, 0, 1000, 0};
        ASSERT_TRUE(MeasureText(SkinElement::MeasuringDC(), font, toggle.label(), natural,
                                TextFlag::Centre | TextFlag::VerticalCentre));
        // Makes sure of the premise: "Underline" really is too wide at this size and "B" really
        // fits. With another font or other labels the case would prove nothing.
        ASSERT_EQ(natural.right - natural.left > toggle.width(), c.shrinks);
        const auto drawn = std::find_if(recorder.texts().begin(), recorder.texts().end(),
                                        [&](const DrawnText& text) { return text.text == toggle.label(); });
        ASSERT_NE(drawn, recorder.texts().end());
        EXPECT_LT(drawn->extent.cx, toggle.width());
        // A narrower text might merely have been cut off. The smaller height shows that it was
        // drawn in a smaller font, while a label that fits keeps its natural width.
        if (c.shrinks)
            EXPECT_LT(drawn->extent.cy, natural.bottom - natural.top);
        else
            EXPECT_EQ(drawn->extent.cx, natural.right - natural.left);
    }
}

TEST_F(FontChooserTest, LookingAtAFontChangesNoneOfItsBytes)
{
    // 22.5 points: the slider shows 23, which written back would be 30.
    const LOGFONTW start = Font(-30, u"Tahoma");
    FontChooser& chooser = OpenFont(start);
    EXPECT_EQ(chooser.slider().value(), 23);
    // A touch on the knob that does not move it is no change either.
    const RECT slider = chooser.slider().ScreenRect();
    Tap(POINT{slider.left + chooser.slider().knobX(), (slider.top + slider.bottom) / 2});
    Top().GoBack();
    Settle();
    OpenRow(RowOf(Id::Fonts + 1));
    Top().GoBack();
    Settle();
    // The two steps back before this one each left the font's page, and this one leaves the list
    // of fonts, so that Ok is given on the window's first page.
    Top().GoBack();
    Settle();
    // Comparing bytes also catches a height whose sign alone has changed, -30 to 30. It works
    // because Font zeroes the whole structure, including what follows the face name.
    EXPECT_EQ(std::memcmp(&FontItem().logfont(), &start, sizeof start), 0);
    CallMovingClock([&] { Top().menuBar().TriggerCommand(OptionsMenuBar::Ok); });
    ASSERT_EQ(owner_->answers.size(), 1u);
    EXPECT_TRUE(owner_->answers[0].accepted);
}

TEST_F(FontChooserTest, ThePreviewWritesTheSizeAndFaceInTheFontItself)
{
    FontChooser& chooser = OpenFont(Font(-8, u"DejaVu Serif"));
    // 8 * 72 / 96 = 6 points.
    EXPECT_EQ(chooser.preview().Text(), u"6, DejaVu Serif");
    const uint16_t frame = TestSkinPixel565(SkinImageId::FontPreviewFrame);
    const auto inkHeight = [&] {
        Paint();
        // The preview starts below the 30-pixel title and is 40 high, so its 10-pixel inset leaves
        // 40 to 60 for the text.
        const std::optional<InkBox> ink = InkOver(frame, 40, 60);
        // No ink counts as 0, which the check of the small size then reports.
        return ink ? ink->bottom - ink->top : 0;
    };
    const int small = inkHeight();
    FontItem().SetLogfont(Font(-16, u"DejaVu Serif"));
    // The font was set on the option behind the chooser's back, so the chooser has to be told to
    // read it again.
    chooser.Refresh();
    EXPECT_EQ(chooser.preview().Text(), u"12, DejaVu Serif");
    const int large = inkHeight();
    EXPECT_GT(small, 0);
    // Twice the point size need only give one and a half times the ink, which leaves room for
    // rounding to whole pixels.
    EXPECT_GE(large, small * 3 / 2);
}

} // namespace
} // namespace settingswindow
