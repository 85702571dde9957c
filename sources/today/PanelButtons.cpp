/*
 * Pure geometry and drawing helpers for a panel's button row, without state: the caller keeps the
 * rectangles from Layout and passes them back to HitTest and DrawCentred.
 */
#include "today/PanelButtons.h"

#include "ui/BitmapImage.h"

#include <algorithm>

namespace PanelButtons {

std::vector<RECT> Layout(const RECT& panel, int count, int imageWidth)
{
    std::vector<RECT> buttons;
    if (count <= 0)
        return buttons;
    const int panelWidth = panel.right - panel.left;
    // Six 40-pixel images in a 320-pixel panel get 320 / 6 = 53 pixels each, leaving 2 over at the
    // right; six 60-pixel images keep 60 each and make a row of 360.
    const int width = count * imageWidth < panelWidth ? panelWidth / count : imageWidth;
    for (int place = 0; place < count; ++place) {
        const int left = panel.left + place * width;
        buttons.push_back({left, panel.top + 1, left + width, panel.bottom});
    }
    return buttons;
}

int Measure(int height, int spaceAbove, int spaceBelow)
{
    if (spaceBelow >= height)
        return height;
    if (spaceAbove >= height)
        return -height;
    return 0;
}

bool Contains(const RECT& rect, POINT point)
{
    // Right and bottom edges are excluded, so a point on the border of two neighbours belongs to
    // the right-hand one only.
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

int HitTest(const std::vector<RECT>& buttons, POINT point)
{
    for (size_t place = 0; place < buttons.size(); ++place) {
        if (Contains(buttons[place], point))
            return int(place);
    }
    return -1;
}

void DrawCentred(HDC dc, const BitmapImage* image, const RECT& button)
{
    if (!image)
        return;
    const int imageWidth = int(image->width());
    const int imageHeight = int(image->height());
    const int buttonWidth = button.right - button.left;
    const int buttonHeight = button.bottom - button.top;
    const int width = std::min(imageWidth, buttonWidth);
    const int height = std::min(imageHeight, buttonHeight);
    if (width <= 0 || height <= 0)
        return;
    // One of the two offsets is zero on each axis: a 60-pixel image in a 40-pixel button is drawn
    // at offset 0 from source column 10, a 30-pixel image at offset 5 from column 0.
    image->DrawToDC(dc, button.left + (buttonWidth - width) / 2, button.top + (buttonHeight - height) / 2,
                    (imageWidth - width) / 2, (imageHeight - height) / 2, width, height);
}

} // namespace PanelButtons
