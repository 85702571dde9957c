/*
 * Draws the Today screen's background and date item, and derives their sizes from the screen
 * height with lower limits for small screens. PaintBackground works in host coordinates shifted by
 * an origin, so an item can paint just the slice that lies behind its own window and it joins up
 * with the rest. PaintDateItem draws only the two lines of text with a transparent background, so
 * the panel has to be painted before it. No state is kept between calls.
 */
#include "TodayPainter.h"

#include "TaskBarMessages.h"

#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/locale/locale.h"
#include "platform/shell/today.h"

#include <algorithm>
#include <array>
#include <string>

namespace today {

namespace {

// Flat colours: a gradient bands on the device's 16-bit screen.
constexpr COLORREF kBackground = RGB(18, 30, 50);
constexpr COLORREF kDatePanel = RGB(30, 50, 82);
constexpr COLORREF kText = RGB(245, 247, 250);
constexpr COLORREF kSoftText = RGB(168, 194, 228);
constexpr COLORREF kAccent = RGB(64, 170, 255);
constexpr int kTextSize = 128;

// Empty and inverted areas are skipped; PaintBackground relies on this for bands that lie outside
// its area.
void Fill(HDC dc, const RECT& area, COLORREF colour)
{
    if (area.right <= area.left || area.bottom <= area.top)
        return;
    const HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &area, brush);
    DeleteObject(brush);
}

// A height of 800 gives 3 pixels, while 320 would give 1 and is raised to 2.
int AccentThickness(int screenHeight)
{
    return std::max(screenHeight / 240, 2);
}

std::u16string Formatted(bool date, const SYSTEMTIME& now)
{
    std::array<WCHAR, kTextSize> text{};
    const int length =
        date ? GetDateFormatW(LOCALE_USER_DEFAULT, DATE_LONGDATE, &now, nullptr, text.data(), kTextSize)
             : GetTimeFormatW(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &now, nullptr, text.data(), kTextSize);
    // The count includes the terminating null.
    return length > 1 ? std::u16string(text.data(), size_t(length - 1)) : std::u16string();
}

// Draws one line in a font of that height, restoring the dc's font.
void DrawLine(HDC dc, const std::u16string& text, RECT area, int height, LONG weight, COLORREF colour)
{
    LOGFONTW font{};
    // A negative height asks for the height of the characters, without the internal leading of the
    // cell.
    font.lfHeight = -height;
    font.lfWeight = weight;
    font.lfQuality = CLEARTYPE_QUALITY;
    const HFONT made = CreateFontIndirectW(&font);
    const HGDIOBJ previous = SelectObject(dc, made);
    SetTextColor(dc, colour);
    DrawTextW(dc, text.c_str(), int(text.size()), &area,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    // The font has to be out of the dc before it is deleted.
    SelectObject(dc, previous);
    DeleteObject(made);
}

} // namespace

int DateItemHeight(int screenHeight)
{
    // A height of 320 gives 53 pixels below the task bar; heights under 240 get the minimum of 40.
    return kTaskBarHeight + std::max(screenHeight / 6, 40);
}

void PaintBackground(HDC dc, const RECT& area, POINT origin, int screenHeight)
{
    // The date item's panel, then its accent line, then the plain
    // background, each where it lies on the host.
    const int accentTop = DateItemHeight(screenHeight) - AccentThickness(screenHeight);
    // The bottoms of the first two bands on the host. If they are 77 and 79, an area from 0 to 30
    // with origin.y 70 is split at 7 and 9. With origin.y 100 both lie above the area, so nothing
    // is filled for them.
    const int bands[] = {accentTop, DateItemHeight(screenHeight)};
    const COLORREF colours[] = {kDatePanel, kAccent, kBackground};
    int top = int(area.top);
    for (size_t band = 0; band < 3; ++band) {
        const int bottom =
            band < 2 ? std::min(int(area.bottom), bands[band] - int(origin.y)) : int(area.bottom);
        Fill(dc, RECT{area.left, top, area.right, bottom}, colours[band]);
        // Never moves back up, so a band that ended above the area leaves the whole area to the
        // next one.
        top = std::max(top, bottom);
    }
}

void PaintDateItem(HDC dc, const RECT& item, const SYSTEMTIME& now)
{
    const int height = item.bottom - item.top;
    const int margin = std::max(height / 6, 6);
    // For an item 60 high the margin is 10, the time 24 and the date 10, raised from 7. The time
    // line then runs from 5 to 41 and the date line from 41 to 56, as each line is half as high
    // again as its font.
    const int timeHeight = height * 2 / 5;
    const int dateHeight = std::max(height / 8, 10);
    SetBkMode(dc, TRANSPARENT);
    const RECT timeLine{item.left + margin, item.top + margin / 2, item.right - margin,
                        item.top + margin / 2 + timeHeight * 3 / 2};
    const RECT dateLine{item.left + margin, timeLine.bottom, item.right - margin,
                        timeLine.bottom + dateHeight * 3 / 2};
    DrawLine(dc, Formatted(false, now), timeLine, timeHeight, FW_NORMAL, kText);
    DrawLine(dc, Formatted(true, now), dateLine, dateHeight, FW_NORMAL, kSoftText);
}

COLORREF Colour(WPARAM id)
{
    switch (id) {
    case TODAYCOLOR_TEXT:
        return kText;
    case TODAYCOLOR_HIGHLIGHT:
        return kAccent;
    default:
        return 0;
    }
}

} // namespace today
