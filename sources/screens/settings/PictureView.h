// A picture over the whole element, on a dimmed view of what lies below. A
// touch or any hardware key closes it.
#pragma once

#include "ui/BitmapImage.h"
#include "ui/SkinElement.h"

class PictureView : public SkinElement {
public:
    // Keeps a copy of the picture.
    PictureView(int id, const BitmapImage& picture);

    const BitmapImage& picture() const { return picture_; }

    void Process() override;
    void Draw(Surface& surface, int x, int y) override;

private:
    BitmapImage picture_;
};
