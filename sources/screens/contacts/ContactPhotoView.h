// A contact's photo as large as the window allows, centred, framed and set
// off from the screen below by a shade, as a popup that the next tap or key
// closes. The picture is decoded again at every size the view takes.
#pragma once

#include "platform/com/ComPtr.h"
#include "platform/imaging/imaging.h"
#include "ui/SkinElement.h"

class ContactRecord;

class ContactPhotoView : public SkinElement {
public:
    static constexpr int kElementId = 7;

    // The contact stays the caller's and must outlive the view.
    explicit ContactPhotoView(const ContactRecord* contact);

    // Where the picture stands, in the view's coordinates; empty without one.
    const RECT& pictureRect() const { return pictureRect_; }

    void OnResize(int width, int height) override;
    void OnShow(bool shown) override;
    void Process() override;
    void Draw(Surface& surface, int x, int y) override;

private:
    void LoadPicture(int width, int height);
    void DrawShade(Surface& surface, int x, int y) const;
    void DrawPictureAndFrame(Surface& surface, int x, int y);

    const ContactRecord* contact_ = nullptr;
    platform::ComPtr<IImage> picture_;
    RECT pictureRect_{};
    // The tap that opened the view may still be ending as it shows: only a
    // release of a press made over the view closes it.
    bool pressed_ = false;
};
