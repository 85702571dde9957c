// A slider over a range of whole values whose track is shared out in two
// parts: the first share of the values takes its own share of the track, so
// that small values get room to be told apart. The knob follows a finger
// that took it and glides after it; while it is dragged, each new value under
// it is reported. A value the program sets moves the knob at once and is not
// reported: only the user changes what the slider stands for.
#pragma once

#include "ui/ClockSteps.h"
#include "ui/SkinElement.h"

#include <vector>

class ValueSlider : public SkinElement {
public:
    class Listener {
    public:
        virtual void OnSliderMoved(int value) = 0;

    protected:
        ~Listener() = default;
    };

    // Of a new slider: each part of the values takes half the track.
    static constexpr int kDefaultShare = 50;

    ValueSlider(int id, Listener& listener);

    // Shares are percentages, kept to 0..100, and the value is kept to the
    // range; the knob stands at the value at once.
    void SetRange(int value, int minimum, int maximum, int valueShare, int trackShare);
    // Kept to the range; moves the knob at once when the value changes.
    void SetValue(int value);
    // The larger of the track's and the knob's heights.
    static int GetPreferredHeight();

    int value() const { return value_; }
    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }
    int knobX() const { return knobX_; }
    int trackLeft() const { return trackLeft_; }
    int trackRight() const { return trackRight_; }
    bool isDragging() const { return dragging_; }
    // The knob's x of each value from the minimum, from the track's left end.
    const std::vector<int>& positions() const { return positions_; }

    void OnResize(int width, int height) override;
    void Process() override;
    void Draw(Surface& surface, int x, int y) override;

private:
    void TakeInput();
    // 70% of what is left for each millisecond since the previous pass.
    void Glide(uint32_t now);
    void ReportValueUnderKnob();
    // The knob's x of a value in range; the track's left end without a scale.
    int KnobXOf(int value) const;

    Listener& listener_;
    int knobTarget_ = 0;
    int knobX_ = 0;
    int trackLeft_ = 0;
    int trackRight_ = 0;
    int minimum_ = 0;
    int maximum_ = 0;
    int value_ = 0;
    int valueShare_ = kDefaultShare;
    int trackShare_ = kDefaultShare;
    bool dragging_ = false;
    // Where the finger took the knob, from its centre.
    int dragOffset_ = 0;
    // Any gap is closed within this many steps.
    static constexpr uint32_t kMaxGlideSteps = 32;
    ClockSteps glideSteps_{kMaxGlideSteps};
    int lastReported_ = 0;
    std::vector<int> positions_;
};
