/*
 * Computes where a scrolling control should be from the finger's samples and the clock. Track
 * gathers the samples that TakeSwipe sums for a fling, while Start and AddDrag set up a movement
 * that Position or StepDrag evaluates. Both kinds share base_ and distance_, and start_ tells them
 * apart, so a timed start replaces a pending drag. Times are compared as unsigned differences,
 * which stay right when the tick counter wraps.
 */
#include "ui/KineticScroll.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// 1600 ms and 800 pixels left with a limit of 20 begin as 100 and 50, then halve together to 50
// and 25, and to 25 and 12.
KineticScroll::Overshoot KineticScroll::OvershootOf(uint32_t remainingMs, int remainingDistance, int limit)
{
    int time = int(remainingMs) >> 4;
    int distance = remainingDistance >> 4;
    limit = std::max(0, limit);
    while (time > int(kBounceMs) || std::abs(distance) > limit) {
        // -1 halves to itself: with a limit of 0 the distance stays as small
        // as it can be instead of halving for ever.
        if (time <= int(kBounceMs) && distance >> 1 == distance)
            break;
        time >>= 1;
        distance >>= 1;
    }
    return {.duration = uint32_t(std::max(time, 0)), .distance = distance};
}

int KineticScroll::Ease(int distance, uint32_t duration, uint32_t elapsed)
{
    // u falls from 10 to 0, so its fourth power falls from 10000 to 0: at half the time 625 is
    // left, and a distance of 160 has covered 150. The duration must not be 0; Position returns
    // the end without calling Ease then.
    const float u = (1.0f - float(elapsed) / float(duration)) * 10.0f;
    const float covered = (10000.0f - u * u * u * u) * float(distance) * 0.0001f;
    return int(std::round(covered));
}

void KineticScroll::BeginGesture(uint32_t now)
{
    windowStart_ = now;
    lastSample_ = now;
    signedMovement_ = 0;
    totalMovement_ = 0;
    samples_.clear();
}

void KineticScroll::Track(int dy, uint32_t now)
{
    if (signedMovement_ * dy < 0) {
        // The finger turned: the gesture starts again from its last sample.
        signedMovement_ = 0;
        windowStart_ = lastSample_;
        samples_.clear();
    } else {
        // Passes without movement age the samples too, so a finger that rests 250 ms before
        // lifting leaves TakeSwipe nothing.
        while (!samples_.empty() && now - samples_.front().time >= kSampleAgeMs)
            samples_.pop_front();
    }
    if (dy == 0)
        return;
    totalMovement_ += std::abs(dy);
    signedMovement_ += dy;
    lastSample_ = now;
    samples_.push_back({.time = now, .dy = dy});
}

std::optional<KineticScroll::Swipe> KineticScroll::TakeSwipe(uint32_t now)
{
    if (now - windowStart_ > kGestureWindowMs || samples_.empty())
        return std::nullopt;
    Swipe swipe{.since = samples_.front().time};
    for (const Sample& sample : samples_)
        swipe.distance += sample.dy;
    samples_.clear();
    return swipe;
}

void KineticScroll::Start(uint32_t now, uint32_t duration, int distance, int base)
{
    start_ = now;
    duration_ = duration;
    distance_ = distance;
    base_ = base;
}

void KineticScroll::AddDrag(int distance, int position)
{
    if (distance_ == 0) {
        base_ = position;
        dragSteps_.Restart();
    }
    distance_ += distance;
}

bool KineticScroll::Stop(uint32_t now)
{
    const bool running = start_.has_value();
    if (running)
        stopTime_ = now;
    start_.reset();
    distance_ = 0;
    bounce_ = false;
    dragSteps_.Restart();
    return running;
}

int KineticScroll::StepDrag(uint32_t now)
{
    // Half of what is left each millisecond, so the content follows the
    // finger smoothly and in the same time however often the passes come.
    const uint32_t steps = dragSteps_.Take(now);
    for (uint32_t i = 0; i < steps && distance_ != 0; ++i) {
        // A distance of 10 goes as 5, 2, 1, 1, 1; base_ gains what distance_ loses, so the target
        // stays the same.
        int step = distance_ / 2;
        if (step == 0)
            step = distance_;
        base_ += step;
        distance_ -= step;
    }
    return base_;
}

int KineticScroll::Position(uint32_t now) const
{
    if (!start_)
        return base_;
    const uint32_t elapsed = now - *start_;
    return base_ + (elapsed >= duration_ ? distance_ : Ease(distance_, duration_, elapsed));
}

KineticScroll::Overshoot KineticScroll::OvershootNow(uint32_t now, int limit) const
{
    // The movement must not be over yet: the time left is an unsigned difference.
    const uint32_t elapsed = Elapsed(now);
    const int covered = Ease(distance_, duration_, elapsed);
    return OvershootOf(duration_ - elapsed, distance_ - covered, limit);
}
