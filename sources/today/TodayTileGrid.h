// The grid of picture tiles that the Today recent-calls and favourites panels
// share: as many columns of square tiles as the panel's width takes, as many
// rows as the lines setting and the space beside the item allow, the leftover
// width spread evenly between the columns. A tile shows its picture, or else
// its texts, with a call's kind at its corner; a press and a release on the
// same tile give its number to dial.
#pragma once

#include "platform/base/types.h"
#include "ui/BitmapImage.h"
#include "ui/SkinColor.h"

#include <memory>
#include <string>
#include <vector>

class Skin;

// The kind a tile shows no badge for.
inline constexpr DWORD kTileWithoutKind = 0xFFFFFFFF;

struct TodayTile {
    RECT rect{};
    // The rectangle inset by the grid's margin: picture, texts and badge.
    RECT inner{};
    // Null without a picture; then the texts show.
    std::unique_ptr<BitmapImage> picture;
    // With twoLines, upper over lower, each on a line of its own; else upper
    // alone, wrapped over as many lines as the tile takes.
    std::u16string upper;
    std::u16string lower;
    bool twoLines = false;
    // Empty for a tile that dials nothing.
    std::u16string number;
    // A call kind; kTileWithoutKind for none.
    DWORD kind = kTileWithoutKind;
};

// What the space gives a grid: the panel's height, positive below the bar,
// negative above, 0 for no panel; and the rows it shows.
struct TileGridSize {
    int height = 0;
    int rows = 0;

    bool operator==(const TileGridSize&) const = default;
};

class TodayTileGrid {
public:
    // The tile is as high as the skin's tile image; its margin is 4 pixels on
    // a skin whose shorter side is above 320, else 2.
    explicit TodayTileGrid(const Skin& skin);

    // The rows a panel of that many tiles shows, limited by the lines setting
    // and by the space above or below the item, and the panel's height: below
    // when it fits both ways. No panel without a tile, a column or a line, nor
    // when one row fits nowhere.
    static TileGridSize Measure(size_t tiles, int columns, int tileSize, DWORD lines, int spaceAbove,
                                int spaceBelow);

    // The columns a panel of the width takes; false, with none, when the tile
    // has no size or the panel is narrower than one tile.
    bool SetPanelWidth(int width);
    // Measure over the grid's tiles and columns; keeps the rows.
    int Measure(DWORD lines, int spaceAbove, int spaceBelow);
    // Places the tiles in the panel; no tile is pressed.
    void Layout(const RECT& panel);
    // Tiles, pictures, texts in the font and colour, and the kind badges.
    void Paint(HDC dc, Skin& skin, HFONT font, SkinColor textColour) const;
    // The first shown tile under a point inside the panel becomes the pressed
    // one; elsewhere nothing changes.
    void Press(POINT point, const RECT& panel);
    // The number of the pressed tile when the point is still on it inside the
    // panel; empty otherwise. No tile is pressed afterwards.
    std::u16string Release(POINT point, const RECT& panel);

    // The picture size the tiles' pictures are made for.
    int PictureSize() const { return tileSize_ - 2 * margin_; }
    int tileSize() const { return tileSize_; }
    int margin() const { return margin_; }
    int columns() const { return columns_; }
    int rows() const { return rows_; }
    int pressed() const { return pressed_; }
    // How many tiles the panel shows.
    size_t ShownCount() const;
    std::vector<TodayTile>& tiles() { return tiles_; }
    const std::vector<TodayTile>& tiles() const { return tiles_; }

private:
    const int tileSize_;
    const int margin_;
    int columns_ = 0;
    int rows_ = 0;
    int pressed_ = -1;
    std::vector<TodayTile> tiles_;
};
