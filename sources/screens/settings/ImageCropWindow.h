// The chosen picture shown whole over the screen with a crop frame, moved by
// a finger inside it and resized by its top-left and bottom-right corners;
// the soft keys turn the picture a quarter turn either way, accept or close.
// The frame keeps no aspect ratio, stays inside the picture and is at least
// two handles wide and tall. The crop is kept in the picture's own pixels, so
// that the cut-out has the picture's own resolution whatever the display's
// scale.
#pragma once

#include "image/Image.h"
#include "ui/BitmapImage.h"
#include "ui/SkinElement.h"

#include <cstdint>
#include <memory>
#include <string>

class ImageCropMenuBar;

enum class Turning { Anticlockwise, Clockwise };

class ImageCropWindow : public SkinElement {
public:
    static constexpr int kElementId = 1;
    // The display's scale in thousandths: a picture with room to spare shows
    // at its own size, unless it could show more than three times as large.
    static constexpr int kOwnSize = 1000;
    static constexpr int kLargest = 3000;
    enum class Drag { None = 0, Move = 1, TopLeft = 2, BottomRight = 5 };

    // Takes the picture over; nothing is laid out before the first size.
    ImageCropWindow(int id, std::unique_ptr<Image> picture, std::u16string path);
    ~ImageCropWindow() override;

    // The scale at which a picture shows in the area, in thousandths: never 0,
    // so that an area far smaller than the picture still maps back to it.
    static int DisplayScale(int areaWidth, int areaHeight, uint32_t pictureWidth, uint32_t pictureHeight);

    // The crop cut out of the picture at its own resolution; null without a
    // picture or a crop.
    std::unique_ptr<Image> CreateCroppedImage() const;
    // The picture turns and the crop with it; the frame follows the crop.
    void Turn(Turning turning);

    const Image* picture() const { return picture_.get(); }
    const std::u16string& path() const { return path_; }
    int scale() const { return scale_; }
    const RECT& displayArea() const { return area_; }
    const RECT& frame() const { return frame_; }
    const RECT& crop() const { return crop_; }
    const RECT& pictureRect() const { return pictureRect_; }
    const BitmapImage& displayBitmap() const { return display_; }
    const BitmapImage& dimmedBitmap() const { return dimmed_; }
    int handleSize() const { return handle_; }
    Drag drag() const { return drag_; }

    void OnResize(int width, int height) override;
    void Process() override;
    void Draw(Surface& surface, int x, int y) override;

private:
    // Scales the picture for the area and makes its bright and dimmed forms.
    void PrepareDisplay();
    // The crop of the frame, in the picture's pixels.
    void CropFromFrame();
    // The crop at the display's scale.
    void FrameFromCrop();
    // A crop left empty or outside the picture by rounding is made a pixel.
    void KeepCropInPicture();
    void Press(POINT touch);
    void DragTo(POINT touch);
    void Release();
    void MoveFrame(POINT touch);
    // After a corner's drag: two handles wide and tall, inside the picture.
    void NormaliseFrame();
    void Capture(bool on);

    std::unique_ptr<Image> picture_;
    BitmapImage display_;
    BitmapImage dimmed_;
    std::u16string path_;
    int scale_ = kOwnSize;
    RECT area_{};
    RECT frame_{};
    RECT crop_{};
    RECT pictureRect_{};
    POINT anchor_{};
    int handle_ = 0;
    Drag drag_ = Drag::None;
    ImageCropMenuBar* menuBar_ = nullptr;
};
