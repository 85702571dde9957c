/*
 * Draws the parts common to elements with an open panel: a mark on the cell's side that faces the
 * panel, and two border lines on the panel. Both take the direction from the shared selection,
 * which has to agree with the rectangles of the last layout.
 */
#include "today/TodayElement.h"

#include "app/Resources.h"
#include "platform/gdi/gdi.h"
#include "today/TodayItemController.h"
#include "today/TodaySelection.h"
#include "ui/BitmapImage.h"

namespace {

void FillLine(HDC dc, int left, int right, int y, COLORREF colour)
{
    const RECT line{left, y, right, y + 1};
    const HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &line, brush);
    DeleteObject(brush);
}

} // namespace

void TodayElement::Paint(HDC dc)
{
    const TodaySelection& selection = GetTodaySelection();
    if (selection.kind != kind_ || !selection.IsPanelOpen())
        return;
    Skin& skin = TodayItemController::Instance().skin();
    if (selection.state == TodayPanelState::OpenAbove) {
        if (const BitmapImage* mark = skin.GetImage(SkinImageId::TodayOpenAbove))
            mark->DrawToDC(dc, cell_.left, cell_.top, 0, 0, int(mark->width()), int(mark->height()));
    } else if (const BitmapImage* mark = skin.GetImage(SkinImageId::TodayOpenBelow)) {
        mark->DrawToDC(dc, cell_.left, cell_.bottom - int(mark->height()), 0, 0, int(mark->width()),
                       int(mark->height()));
    }
}

// Opening above, the edge line lies one row past the panel, in the gap the controller's layout
// leaves: with the bar's top at 100 the panel ends at 99, and the line fills row 99.
void TodayElement::PaintPanel(HDC dc, const RECT& panel, COLORREF text, COLORREF)
{
    const SkinColor* edge = TodayItemController::Instance().skin().GetColor(SkinColorId::TodayPanelEdge);
    const COLORREF edgeColour = RGB(edge->red, edge->green, edge->blue);
    if (GetTodaySelection().state == TodayPanelState::OpenAbove) {
        FillLine(dc, panel.left, panel.right, panel.bottom, edgeColour);
        FillLine(dc, panel.left, panel.right, panel.top, text);
    } else {
        FillLine(dc, panel.left, panel.right, panel.top, edgeColour);
        FillLine(dc, panel.left, panel.right, panel.bottom - 1, text);
    }
}
