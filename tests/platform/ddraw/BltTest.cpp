#include "DirectDrawTest.h"

#include "platform/windows/window.h"

#include <cstring>
#include <optional>

namespace {

class BltTest : public DirectDrawTest {
protected:
    // A pixel that differs at every position.
    static uint16_t Pattern(int x, int y) { return uint16_t(0x0800 + y * 64 + x); }

    static void PaintPattern(IDirectDrawSurface* surface)
    {
        EachPixel(surface, [](int x, int y, uint16_t& pixel) { pixel = Pattern(x, y); });
    }

    static void SetClipList(IDirectDrawClipper* clipper, const std::vector<RECT>& rects)
    {
        std::vector<uint8_t> data(kRgnDataHeaderSize + rects.size() * sizeof(RECT));
        const RGNDATAHEADER header{.dwSize = kRgnDataHeaderSize,
                                   .iType = RDH_RECTANGLES,
                                   .nCount = DWORD(rects.size()),
                                   .nRgnSize = DWORD(rects.size() * sizeof(RECT)),
                                   .rcBound = {}};
        std::memcpy(data.data(), &header, sizeof header);
        if (!rects.empty())
            std::memcpy(data.data() + kRgnDataHeaderSize, rects.data(), rects.size() * sizeof(RECT));
        ASSERT_EQ(clipper->SetClipList(reinterpret_cast<LPRGNDATA>(data.data()), 0), DD_OK);
    }
};

constexpr uint16_t kFill = 0xF81F;

} // namespace

TEST_F(BltTest, ColourFillCoversTheRectangleWithinTheSurface)
{
    const struct {
        const char* name;
        std::optional<RECT> rect;
        RECT filled;
    } cases[] = {
        {.name = "whole", .rect = std::nullopt, .filled = {0, 0, 8, 6}},
        {.name = "inside", .rect = RECT{2, 1, 5, 4}, .filled = {2, 1, 5, 4}},
        {.name = "negative position", .rect = RECT{-3, -2, 2, 2}, .filled = {0, 0, 2, 2}},
        {.name = "partly outside", .rect = RECT{6, 4, 12, 9}, .filled = {6, 4, 8, 6}},
        {.name = "wholly outside", .rect = RECT{8, 0, 10, 6}, .filled = {}},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.name);
        const SurfacePtr surface = Offscreen(8, 6);
        EXPECT_EQ(FillColour(surface.get(), c.rect ? &*c.rect : nullptr, kFill), DD_OK);
        ExpectAreas(surface.get(), {c.filled}, kFill, 0x0000);
    }
}

TEST_F(BltTest, BltCopiesAndStretches)
{
    const SurfacePtr source = Offscreen(4, 4);
    PaintPattern(source.get());

    const SurfacePtr copy = Offscreen(4, 4);
    ASSERT_EQ(copy->Blt(nullptr, source.get(), nullptr, DDBLT_WAITNOTBUSY, nullptr), DD_OK);
    EachPixel(copy.get(), [](int x, int y, uint16_t pixel) { EXPECT_EQ(pixel, Pattern(x, y)); });

    const SurfacePtr part = Offscreen(6, 6);
    RECT to{-1, 3, 2, 6};
    RECT from{1, 0, 4, 3};
    ASSERT_EQ(part->Blt(&to, source.get(), &from, DDBLT_WAITNOTBUSY, nullptr), DD_OK);
    EachPixel(part.get(), [](int x, int y, uint16_t pixel) {
        const bool copied = x < 2 && y >= 3;
        EXPECT_EQ(pixel, copied ? Pattern(x + 2, y - 3) : 0) << "at " << x << ", " << y;
    });

    // The whole source onto a destination twice its size: each pixel becomes
    // a 2 x 2 block.
    const SurfacePtr large = Offscreen(8, 8);
    ASSERT_EQ(large->Blt(nullptr, source.get(), nullptr, DDBLT_WAITNOTBUSY, nullptr), DD_OK);
    EachPixel(large.get(), [](int x, int y, uint16_t pixel) { EXPECT_EQ(pixel, Pattern(x / 2, y / 2)); });
    const SurfacePtr small = Offscreen(2, 2);
    ASSERT_EQ(small->Blt(nullptr, source.get(), nullptr, DDBLT_WAITNOTBUSY, nullptr), DD_OK);
    EachPixel(small.get(),
              [](int x, int y, uint16_t pixel) { EXPECT_EQ(pixel, Pattern(2 * x + 1, 2 * y + 1)); });
}

TEST_F(BltTest, BltRefusesWhatItCannotDo)
{
    const SurfacePtr source = Offscreen(4, 4);
    const SurfacePtr target = Offscreen(4, 4);
    Paint(target.get(), 0x5A5A);
    DDBLTFX shortEffects{};
    shortEffects.dwSize = 24;
    DDBLTFX effects{};
    effects.dwSize = kDdBltFxSize;
    const struct {
        const char* name;
        std::optional<RECT> to;
        std::optional<RECT> from;
        IDirectDrawSurface* source;
        DWORD flags;
        DDBLTFX* effects;
        HRESULT result;
    } cases[] = {
        {.name = "source beyond its surface",
         .to = std::nullopt,
         .from = RECT{2, 2, 5, 5},
         .source = source.get(),
         .flags = DDBLT_WAITNOTBUSY,
         .effects = nullptr,
         .result = DDERR_INVALIDRECT},
        {.name = "negative source",
         .to = RECT{0, 0, 2, 2},
         .from = RECT{-1, 0, 1, 2},
         .source = source.get(),
         .flags = DDBLT_WAITNOTBUSY,
         .effects = nullptr,
         .result = DDERR_INVALIDRECT},
        {.name = "empty source",
         .to = std::nullopt,
         .from = RECT{1, 1, 1, 3},
         .source = source.get(),
         .flags = DDBLT_WAITNOTBUSY,
         .effects = nullptr,
         .result = DDERR_INVALIDRECT},
        {.name = "inverted destination",
         .to = RECT{3, 3, 1, 1},
         .from = std::nullopt,
         .source = source.get(),
         .flags = DDBLT_WAITNOTBUSY,
         .effects = nullptr,
         .result = DDERR_INVALIDRECT},
        {.name = "no source",
         .to = std::nullopt,
         .from = std::nullopt,
         .source = nullptr,
         .flags = DDBLT_WAITNOTBUSY,
         .effects = nullptr,
         .result = DDERR_INVALIDPARAMS},
        {.name = "fill without effects",
         .to = std::nullopt,
         .from = std::nullopt,
         .source = nullptr,
         .flags = DDBLT_COLORFILL,
         .effects = nullptr,
         .result = DDERR_INVALIDPARAMS},
        {.name = "fill with short effects",
         .to = std::nullopt,
         .from = std::nullopt,
         .source = nullptr,
         .flags = DDBLT_COLORFILL,
         .effects = &shortEffects,
         .result = DDERR_INVALIDPARAMS},
        {.name = "raster operation",
         .to = std::nullopt,
         .from = std::nullopt,
         .source = source.get(),
         .flags = DDBLT_WAITNOTBUSY | 0x00020000,
         .effects = &effects,
         .result = DDERR_UNSUPPORTED},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            target->Blt(c.to ? &*c.to : nullptr, c.source, c.from ? &*c.from : nullptr, c.flags, c.effects),
            c.result);
        ExpectAreas(target.get(), {}, 0, 0x5A5A);
    }
}

TEST_F(BltTest, ClipListLimitsDrawing)
{
    const SurfacePtr surface = Offscreen(10, 10);
    const ClipperPtr clipper = Clipper();
    SetClipList(clipper.get(), {{1, 1, 3, 3}, {-5, 8, 4, 20}, {20, 20, 30, 30}});
    ASSERT_EQ(surface->SetClipper(clipper.get()), DD_OK);
    EXPECT_EQ(FillColour(surface.get(), nullptr, kFill), DD_OK);
    ExpectAreas(surface.get(), {{1, 1, 3, 3}, {0, 8, 4, 10}}, kFill, 0);

    // The list clips a copy too, whatever part of the source lands there.
    const SurfacePtr source = Offscreen(10, 10);
    PaintPattern(source.get());
    RECT to{2, 2, 12, 12};
    RECT from{0, 0, 10, 10};
    ASSERT_EQ(surface->Blt(&to, source.get(), &from, DDBLT_WAITNOTBUSY, nullptr), DD_OK);
    EXPECT_EQ(At(surface.get(), 2, 2), Pattern(0, 0));
    EXPECT_EQ(At(surface.get(), 1, 1), kFill);
    EXPECT_EQ(At(surface.get(), 3, 9), Pattern(1, 7));
    EXPECT_EQ(At(surface.get(), 4, 4), 0);

    SetClipList(clipper.get(), {});
    Paint(surface.get(), 0);
    EXPECT_EQ(FillColour(surface.get(), nullptr, kFill), DD_OK) << "an empty list draws nothing";
    ExpectAreas(surface.get(), {}, kFill, 0);

    ASSERT_EQ(clipper->SetClipList(nullptr, 0), DD_OK);
    EXPECT_EQ(FillColour(surface.get(), nullptr, kFill), DDERR_NOCLIPLIST)
        << "a clipper that clips to nothing known";
    ExpectAreas(surface.get(), {}, kFill, 0);
}

TEST_F(BltTest, WindowClipperDrawsOnlyOnTheShownWindow)
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.lpszClassName = u"Frame";
    ASSERT_NE(RegisterClassW(&windowClass), 0);
    const HWND window =
        CreateWindowExW(0, u"Frame", u"", WS_POPUP | WS_VISIBLE, 10, 20, 30, 40, 0, 0, 0, nullptr);
    const SurfacePtr primary = Primary();
    const ClipperPtr clipper = Clipper();
    ASSERT_EQ(clipper->SetHWnd(0, window), DD_OK);
    ASSERT_EQ(primary->SetClipper(clipper.get()), DD_OK);

    // Presenting as the program does: the back surface onto the window's
    // rectangle of the screen.
    const SurfacePtr back = Offscreen(480, 800);
    Paint(back.get(), kFill);
    RECT everything{0, 0, 480, 800};
    ASSERT_EQ(primary->Blt(&everything, back.get(), &everything, DDBLT_WAITNOTBUSY, nullptr), DD_OK);
    ExpectAreas(primary.get(), {{10, 20, 40, 60}}, kFill, 0);

    MoveWindow(window, 100, 100, 10, 10, FALSE);
    Paint(back.get(), 0x1111);
    ASSERT_EQ(primary->Blt(nullptr, back.get(), nullptr, DDBLT_WAITNOTBUSY, nullptr), DD_OK);
    EXPECT_EQ(At(primary.get(), 100, 100), 0x1111);
    EXPECT_EQ(At(primary.get(), 10, 20), kFill);

    ShowWindow(window, SW_HIDE);
    ASSERT_EQ(FillColour(primary.get(), nullptr, 0x2222), DD_OK);
    EXPECT_EQ(At(primary.get(), 100, 100), 0x1111) << "a hidden window shows nothing";
    DestroyWindow(window);
    ASSERT_EQ(FillColour(primary.get(), nullptr, 0x2222), DD_OK);
    EXPECT_EQ(At(primary.get(), 100, 100), 0x1111);
}

TEST_F(BltTest, BltWithinOneSurfaceMovesOverlappingPixelsIntact)
{
    const SurfacePtr surface = Offscreen(8, 8);
    PaintPattern(surface.get());
    RECT to{2, 3, 7, 8};
    RECT from{1, 1, 6, 6};
    ASSERT_EQ(surface->Blt(&to, surface.get(), &from, DDBLT_WAITNOTBUSY, nullptr), DD_OK);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(At(surface.get(), 2 + x, 3 + y), Pattern(1 + x, 1 + y)) << "at " << x << ", " << y;

    PaintPattern(surface.get());
    RECT twice{0, 0, 8, 8};
    RECT quarter{0, 0, 4, 4};
    ASSERT_EQ(surface->Blt(&twice, surface.get(), &quarter, DDBLT_WAITNOTBUSY, nullptr), DD_OK);
    EachPixel(surface.get(), [](int x, int y, uint16_t pixel) { EXPECT_EQ(pixel, Pattern(x / 2, y / 2)); });
}
