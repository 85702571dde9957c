/*
 * Draws a call button in layers: the image for its present state, then the label, then a dimming
 * tint while the button is suspended. The look set from outside gives only numbers of skin images,
 * colours and strings, which are resolved at each paint, so whatever the skin or the language
 * lacks is simply left out. The image number chosen first also decides the label's colours and
 * serves as the mask for the dimming. The dimming must come last, because it blends over pixels
 * already on the surface.
 */
#include "screens/phone/incall/CallButton.h"

#include "app/AppSettings.h"
#include "app/LanguageTable.h"
#include "app/Resources.h"
#include "ui/BitmapImage.h"
#include "ui/PixelBlend.h"
#include "ui/Skin.h"
#include "ui/TextDrawing.h"

#include <algorithm>
#include <string>

namespace {

// Centred, with every effect the colour set gives.
constexpr uint32_t kLabelFlags =
    TextFlag::Centre | TextFlag::Shadow | TextFlag::LightEdge | TextFlag::Outline;
// The press machine's timing: a call button never repeats.
constexpr uint32_t kFirstDelayMs = 500;
constexpr uint32_t kRepeatMs = 100;

} // namespace

CallButton::CallButton(int id) : Button(id, kFirstDelayMs, kRepeatMs) {}

CallButton::~CallButton() = default;

void CallButton::SetLook(const Look& look)
{
    if (look == look_)
        return;
    look_ = look;
    Invalidate();
}

// Disabled goes before pressed, and a look without the image for a state falls through to the
// normal one. That may be kNone too, and Draw then leaves out the label as well.
int32_t CallButton::CurrentImage() const
{
    if (!activeWhenResumed() && look_.disabled != kNone)
        return look_.disabled;
    const bool pressed = (pressFlags() & (PressFlag::Pressed | PressFlag::Holding)) != 0;
    if (pressed && look_.pressed != kNone)
        return look_.pressed;
    return look_.normal;
}

void CallButton::Draw(Surface& surface, int x, int y)
{
    const int32_t image = CurrentImage();
    Skin* appSkin = skin();
    if (image == kNone || appSkin == nullptr)
        return;
    if (const BitmapImage* bitmap = appSkin->GetImage(uint32_t(image), this))
        bitmap->Draw(surface, x, y);
    // The label's colours follow the image number, not the state. A look whose normal and pressed
    // images are the same, such as kSpeaker, therefore has the pressed label colours at all times.
    const uint32_t colourSet = image == look_.disabled  ? ColorSetId::CallButtonLabels + 2
                               : image == look_.pressed ? ColorSetId::CallButtonLabels + 1
                                                        : ColorSetId::CallButtonLabels;
    DrawLabel(surface, x, y, colourSet);
    if (isSuspended())
        DimLocked(surface, x, y, image);
}

void CallButton::DrawLabel(Surface& surface, int x, int y, uint32_t colourSet)
{
    const Skin* appSkin = skin();
    if (look_.text == kNone || look_.textPosition == kNone || appSkin == nullptr)
        return;
    const SkinColor* place = appSkin->GetColor(uint32_t(look_.textPosition));
    const ColorSet* colours = appSkin->GetColorSet(colourSet);
    if (place == nullptr || colours == nullptr)
        return;
    const std::u16string label = GetLanguageString(look_.text);
    if (label.empty())
        return;
    // Red is the distance of the label's centre from the button's left edge, green that of its top
    // from the upper edge. With x 100, red 40 and a width of 80 the label runs from 100 to 180.
    const int centreX = x + place->red;
    const RECT area{centreX - width() / 2, y + place->green, centreX + width() / 2, y + height()};
    surface.DrawTextInColorSet(AppSettings::Instance().GetFont(FontSlot::CallButtons), kLabelFlags, label,
                               area, *colours);
}

// Relies on Draw having found a skin and an image number, and tests neither again.
void CallButton::DimLocked(Surface& surface, int x, int y, int32_t image)
{
    Skin* appSkin = skin();
    const BitmapImage* mask = appSkin->GetImage(uint32_t(image), this);
    const SkinColor* dim = appSkin->GetColor(SkinColorId::CallViewBackground);
    if (mask == nullptr || dim == nullptr)
        return;
    // The image was drawn whole, whatever part of the screen this paint
    // renews, so the whole of it is dimmed.
    const Surface::Pixels pixels = surface.Lock();
    if (!pixels)
        return;
    // Clips to the surface and to the smaller of button and image, which keeps both the pixel and
    // the mask index in range. At x = -5 the loop starts in column 0 and reads the mask from its
    // column 5.
    const int left = std::max(x, 0);
    const int top = std::max(y, 0);
    const int right = std::min(x + std::min(width(), int(mask->width())), pixels.width());
    const int bottom = std::min(y + std::min(height(), int(mask->height())), pixels.height());
    // An image kept without alpha covers its whole rectangle.
    const Image* alpha = mask->pixelCopy();
    const bool masked = alpha != nullptr && (alpha->hasAlpha() || alpha->isOneByte());
    // The strength of the tint is carried by the weight alone, so the colour itself is opaque.
    const uint32_t colour = 0xFF000000u | uint32_t(dim->red) << 16 | uint32_t(dim->green) << 8 | dim->blue;
    for (int row = top; row < bottom; ++row) {
        uint16_t* line = pixels.Row(row);
        for (int column = left; column < right; ++column) {
            uint32_t weight = dim->alpha;
            if (masked) {
                const size_t index = size_t(row - y) * alpha->width() + size_t(column - x);
                const uint32_t maskAlpha =
                    alpha->isOneByte() ? alpha->pixels()[index] : alpha->pixels()[index * 4 + 3];
                // Scales the tint by the image's own alpha, so clear parts of the image leave the
                // background as it is. A mask alpha of 128 with a tint alpha of 100 gives 50.
                weight = maskAlpha * dim->alpha / 255;
            }
            line[column] = pixel::Blend(line[column], colour, weight);
        }
    }
}
