/*
 * Joins the controller's panel calls to a TodayTileGrid. MeasurePanel loads the tiles and sizes
 * the grid, OnPanelOpened places them, and press and release pick the number to call. Measuring
 * must come before placing, which uses the columns found there. A zero height makes the controller
 * call OnPanelUnavailable, which turns to the main program's page.
 */
#include "today/TodayTileElement.h"

#include "app/AppSettings.h"
#include "app/Log.h"
#include "app/Resources.h"
#include "phone/MainWindowMessages.h"
#include "phone/PhoneControl.h"
#include "today/TodayItemController.h"
#include "today/TodaySelection.h"
#include "ui/BitmapImage.h"

#include <string>

TodayTileElement::TodayTileElement(DWORD kind, uint32_t cellImage, uint32_t openCellImage, int pageOffset)
    : TodayElement(kind), cellImage_(cellImage), openCellImage_(openCellImage), pageOffset_(pageOffset),
      grid_(TodayItemController::Instance().skin())
{
}

int TodayTileElement::MeasurePanel(int spaceAbove, int spaceBelow, const RECT& panel)
{
    // A skin without the tile, or a panel narrower than one, has no grid:
    // nothing is loaded for it.
    if (!grid_.SetPanelWidth(panel.right - panel.left))
        return 0;
    try {
        LoadTiles();
    } catch (...) {
        // A cache or photo that cannot be read opens the page instead.
        WriteLogWarning(u"TTE:MP");
        // Drops tiles loaded before the failure; with none left, Measure gives 0 and no panel
        // opens.
        grid_.tiles().clear();
    }
    return grid_.Measure(Lines(), spaceAbove, spaceBelow);
}

void TodayTileElement::OnPanelPress(POINT point, const RECT& panel)
{
    grid_.Press(point, panel);
}

void TodayTileElement::OnPanelRelease(POINT point, const RECT& panel)
{
    const std::u16string number = grid_.Release(point, panel);
    // Empty when the finger came up off the pressed tile, or when that tile has no number; no call
    // is made then.
    if (number.empty())
        return;
    std::u16string reply;
    PhoneControl::MakeCall(number, reply, AppSettings::Instance().GetAreaCode(), false, 2);
}

void TodayTileElement::Paint(HDC dc)
{
    const TodaySelection& selection = GetTodaySelection();
    const bool open = selection.kind == GetKind() && selection.state != TodayPanelState::None;
    const RECT& cell = GetCell();
    // A skin without this image leaves the cell's picture out, but the badge and the base class's
    // painting still follow.
    if (const BitmapImage* image =
            TodayItemController::Instance().skin().GetImage(open ? openCellImage_ : cellImage_))
        image->DrawToDC(dc, cell.left, cell.top, 0, 0, int(image->width()), int(image->height()));
    PaintCellBadge(dc);
    TodayElement::Paint(dc);
}

void TodayTileElement::PaintPanel(HDC dc, const RECT& panel, COLORREF text, COLORREF highlight)
{
    Skin& skin = TodayItemController::Instance().skin();
    grid_.Paint(dc, skin, AppSettings::Instance().GetFont(FontSlot::Notes),
                *skin.GetColor(SkinColorId::TodayTileText));
    TodayElement::PaintPanel(dc, panel, text, highlight);
}

void TodayTileElement::OnPanelOpened(const RECT& panel)
{
    // The rectangles can only be set now, because the panel's final place is known once the window
    // has been resized.
    grid_.Layout(panel);
}

void TodayTileElement::OnPanelUnavailable()
{
    ActivateMainWindow(pageOffset_, MessageDelivery::Send);
}
