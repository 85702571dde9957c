#include "support/DeviceTest.h"

#include "app/AppSettings.h"
#include "app/Resources.h"
#include "app/ScreenMetrics.h"
#include "image/Image.h"
#include "platform/device/DeviceSettings.h"
#include "platform/gdi/gdi.h"
#include "today/TodaySkin.h"
#include "today/TodayTileGrid.h"
#include "ui/BitmapImage.h"
#include "ui/TextDrawing.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr char16_t kDefaultSkinsFolder[] = u"\\skins";

struct DefaultScreen {
    int width;
    int height;
};
constexpr DefaultScreen kDefaultScreens[] = {{.width = 480, .height = 800}, {.width = 240, .height = 320}};

// The default skins the build made, loaded by the item for each screen size
// their artwork is drawn for.
class TodayDefaultSkinTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        const std::filesystem::path built = TOLVAR_DEVICE_FILES "/Program Files/Tolvar/skins";
        std::filesystem::create_directories(Host(kDefaultSkinsFolder));
        for (const auto& entry : std::filesystem::directory_iterator(built))
            std::filesystem::copy_file(entry.path(), Host(kDefaultSkinsFolder) / entry.path().filename());
    }

    void SetScreen(const DefaultScreen& screen)
    {
        device().settings().SetScreen({.width = screen.width, .height = screen.height});
        UpdateScreenMetrics();
    }
    static bool Load(TodaySkin& skin) { return skin.Load(kDefaultSkinsFolder, u"qlt", u""); }

    // How wide a text is in the tile font's default for the screen as set.
    static int WidthInTileFont(std::u16string_view text)
    {
        const LOGFONTW logical = AppSettings::Instance().GetDefaultFont(FontSlot::Notes);
        const HFONT font = CreateFontIndirectW(&logical);
        const HDC dc = CreateCompatibleDC(0);
        RECT measured{};
        MeasureText(dc, font, text, measured, 0);
        DeleteDC(dc);
        DeleteObject(font);
        return measured.right - measured.left;
    }
    static int LineHeightInTileFont()
    {
        const LOGFONTW logical = AppSettings::Instance().GetDefaultFont(FontSlot::Notes);
        const HFONT font = CreateFontIndirectW(&logical);
        const HDC dc = CreateCompatibleDC(0);
        RECT measured{};
        MeasureText(dc, font, u"Ag", measured, 0);
        DeleteDC(dc);
        DeleteObject(font);
        return measured.bottom - measured.top;
    }
};

const Image& PixelsOf(TodaySkin& skin, uint32_t number)
{
    static const Image none;
    const BitmapImage* image = skin.GetImage(number);
    if (image == nullptr || image->pixelCopy() == nullptr) {
        ADD_FAILURE() << "image " << number << " has no pixels with alpha";
        return none;
    }
    return *image->pixelCopy();
}

bool SamePixel(uint32_t one, uint32_t other)
{
    for (const int shift : {24, 16, 8, 0}) {
        if (std::abs(int((one >> shift) & 0xFF) - int((other >> shift) & 0xFF)) > 8)
            return false;
    }
    return true;
}

} // namespace

// A tile's lines are as wide as its inner rectangle less 8: the names and
// the halves of a number wrapped at its dash fit them whole, the same on
// either screen, while the tile stays low enough for the bar to keep five
// elements. The call kind at the inner rectangle's corner covers no more
// than the end of the second line; where the two lines leave room beneath
// them, it stays clear of them.
TEST_F(TodayDefaultSkinTest, ATilesLinesHoldTheNamesAndItsCallKindLeavesThemReadable)
{
    const std::u16string names[] = {u"Archer", u"Alice", u"Bianchi", u"Bruno", u"555-", u"0101"};
    constexpr size_t kElements = 5;
    for (const DefaultScreen& screen : kDefaultScreens) {
        SCOPED_TRACE(testing::Message() << screen.width << " x " << screen.height);
        SetScreen(screen);
        TodaySkin skin;
        ASSERT_TRUE(Load(skin));
        const TodayTileGrid grid(skin);
        ASSERT_GT(grid.tileSize(), 0);
        EXPECT_GE(size_t(screen.width / grid.tileSize()), kElements) << "the bar's elements";
        const int inner = grid.tileSize() - 2 * grid.margin();
        for (const std::u16string& name : names)
            EXPECT_LE(WidthInTileFont(name), inner - 8) << std::string(name.begin(), name.end());

        const int lines = 2 * LineHeightInTileFont();
        const int roomBeneath = inner - (inner - lines) / 2 - lines;
        for (uint32_t kind = 0; kind < 3; ++kind) {
            SCOPED_TRACE(kind);
            const BitmapImage* badge = skin.GetImage(SkinImageId::TodayCallKindFirst + kind);
            ASSERT_NE(badge, nullptr);
            EXPECT_LE(int(badge->width()) * 4, inner);
            EXPECT_LE(int(badge->height()) * 4, inner);
            if (roomBeneath >= inner / 6) {
                EXPECT_LE(int(badge->height()), roomBeneath) << "the lines leave room for it";
            }
        }
    }
}

// Every cell of the bar, normal and pressed or open, is the one outlined tile
// on the bare background, as the favourites cell is; the filler beside the
// cells shows what a cell shows beside its tile.
TEST_F(TodayDefaultSkinTest, EveryCellSharesTheFavouritesCellsOutlineAndTheFillerItsEdge)
{
    std::vector<uint32_t> normal;
    std::vector<uint32_t> open;
    for (const uint32_t first :
         {SkinImageId::TodayRecentCalls, SkinImageId::TodayDialPad, SkinImageId::TodayContacts,
          SkinImageId::TodayPhone, SkinImageId::TodayMessages}) {
        normal.push_back(first);
        open.push_back(first + 1);
    }
    normal.push_back(SkinImageId::TodayTogglesCell);
    open.push_back(SkinImageId::TodayTogglesCellOpen);
    for (uint32_t profile = 0; profile < 7; ++profile) {
        normal.push_back(SkinImageId::TodayProfileCellFirst + 2 * profile);
        open.push_back(SkinImageId::TodayProfileCellFirst + 2 * profile + 1);
    }
    for (const DefaultScreen& screen : kDefaultScreens) {
        SCOPED_TRACE(testing::Message() << screen.width << " x " << screen.height);
        SetScreen(screen);
        TodaySkin skin;
        ASSERT_TRUE(Load(skin));
        for (const auto& [cells, model] : {std::pair{normal, uint32_t(SkinImageId::TodayBar)},
                                           std::pair{open, uint32_t(SkinImageId::TodayFavouritesOpen)}}) {
            const Image& expected = PixelsOf(skin, model);
            const uint32_t width = expected.width();
            const uint32_t height = expected.height();
            // The frame: the margin around the tile and its outline, short of
            // the glyph in the middle (8 of 56 across, 10 of 64 down).
            const auto inFrame = [&](uint32_t x, uint32_t y) {
                return x * 7 < width || x * 7 >= width * 6 || y * 32 < height * 5 || y * 32 >= height * 27;
            };
            for (const uint32_t cell : cells) {
                SCOPED_TRACE(cell);
                const Image& image = PixelsOf(skin, cell);
                ASSERT_EQ(image.width(), width);
                ASSERT_EQ(image.height(), height);
                for (uint32_t y = 0; y < height; ++y) {
                    for (uint32_t x = 0; x < width; ++x) {
                        if (inFrame(x, y)) {
                            ASSERT_TRUE(SamePixel(image.Pixel(x, y), expected.Pixel(x, y)))
                                << "column " << x << ", row " << y;
                        }
                    }
                }
            }
        }
        const Image& cell = PixelsOf(skin, SkinImageId::TodayBar);
        const Image& filler = PixelsOf(skin, SkinImageId::TodayBarFiller);
        ASSERT_EQ(filler.height(), cell.height());
        for (uint32_t y = 0; y < filler.height(); ++y) {
            for (uint32_t x = 0; x < filler.width(); x += 7)
                ASSERT_TRUE(SamePixel(filler.Pixel(x, y), cell.Pixel(0, y)))
                    << "column " << x << ", row " << y;
        }
    }
}
