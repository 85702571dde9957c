#include "UiTest.h"

#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "ui/TextDrawing.h"

#include <gmock/gmock.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr SkinColor kNone{.red = 255, .green = 0, .blue = 255};
constexpr SkinColor kText{.red = 10, .green = 20, .blue = 30};
constexpr SkinColor kShadow{.red = 1, .green = 2, .blue = 3};
constexpr SkinColor kEdge{.red = 4, .green = 5, .blue = 6};
constexpr SkinColor kOutline{.red = 7, .green = 8, .blue = 9};

// One DrawTextW call as the recorder saw it: where, in which colour, on
// which background, with which font selected.
struct Drawing {
    RECT rect;
    COLORREF colour;
    int backgroundMode;
    COLORREF background;
    UINT format;
    std::u16string text;
    HGDIOBJ font;

    friend bool operator==(const Drawing& a, const Drawing& b)
    {
        return a.rect.left == b.rect.left && a.rect.top == b.rect.top && a.rect.right == b.rect.right &&
               a.rect.bottom == b.rect.bottom && a.colour == b.colour &&
               a.backgroundMode == b.backgroundMode &&
               (a.backgroundMode != OPAQUE || a.background == b.background) && a.format == b.format &&
               a.text == b.text && a.font == b.font;
    }
    friend void PrintTo(const Drawing& d, std::ostream* out)
    {
        *out << "{" << d.rect.left << "," << d.rect.top << "," << d.rect.right << "," << d.rect.bottom
             << " colour 0x" << std::hex << d.colour << " mode " << std::dec << d.backgroundMode
             << " format 0x" << std::hex << d.format << std::dec << "}";
    }
};

std::vector<Drawing>& Recorded()
{
    static std::vector<Drawing> drawings;
    return drawings;
}

int Record(HDC dc, LPCWSTR text, int count, RECT* rect, UINT format)
{
    HGDIOBJ font = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SelectObject(dc, font);
    Recorded().push_back({.rect = *rect,
                          .colour = GetTextColor(dc),
                          .backgroundMode = GetBkMode(dc),
                          .background = GetBkColor(dc),
                          .format = format,
                          .text = std::u16string(text, size_t(count)),
                          .font = font});
    return 1;
}

COLORREF Ref(SkinColor colour)
{
    return RGB(colour.red, colour.green, colour.blue);
}

class TextDrawingTest : public DirectDrawUiTest {
protected:
    void SetUp() override
    {
        DirectDrawUiTest::SetUp();
        Recorded().clear();
        SetTextDrawer(Record);
        LOGFONTW record{};
        record.lfHeight = -16;
        std::memcpy(record.lfFaceName, u"Tahoma", sizeof u"Tahoma");
        font_ = CreateFontIndirectW(&record);
        dc_ = CreateCompatibleDC(0);
        bitmap_ = CreateCompatibleBitmap(dc_, 100, 40);
        previousBitmap_ = SelectObject(dc_, bitmap_);
    }
    void TearDown() override
    {
        SelectObject(dc_, previousBitmap_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
        DeleteObject(font_);
        DirectDrawUiTest::TearDown();
    }

    Drawing At(int dx, int dy, SkinColor colour, int mode = TRANSPARENT, UINT format = DT_NOPREFIX) const
    {
        return {.rect = {10 + dx, 5 + dy, 90 + dx, 30 + dy},
                .colour = Ref(colour),
                .backgroundMode = mode,
                .background = Ref(TextBackgroundColour()),
                .format = format,
                .text = u"Name",
                .font = font_};
    }

    static constexpr RECT kRect{10, 5, 90, 30};
    HFONT font_ = 0;
    HDC dc_ = 0;
    HBITMAP bitmap_ = 0;
    HGDIOBJ previousBitmap_ = 0;
};

TEST_F(TextDrawingTest, TheProgramsFlagsMapToDrawTextFlags)
{
    const struct {
        const char* name;
        uint32_t flags;
        UINT format;
    } cases[] = {
        {.name = "none", .flags = 0, .format = DT_NOPREFIX},
        {.name = "right", .flags = TextFlag::Right, .format = DT_NOPREFIX | DT_RIGHT},
        {.name = "centred", .flags = TextFlag::Centre, .format = DT_NOPREFIX | DT_CENTER},
        {.name = "right wins over centred",
         .flags = TextFlag::Right | TextFlag::Centre,
         .format = DT_NOPREFIX | DT_RIGHT},
        {.name = "bottom", .flags = TextFlag::Bottom, .format = DT_NOPREFIX | DT_BOTTOM},
        {.name = "vertically centred", .flags = TextFlag::VerticalCentre, .format = DT_NOPREFIX | DT_VCENTER},
        {.name = "bottom wins over vertically centred",
         .flags = TextFlag::Bottom | TextFlag::VerticalCentre,
         .format = DT_NOPREFIX | DT_BOTTOM},
        {.name = "ellipsis", .flags = TextFlag::Ellipsis, .format = DT_NOPREFIX | DT_WORD_ELLIPSIS},
        {.name = "word wrap", .flags = TextFlag::WordWrap, .format = DT_NOPREFIX | DT_WORDBREAK},
        {.name = "effects have no DrawTextW flag",
         .flags = TextFlag::Shadow | TextFlag::LightEdge | TextFlag::Opaque | TextFlag::Outline,
         .format = DT_NOPREFIX},
        {.name = "a picture-list search match, 304", .flags = 304, .format = DT_NOPREFIX | DT_WORD_ELLIPSIS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MapTextFlags(c.flags), c.format);
    }
}

TEST_F(TextDrawingTest, EachEffectIsDrawnWhereItsColourIsNotMagenta)
{
    const struct {
        const char* name;
        uint32_t flags;
        ColorSet colours;
        std::vector<Drawing> drawings;
    } cases[] = {
        {.name = "no effect colours: the text once",
         .flags = 0,
         .colours = {kText, kNone, kNone, kNone},
         .drawings = {At(0, 0, kText)}},
        {.name = "shadow below, then the text",
         .flags = 0,
         .colours = {kText, kShadow, kNone, kNone},
         .drawings = {At(0, 1, kShadow), At(0, 0, kText)}},
        {.name = "shadow, light edge above, then the text",
         .flags = 0,
         .colours = {kText, kShadow, kEdge, kNone},
         .drawings = {At(0, 1, kShadow), At(0, -1, kEdge), At(0, 0, kText)}},
        {.name = "an outline takes the place of shadow and edge",
         .flags = 0,
         .colours = {kText, kShadow, kEdge, kOutline},
         .drawings = {At(0, 1, kOutline), At(0, -1, kOutline), At(-1, 0, kOutline), At(1, 0, kOutline),
                      At(1, -1, kOutline), At(1, 1, kOutline), At(-1, 1, kOutline), At(-1, -1, kOutline),
                      At(0, 0, kText)}},
        {.name = "the flags are mapped for every drawing",
         .flags = TextFlag::Right | TextFlag::VerticalCentre,
         .colours = {kText, kShadow, kNone, kNone},
         .drawings = {At(0, 1, kShadow, TRANSPARENT, DT_NOPREFIX | DT_RIGHT | DT_VCENTER),
                      At(0, 0, kText, TRANSPARENT, DT_NOPREFIX | DT_RIGHT | DT_VCENTER)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Recorded().clear();
        DrawTextInColorSet(dc_, font_, c.flags, u"Name", kRect, c.colours);
        EXPECT_EQ(Recorded(), c.drawings);
    }
}

TEST_F(TextDrawingTest, OnlyTheFlaggedEffectsAreDrawn)
{
    const struct {
        const char* name;
        uint32_t flags;
        std::vector<Drawing> drawings;
    } cases[] = {
        {.name = "no effect flags", .flags = 0, .drawings = {At(0, 0, kText)}},
        {.name = "the shadow flag",
         .flags = TextFlag::Shadow,
         .drawings = {At(0, 1, kShadow), At(0, 0, kText)}},
        {.name = "the edge flag",
         .flags = TextFlag::LightEdge,
         .drawings = {At(0, -1, kEdge), At(0, 0, kText)}},
        {.name = "the outline flag hides the shadow flag",
         .flags = TextFlag::Outline | TextFlag::Shadow,
         .drawings = {At(0, 1, kOutline), At(0, -1, kOutline), At(-1, 0, kOutline), At(1, 0, kOutline),
                      At(1, -1, kOutline), At(1, 1, kOutline), At(-1, 1, kOutline), At(-1, -1, kOutline),
                      At(0, 0, kText)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Recorded().clear();
        DrawSkinText(dc_, font_, c.flags, u"Name", kRect, kText, kShadow, kEdge, kOutline);
        EXPECT_EQ(Recorded(), c.drawings);
    }
}

TEST_F(TextDrawingTest, AnOpaqueBackgroundIsFilledOnceInTheTextBackgroundColour)
{
    SetTextBackgroundColour({.red = 200, .green = 100, .blue = 50});
    DrawTextInColorSet(dc_, font_, TextFlag::Opaque, u"Name", kRect, {kText, kShadow, kNone, kNone});
    EXPECT_EQ(Recorded(), (std::vector<Drawing>{At(0, 1, kShadow, OPAQUE), At(0, 0, kText)}));
    EXPECT_EQ(Recorded()[0].background, RGB(200, 100, 50));

    Recorded().clear();
    DrawTextInColorSet(dc_, font_, TextFlag::Opaque, u"Name", kRect, {kText, kNone, kNone, kNone});
    EXPECT_EQ(Recorded(), (std::vector<Drawing>{At(0, 0, kText, OPAQUE)}));
}

TEST_F(TextDrawingTest, TheContextKeepsItsFont)
{
    const HGDIOBJ before = SelectObject(dc_, GetStockObject(SYSTEM_FONT));
    SelectObject(dc_, before);
    DrawTextInColorSet(dc_, font_, 0, u"Name", kRect, {kText, kNone, kNone, kNone});
    RECT rect{0, 0, 100, 40};
    EXPECT_TRUE(MeasureText(dc_, font_, u"Name", rect, TextFlag::Ellipsis));
    EXPECT_EQ(SelectObject(dc_, before), before);
}

TEST_F(TextDrawingTest, MeasuringGivesTheTextsExtent)
{
    SetTextDrawer(nullptr);
    RECT narrow{0, 0, 1000, 100};
    RECT wide{0, 0, 1000, 100};
    ASSERT_TRUE(MeasureText(dc_, font_, u"Il", narrow, 0));
    ASSERT_TRUE(MeasureText(dc_, font_, u"Il Il Il Il", wide, 0));
    EXPECT_GT(narrow.right, 0);
    EXPECT_GT(wide.right, 3 * narrow.right);
    EXPECT_EQ(wide.bottom, narrow.bottom);
    EXPECT_GT(narrow.bottom, 10);

    RECT wrapped{0, 0, narrow.right + 2, 100};
    ASSERT_TRUE(MeasureText(dc_, font_, u"Il Il Il Il", wrapped, TextFlag::WordWrap));
    EXPECT_EQ(wrapped.bottom, 4 * narrow.bottom);
}

TEST_F(TextDrawingTest, TheSurfaceFormsDrawThroughItsContextAndNothingWithoutOne)
{
    const auto surface = MakeSurface(100, 40);
    surface->DrawTextInColorSet(font_, 0, u"Name", kRect, {kText, kShadow, kEdge, kNone});
    EXPECT_EQ(Recorded().size(), 3u);

    Recorded().clear();
    surface->DrawTextKeyed(font_, 0, u"Name", kRect, kText, kShadow);
    EXPECT_EQ(Recorded(), (std::vector<Drawing>{At(0, 1, kShadow), At(0, 0, kText)}))
        << "no edge, no outline";

    Recorded().clear();
    Surface none;
    none.DrawTextInColorSet(font_, 0, u"Name", kRect, {kText, kShadow, kEdge, kNone});
    none.DrawTextKeyed(font_, 0, u"Name", kRect, kText, kShadow);
    RECT rect{0xBEEF, 0xBEEF, 0xBEEF, 0xBEEF};
    EXPECT_FALSE(none.MeasureText(font_, u"Name", rect, 0));
    EXPECT_EQ(rect.left, 0xBEEF);
    EXPECT_TRUE(Recorded().empty());

    SetTextDrawer(nullptr);
    RECT measured{0, 0, 100, 40};
    EXPECT_TRUE(surface->MeasureText(font_, u"Name", measured, 0));
    EXPECT_GT(measured.right, 0);
}

} // namespace
