/*
 * Checks how a grid of square tiles is sized, placed, pressed and painted, using the skin of the
 * item that the fixture starts. A grid goes through a fixed sequence: the panel width gives the
 * columns, measuring gives the rows and the side to open on, and the layout sets the rectangles
 * that the press and paint tests rely on. Geometry is read straight from the laid out tiles.
 * Painting goes to a memory bitmap while a recorder stands in for the text drawer, so texts,
 * rectangles and format flags can be compared without reading pixels.
 */
#include "TodayItemFixture.h"

#include "app/AppSettings.h"
#include "app/Resources.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "today/TodayTileGrid.h"
#include "ui/TextDrawing.h"

#include <string>
#include <vector>

namespace {

// The test skin's tile is 56 high on a 480 x 800 skin: a margin of 4.
constexpr int kMargin = 4;

// One call of the text drawer. Text and rectangle are copied, because the pointers handed to the
// drawer need not outlive the call.
struct DrawnText {
    std::u16string text;
    RECT rect;
    UINT format;
};
// Global because the drawer is a plain function without a context argument. It must be cleared
// before a painting whose calls are to be counted.
std::vector<DrawnText> g_drawn;

// Draws nothing and leaves the rectangle unchanged. The length comes from count alone, so the text
// needs no terminator, but a count of -1 would become a huge size. The tests compare the number of
// records, so a measuring call sent through this function would count as a line.
int RecordText(HDC, LPCWSTR text, int count, RECT* rect, UINT format)
{
    g_drawn.push_back({std::u16string(text, size_t(count)), *rect, format});
    return 1;
}

class TodayTileGridTest : public TodayItemTest {
protected:
    void SetUp() override
    {
        TodayItemTest::SetUp();
        // A fatal failure here keeps the test body from running without a started item.
        ASSERT_NE(StartItem(), 0u);
        g_drawn.clear();
    }
    void TearDown() override
    {
        // The drawer is set outside the test object and would carry over into the next test, so it
        // is reset before the fixture is taken down.
        SetTextDrawer(nullptr);
        TodayItemTest::TearDown();
    }

    // A grid of numbered tiles laid out in a panel below the bar.
    TodayTileGrid Grid(size_t tiles, int width = 480, DWORD lines = 4)
    {
        TodayTileGrid grid(item().skin());
        // Place 0 gets the number "a", place 1 "b" and so on, so a returned number tells which
        // tile gave it.
        for (size_t place = 0; place < tiles; ++place)
            grid.tiles().push_back({.number = std::u16string(1, char16_t(u'a' + place))});
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. With no space above and 1000 below, the measured height has to be
        // positive.
        EXPECT_TRUE(grid.SetPanelWidth(width));
        EXPECT_GT(grid.Measure(lines, 0, 1000), 0);
        grid.Layout(Panel(width));
        return grid;
    }
    // Far higher than the grids need, so a point below the shown rows can still lie inside the
    // panel.
    static RECT Panel(int width) { return {0, kBarHeight, width, kBarHeight + 1000}; }

    // The texts the tile's painting draws, with a real font.
    std::vector<DrawnText> TextsOf(TodayTile tile)
    {
        TodayTileGrid grid(item().skin());
        grid.tiles().push_back(std::move(tile));
        grid.SetPanelWidth(480);
        grid.Measure(1, 0, 1000);
        grid.Layout(Panel(480));
        // Kept because the grid ends with this call, while the tests compare the recorded
        // rectangles with the tile's inner area.
        inner_ = grid.tiles()[0].inner;
        const HDC dc = CreateCompatibleDC(0);
        const HBITMAP bitmap = CreateCompatibleBitmap(dc, 480, 200);
        const HGDIOBJ previous = SelectObject(dc, bitmap);
        SetTextDrawer(RecordText);
        g_drawn.clear();
        grid.Paint(dc, item().skin(), Font(), *item().skin().GetColor(SkinColorId::TodayTileText));
        SetTextDrawer(nullptr);
        // GDI does not delete a bitmap that is selected into a DC, so the previous one goes back
        // first.
        SelectObject(dc, previous);
        DeleteObject(bitmap);
        DeleteDC(dc);
        return g_drawn;
    }
    static HFONT Font() { return AppSettings::Instance().GetFont(FontSlot::Notes); }
    static int WidthOf(std::u16string_view text)
    {
        const HDC dc = CreateCompatibleDC(0);
        RECT rect{};
        MeasureText(dc, Font(), text, rect, 0);
        DeleteDC(dc);
        return rect.right - rect.left;
    }

    RECT inner_{};
};

} // namespace

TEST_F(TodayTileGridTest, RowsFollowTheLinesSettingAndTheSpaceAndThePanelOpensBelowWhenItFitsBothWays)
{
    // The defaults describe a panel with ample room below and none above, so a case names only
    // what it changes. The expected pair is the height, negative when the panel opens above, and
    // the number of rows; an empty pair means no panel.
    struct Case {
        const char* name;
        size_t tiles;
        int columns = 3;
        int tileSize = 56;
        DWORD lines = 2;
        int above = 0;
        int below = 1000;
        TileGridSize expected;
    };
    // A height is the rows times the tile size plus 2: two rows of 56 give 114, three give 170 and
    // one gives 58. That is why 57 on both sides is one pixel short of a single row, and why 114
    // above wins over 58 below when two rows are wanted.
    const Case cases[] = {
        {.name = "7 calls in 3 columns need 3 rows; 2 lines show 2", .tiles = 7, .expected = {114, 2}},
        {.name = "fewer tiles than the lines need fewer rows",
         .tiles = 9,
         .columns = 4,
         .lines = 4,
         .expected = {170, 3}},
        {.name = "fits above and below: below", .tiles = 7, .above = 1000, .expected = {114, 2}},
        {.name = "fits only above", .tiles = 7, .above = 1000, .below = 100, .expected = {-114, 2}},
        {.name = "the space takes one row", .tiles = 7, .above = 20, .below = 60, .expected = {58, 1}},
        {.name = "rows go only until one side takes them",
         .tiles = 7,
         .above = 114,
         .below = 58,
         .expected = {-114, 2}},
        {.name = "one row fits nowhere", .tiles = 7, .above = 57, .below = 57, .expected = {}},
        {.name = "a lines setting of 0", .tiles = 7, .lines = 0, .expected = {}},
        {.name = "no tiles", .tiles = 0, .expected = {}},
        {.name = "no column", .tiles = 7, .columns = 0, .expected = {}},
        {.name = "a tile without size", .tiles = 7, .tileSize = 0, .expected = {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TodayTileGrid::Measure(c.tiles, c.columns, c.tileSize, c.lines, c.above, c.below),
                  c.expected);
    }
}

TEST_F(TodayTileGridTest, APanelNarrowerThanATileOrASkinWithoutTheTileHasNoColumn)
{
    TodayTileGrid grid(item().skin());
    grid.tiles().resize(3);
    // One pixel less than a tile leaves no column, and measuring then gives 0 despite the ample
    // space. At exactly one tile's width the three tiles stack in one column, within the limit of
    // four lines.
    EXPECT_FALSE(grid.SetPanelWidth(kTileHeight - 1));
    EXPECT_EQ(grid.Measure(4, 1000, 1000), 0);
    EXPECT_TRUE(grid.SetPanelWidth(kTileHeight));
    EXPECT_EQ(grid.Measure(4, 1000, 1000), 3 * kTileHeight + 2);

    TestSkinOptions options = SkinOptions();
    options.missing.insert(SkinImageId::TodayTile);
    // The skin is closed before its files are written anew, then loaded again without the tile
    // image. The second grid is built only after that.
    item().skin().Close();
    WriteSkin(options);
    ASSERT_TRUE(item().skin().Load(u"\\Program Files\\Tolvar\\skins", u"qlt", u"Test"));
    TodayTileGrid withoutTile(item().skin());
    withoutTile.tiles().resize(3);
    EXPECT_FALSE(withoutTile.SetPanelWidth(480));
    EXPECT_EQ(withoutTile.Measure(4, 1000, 1000), 0);
}

TEST_F(TodayTileGridTest, TilesSpreadTheLeftoverWidthWithHalfAGapAtEachSide)
{
    struct Case {
        const char* name;
        int width;
        size_t tiles;
        // Needs one entry for each tile, since the loop indexes it by place; places past the last
        // column start again at the first left.
        std::vector<LONG> lefts;
    };
    const Case cases[] = {
        // 8 columns, 32 pixels left over: gaps of 4, 2 at the sides.
        {.name = "480", .width = 480, .tiles = 10, .lefts = {2, 62, 122, 182, 242, 302, 362, 422, 2, 62}},
        // 8 columns, gaps of 6.5, the offset 3.25 truncated to 3, each left
        // truncated: 65.5 and 190.5 go down.
        {.name = "500", .width = 500, .tiles = 8, .lefts = {3, 65, 128, 190, 253, 315, 378, 440}},
        {.name = "exactly one tile", .width = 56, .tiles = 2, .lefts = {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TodayTileGrid grid = Grid(c.tiles, c.width);
        for (size_t place = 0; place < c.tiles; ++place) {
            SCOPED_TRACE(place);
            const TodayTile& tile = grid.tiles()[place];
            const LONG row = LONG(place / size_t(grid.columns()));
            EXPECT_EQ(tile.rect.left, c.lefts[place]);
            // The extra pixel is the upper of the 2 that the measured height adds to the rows.
            // Rows follow each other without a gap, unlike columns.
            EXPECT_EQ(tile.rect.top, kBarHeight + 1 + row * kTileHeight);
            EXPECT_EQ(tile.rect.right - tile.rect.left, kTileHeight);
            EXPECT_EQ(tile.rect.bottom - tile.rect.top, kTileHeight);
            EXPECT_EQ(tile.inner.left, tile.rect.left + kMargin);
            EXPECT_EQ(tile.inner.top, tile.rect.top + kMargin);
            EXPECT_EQ(tile.inner.right, tile.rect.right - kMargin);
            EXPECT_EQ(tile.inner.bottom, tile.rect.bottom - kMargin);
        }
    }
}

TEST_F(TodayTileGridTest, OnlyAReleaseOnThePressedTileInsideThePanelGivesItsNumber)
{
    // At 480 wide a row holds 8 tiles, so with one line places 8 and 9 are not shown. The number
    // of place 1 is cleared after the layout, which leaves its rectangle in place.
    TodayTileGrid grid = Grid(10, 480, 1);
    grid.tiles()[1].number.clear();
    const RECT panel = Panel(480);
    const auto centre = [&](size_t place) {
        const RECT& rect = grid.tiles()[place].rect;
        return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    };
    struct Case {
        const char* name;
        POINT press;
        POINT release;
        std::u16string dialled;
    };
    // Tile 0 spans 2 to 58 and tile 1 starts at 62, so x = 60 lies in the gap. Cases without a
    // dialled text expect an empty result.
    const Case cases[] = {
        {.name = "on the same tile", .press = centre(0), .release = centre(0), .dialled = u"a"},
        {.name = "on another tile", .press = centre(0), .release = centre(2)},
        {.name = "in the gap between tiles", .press = centre(0), .release = {60, centre(0).y}},
        {.name = "outside the panel", .press = centre(0), .release = {centre(0).x, kBarHeight - 1}},
        {.name = "a tile without a number", .press = centre(1), .release = centre(1)},
        {.name = "a press in a gap presses nothing",
         .press = {60, centre(0).y},
         .release = {60, centre(0).y}},
        {.name = "a tile the single row does not show", .press = centre(8), .release = centre(8)},
    };
    // The cases share one grid, so a release must drop the pressed tile even when it gives no
    // number; otherwise a case would start with the last one's press.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid.Press(c.press, panel);
        EXPECT_EQ(grid.Release(c.release, panel), c.dialled);
        EXPECT_EQ(grid.pressed(), -1);
    }
    grid.Press(centre(3), panel);
    grid.Press(POINT{60, centre(0).y}, panel);
    EXPECT_EQ(grid.pressed(), 3) << "a press that finds no tile leaves the pressed one";
    grid.Press(POINT{centre(0).x, kBarHeight - 1}, panel);
    EXPECT_EQ(grid.pressed(), 3) << "a press outside the panel too";
}

TEST_F(TodayTileGridTest, TwoLinesAreCentredWhenTheyFitAndCutOffWhenTheyDoNot)
{
    const std::u16string shortText = u"Ann";
    const std::u16string longText = u"Featherstonehaugh-Wolfeschlegel";
    const std::vector<DrawnText> drawn = TextsOf({.upper = longText, .lower = shortText, .twoLines = true});
    ASSERT_EQ(drawn.size(), 2u);
    // The text keeps 4 pixels from each side of the inner area: a 56 pixel tile has 48 inside its
    // margins, which leaves 40 for text. The two assertions below make sure that the sample texts
    // really fall on either side of that limit with the font in use.
    const int textWidth = inner_.right - inner_.left - 8;
    ASSERT_GT(WidthOf(longText), textWidth);
    ASSERT_LE(WidthOf(shortText), textWidth);
    EXPECT_EQ(drawn[0].text, longText);
    // A line that is too wide loses the centring and gets the ellipsis instead, so its beginning
    // stays visible.
    EXPECT_EQ(drawn[0].format, UINT(DT_NOPREFIX | DT_WORD_ELLIPSIS));
    EXPECT_EQ(drawn[1].text, shortText);
    EXPECT_EQ(drawn[1].format, UINT(DT_NOPREFIX | DT_CENTER));
    for (const DrawnText& line : drawn) {
        EXPECT_EQ(line.rect.left, inner_.left + 4);
        EXPECT_EQ(line.rect.right, inner_.right - 4);
    }
    const LONG height = drawn[0].rect.bottom - drawn[0].rect.top;
    EXPECT_GT(height, 0);
    EXPECT_EQ(drawn[1].rect.top, drawn[0].rect.bottom) << "the first above the second";
    EXPECT_EQ(drawn[1].rect.bottom - drawn[1].rect.top, height);
    // With a line height of 15, for example, the pair takes 30 of the 48 pixels and starts 9 below
    // the inner top.
    EXPECT_EQ(drawn[0].rect.top - inner_.top, (inner_.bottom - inner_.top - 2 * height) / 2)
        << "the pair centred";
}

TEST_F(TodayTileGridTest, ASingleLineIsWrappedAndCentredBothWays)
{
    const std::vector<DrawnText> drawn = TextsOf({.upper = u"+1 555 0150"});
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].text, u"+1 555 0150");
    EXPECT_EQ(drawn[0].format, UINT(DT_NOPREFIX | DT_CENTER | DT_WORDBREAK));
    EXPECT_EQ(drawn[0].rect.left, inner_.left + 4);
    EXPECT_EQ(drawn[0].rect.right, inner_.right - 4);
    EXPECT_GT(drawn[0].rect.bottom - drawn[0].rect.top, 0);
    // An odd remainder cannot be halved: a text 15 high in 48 leaves 33, so 16 on one side and 17
    // on the other must pass.
    EXPECT_LE(std::abs((drawn[0].rect.top - inner_.top) - (inner_.bottom - drawn[0].rect.bottom)), 1);

    // The image is never loaded; having a picture object is enough to suppress the text.
    EXPECT_TRUE(TextsOf({.picture = std::make_unique<BitmapImage>(), .upper = u"Ann"}).empty())
        << "a picture takes the texts' place";
}
