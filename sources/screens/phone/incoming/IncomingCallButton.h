// One of the six action buttons of the incoming-call view, drawn from three
// skin images: normal, pressed and inactive.
#pragma once

#include "ui/Button.h"

class IncomingCallView;

class IncomingCallButton : public Button {
public:
    // -1 for an image draws nothing.
    struct Images {
        int normal = -1;
        int pressed = -1;
        int inactive = -1;
    };

    IncomingCallButton(int id, const Images& images, IncomingCallView& view);

    const Images& images() const { return images_; }
    // The image the button shows now.
    int CurrentImage() const;

    // A click runs the button's action, once: the button then goes
    // inactive.
    void Process() override;
    // Lowered by the view's slide offset.
    void Draw(Surface& surface, int x, int y) override;

private:
    Images images_;
    IncomingCallView& view_;
};
