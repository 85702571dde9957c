/*
 * Arranges tiles in rows and columns, paints them and turns a press and release into a number. The
 * order is SetPanelWidth for the columns, Measure for the rows and the side, then Layout for the
 * rectangles; painting and pressing rely on all three. Tiles beyond the measured rows stay in the
 * list but are neither drawn nor pressed. pressed_ holds the place of the tile under the finger,
 * or -1.
 */
#include "today/TodayTileGrid.h"

#include "app/Resources.h"
#include "data/CallLogEntry.h"
#include "today/PanelButtons.h"
#include "ui/BitmapImage.h"
#include "ui/Skin.h"
#include "ui/TextDrawing.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int kLargeSkinSide = 320;
// The texts keep this far from the inner rectangle's sides.
constexpr int kTextInset = 4;
constexpr SkinColor kNoColour{.red = 255, .green = 0, .blue = 255};

// Goes by the shorter side: a 240 by 320 skin gets 2, a 480 by 640 one gets 4, and exactly 320
// still gets 2.
int MarginFor(const Skin& skin)
{
    return std::min(skin.width(), skin.height()) > uint32_t(kLargeSkinSide) ? 4 : 2;
}

// The three images follow one another in the order incoming, missed, outgoing. 0 means no badge,
// and Paint skips it.
uint32_t KindBadge(DWORD kind)
{
    switch (CallKind(kind)) {
    case CallKind::Incoming:
        return SkinImageId::TodayCallKindFirst;
    case CallKind::Missed:
        return SkinImageId::TodayCallKindFirst + 1;
    case CallKind::Outgoing:
        return SkinImageId::TodayCallKindFirst + 2;
    default:
        return 0;
    }
}

int TextWidth(HDC dc, HFONT font, std::u16string_view text)
{
    RECT measured{};
    // An empty text or a failed measurement counts as width 0, so DrawTexts treats it as fitting.
    if (text.empty() || !MeasureText(dc, font, text, measured, 0))
        return 0;
    return measured.right - measured.left;
}

int LineHeight(HDC dc, HFONT font)
{
    RECT measured{};
    // The sample has a capital and a descender, so the height does not depend on the text drawn.
    MeasureText(dc, font, u"Ag", measured, 0);
    return measured.bottom - measured.top;
}

void DrawTexts(HDC dc, const TodayTile& tile, HFONT font, SkinColor colour)
{
    const RECT& inner = tile.inner;
    const RECT area{inner.left + kTextInset, inner.top, inner.right - kTextInset, inner.bottom};
    const int areaHeight = area.bottom - area.top;
    if (tile.twoLines) {
        const int line = LineHeight(dc, font);
        // Centres the two lines as one block: in an area 60 high with lines of 14, they start 16
        // and 30 below its top.
        int top = area.top + (areaHeight - 2 * line) / 2;
        for (const std::u16string* text : {&tile.upper, &tile.lower}) {
            const bool fits = TextWidth(dc, font, *text) <= area.right - area.left;
            const RECT rect{area.left, top, area.right, top + line};
            DrawSkinText(dc, font, fits ? TextFlag::Centre : TextFlag::Ellipsis, *text, rect, colour,
                         kNoColour, kNoColour, kNoColour);
            top += line;
        }
        return;
    }
    constexpr uint32_t kWrapped = TextFlag::Centre | TextFlag::WordWrap;
    RECT measured = area;
    MeasureText(dc, font, tile.upper, measured, kWrapped);
    // Text that wraps to more than the area is cut to its height and starts at its top, instead of
    // at a negative offset.
    const int height = std::min(int(measured.bottom - measured.top), areaHeight);
    const int top = area.top + (areaHeight - height) / 2;
    const RECT rect{area.left, top, area.right, top + height};
    DrawSkinText(dc, font, kWrapped, tile.upper, rect, colour, kNoColour, kNoColour, kNoColour);
}

void DrawImage(HDC dc, const BitmapImage* image, int x, int y)
{
    if (image)
        image->DrawToDC(dc, x, y, 0, 0, int(image->width()), int(image->height()));
}

bool Holds(const RECT& rect, POINT point)
{
    return PanelButtons::Contains(rect, point);
}

} // namespace

TodayTileGrid::TodayTileGrid(const Skin& skin)
    : tileSize_(int(skin.GetImageHeight(SkinImageId::TodayTile))), margin_(MarginFor(skin))
{
}

// Finds the most rows, up to lines, that fit on one side. Seven tiles in three columns of size 60
// need 3 rows, 182 high; with 100 above and 130 below, that drops to 2 rows and gives 122. With
// the two spaces swapped it gives -122.
TileGridSize TodayTileGrid::Measure(size_t tiles, int columns, int tileSize, DWORD lines, int spaceAbove,
                                    int spaceBelow)
{
    // Without a column the rows would divide by zero.
    if (tiles == 0 || columns <= 0 || tileSize <= 0 || lines == 0)
        return {};
    // Rounds up, so a last row that is only partly filled still counts.
    const size_t needed = (tiles + size_t(columns) - 1) / size_t(columns);
    int rows = int(std::min<size_t>(lines, needed));
    int height = rows * tileSize + 2;
    while (spaceAbove < height && spaceBelow < height) {
        if (--rows == 0)
            return {};
        height = rows * tileSize + 2;
    }
    // Below wins whenever it has room, even if there is more above.
    return {.height = spaceBelow >= height ? height : -height, .rows = rows};
}

bool TodayTileGrid::SetPanelWidth(int width)
{
    // Whole tiles only: a width of 250 with tiles of 60 gives 4 columns.
    columns_ = tileSize_ > 0 && width > 0 ? width / tileSize_ : 0;
    return columns_ > 0;
}

int TodayTileGrid::Measure(DWORD lines, int spaceAbove, int spaceBelow)
{
    const TileGridSize size = Measure(tiles_.size(), columns_, tileSize_, lines, spaceAbove, spaceBelow);
    // Kept for ShownCount, so a result of no rows also hides the tiles of an earlier measurement.
    rows_ = size.rows;
    return size.height;
}

// Spreads the spare width between the columns. A panel 250 wide with four tiles of 60 has a gap of
// 2.5 and an offset of 1, so the tiles start at 1, 63, 126 and 188.
void TodayTileGrid::Layout(const RECT& panel)
{
    // A press refers to the old rectangles, so it is forgotten.
    pressed_ = -1;
    if (columns_ <= 0)
        return;
    const double gap = double(panel.right - panel.left - columns_ * tileSize_) / columns_;
    const int offset = int(gap * 0.5);
    for (size_t place = 0; place < tiles_.size(); ++place) {
        const int column = int(place % size_t(columns_));
        const int row = int(place / size_t(columns_));
        const int left = panel.left + int((tileSize_ + gap) * column + offset);
        // The one pixel here and one below the last row make up the 2 that Measure adds to the
        // height.
        const int top = row * tileSize_ + panel.top + 1;
        TodayTile& tile = tiles_[place];
        tile.rect = {left, top, left + tileSize_, top + tileSize_};
        tile.inner = {left + margin_, top + margin_, left + tileSize_ - margin_, top + tileSize_ - margin_};
    }
}

size_t TodayTileGrid::ShownCount() const
{
    // The last row may be partly filled: 4 columns and 2 rows show 7 of 7 tiles, but 8 of 10.
    return std::min(size_t(std::max(columns_, 0)) * size_t(std::max(rows_, 0)), tiles_.size());
}

void TodayTileGrid::Paint(HDC dc, Skin& skin, HFONT font, SkinColor textColour) const
{
    for (size_t place = 0; place < ShownCount(); ++place) {
        const TodayTile& tile = tiles_[place];
        DrawImage(dc, skin.GetImage(SkinImageId::TodayTile), tile.rect.left, tile.rect.top);
        // Drawn over the plain tile and under the picture or text, which stay visible on a pressed
        // tile.
        if (int(place) == pressed_)
            DrawImage(dc, skin.GetImage(SkinImageId::TodayTilePressed), tile.rect.left, tile.rect.top);
        if (tile.picture)
            PanelButtons::DrawCentred(dc, tile.picture.get(), tile.inner);
        else
            DrawTexts(dc, tile, font, textColour);
        if (const uint32_t badge = KindBadge(tile.kind)) {
            if (const BitmapImage* bitmap = skin.GetImage(badge))
                DrawImage(dc, bitmap, tile.inner.right - int(bitmap->width()),
                          tile.inner.bottom - int(bitmap->height()));
        }
    }
}

void TodayTileGrid::Press(POINT point, const RECT& panel)
{
    // Tested before the tiles, so a part of a tile outside the panel does not react.
    if (!Holds(panel, point))
        return;
    for (size_t place = 0; place < ShownCount(); ++place) {
        if (Holds(tiles_[place].rect, point)) {
            pressed_ = int(place);
            return;
        }
    }
}

std::u16string TodayTileGrid::Release(POINT point, const RECT& panel)
{
    // The press is taken and cleared together, whatever the outcome, so one press gives at most
    // one number.
    const int pressed = std::exchange(pressed_, -1);
    // The place is checked against the list again, since the tiles may have been cleared or
    // reloaded after the press.
    if (pressed < 0 || size_t(pressed) >= tiles_.size() || !Holds(panel, point) ||
        !Holds(tiles_[size_t(pressed)].rect, point))
        return {};
    return tiles_[size_t(pressed)].number;
}
