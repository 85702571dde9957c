// Where a slider's knob is along its one axis, and how it moves: it follows
// the finger while dragged, and once let go it glides in a straight line to
// the end it was let go near, or back to its rest. Positions are signed
// pixels along the axis, in whatever origin the slider chooses.
#pragma once

#include "ui/ClockSteps.h"

#include <cstdint>

class SlideTrack {
public:
    // How long the glide after a release takes, in milliseconds.
    static constexpr uint32_t kGlideMs = 150;
    // Following the finger closes any gap within this many steps.
    static constexpr uint32_t kMaxFollowSteps = 32;

    struct Ends {
        int start = 0;
        int far = 0;
        int rest = 0;
        // How near to an end a release must be to go there.
        int snap = 0;
    };

    // A fresh track: the knob at rest, nothing grabbed.
    void Setup(const Ends& ends);

    void Press(bool fromStart);
    // Where the knob is to go while it is dragged, kept within [low, high].
    void DragTo(int position, int low, int high);
    // The glide starts at now, to the end the knob is near or to the rest;
    // an end sets arrived.
    void Release(uint32_t now);
    // One pass: gliding, or following the drag by 70% of what is left for
    // each millisecond since the previous pass. True when the knob moved.
    bool Step(uint32_t now);
    void ClearArrived() { arrived_ = false; }

    bool grabbedFromStart() const { return grabbedFromStart_; }
    bool arrived() const { return arrived_; }
    bool dragging() const { return dragging_; }
    bool gliding() const { return gliding_; }
    int shown() const { return shown_; }
    int target() const { return target_; }
    const Ends& ends() const { return ends_; }

private:
    bool grabbedFromStart_ = true;
    bool arrived_ = false;
    bool dragging_ = false;
    bool gliding_ = false;
    uint32_t glideStart_ = 0;
    int shown_ = 0;
    int target_ = 0;
    int glideFrom_ = 0;
    Ends ends_;
    ClockSteps followSteps_{kMaxFollowSteps};
};
