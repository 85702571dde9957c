/*
 * Draws the track and knob images chosen through Setup, leaving out those the skin doesn't have.
 */
#include "screens/phone/IncomingCallSlider.h"

#include "ui/BitmapImage.h"
#include "ui/Skin.h"

IncomingCallSlider::IncomingCallSlider() : SkinElement(0) {}

void IncomingCallSlider::Setup(const Images& images)
{
    images_ = images;
    Invalidate();
}

void IncomingCallSlider::Draw(Surface& surface, int x, int y)
{
    Skin* appSkin = skin();
    if (appSkin == nullptr)
        return;
    // The track comes first so that the knob lies on top of it.
    for (const int number : {images_.track, images_.knob}) {
        if (number < 0)
            continue;
        // Centred vertically: a 40-high image in a 60-high slider starts 10 down.
        if (BitmapImage* image = appSkin->GetImage(uint32_t(number)))
            image->Draw(surface, x, y + (height() - int(image->height())) / 2);
    }
}
