// A Today element whose panel is a grid of tiles from which one tap places a
// call: the recent calls and the favourites. The panel opens only when there
// are tiles and room for a row of them; otherwise the element's page of the
// main program opens instead. A tile is dialled when the finger goes down
// and comes up on it; the panel stays open.
#pragma once

#include "today/TodayElement.h"
#include "today/TodayTileGrid.h"

#include <cstdint>
#include <vector>

class TodayTileElement : public TodayElement {
public:
    // cellImage and openCellImage: the cell normally, and while pressed or
    // with its panel open. pageOffset: the main program's page instead of
    // the panel.
    TodayTileElement(DWORD kind, uint32_t cellImage, uint32_t openCellImage, int pageOffset);

    int MeasurePanel(int spaceAbove, int spaceBelow, const RECT& panel) override;
    void OnPanelPress(POINT point, const RECT& panel) override;
    void OnPanelRelease(POINT point, const RECT& panel) override;
    void Paint(HDC dc) override;
    void PaintPanel(HDC dc, const RECT& panel, COLORREF text, COLORREF highlight) override;
    void OnPanelOpened(const RECT& panel) override;
    void OnPanelUnavailable() override;

    const TodayTileGrid& grid() const { return grid_; }

protected:
    // Fills the grid's tiles, pictures made at the grid's picture size.
    virtual void LoadTiles() = 0;
    // The most rows the panel shows.
    virtual DWORD Lines() const = 0;
    // Drawn over the cell, under the mark of an open panel.
    virtual void PaintCellBadge(HDC dc) {}
    std::vector<TodayTile>& tiles() { return grid_.tiles(); }
    int PictureSize() const { return grid_.PictureSize(); }

private:
    const uint32_t cellImage_;
    const uint32_t openCellImage_;
    const int pageOffset_;
    TodayTileGrid grid_;
};
