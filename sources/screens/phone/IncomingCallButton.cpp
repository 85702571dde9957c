#include "screens/phone/IncomingCallButton.h"

#include "screens/phone/IncomingCallView.h"
#include "ui/BitmapImage.h"
#include "ui/Skin.h"

IncomingCallButton::IncomingCallButton(int id, const Images& images, const IncomingCallView& view)
    : Button(id, 10, 700), images_(images), view_(view)
{
}

int IncomingCallButton::CurrentImage() const
{
    // The buttons locked under the sliding design keep their normal look:
    // the knob pushes them into view as they are.
    if (!isActive() && !(view_.sliderActive() && view_.unlockMode() == 1))
        return images_.inactive;
    constexpr uint32_t kShownPressed = PressFlag::Pressed | PressFlag::Holding | PressFlag::Released;
    return (pressFlags() & kShownPressed) != 0 ? images_.pressed : images_.normal;
}

void IncomingCallButton::Draw(Surface& surface, int x, int y)
{
    const int number = CurrentImage();
    Skin* appSkin = skin();
    if (number < 0 || appSkin == nullptr)
        return;
    if (BitmapImage* image = appSkin->GetImage(uint32_t(number)))
        image->Draw(surface, x, y);
}
