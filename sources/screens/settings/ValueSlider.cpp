/*
 * Lets the user drag a knob over a range of whole numbers, where a share of the values can take a
 * different share of the track. SetRange turns the range into a table of pixel positions, which
 * placing the knob and reading its value both use. On each pass the input sets a target, the knob
 * glides towards it, and during a drag the value under the knob goes to the listener. SetRange and
 * SetValue move the knob at once and do not call the listener.
 */
#include "screens/settings/ValueSlider.h"

#include "app/Resources.h"
#include "app/TickCounter.h"
#include "screens/common/ScreenDrawing.h"
#include "ui/BitmapImage.h"
#include "ui/InputQueue.h"
#include "ui/Skin.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kPercent = 100;
// The track picture holds four equal columns: left end, stretch before the knob, stretch after it,
// right end.
constexpr int kTrackParts = 4;
// Each pass the knob covers this many tenths of its way to the target.
constexpr int kGlideTenths = 7;
constexpr int kTenths = 10;

// Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2.
int RoundSliderHalfUp(double value)
{
    return int(std::floor(value + 0.5));
}

} // namespace

ValueSlider::ValueSlider(int id, Listener& listener) : SkinElement(id), listener_(listener) {}

int ValueSlider::GetPreferredHeight()
{
    return std::max(SkinImageHeight(SkinImageId::SliderTrack), SkinImageHeight(SkinImageId::SliderKnob));
}

// With values 0 to 9, a value share of 50, a track share of 80 and a track 100 long, the first
// five values are 16 pixels apart and the others 4: 0, 16, 32, 48, 64, 80, 84, 88, 92, 96. The
// last value thus begins one step before the right end.
void ValueSlider::SetRange(int value, int minimum, int maximum, int valueShare, int trackShare)
{
    valueShare_ = std::clamp(valueShare, 0, kPercent);
    trackShare_ = std::clamp(trackShare, 0, kPercent);
    minimum_ = minimum;
    // A maximum below the minimum leaves a single value, so the table never ends up empty.
    maximum_ = std::max(minimum, maximum);
    value_ = std::clamp(value, minimum_, maximum_);

    const int count = maximum_ - minimum_ + 1;
    const int firstCount = RoundSliderHalfUp(double(count) * valueShare_ / kPercent);
    const int secondCount = count - firstCount;
    const int halfKnob = SkinImageWidth(SkinImageId::SliderKnob) / 2;
    trackLeft_ = halfKnob;
    trackRight_ = std::max(trackLeft_, width() - halfKnob);
    const int length = trackRight_ - trackLeft_;
    const int firstLength = RoundSliderHalfUp(double(length) * trackShare_ / kPercent);
    // A zone without values gets step 0, which avoids a division by zero.
    const double firstStep = firstCount > 0 ? double(firstLength) / firstCount : 0.0;
    const double secondStep = secondCount > 0 ? double(length - firstLength) / secondCount : 0.0;

    positions_.clear();
    positions_.reserve(size_t(count));
    // The sum stays unrounded and only the stored positions are rounded, so rounding errors do not
    // add up.
    double position = 0.0;
    for (int index = 0; index < count; ++index) {
        positions_.push_back(RoundSliderHalfUp(position));
        position += index < firstCount ? firstStep : secondStep;
    }
    knobTarget_ = knobX_ = KnobXOf(value_);
    lastReported_ = value_;
    Invalidate();
}

void ValueSlider::SetValue(int value)
{
    value = std::clamp(value, minimum_, maximum_);
    // Before the first SetRange the table is empty, and the call changes nothing.
    if (value == value_ || size_t(value - minimum_) >= positions_.size())
        return;
    value_ = value;
    lastReported_ = value;
    knobTarget_ = knobX_ = KnobXOf(value);
    Invalidate();
}

int ValueSlider::KnobXOf(int value) const
{
    const size_t index = size_t(value - minimum_);
    return trackLeft_ + (index < positions_.size() ? positions_[index] : 0);
}

void ValueSlider::OnResize(int, int)
{
    // The positions depend on the width, so the table is rebuilt from the same range and shares.
    SetRange(value_, minimum_, maximum_, valueShare_, trackShare_);
}

// The order matters: the report reads the knob after it has moved, not the finger's position.
void ValueSlider::Process()
{
    TakeInput();
    Glide(GetTickTotal());
    if (dragging_)
        ReportValueUnderKnob();
}

void ValueSlider::TakeInput()
{
    const InputQueue& input = InputQueue::Instance();
    POINT local{};
    switch (input.gesture()) {
    case Gesture::Press: {
        const int halfKnob = SkinImageWidth(SkinImageId::SliderKnob) / 2;
        // Only a press on the knob starts a drag; one elsewhere on the track does nothing.
        if (visibility() == Visibility::Shown && ToLocal(input.currentPoint(), local) &&
            local.x >= knobX_ - halfKnob && local.x < knobX_ + halfKnob) {
            dragging_ = true;
            // Keeps the grabbed point under the finger: a press at 53 on a knob at 50 stores 3,
            // and a move to 80 then aims at 77.
            dragOffset_ = local.x - knobX_;
        }
        return;
    }
    case Gesture::Release:
        if (dragging_) {
            dragging_ = false;
            // Stops the glide where the knob is, so it does not run on past the value last
            // reported.
            knobTarget_ = knobX_;
        }
        return;
    case Gesture::Drag:
        if (dragging_ && (input.delta().cx != 0 || input.delta().cy != 0)) {
            // The finger may leave the slider; only its x counts.
            ToLocal(input.currentPoint(), local);
            knobTarget_ = std::clamp(int(local.x) - dragOffset_, trackLeft_, trackRight_);
        }
        return;
    default:
        return;
    }
}

void ValueSlider::Glide(uint32_t now)
{
    // Called even while the knob rests, so the counter sees the time of each pass.
    const uint32_t steps = glideSteps_.Take(now);
    if (knobX_ == knobTarget_)
        return;
    // From 0 to a target of 100 the knob goes 70, 91, 97, 99, 100. Rounding closes the last pixel,
    // so the glide does end.
    for (uint32_t i = 0; i < steps && knobX_ != knobTarget_; ++i)
        knobX_ = RoundSliderHalfUp(double(kGlideTenths * knobTarget_ + (kTenths - kGlideTenths) * knobX_) /
                                   kTenths);
    Invalidate();
}

// Finds the last value that starts at or left of the knob: in the table for 0 to 9 above, offset
// 83 gives 5. Where values share a pixel, the highest wins.
void ValueSlider::ReportValueUnderKnob()
{
    if (positions_.empty())
        return;
    size_t index = 0;
    while (index + 1 < positions_.size() && trackLeft_ + positions_[index + 1] <= knobX_)
        ++index;
    const int value = minimum_ + int(index);
    if (value == lastReported_)
        return;
    // Set before the listener is called, so that a SetValue with the same value from there returns
    // early and does not move the knob under the finger.
    value_ = value;
    lastReported_ = value;
    listener_.OnSliderMoved(value);
}

void ValueSlider::Draw(Surface& surface, int x, int y)
{
    Skin* skin = SkinElement::skin();
    if (!skin)
        return;
    if (const BitmapImage* track =
            skin->GetImage(SkinImageId::SliderTrack, static_cast<const SkinElement*>(this))) {
        const int quarter = int(track->width()) / kTrackParts;
        const int rows = int(track->height());
        const int top = y + (height() - rows) / 2;
        const int rightEnd = width() - quarter;
        // A slider too narrow for both end pieces gets no track.
        if (quarter > 0 && rightEnd >= quarter) {
            // Keeps the split between the end pieces. With a picture 40 wide, a slider of 200 and
            // the knob at 60, the pieces cover 0 to 10, 10 to 60, 60 to 190 and 190 to 200.
            const int knob = std::clamp(knobX_, quarter, rightEnd);
            track->Draw(surface, x, top, 0, 0, quarter, rows);
            if (knob > quarter)
                track->Draw(surface, x + quarter, top, quarter, 0, knob - quarter, rows, quarter, rows);
            if (rightEnd > knob)
                track->Draw(surface, x + knob, top, 2 * quarter, 0, rightEnd - knob, rows, quarter, rows);
            track->Draw(surface, x + rightEnd, top, 3 * quarter, 0, quarter, rows);
        }
    }
    // Drawn after the track to lie on top, and centred on the real knob position, not the clamped
    // one.
    if (const BitmapImage* knob =
            skin->GetImage(SkinImageId::SliderKnob, static_cast<const SkinElement*>(this)))
        knob->Draw(surface, x + knobX_ - int(knob->width()) / 2, y + (height() - int(knob->height())) / 2);
}
