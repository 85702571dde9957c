// The row of switch buttons across a Today element's panel: equal columns
// from the panel's left edge, each as wide as the panel's share or as the
// button image when the shares would be narrower, from just below the
// panel's top to its bottom; images centred in their buttons.
#pragma once

#include "platform/base/types.h"

#include <vector>

class BitmapImage;

namespace PanelButtons {

std::vector<RECT> Layout(const RECT& panel, int count, int imageWidth);
// The panel's height h below the bar when the space there takes it, else
// -h above, else 0.
int Measure(int height, int spaceAbove, int spaceBelow);
// The first button holding the point; -1 for none.
int HitTest(const std::vector<RECT>& buttons, POINT point);
bool Contains(const RECT& rect, POINT point);
// A larger image shows its centre part; nothing for none.
void DrawCentred(HDC dc, const BitmapImage* image, const RECT& button);

} // namespace PanelButtons
