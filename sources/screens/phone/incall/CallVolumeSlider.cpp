/*
 * Shows the phone's call volume as a row of composed skin pieces and turns a touch along the row
 * into a new level. Each pass runs Process, which first copies the volume control's level and
 * then, unless locked, maps the finger's column to a level and hands it back to the control. Draw
 * only places pieces; Piece composes a missing one and keeps it in the map. Whatever alters a
 * piece's look must therefore call DropPieces as well as Invalidate, or the old picture is drawn
 * again.
 */
#include "screens/phone/incall/CallVolumeSlider.h"

#include "app/Log.h"
#include "app/Resources.h"
#include "phone/VolumeControl.h"
#include "screens/common/ScreenDrawing.h"
#include "screens/phone/incall/CallInfoView.h"
#include "ui/BitmapImage.h"
#include "ui/InputQueue.h"
#include "ui/Skin.h"

#include <algorithm>

namespace {

// The skin's pieces, counted from the first of each look.
constexpr int kRightEndImage = 0;
constexpr int kLeftEndImage = 1;
constexpr int kStepImage = 2;

// The frames of a step image, top to bottom.
constexpr int kStepAbove = 0;
constexpr int kStepAtLevel = 1;
constexpr int kStepBelow = 2;

// The lock dims each piece halfway towards the view's colour, so that the
// slider still shows the level while it takes no touch.
constexpr uint8_t kLockedDimming = 0x80;

// The right end's width places the left end's too, and its height is every
// piece's: the skins make both ends alike.
int EndWidth()
{
    return SkinImageWidth(SkinImageId::CallVolumePieces + kRightEndImage);
}

int StepWidth()
{
    return SkinImageWidth(SkinImageId::CallVolumePieces + kStepImage);
}

int PieceHeight()
{
    return SkinImageHeight(SkinImageId::CallVolumePieces + kRightEndImage);
}

} // namespace

CallVolumeSlider::CallVolumeSlider() : SkinElement(kElementId) {}

CallVolumeSlider::~CallVolumeSlider() = default;

// Null when the parent is missing or of another type, so the callers test the result.
CallInfoView* CallVolumeSlider::view() const
{
    return dynamic_cast<CallInfoView*>(parent());
}

void CallVolumeSlider::SetLocked(bool locked)
{
    if (locked == locked_)
        return;
    locked_ = locked;
    DropPieces();
    Invalidate();
}

void CallVolumeSlider::OnResize(int width, int height)
{
    SkinElement::OnResize(width, height);
    DropPieces();
    SetVisible(width > 0 && height > 0);
    Invalidate();
}

void CallVolumeSlider::SetActive(bool active)
{
    // Compared before the base call, while isActive() still gives the old look; an unchanged look
    // keeps its pieces.
    if (active != isActive())
        DropPieces();
    SkinElement::SetActive(active);
    Invalidate();
}

void CallVolumeSlider::OnShow(bool shown)
{
    SkinElement::OnShow(shown);
    if (!shown)
        DropPieces();
}

void CallVolumeSlider::DropPieces()
{
    pieces_.clear();
}

void CallVolumeSlider::ChangeLevel(int level)
{
    if (level == level_)
        return;
    level_ = level;
    DropPieces();
    Invalidate();
}

// With an end 10 wide and steps 20 wide, columns 0 to 29 give 0, column 30 gives 1 and column 110,
// where the right end begins, gives 5. Columns past either end count as 0 or kMaxLevel, so a drag
// that overshoots sideways still sets a level.
int CallVolumeSlider::LevelAt(int x) const
{
    const int stepWidth = StepWidth();
    if (stepWidth <= 0)
        return -1;
    const int endWidth = EndWidth();
    if (x < endWidth)
        return 0;
    return std::min((x - endWidth) / stepWidth, kMaxLevel);
}

void CallVolumeSlider::Process()
{
    if (visibility() != Visibility::Shown)
        return;
    try {
        VolumeControl* control = VolumeControl::Current();
        // Read before the lock test, so a locked slider still follows a level changed elsewhere.
        if (control != nullptr)
            ChangeLevel(int(control->level()));
        if (locked_)
            return;
        const InputQueue& input = InputQueue::Instance();
        if (input.gesture() != Gesture::Press && input.gesture() != Gesture::Drag)
            return;
        const POINT point = input.currentPoint();
        const RECT screen = ScreenRect();
        if (point.y < screen.top || point.y >= screen.bottom)
            return;
        const int touched = LevelAt(point.x - screen.left);
        if (touched < 0)
            return;
        // Done before the levels are compared, so a finger resting on the current level counts as
        // use too.
        if (CallInfoView* owner = view())
            owner->SetLock(false, true);
        if (touched == level_)
            return;
        ChangeLevel(touched);
        if (control != nullptr)
            control->SetLevel(uint32_t(touched));
    } catch (...) {
        WriteLogWarning(u"DWD: process");
        throw;
    }
}

// The key alone finds a kept piece, though left decides which part of the caller picture lies
// behind it, so a key must come with the same left until the pieces are dropped. The map owns the
// surface; the returned pointer is good until DropPieces.
const Surface* CallVolumeSlider::Piece(int key, int left)
{
    if (const auto found = pieces_.find(key); found != pieces_.end())
        return found->second.get();
    Skin* appSkin = skin();
    const int look = isActive() ? SkinImageId::CallVolumePieces : SkinImageId::CallVolumeInactivePieces;
    const int kind = key == kLeftEnd ? kLeftEndImage : key == kRightEnd ? kRightEndImage : kStepImage;
    const BitmapImage* image = appSkin != nullptr ? appSkin->GetImage(uint32_t(look + kind), this) : nullptr;
    const int height = PieceHeight();
    if (image == nullptr || image->width() == 0 || height <= 0)
        return nullptr;
    int frame = 0;
    // At level 2, steps 0 and 1 are below, step 2 is at the level, and 3 and 4 are above. At level
    // 5 all five steps are below.
    if (kind == kStepImage)
        frame = key < level_ ? kStepBelow : key == level_ ? kStepAtLevel : kStepAbove;

    const int width = int(image->width());
    auto piece = std::make_unique<Surface>();
    if (!piece->Create(uint32_t(width), uint32_t(height)))
        return nullptr;
    // What the view draws behind this spot, so that the piece can be put
    // back opaque.
    const SkinColor background = ElementSkinColor(SkinColorId::CallViewBackground);
    piece->FillRect(0, 0, width, height, background);
    // The picture is drawn shifted back by the piece's place: for a slider at column 20, a piece
    // at 30 and no offset it starts at -50, so the piece gets the picture's columns from 50 on.
    if (CallInfoView* owner = view()) {
        int offsetX = 0;
        int offsetY = 0;
        if (const BitmapImage* picture = owner->GetCallerPicture(offsetX, offsetY))
            picture->Draw(*piece, -(rect().left + left + offsetX), -(rect().top + offsetY));
    }
    if (!locked_) {
        image->Draw(*piece, 0, 0, 0, frame * height, width, height);
    } else {
        SkinColor dimming = background;
        dimming.alpha = kLockedDimming;
        const Image* pixels = image->pixelCopy();
        if (pixels != nullptr && !pixels->isOneByte()) {
            // Only what the piece itself draws fades: dimming the view behind
            // its rounded ends too would set the slider off as a box.
            BitmapImage dimmed(*image);
            dimmed.ApplyAlphaColor(dimming);
            dimmed.Draw(*piece, 0, 0, 0, frame * height, width, height);
        } else {
            // A picture kept without alpha covers the whole piece.
            image->Draw(*piece, 0, 0, 0, frame * height, width, height);
            piece->FillRectBlended(0, 0, width, height, dimming);
        }
    }
    return pieces_.emplace(key, std::move(piece)).first->second.get();
}

void CallVolumeSlider::Draw(Surface& surface, int x, int y)
{
    try {
        const int endWidth = EndWidth();
        const int stepWidth = StepWidth();
        const auto put = [&](int key, int left) {
            if (const Surface* piece = Piece(key, left))
                Surface::Blit(surface, *piece, x + left, y, int(piece->width()), int(piece->height()), 0, 0);
        };
        put(kLeftEnd, 0);
        // Ends 10 and steps 20 wide put the steps at 10, 30, 50, 70 and 90 and the right end at
        // 110. A missing piece leaves a gap; the others keep their places.
        for (int step = 0; step < kSteps; ++step)
            put(step, endWidth + step * stepWidth);
        put(kRightEnd, endWidth + kSteps * stepWidth);
    } catch (...) {
        WriteLogWarning(u"DWD: draw");
        throw;
    }
}
