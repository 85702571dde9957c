// The soft keys of the picture crop window: close, a quarter turn either way,
// accept.
#pragma once

#include "ui/MenuBar.h"

#include <cstdint>

class ImageCropWindow;

class ImageCropMenuBar : public MenuBar {
public:
    static constexpr int kElementId = 0;
    enum Command : int32_t { Close = 0, TurnLeft = 1, TurnRight = 2, Accept = 3 };

    explicit ImageCropMenuBar(ImageCropWindow& window);

    void OnCommand(MenuItem* item) override;

private:
    ImageCropWindow& window_;
};
