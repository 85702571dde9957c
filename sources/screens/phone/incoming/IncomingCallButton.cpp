#include "screens/phone/incoming/IncomingCallButton.h"

#include "screens/phone/incoming/IncomingCallView.h"
#include "ui/BitmapImage.h"
#include "ui/Skin.h"

IncomingCallButton::IncomingCallButton(int id, const Images& images, IncomingCallView& view)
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

void IncomingCallButton::Process()
{
    if ((pressFlags() & PressFlag::Released) != 0) {
        switch (id()) {
        case IncomingCallView::kAnswer:
            view_.Answer();
            break;
        case IncomingCallView::kReject:
            view_.Reject();
            break;
        case IncomingCallView::kSilence:
            view_.Silence();
            break;
        case IncomingCallView::kSpeaker:
            view_.AnswerOnSpeaker();
            break;
        case IncomingCallView::kIgnore:
            view_.Ignore();
            break;
        case IncomingCallView::kRejectWithSms:
            view_.RejectWithSms();
            break;
        default:
            break;
        }
        SetActive(false);
    }
    Button::Process();
}

void IncomingCallButton::Draw(Surface& surface, int x, int y)
{
    const int number = CurrentImage();
    Skin* appSkin = skin();
    if (number < 0 || appSkin == nullptr)
        return;
    if (BitmapImage* image = appSkin->GetImage(uint32_t(number)))
        image->Draw(surface, x, y + view_.SlideOffset());
}
