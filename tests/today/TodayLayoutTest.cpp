/*
 * Checks which elements the Today item builds for a given screen, skin and saved list, where their
 * cells lie, and which colours the bar and an open panel get. Each test puts its settings in place
 * first and starts the item afterwards, because the layout is made from them. Expected cells are
 * plain arithmetic on the screen and cell widths. Expected pixels come from the test skin's known
 * colours, with Tinted working out the panel's blend.
 */
#include "TodayItemFixture.h"

#include "companion/TodayItemMessages.h"
#include "platform/device/DeviceSettings.h"
#include "platform/gdi/gdi.h"
#include "platform/windows/window.h"
#include "today/TodaySelection.h"
#include "ui/PixelBlend.h"

#include <vector>

namespace {

class TodayLayoutTest : public TodayItemTest {};

uint16_t ColourRef565(COLORREF colour)
{
    // A COLORREF keeps red in its lowest byte and blue in its third, so the bytes are picked out
    // one by one and handed over as red, green, blue.
    return pixel::Pack565(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

// The tint of a 5-6-5 pixel as the panel area gets it: the colour weighed by
// its alpha out of 256.
uint16_t Tinted(uint16_t pixel, SkinColor colour)
{
    const uint32_t alpha = colour.alpha;
    const uint32_t rest = 256 - alpha;
    // Each sum is 256 times the blended channel. With 8-bit channels it is at most 255 * 256 =
    // 65280, so it stays within 16 bits.
    const uint32_t red = colour.red * alpha + rest * pixel::Red565(pixel);
    const uint32_t green = colour.green * alpha + rest * pixel::Green565(pixel);
    const uint32_t blue = colour.blue * alpha + rest * pixel::Blue565(pixel);
    // The top five or six bits of each 16-bit sum are cut out, without rounding. Red 255 at alpha
    // 128 over a pixel without red gives 32640, or 0x7F80; the mask leaves 0x7800, which is red 15
    // of 31.
    return uint16_t((red & 0xF800) | (((green >> 10) << 5) & 0x7E0) | (blue >> 11));
}

} // namespace

// The screen's width divided by the tile's height, rounded down, is the number of list entries
// used, and the margin is half of what the cells leave free. kCellWidth is 56 here, as eight cells
// and two margins of 16 fill 480. A tile height of 120 gives 480 / 120 = 4 entries, and 480 - 4 *
// 56 = 256 leaves a margin of 128.
TEST_F(TodayLayoutTest, TheElementListIsLimitedByTheTileHeightAndTheCellsAreCentredOnTheBar)
{
    struct Case {
        const char* name;
        int screenWidth = 480;
        int screenHeight = 800;
        std::vector<DWORD> list;
        uint32_t tileHeight = kTileHeight;
        uint32_t cellWidth = kCellWidth;
        bool noTile = false;
        // The limit comes before unknown ids are passed over: of 0, 7, 9, 6, 3 with room for four,
        // 3 is cut and then 0 and 9 make nothing, which leaves 7 and 6.
        std::vector<DWORD> kinds;
        // Not below 0: six cells of 100 need 600 of the 480 there are, and the first cell still
        // starts at 0 instead of -60.
        int margin;
        // Goes by the elements built, not by the list saved: the narrow screen saves 1 to 6 but
        // builds 1 to 4 and expects true, while the rows that do build 6 expect false.
        bool togglesCarryProfile = true;
        bool recentCallsListed = false;
    };
    const Case cases[] = {
        {.name = "eight fit across 480",
         .list = {1, 2, 3, 4, 5, 6, 7, 8},
         .kinds = {1, 2, 3, 4, 5, 6, 7, 8},
         .margin = 16,
         .togglesCarryProfile = false,
         .recentCallsListed = true},
        {.name = "the limit drops elements from the end",
         .list = {1, 2, 3, 4, 5, 6, 7, 8},
         .tileHeight = 120,
         .kinds = {1, 2, 3, 4},
         .margin = 128,
         .recentCallsListed = true},
        {.name = "a narrow screen",
         .screenWidth = 240,
         .screenHeight = 320,
         .list = {1, 2, 3, 4, 5, 6},
         .kinds = {1, 2, 3, 4},
         .margin = 8,
         .recentCallsListed = true},
        {.name = "ids outside 1 to 8 make nothing and still count",
         .list = {0, 7, 9, 6, 3},
         .tileHeight = 120,
         .kinds = {7, 6},
         .margin = 184,
         .togglesCarryProfile = false},
        {.name = "cells wider than the bar leave no margin",
         .list = {1, 2, 3, 4, 5, 6},
         .cellWidth = 100,
         .kinds = {1, 2, 3, 4, 5, 6},
         .margin = 0,
         .togglesCarryProfile = false,
         .recentCallsListed = true},
        {.name = "without a tile image nothing limits the list",
         .list = {1, 2, 3, 4, 5, 6, 7, 8, 2, 3},
         .noTile = true,
         .kinds = {1, 2, 3, 4, 5, 6, 7, 8, 2, 3},
         .margin = 0,
         .togglesCarryProfile = false,
         .recentCallsListed = true},
        {.name = "a tile taller than the screen is wide leaves the bar empty",
         .list = {1, 2},
         .tileHeight = 481,
         .kinds = {},
         .margin = 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Screen, host window, skin and list are changed together before StartItem, so that the
        // item is laid out for one consistent size.
        device().settings().SetScreen({row.screenWidth, row.screenHeight});
        MoveWindow(host_, 0, 0, row.screenWidth, row.screenHeight, TRUE);
        TestSkinOptions skin = SkinOptions();
        skin.width = uint32_t(row.screenWidth);
        skin.height = uint32_t(row.screenHeight);
        skin.sizes[SkinImageId::TodayTile].height = row.tileHeight;
        skin.sizes[SkinImageId::TodayBar].width = row.cellWidth;
        if (row.noTile)
            skin.missing.insert(SkinImageId::TodayTile);
        WriteSkin(skin);
        SaveSettings(row.list);
        // Emptied so that front() below belongs to this row and not to an earlier one.
        peers_.clear();
        ASSERT_NE(StartItem(), 0u);

        std::vector<DWORD> kinds;
        for (const auto& element : item().elements())
            kinds.push_back(element->GetKind());
        EXPECT_EQ(kinds, row.kinds);
        for (size_t place = 0; place < item().elements().size(); ++place) {
            const RECT& cell = item().elements()[place]->GetCell();
            const int left = row.margin + int(place) * int(row.cellWidth);
            EXPECT_EQ(cell.left, left) << place;
            EXPECT_EQ(cell.right, left + int(row.cellWidth)) << place;
            EXPECT_EQ(cell.top, 0);
            EXPECT_EQ(cell.bottom, kBarHeight);
        }
        EXPECT_EQ(item().barRect().right, row.screenWidth);
        EXPECT_EQ(item().barRect().bottom, kBarHeight);
        // The row with an empty bar may leave no peers, and front() must not be called on an empty
        // container.
        if (!peers_.empty()) {
            EXPECT_EQ(peers_.front().togglesCarryProfile, row.togglesCarryProfile);
            EXPECT_EQ(peers_.front().recentCallsListed, row.recentCallsListed);
        }
        // The next row writes another skin and starts the item again, so this row's window and
        // skin are given up first.
        DestroyWindow(window_);
        item().skin().Close();
    }
}

TEST_F(TodayLayoutTest, AListOfTheSameLengthIsKeptEvenWhenItsKindsDiffer)
{
    ASSERT_NE(StartItem(), 0u);
    const TodayElement* first = item().elements().front().get();
    // Three ids again, as many as the item started with, so that the lists differ in their kinds
    // alone.
    SaveSettings({4, 5, 6});
    SendMessageW(window_, kTodayReloadOptions, 0, 0);
    const RECT rect = ItemRect();
    // One pixel down, because a move to the same place would change nothing for the window to
    // react to.
    MoveWindow(window_, 0, rect.top + 1, rect.right - rect.left, kBarHeight, TRUE);
    EXPECT_EQ(item().elements().front().get(), first);
    // The kind is compared as well as the address, since a new element could be given the freed
    // address of the old one.
    EXPECT_EQ(item().elements().front()->GetKind(), 1u);
}

TEST_F(TodayLayoutTest, TheBarShowsTheWatermarkAndFillerAndAnOpenPanelTheTintAndItsEdges)
{
    // Place 1 in the list holds kind 2, so this script belongs to the cell tapped below.
    scripts_[2] = {.panelHeight = 100};
    ASSERT_NE(StartItem(), 0u);
    Tap(CellCentre(1));
    ASSERT_EQ(GetTodaySelection().state, TodayPanelState::OpenBelow);
    const RECT panel = item().panelRect();
    EXPECT_EQ(panel.top, kBarHeight);
    EXPECT_EQ(panel.bottom, kBarHeight + 100);

    const int width = 480;
    const int height = kBarHeight + 100;
    const uint16_t watermark = ColourRef565(kWatermark);
    const RECT& cell = item().elements()[1]->GetCell();
    struct Spot {
        const char* name;
        int x;
        int y;
        uint16_t expected;
    };
    // Three cells of 56 centred on 480 cover x from 156 to 324, so 5, 100 and 400 lie beside them.
    // The panel's first row and its last row are edges in different colours, and the tint is
    // looked at halfway between.
    const Spot spots[] = {
        {"the filler left of the cells", 5, 10, TestSkinPixel565(SkinImageId::TodayBarFiller)},
        {"the filler right of the cells", 400, 10, TestSkinPixel565(SkinImageId::TodayBarFiller)},
        {"an element's cell", item().elements()[0]->GetCell().left + 5, 10, watermark},
        {"the open cell's mark at its bottom", cell.left + 5, kBarHeight - 2,
         TestSkinPixel565(SkinImageId::TodayOpenBelow)},
        {"the open cell above its mark", cell.left + 5, kBarHeight - kMarkHeight - 1, watermark},
        {"the edge next to the bar", 100, kBarHeight, TestSkinColor(SkinColorId::TodayPanelEdge).To565()},
        {"the tinted panel", 100, kBarHeight + 50,
         Tinted(watermark, TestSkinColor(SkinColorId::TodayPanelTint))},
        {"the far edge in the host's colour", 100, height - 1, ColourRef565(kHostText)},
    };
    for (const Spot& spot : spots) {
        SCOPED_TRACE(spot.name);
        EXPECT_EQ(PaintedPixel(width, height, {spot.x, spot.y}, [&](HDC dc) { item().Paint(dc); }),
                  spot.expected);
    }
}
