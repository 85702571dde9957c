/*
 * Sizes the bar first, since both its top edge and the list's height follow from its new height.
 */
#include "screens/common/LayOutListAndBar.h"

#include "ui/MenuBar.h"

void LayOutListAndBar(SkinElement& list, MenuBar& bar, int width, int height)
{
    if (bar.IsLandscapeSide())
        return;
    bar.Resize(width, bar.GetBarHeight() + bar.GetPopupExtent());
    bar.MoveTo(0, height - bar.height());
    list.SetRect(RECT{0, 0, width, height - bar.height()});
}
