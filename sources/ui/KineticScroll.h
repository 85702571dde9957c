// The movement a finger gives a scrolling control, shared by the list and
// the scroll strip: the samples of the current drag (what the finger did in
// the last 250 ms of its current direction), the drag that the passes follow
// at half of what is left each millisecond, and a timed movement with a quartic
// ease-out that turns, when it runs past an end, into a short overshoot
// from that end. The control owns its position; this class only says where
// the position should go.
#pragma once

#include "ui/ClockSteps.h"

#include <cstdint>
#include <deque>
#include <optional>

class KineticScroll {
public:
    static constexpr uint32_t kSampleAgeMs = 250;
    // A release later than this after the movement began in its direction
    // does not fling.
    static constexpr uint32_t kGestureWindowMs = 1000;
    static constexpr uint32_t kBounceMs = 550;
    // Halving any distance ends within this many steps.
    static constexpr uint32_t kMaxDragSteps = 32;

    // What a timed movement that ran past an end turns into: an overshoot
    // from that end of a sixteenth of the time and distance it had left,
    // both halved until it lasts at most 550 ms and goes at most limit past
    // the end, or until the distance can shrink no further.
    struct Overshoot {
        uint32_t duration = 0;
        int distance = 0;
    };
    static Overshoot OvershootOf(uint32_t remainingMs, int remainingDistance, int limit);
    // The share of distance covered after elapsed of duration ms, easing out
    // with the fourth power; single precision, halves rounded away from zero.
    static int Ease(int distance, uint32_t duration, uint32_t elapsed);

    // The finger's movement since its press, for a fling at the release.
    struct Swipe {
        // The sum of the samples' movement.
        int distance = 0;
        // The oldest sample's time.
        uint32_t since = 0;
    };

    // A new press: the gesture window starts now, with no movement.
    void BeginGesture(uint32_t now);
    // One pass's vertical movement of the finger. A turn restarts the
    // gesture window at the last sample; otherwise samples too old drop.
    void Track(int dy, uint32_t now);
    int totalMovement() const { return totalMovement_; }
    uint32_t windowStart() const { return windowStart_; }
    // The samples of a release within the gesture window, emptied; none
    // after it or without samples.
    std::optional<Swipe> TakeSwipe(uint32_t now);

    // A timed movement from base by distance over duration ms from now; the
    // bounce flag stays as it is.
    void Start(uint32_t now, uint32_t duration, int distance, int base);
    // Adds to the drag the passes follow, from position when none was
    // pending.
    void AddDrag(int distance, int position);
    // Ends any movement, noting the time when a timed one ran; whether one
    // ran.
    bool Stop(uint32_t now);

    bool IsTimed() const { return start_.has_value(); }
    bool HasPendingDrag() const { return !start_ && distance_ != 0; }
    // Where a timed movement goes, and how much of it is left.
    int target() const { return base_ + distance_; }
    int distance() const { return distance_; }
    uint32_t duration() const { return duration_; }
    // Since the timed movement started; 0 for none.
    uint32_t Elapsed(uint32_t now) const { return start_ ? now - *start_ : 0; }
    std::optional<uint32_t> stopTime() const { return stopTime_; }
    bool bounce() const { return bounce_; }
    void SetBounce(bool bounce) { bounce_ = bounce; }

    // The next position of a pending drag: half of what is left (all of a
    // single pixel) for each millisecond since the previous step, and one
    // step for a pass within the same millisecond.
    int StepDrag(uint32_t now);
    // The position of the timed movement now; its end once its time is over.
    int Position(uint32_t now) const;
    bool IsOver(uint32_t now) const { return start_ && now - *start_ >= duration_; }
    // The overshoot of the timed movement running now, limited as above.
    Overshoot OvershootNow(uint32_t now, int limit) const;

private:
    struct Sample {
        uint32_t time = 0;
        int dy = 0;
    };

    // None while only a drag is pending.
    std::optional<uint32_t> start_;
    uint32_t duration_ = 0;
    // While a drag is pending: what is left of it.
    int distance_ = 0;
    int base_ = 0;
    bool bounce_ = false;
    std::optional<uint32_t> stopTime_;
    ClockSteps dragSteps_{kMaxDragSteps};
    uint32_t windowStart_ = 0;
    uint32_t lastSample_ = 0;
    int signedMovement_ = 0;
    int totalMovement_ = 0;
    std::deque<Sample> samples_;
};
