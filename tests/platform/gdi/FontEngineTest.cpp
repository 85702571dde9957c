#include "platform/gdi/FontEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <utility>

namespace {

using platform::Font;
using platform::FontEngine;

const std::filesystem::path kWineTahoma =
    std::filesystem::path(platform::FontMatcher::kWineFontFolder) / "tahoma.ttf";
const std::filesystem::path kWineTahomaBold =
    std::filesystem::path(platform::FontMatcher::kWineFontFolder) / "tahomabd.ttf";

LOGFONTW Logical(std::u16string_view face, LONG height, LONG weight = FW_NORMAL,
                 BYTE quality = DEFAULT_QUALITY)
{
    LOGFONTW font{};
    font.lfHeight = height;
    font.lfWeight = weight;
    font.lfQuality = quality;
    std::copy(face.begin(), face.end(), font.lfFaceName);
    return font;
}

class FontEngineTest : public ::testing::Test {
protected:
    std::shared_ptr<Font> Resolve(std::u16string_view face, LONG height, LONG weight = FW_NORMAL,
                                  BYTE quality = DEFAULT_QUALITY)
    {
        auto font = FontEngine::Instance().Resolve(Logical(face, height, weight, quality), 96);
        EXPECT_NE(font, nullptr) << "no font for the face";
        return font;
    }
};

} // namespace

TEST_F(FontEngineTest, TahomaIsTheWineFontWhenItIsInstalled)
{
    if (!std::filesystem::exists(kWineTahoma) || !std::filesystem::exists(kWineTahomaBold))
        GTEST_SKIP() << "the host has no Wine Tahoma";
    const struct {
        const char* name;
        std::u16string_view face;
        LONG weight;
        std::filesystem::path file;
    } cases[] = {
        {.name = "regular", .face = u"Tahoma", .weight = FW_NORMAL, .file = kWineTahoma},
        {.name = "face names ignore case", .face = u"TAHOMA", .weight = FW_NORMAL, .file = kWineTahoma},
        {.name = "no face is the system face", .face = u"", .weight = FW_NORMAL, .file = kWineTahoma},
        {.name = "bold", .face = u"Tahoma", .weight = FW_BOLD, .file = kWineTahomaBold},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto font = Resolve(c.face, -12, c.weight);
        ASSERT_NE(font, nullptr);
        EXPECT_TRUE(std::filesystem::equivalent(font->file().path, c.file)) << font->file().path;
    }
}

TEST_F(FontEngineTest, UnknownFaceTakesAFontThatDraws)
{
    const auto font = Resolve(u"No Such Face Anywhere", -14);
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(std::filesystem::exists(font->file().path));
    EXPECT_GT(font->Width(u"Hello"), 0);
    EXPECT_GT(font->GlyphFor(U'H')->coverage.size(), 0u);
}

TEST_F(FontEngineTest, HeightIsTheCellWhenPositiveAndTheCharacterWhenNegative)
{
    for (const std::u16string_view face : {u"Tahoma", u"DejaVu Sans"}) {
        for (const LONG height : {7, 12, 13, 16, 25, 40}) {
            SCOPED_TRACE(::testing::Message() << "height " << height);
            const auto cell = Resolve(face, height);
            const auto character = Resolve(face, -height);
            ASSERT_TRUE(cell && character);
            EXPECT_EQ(cell->metrics().height(), height);
            EXPECT_GE(character->metrics().height(), height);
            EXPECT_EQ(character->metrics().internalLeading, character->metrics().height() - height);
            EXPECT_GT(cell->metrics().ascent, cell->metrics().descent);
        }
    }
}

TEST_F(FontEngineTest, TextGrowsWithTheFontHeight)
{
    int lastWidth = 0;
    int lastHeight = 0;
    for (const LONG height : {-8, -11, -14, -18, -24, -32, -48}) {
        SCOPED_TRACE(::testing::Message() << "height " << height);
        const auto font = Resolve(u"Tahoma", height);
        ASSERT_NE(font, nullptr);
        const int width = font->Width(u"Call history");
        EXPECT_GT(width, lastWidth);
        EXPECT_GT(font->metrics().height(), lastHeight);
        lastWidth = width;
        lastHeight = font->metrics().height();
    }
}

TEST_F(FontEngineTest, BoldIsAtLeastAsWideAsRegularAndHasThickerStrokes)
{
    const auto ink = [](const Font& font) {
        int sum = 0;
        for (const char16_t c : std::u16string_view(u"Hlo"))
            for (const uint8_t value : font.GlyphFor(c)->coverage)
                sum += value;
        return sum;
    };
    for (const std::u16string_view face : {u"Tahoma", u"DejaVu Sans", u"No Such Face Anywhere"}) {
        for (const LONG height : {-10, -12, -20}) {
            SCOPED_TRACE(::testing::Message() << "height " << height);
            const auto regular = Resolve(face, height);
            const auto bold = Resolve(face, height, FW_BOLD);
            ASSERT_TRUE(regular && bold);
            EXPECT_GE(bold->Width(u"Missed calls: 12"), regular->Width(u"Missed calls: 12"));
            EXPECT_GE(bold->metrics().weight, FW_BOLD);
            EXPECT_EQ(bold->metrics().height(), regular->metrics().height());
            EXPECT_GT(ink(*bold), ink(*regular) * 5 / 4);
        }
    }
}

TEST_F(FontEngineTest, NonAntialiasedQualityDrawsInTwoLevels)
{
    const auto countLevels = [](const Font& font) {
        bool partial = false;
        for (const char16_t c : std::u16string_view(u"Wag&@")) {
            for (const uint8_t value : font.GlyphFor(c)->coverage)
                partial = partial || (value != 0 && value != 255);
        }
        return partial;
    };
    const auto grey = Resolve(u"Tahoma", -16, FW_NORMAL, ANTIALIASED_QUALITY);
    const auto mono = Resolve(u"Tahoma", -16, FW_NORMAL, NONANTIALIASED_QUALITY);
    ASSERT_TRUE(grey && mono);
    EXPECT_TRUE(countLevels(*grey)) << "grey glyphs have edges between the levels";
    EXPECT_FALSE(countLevels(*mono));
}

TEST_F(FontEngineTest, SameRequestGivesTheSameFontAndGlyphs)
{
    const auto first = Resolve(u"Tahoma", -13);
    const auto second = Resolve(u"tahoma", -13);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->GlyphFor(U'x'), second->GlyphFor(U'x')) << "rendered again";
    EXPECT_NE(first, Resolve(u"Tahoma", -14));
}

TEST_F(FontEngineTest, MissingCharactersComeFromAnotherFont)
{
    if (!std::filesystem::exists(kWineTahoma))
        GTEST_SKIP() << "the host has no Wine Tahoma";
    const auto font = Resolve(u"Tahoma", -16);
    ASSERT_NE(font, nullptr);
    ASSERT_FALSE(font->HasOwnGlyph(U'\u03B1')) << "Tahoma has no Greek";
    ASSERT_FALSE(font->HasOwnGlyph(U'\U0010FFFD'));
    const auto alpha = font->GlyphFor(U'\u03B1');
    const auto missing = font->GlyphFor(U'\U0010FFFD');
    EXPECT_GT(alpha->advance, 0);
    EXPECT_NE(alpha->coverage, missing->coverage) << "drawn as the missing glyph";
    EXPECT_EQ(font->Width(u"\U0010FFFD"), missing->advance) << "a surrogate pair is one character";
}

TEST_F(FontEngineTest, HeightZeroIsTheSystemFontsAtTheScreensDensity)
{
    const struct {
        const char* name;
        int dpi;
        int height;
    } cases[] = {
        {.name = "96 dpi", .dpi = 96, .height = -12},
        {.name = "192 dpi", .dpi = 192, .height = -24},
        {.name = "131 dpi", .dpi = 131, .height = -16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FontEngine::RequestFor(Logical(u"Tahoma", 0), c.dpi).height, c.height);
        EXPECT_EQ(FontEngine::SystemFont(c.dpi).lfHeight, c.height);
        EXPECT_EQ(FontEngine::RequestFor(Logical(u"Tahoma", -30), c.dpi).height, -30);
    }
}

namespace {

constexpr uint8_t kSolid = 128;

// The columns, from the pen, of the first and the last solid pixel.
std::pair<int, int> SolidColumns(const platform::Glyph& glyph)
{
    int first = glyph.width;
    int last = -1;
    for (int y = 0; y < glyph.height; ++y)
        for (int x = 0; x < glyph.width; ++x)
            if (glyph.coverage[size_t(y * glyph.width + x)] >= kSolid) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return {glyph.left + first, glyph.left + last};
}

// How many separate runs of solid pixels the glyph's row has.
int SolidRuns(const platform::Glyph& glyph, int y)
{
    int runs = 0;
    bool inside = false;
    for (int x = 0; x < glyph.width; ++x) {
        const bool solid = glyph.coverage[size_t(y * glyph.width + x)] >= kSolid;
        runs += solid && !inside;
        inside = solid;
    }
    return runs;
}

} // namespace

// The Wine bold Tahoma has the regular outlines and the bold advances; the
// small bold fonts of the lists are made from it.
TEST_F(FontEngineTest, ThickenedBoldLettersFillTheirAdvanceAndKeepTheirMarksApart)
{
    if (!std::filesystem::exists(kWineTahoma) || !std::filesystem::exists(kWineTahomaBold))
        GTEST_SKIP() << "the host has no Wine Tahoma";
    for (const LONG height : {13, 16, 20}) {
        SCOPED_TRACE(::testing::Message() << "height " << height);
        const auto font = Resolve(u"Tahoma", height, FW_BOLD, CLEARTYPE_QUALITY);
        ASSERT_NE(font, nullptr);
        for (const char32_t letter : {U'M', U'H', U'n'}) {
            SCOPED_TRACE(::testing::Message() << char(letter));
            const auto glyph = font->GlyphFor(letter);
            const auto [first, last] = SolidColumns(*glyph);
            EXPECT_LE(glyph->advance - 1 - last, first) << "more room right of the letter than left";
        }

        // One glyph, the diaeresis above the letter in two dots.
        const auto composed = font->GlyphFor(U'\u00FC');
        EXPECT_EQ(font->Width(u"\u00FC"), composed->advance);
        const auto plain = font->GlyphFor(U'u');
        ASSERT_GT(composed->top, plain->top);
        bool dotsApart = false;
        for (int y = 0; y < composed->top - plain->top; ++y)
            dotsApart = dotsApart || SolidRuns(*composed, y) == 2;
        EXPECT_TRUE(dotsApart) << "the dots run into one bar";
    }
}
