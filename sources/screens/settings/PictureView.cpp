/*
 * Shows a centred picture over a shade and closes itself as an accepted popup on input. Process
 * polls the input state; Draw only paints.
 */
#include "screens/settings/PictureView.h"

#include "phone/Keys.h"
#include "ui/InputQueue.h"
#include "ui/Surface.h"

namespace {

constexpr SkinColor kShade{.red = 0, .green = 0, .blue = 0, .alpha = 128};

} // namespace

PictureView::PictureView(int id, const BitmapImage& picture) : SkinElement(id)
{
    picture_.CopyFrom(picture);
}

void PictureView::Process()
{
    if (InputQueue::Instance().gesture() == Gesture::Release || Keys::AnyKeyActive())
        ClosePopup(PopupResult::Accepted);
}

void PictureView::Draw(Surface& surface, int x, int y)
{
    // The shade goes first so that it does not darken the picture. A 100 pixel wide picture in a
    // 240 pixel element starts at x + 70; a wider one overhangs both sides equally.
    surface.FillRectBlended(x, y, width(), height(), kShade);
    picture_.Draw(surface, x + (width() - int(picture_.width())) / 2,
                  y + (height() - int(picture_.height())) / 2);
}
