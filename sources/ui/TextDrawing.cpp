/*
 * Draws and measures text on a device context. DrawTextInColorSet ends in DrawSkinText, which lays
 * the effects down first and the text last; the measuring functions call GDI directly and raise a
 * shared count. The opaque background colour and the drawer are shared settings rather than
 * arguments, so they must be set before the drawing that needs them.
 */
#include "ui/TextDrawing.h"

#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/kernel/ProcessState.h"

#include <atomic>

namespace {

constexpr SkinColor kWhite{.red = 255, .green = 255, .blue = 255};

SkinColor g_textBackground = kWhite;
TextDrawer g_drawer = DrawTextW;
std::atomic<uint64_t> g_measurements = 0;
// Puts both settings back to their starting values; the measurement count is left alone.
platform::ProcessState::Holder g_textReset([] {
    g_textBackground = kWhite;
    g_drawer = DrawTextW;
});

// The neighbours an outline is drawn at, in drawing order.
constexpr POINT kOutlineOffsets[] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1}};

class FontSelection {
public:
    // Without a font nothing is selected: the context's current font serves, and the destructor
    // has nothing to put back.
    FontSelection(HDC dc, HFONT font) : dc_(dc), previous_(font ? SelectObject(dc, font) : 0) {}
    ~FontSelection()
    {
        if (previous_)
            SelectObject(dc_, previous_);
    }
    FontSelection(const FontSelection&) = delete;
    FontSelection& operator=(const FontSelection&) = delete;

private:
    HDC dc_;
    HGDIOBJ previous_;
};

} // namespace

UINT MapTextFlags(uint32_t flags)
{
    // Right wins over Centre, and Bottom over VerticalCentre: 1 | 8 gives DT_RIGHT and no
    // DT_CENTER. The effect flags and Opaque have no format here, as DrawSkinText handles them
    // itself.
    UINT format = DT_NOPREFIX;
    if (flags & TextFlag::Right)
        format |= DT_RIGHT;
    else if (flags & TextFlag::Centre)
        format |= DT_CENTER;
    if (flags & TextFlag::Bottom)
        format |= DT_BOTTOM;
    else if (flags & TextFlag::VerticalCentre)
        format |= DT_VCENTER;
    if (flags & TextFlag::Ellipsis)
        format |= DT_WORD_ELLIPSIS;
    if (flags & TextFlag::WordWrap)
        format |= DT_WORDBREAK;
    return format;
}

bool IsNoTextColour(SkinColor colour)
{
    // Alpha is not compared, so magenta means none at any opacity.
    return colour.red == 255 && colour.green == 0 && colour.blue == 255;
}

void SetTextBackgroundColour(SkinColor colour)
{
    g_textBackground = colour;
}

SkinColor TextBackgroundColour()
{
    return g_textBackground;
}

void SetTextDrawer(TextDrawer drawer)
{
    // Null goes back to DrawTextW, so g_drawer can be called without a test.
    g_drawer = drawer ? drawer : DrawTextW;
}

void DrawSkinText(HDC dc, HFONT font, uint32_t flags, std::u16string_view text, const RECT& rect,
                  SkinColor textColour, SkinColor shadowColour, SkinColor edgeColour, SkinColor outlineColour)
{
    const FontSelection selection(dc, font);
    const UINT format = MapTextFlags(flags);
    if (flags & TextFlag::Opaque) {
        SetBkMode(dc, OPAQUE);
        SetBkColor(dc, g_textBackground.ToColorRef());
    } else {
        SetBkMode(dc, TRANSPARENT);
    }
    const auto drawAt = [&](int dx, int dy, SkinColor colour) {
        RECT moved{rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
        SetTextColor(dc, colour.ToColorRef());
        g_drawer(dc, text.data(), int(text.size()), &moved, format);
        // The background is filled by the first drawing only.
        SetBkMode(dc, TRANSPARENT);
    };
    // With an outline colour the text is drawn nine times, eight neighbours and itself. An Outline
    // flag whose colour is magenta falls through to the shadow and light edge, at most three
    // drawings.
    if ((flags & TextFlag::Outline) && !IsNoTextColour(outlineColour)) {
        for (const POINT offset : kOutlineOffsets)
            drawAt(offset.x, offset.y, outlineColour);
    } else {
        if ((flags & TextFlag::Shadow) && !IsNoTextColour(shadowColour))
            drawAt(0, 1, shadowColour);
        if ((flags & TextFlag::LightEdge) && !IsNoTextColour(edgeColour))
            drawAt(0, -1, edgeColour);
    }
    // Last, so that the text covers the effects where they overlap.
    drawAt(0, 0, textColour);
}

void DrawTextInColorSet(HDC dc, HFONT font, uint32_t flags, std::u16string_view text, const RECT& rect,
                        const ColorSet& colours)
{
    // Asks for every effect and lets magenta entries drop out. The set's order is text, shadow,
    // light edge, outline.
    DrawSkinText(dc, font, flags | TextFlag::Shadow | TextFlag::LightEdge | TextFlag::Outline, text, rect,
                 colours[0], colours[1], colours[2], colours[3]);
}

bool MeasureText(HDC dc, HFONT font, std::u16string_view text, RECT& rect, uint32_t flags)
{
    ++g_measurements;
    const FontSelection selection(dc, font);
    // DT_CALCRECT makes DrawTextW adjust rect instead of drawing.
    return DrawTextW(dc, text.data(), int(text.size()), &rect, MapTextFlags(flags) | DT_CALCRECT) != 0;
}

bool MeasureCharacterEnds(HDC dc, HFONT font, std::u16string_view text, std::vector<int>& ends, SIZE& size)
{
    ++g_measurements;
    const FontSelection selection(dc, font);
    ends.assign(text.size(), 0);
    // With a null fit pointer the maximum width of 0 is ignored and every entry is filled. The
    // ends add up: characters 5 and 7 wide give 5 and 12.
    if (GetTextExtentExPointW(dc, text.data(), int(text.size()), 0, nullptr, ends.data(), &size))
        return true;
    ends.clear();
    size = {};
    return false;
}

uint64_t TextMeasurementCount()
{
    return g_measurements;
}

RECT CentreLineVertically(HDC dc, HFONT font, std::u16string_view text, const RECT& rect)
{
    RECT measured{0, 0, rect.right - rect.left, 0};
    if (!MeasureText(dc, font, text, measured, 0))
        return rect;
    const int lineHeight = int(measured.bottom - measured.top);
    RECT line = rect;
    line.top = rect.top + (int(rect.bottom - rect.top) - lineHeight) / 2;
    line.bottom = line.top + lineHeight;
    return line;
}
