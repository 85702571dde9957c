/*
 * Lets the user choose a part of a picture with a frame that can be moved or pulled by two
 * corners. The choice is held twice: frame_ in window coordinates for touching and drawing, crop_
 * in the picture's own pixels for the result. A drag changes frame_, and its release works out
 * crop_ from it; a turn goes the other way, so that repeated turns don't add up rounding errors.
 * PrepareDisplay must run before either conversion, because it sets the scale and the place of the
 * shown picture. The result is cut from the full picture, not from the scaled copy.
 */
#include "screens/settings/ImageCropWindow.h"

#include "app/Log.h"
#include "app/Resources.h"
#include "platform/base/errors.h"
#include "platform/windows.h"
#include "screens/ScreenHost.h"
#include "screens/settings/ImageCropMenuBar.h"
#include "ui/InputQueue.h"
#include "ui/Skin.h"
#include "ui/Surface.h"
#include "ui/WaitCursor.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <utility>

namespace {

// How much darker the picture is outside the frame, on each colour byte.
constexpr int kDimming = 100;

int Width(const RECT& rect)
{
    return rect.right - rect.left;
}
int Height(const RECT& rect)
{
    return rect.bottom - rect.top;
}

// Right and bottom edges excluded.
bool Contains(const RECT& rect, POINT point)
{
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

void Shift(RECT& rect, LONG dx, LONG dy)
{
    rect.left += dx;
    rect.right += dx;
    rect.top += dy;
    rect.bottom += dy;
}

// One side of the crop in the picture's pixels: a frame across the whole
// shown side takes the whole side, whatever the scale lost in rounding.
void CropSide(LONG frameStart, LONG frameEnd, LONG shownStart, int shown, int scale, uint32_t side,
              LONG& start, LONG& end)
{
    const int from = std::max(0, int(frameStart - shownStart));
    const int to = std::min(int(frameEnd - shownStart), shown);
    // A side of 203 pixels at half of kOwnSize is shown 101 wide, and scaling 101 back would give
    // 202 and lose the last pixel. A part of the side is simply scaled: 10 to 60 becomes 20 to
    // 120.
    if (to - from == shown) {
        start = 0;
        end = LONG(side);
        return;
    }
    start = LONG(int64_t(from) * ImageCropWindow::kOwnSize / scale);
    end = LONG(int64_t(to) * ImageCropWindow::kOwnSize / scale);
}

// At least a pixel, inside the picture's side.
void KeepInside(LONG& start, LONG& end, uint32_t side)
{
    // The start is settled first, since the end is bounded by it. On a side of 100, the span 100
    // to 100 becomes 99 to 100, and -5 to 0 becomes 0 to 1. The inner std::max calls keep each
    // upper bound from falling below its lower one, which std::clamp requires.
    const LONG last = LONG(side) - 1;
    start = std::clamp<LONG>(start, 0, std::max<LONG>(last, 0));
    end = std::clamp<LONG>(end, start + 1, std::max<LONG>(LONG(side), start + 1));
}

// The picture's pixels as the display shows them: opaque, and when dimmed
// each colour byte lowered.
Image OpaqueCopy(const Image& source, int lowering)
{
    Image copy;
    if (!copy.SetData(source.width(), source.height(), source.pixels(), false))
        return copy;
    if (lowering > 0) {
        uint8_t* pixel = copy.pixels();
        // Only the first three bytes of each four-byte pixel are lowered, and they stop at 0
        // instead of wrapping round: lowered by 100, 180 becomes 80 and 60 becomes 0.
        for (size_t i = 0; i < copy.byteCount(); i += 4)
            for (size_t channel = 0; channel < 3; ++channel)
                pixel[i + channel] = uint8_t(std::max(0, pixel[i + channel] - lowering));
    }
    return copy;
}

} // namespace

ImageCropWindow::ImageCropWindow(int id, std::unique_ptr<Image> picture, std::u16string path)
    : SkinElement(id), picture_(std::move(picture)), path_(std::move(path))
{
    // The height of this one image serves as the handle size for both corners, in touching, in
    // drawing and in the frame's least size.
    if (const Skin* skin = SkinElement::skin())
        handle_ = int(skin->GetImageHeight(SkinImageId::CropTopLeftHandle));
    menuBar_ = AddChild(std::make_unique<ImageCropMenuBar>(*this));
}

ImageCropWindow::~ImageCropWindow() = default;

int ImageCropWindow::DisplayScale(int areaWidth, int areaHeight, uint32_t pictureWidth,
                                  uint32_t pictureHeight)
{
    if (areaWidth <= 0 || areaHeight <= 0 || pictureWidth == 0 || pictureHeight == 0)
        return 1;
    // The scale counts in parts of kOwnSize, which stands for one display pixel to one picture
    // pixel. The smaller fit lets the whole picture in: 480 by 400 in an area of 240 by 300 fits
    // at a half across and three quarters down, so it is shown at a half. The products are 64-bit
    // so that large sides don't overflow.
    const int64_t across = int64_t(areaWidth) * kOwnSize / pictureWidth;
    const int64_t down = int64_t(areaHeight) * kOwnSize / pictureHeight;
    const int64_t fit = std::min(across, down);
    // A fit above kLargest is cut to kLargest, while one above kOwnSize that doesn't exceed
    // kLargest falls back to own size. The result is at least 1, because CropSide divides by it.
    if (fit > kLargest)
        return kLargest;
    if (fit > kOwnSize)
        return kOwnSize;
    return int(std::max<int64_t>(fit, 1));
}

void ImageCropWindow::OnResize(int width, int height)
{
    // The bar is laid out first, since the picture's area is what its height leaves over.
    menuBar_->UpdateLayout(MenuBar::Layout::Keep);
    menuBar_->Resize(width, menuBar_->GetBarHeight());
    menuBar_->MoveTo(0, height - menuBar_->height());
    area_ = RECT{0, 0, width, std::max(0, height - menuBar_->GetBarHeight())};
    WaitCursor::Begin();
    PrepareDisplay();
    // The frame starts again around the whole picture, so a resize drops an earlier choice.
    frame_ = pictureRect_;
    CropFromFrame();
    WaitCursor::End();
}

void ImageCropWindow::PrepareDisplay()
{
    // What was shown is cleared first, so that each early return below leaves an empty
    // pictureRect_, for which Draw paints no more than the background.
    display_.Release();
    dimmed_.Release();
    pictureRect_ = RECT{area_.left, area_.top, area_.left, area_.top};
    if (!picture_ || picture_->empty())
        return;
    scale_ = DisplayScale(Width(area_), Height(area_), picture_->width(), picture_->height());
    // An area without room shows nothing, and so has nothing to prepare.
    if (Width(area_) <= 0 || Height(area_) <= 0)
        return;
    // A long, thin picture can shrink to less than a pixel across, hence the least of 1.
    const uint32_t width = std::max<uint32_t>(1, uint32_t(uint64_t(picture_->width()) * scale_ / kOwnSize));
    const uint32_t height = std::max<uint32_t>(1, uint32_t(uint64_t(picture_->height()) * scale_ / kOwnSize));
    Image shown = picture_->Resample(width, height, FitMode::Box);
    if (shown.empty())
        return;
    // Dithered before the copies are made, so that the bright and the dimmed picture carry the
    // same pattern.
    shown.DitherTo565();
    const LONG left = area_.left + std::abs(Width(area_) - int(width)) / 2;
    const LONG top = area_.top + std::abs(Height(area_) - int(height)) / 2;
    pictureRect_ = RECT{left, top, left + LONG(width), top + LONG(height)};
    dimmed_.Assign(OpaqueCopy(shown, kDimming));
    display_.Assign(OpaqueCopy(shown, 0));
}

void ImageCropWindow::CropFromFrame()
{
    if (!picture_ || picture_->empty()) {
        crop_ = RECT{};
        return;
    }
    // When a resize leaves nothing shown, the frame and the shown side are both empty. CropSide
    // then finds them equal and takes the whole picture.
    CropSide(frame_.left, frame_.right, pictureRect_.left, Width(pictureRect_), scale_, picture_->width(),
             crop_.left, crop_.right);
    CropSide(frame_.top, frame_.bottom, pictureRect_.top, Height(pictureRect_), scale_, picture_->height(),
             crop_.top, crop_.bottom);
    KeepCropInPicture();
}

void ImageCropWindow::KeepCropInPicture()
{
    if (!picture_ || picture_->empty())
        return;
    KeepInside(crop_.left, crop_.right, picture_->width());
    KeepInside(crop_.top, crop_.bottom, picture_->height());
}

void ImageCropWindow::FrameFromCrop()
{
    // Rounds down as PrepareDisplay does for the shown sides, so that the crop of a whole side
    // ends at the shown picture's edge: 203 at half size gives 101 both times.
    frame_ = RECT{pictureRect_.left + LONG(int64_t(crop_.left) * scale_ / kOwnSize),
                  pictureRect_.top + LONG(int64_t(crop_.top) * scale_ / kOwnSize),
                  pictureRect_.left + LONG(int64_t(crop_.right) * scale_ / kOwnSize),
                  pictureRect_.top + LONG(int64_t(crop_.bottom) * scale_ / kOwnSize)};
}

void ImageCropWindow::Turn(Turning turning)
{
    if (!picture_ || picture_->empty())
        return;
    WaitCursor::Begin();
    // The sides are taken before the rotation, which swaps them.
    const LONG width = LONG(picture_->width());
    const LONG height = LONG(picture_->height());
    const RECT crop = crop_;
    // A point x, y goes to y, width - x anticlockwise and to height - y, x clockwise. In a picture
    // of 100 by 60, a crop with left 10, top 20, right 40 and bottom 50 becomes 20, 60, 50, 90
    // anticlockwise and 10, 10, 40, 40 clockwise.
    if (turning == Turning::Anticlockwise)
        crop_ = RECT{crop.top, width - crop.right, crop.bottom, width - crop.left};
    else
        crop_ = RECT{height - crop.bottom, crop.left, height - crop.top, crop.right};
    picture_->Rotate(turning == Turning::Clockwise);
    // The turned picture has a new scale and place, so the frame can be worked out only after
    // this.
    PrepareDisplay();
    KeepCropInPicture();
    FrameFromCrop();
    Invalidate();
    WaitCursor::End();
}

std::unique_ptr<Image> ImageCropWindow::CreateCroppedImage() const
{
    if (!picture_) {
        WriteLogWarning(u"ICW:CCW error: null pointer.");
        return nullptr;
    }
    try {
        // An unusable crop, an empty copy and a standard exception all end at the one warning
        // below, so the caller has a null pointer to test for.
        if (Width(crop_) > 0 && Height(crop_) > 0 && crop_.left >= 0 && crop_.top >= 0) {
            auto cropped = std::make_unique<Image>(picture_->CopyRect(
                uint32_t(crop_.left), uint32_t(crop_.top), uint32_t(Width(crop_)), uint32_t(Height(crop_))));
            if (!cropped->empty())
                return cropped;
        }
    } catch (const std::exception&) {
    }
    WriteLogWarning(u"ICW:CCW error.");
    return nullptr;
}

void ImageCropWindow::Process()
{
    const InputQueue& input = InputQueue::Instance();
    POINT touch{};
    const bool onWindow = ToLocal(input.currentPoint(), touch);
    switch (input.gesture()) {
    case Gesture::Press:
        // Only the press has to fall on the picture's area and be left over by the menu bar. Drag
        // and release go by drag_ alone, so a drag begun inside still ends when the finger lifts
        // elsewhere.
        if (onWindow && !MenuBar::IsPressTaken() && Contains(area_, touch))
            Press(touch);
        break;
    case Gesture::Drag:
        if (drag_ != Drag::None && (input.delta().cx != 0 || input.delta().cy != 0))
            DragTo(touch);
        break;
    case Gesture::Release:
        if (drag_ != Drag::None)
            Release();
        break;
    case Gesture::None:
        break;
    }
    SkinElement::Process();
}

void ImageCropWindow::Press(POINT touch)
{
    // A corner's square reaches a handle's size around it.
    const auto nearCorner = [&](LONG x, LONG y) {
        return touch.x >= x - handle_ && touch.x < x + handle_ && touch.y >= y - handle_ &&
               touch.y < y + handle_;
    };
    // The corners come before the inside of the frame, because their squares overlap it, and the
    // top left one wins where the two squares meet. For a corner, anchor_ is the distance from the
    // touch to the corner, so that the corner doesn't jump to the finger: touched at 105, a corner
    // at 100 gives -5, and a drag to 125 puts it at 120.
    if (nearCorner(frame_.left, frame_.top)) {
        drag_ = Drag::TopLeft;
        anchor_ = POINT{frame_.left - touch.x, frame_.top - touch.y};
    } else if (nearCorner(frame_.right, frame_.bottom)) {
        drag_ = Drag::BottomRight;
        anchor_ = POINT{frame_.right - touch.x, frame_.bottom - touch.y};
    } else if (Contains(frame_, touch)) {
        drag_ = Drag::Move;
        // For a move the anchor is the touch itself, which MoveFrame replaces at each step.
        anchor_ = touch;
    } else {
        drag_ = Drag::None;
        return;
    }
    Capture(true);
    Invalidate();
}

void ImageCropWindow::DragTo(POINT touch)
{
    switch (drag_) {
    case Drag::Move:
        MoveFrame(touch);
        break;
    case Drag::TopLeft:
        frame_.left = touch.x + anchor_.x;
        frame_.top = touch.y + anchor_.y;
        NormaliseFrame();
        break;
    case Drag::BottomRight:
        frame_.right = touch.x + anchor_.x;
        frame_.bottom = touch.y + anchor_.y;
        NormaliseFrame();
        break;
    case Drag::None:
        return;
    }
    Invalidate();
}

void ImageCropWindow::MoveFrame(POINT touch)
{
    const LONG dx = touch.x - anchor_.x;
    const LONG dy = touch.y - anchor_.y;
    // A finger beyond the picture's edge takes the frame no further that way.
    if ((dx > 0 && touch.x > pictureRect_.left) || (dx < 0 && touch.x < pictureRect_.right))
        Shift(frame_, dx, 0);
    if ((dy > 0 && touch.y > pictureRect_.top) || (dy < 0 && touch.y < pictureRect_.bottom))
        Shift(frame_, 0, dy);
    // A frame that went too far is shifted back whole, so that it keeps its size: with the
    // picture's edge at 10 and the frame's left at 4, both its sides move by 6.
    if (frame_.left < pictureRect_.left)
        Shift(frame_, pictureRect_.left - frame_.left, 0);
    if (frame_.right > pictureRect_.right)
        Shift(frame_, pictureRect_.right - frame_.right, 0);
    if (frame_.top < pictureRect_.top)
        Shift(frame_, 0, pictureRect_.top - frame_.top);
    if (frame_.bottom > pictureRect_.bottom)
        Shift(frame_, 0, pictureRect_.bottom - frame_.bottom);
    // Taken over even when the frame was held at an edge, so that the next step counts from where
    // the finger is now.
    anchor_ = touch;
}

void ImageCropWindow::NormaliseFrame()
{
    // The corner being dragged gives way and the opposite one stays: with handles of 20 and the
    // right edge at 100, the left edge gets no further than 60. The picture's edges are applied
    // last and win over the least size, so in a picture narrower than two handles the frame is
    // narrower too.
    const LONG least = 2 * handle_;
    if (drag_ == Drag::TopLeft) {
        frame_.left = std::min(frame_.left, frame_.right - least);
        frame_.top = std::min(frame_.top, frame_.bottom - least);
    } else {
        frame_.right = std::max(frame_.right, frame_.left + least);
        frame_.bottom = std::max(frame_.bottom, frame_.top + least);
    }
    frame_.left = std::max(frame_.left, pictureRect_.left);
    frame_.top = std::max(frame_.top, pictureRect_.top);
    frame_.right = std::min(frame_.right, pictureRect_.right);
    frame_.bottom = std::min(frame_.bottom, pictureRect_.bottom);
}

void ImageCropWindow::Release()
{
    // Cleared before the repaint, so that the corner is drawn with its plain image again.
    drag_ = Drag::None;
    Invalidate();
    CropFromFrame();
    Capture(false);
}

void ImageCropWindow::Capture(bool on)
{
    if (!on) {
        ReleaseCapture();
        return;
    }
    // With the capture, the host's window still gets the pointer's messages when a drag leaves it,
    // until Release gives the capture back.
    if (const ScreenHost* host = ScreenHost::Current(); host && host->window())
        SetCapture(host->window());
}

void ImageCropWindow::Draw(Surface& surface, int x, int y)
{
    Skin* skin = SkinElement::skin();
    if (skin)
        if (const SkinColor* ground = skin->GetColor(SkinColorId::CropBackground))
            surface.FillRect(x + area_.left, y + area_.top, Width(area_), Height(area_), *ground);
    const int width = Width(pictureRect_);
    const int height = Height(pictureRect_);
    if (width <= 0 || height <= 0)
        return;
    // The dimmed picture, the bright part and the handles are put together off screen and copied
    // over at once, so that no half-drawn state shows during a drag.
    Surface composed;
    if (!composed.Create(uint32_t(width), uint32_t(height))) {
        WriteLogWarning(u"ICW:DR error (0x%x): can't create bitmap", GetLastError());
        return;
    }
    dimmed_.DrawOpaque(composed, 0, 0, 0, 0, width, height);
    // The frame cut to the picture, counted from the picture's corner. The same numbers serve as
    // source and target, so the bright part lies exactly over its dimmed counterpart.
    RECT bright{std::max(frame_.left, pictureRect_.left) - pictureRect_.left,
                std::max(frame_.top, pictureRect_.top) - pictureRect_.top,
                std::min(frame_.right, pictureRect_.right) - pictureRect_.left,
                std::min(frame_.bottom, pictureRect_.bottom) - pictureRect_.top};
    if (Width(bright) > 0 && Height(bright) > 0) {
        display_.DrawOpaque(composed, bright.left, bright.top, bright.left, bright.top, Width(bright),
                            Height(bright));
    }
    if (skin) {
        const int left = frame_.left - pictureRect_.left;
        const int top = frame_.top - pictureRect_.top;
        if (const BitmapImage* corner =
                skin->GetImage(SkinImageId::CropTopLeftHandle + (drag_ == Drag::TopLeft ? 1 : 0), this))
            corner->Draw(composed, left, top);
        // Images are placed by their top left, so this one is set back by a handle's size to end
        // at the frame's corner.
        if (const BitmapImage* corner = skin->GetImage(
                SkinImageId::CropBottomRightHandle + (drag_ == Drag::BottomRight ? 1 : 0), this))
            corner->Draw(composed, frame_.right - handle_ - pictureRect_.left,
                         frame_.bottom - handle_ - pictureRect_.top);
    }
    Surface::Blit(surface, composed, x + pictureRect_.left, y + pictureRect_.top, width, height, 0, 0);
}
