/*
 * Shows a contact's photo fitted and centred in the view, with a shade around it and a one-pixel
 * frame, until a tap or a key closes it. Scaling happens on resize, not while drawing: OnResize
 * calls LoadPicture, which leaves behind picture_ and pictureRect_, and Draw works from those two
 * alone. When the photo can't be loaded picture_ stays empty and nothing is drawn, yet the view
 * can still be closed.
 */
#include "screens/contacts/ContactPhotoView.h"

#include "app/Resources.h"
#include "data/ContactRecord.h"
#include "image/Image.h"
#include "image/ImagingHelpers.h"
#include "phone/Keys.h"
#include "ui/BitmapImage.h"
#include "ui/Display.h"
#include "ui/InputQueue.h"
#include "ui/Skin.h"
#include "ui/Surface.h"

#include <algorithm>

namespace {

// The share of each side left free around the picture, in per cent.
constexpr int kMarginPercent = 5;

// A pen that is deselected and deleted when the drawing is done.
class SelectedPen {
public:
    SelectedPen(HDC dc, COLORREF colour) : dc_(dc), pen_(CreatePen(PS_SOLID, 1, colour))
    {
        // A pen that could not be created is never selected, so previous_ stays null and the
        // object tests false.
        if (pen_)
            previous_ = SelectObject(dc_, pen_);
    }
    ~SelectedPen()
    {
        // The old pen goes back first, since GDI objects must not be deleted while selected into a
        // device context.
        if (previous_)
            SelectObject(dc_, previous_);
        if (pen_)
            DeleteObject(pen_);
    }
    SelectedPen(const SelectedPen&) = delete;
    SelectedPen& operator=(const SelectedPen&) = delete;

    explicit operator bool() const { return previous_ != 0; }

private:
    HDC dc_;
    HPEN pen_;
    HGDIOBJ previous_ = 0;
};

} // namespace

ContactPhotoView::ContactPhotoView(const ContactRecord* contact) : SkinElement(kElementId), contact_(contact)
{
}

void ContactPhotoView::OnResize(int width, int height)
{
    // Dropped before loading, so that a failed load can't leave a picture scaled for the old size.
    picture_.Reset();
    pictureRect_ = {};
    LoadPicture(width, height);
    Invalidate();
    SkinElement::OnResize(width, height);
}

void ContactPhotoView::LoadPicture(int width, int height)
{
    if (!contact_ || !contact_->HasPhoto())
        return;
    // The smaller of the two shares serves all four sides. At 240 by 320 they are 12 and 16, so
    // the margin is 12 and the box is 216 by 296.
    const int margin = std::min(width * kMarginPercent / 100, height * kMarginPercent / 100);
    const int boxWidth = width - 2 * margin;
    const int boxHeight = height - 2 * margin;
    if (boxWidth <= 0 || boxHeight <= 0)
        return;
    platform::ComPtr<IImage> source;
    ImageInfo info{};
    if (!contact_->LoadPhoto(source.Out(), info))
        return;
    // These go in as the box and come out as the fitted size, so they have to be set before the
    // call.
    uint32_t fittedWidth = uint32_t(boxWidth);
    uint32_t fittedHeight = uint32_t(boxHeight);
    Image::FitSize(fittedWidth, fittedHeight, FitMode::Inside, info.Width, info.Height);
    if (fittedWidth == 0 || fittedHeight == 0)
        return;
    const platform::ComPtr<IImagingFactory> factory = CreateImagingFactory();
    platform::ComPtr<IBitmapImage> bitmap;
    if (!factory ||
        FAILED(factory->CreateBitmapFromImage(source.get(), fittedWidth, fittedHeight, PixelFormatDontCare,
                                              InterpolationHintAveraging, bitmap.Out())))
        return;
    platform::ComPtr<IImage> picture;
    if (FAILED(bitmap->QueryInterface(IID_IImage, picture.OutVoid())))
        return;
    // Half of the space left in the box goes before the picture. For a fitted size of 216 by 162
    // in the box of 216 by 296, left is 12 + 0 and top is 12 + 67 = 79, giving the rectangle 12,
    // 79, 228, 241.
    const LONG left = margin + (boxWidth - LONG(fittedWidth)) / 2;
    const LONG top = margin + (boxHeight - LONG(fittedHeight)) / 2;
    // Both members are set after the last step that can fail, so a picture never goes without its
    // rectangle.
    picture_ = std::move(picture);
    pictureRect_ = {left, top, left + LONG(fittedWidth), top + LONG(fittedHeight)};
}

void ContactPhotoView::OnShow(bool shown)
{
    Invalidate();
    SkinElement::OnShow(shown);
}

void ContactPhotoView::Process()
{
    const Gesture gesture = InputQueue::Instance().gesture();
    if (gesture == Gesture::Press)
        pressed_ = true;
    // A release counts only after a press seen by this view, so lifting the finger from a touch
    // begun before it opened doesn't close it. A key needs no such pairing.
    if ((gesture == Gesture::Release && pressed_) || Keys::AnyKeyActive())
        ClosePopup(PopupResult::Accepted);
    SkinElement::Process();
}

void ContactPhotoView::Draw(Surface& surface, int x, int y)
{
    if (!picture_)
        return;
    DrawShade(surface, x, y);
    DrawPictureAndFrame(surface, x, y);
}

// Without DirectDraw every blended picture goes through a GDI copy of what
// lies below it, which over the whole screen costs more than the shade is
// worth; the photo then stands on the screen as it is.
void ContactPhotoView::DrawShade(Surface& surface, int x, int y) const
{
    Skin* skin = SkinElement::skin();
    if (!skin || !Display::HasDirectDraw())
        return;
    const BitmapImage* shade = skin->GetImage(SkinImageId::PhotoViewShade);
    if (!shade || shade->width() == 0 || shade->height() == 0)
        return;
    const RECT& picture = pictureRect_;
    // The upper and lower bands span the full width and the side bands just the picture's height,
    // so no pixel is shaded twice. With the picture at 12, 79, 228, 241 in a view of 240 by 320,
    // they are two of 240 by 79 and two of 12 by 162.
    const RECT bands[] = {
        {0, 0, width(), picture.top},
        {0, picture.bottom, width(), height()},
        {0, picture.top, picture.left, picture.bottom},
        {picture.right, picture.top, width(), picture.bottom},
    };
    for (const RECT& band : bands) {
        // A band has no area where the picture reaches the view's edge, as it can when a small
        // view rounds the margin down to 0.
        if (band.right > band.left && band.bottom > band.top)
            shade->Draw(surface, x + band.left, y + band.top, 0, 0, band.right - band.left,
                        band.bottom - band.top);
    }
}

void ContactPhotoView::DrawPictureAndFrame(Surface& surface, int x, int y)
{
    const Surface::Context context = surface.GetContext();
    if (!context)
        return;
    // The stored rectangle is relative to the view, so the drawing origin is added here.
    const RECT at{x + pictureRect_.left, y + pictureRect_.top, x + pictureRect_.right,
                  y + pictureRect_.bottom};
    picture_->Draw(context.dc(), &at, nullptr);
    const Skin* skin = SkinElement::skin();
    const SkinColor* colour = skin ? skin->GetColor(SkinColorId::DialogBackground) : nullptr;
    // The frame is optional: without a skin or its colour the photo, already drawn, stands alone.
    if (!colour)
        return;
    const SelectedPen pen(context.dc(), colour->ToColorRef());
    if (!pen)
        return;
    // The outline runs on the picture's outermost pixels.
    const int right = at.right - 1;
    const int bottom = at.bottom - 1;
    // LineTo leaves out its end pixel, but each line starts where the last one ended and the
    // fourth returns to the start, so all four corners are painted.
    MoveToEx(context.dc(), at.left, at.top, nullptr);
    LineTo(context.dc(), right, at.top);
    LineTo(context.dc(), right, bottom);
    LineTo(context.dc(), at.left, bottom);
    LineTo(context.dc(), at.left, at.top);
}
