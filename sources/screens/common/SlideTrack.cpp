#include "screens/common/SlideTrack.h"

#include <algorithm>
#include <cstdlib>

void SlideTrack::Setup(const Ends& ends)
{
    ends_ = ends;
    grabbedFromStart_ = true;
    arrived_ = false;
    dragging_ = false;
    gliding_ = false;
    glideStart_ = 0;
    shown_ = ends.rest;
    target_ = ends.rest;
    glideFrom_ = ends.rest;
    followSteps_.Restart();
}

void SlideTrack::Press(bool fromStart)
{
    grabbedFromStart_ = fromStart;
    dragging_ = true;
    // A knob caught while it glides follows the finger from where it is.
    gliding_ = false;
    target_ = shown_;
    followSteps_.Restart();
}

void SlideTrack::DragTo(int position, int low, int high)
{
    target_ = std::clamp(position, low, high);
}

void SlideTrack::Release(uint32_t now)
{
    dragging_ = false;
    gliding_ = true;
    glideStart_ = now;
    glideFrom_ = shown_;
    if (ends_.start != 0 && std::abs(target_ - ends_.start) <= ends_.snap) {
        target_ = ends_.start;
        arrived_ = true;
    } else if (ends_.far == 0 || std::abs(target_ - ends_.far) > ends_.snap) {
        target_ = ends_.rest;
    } else {
        target_ = ends_.far;
        arrived_ = true;
    }
}

bool SlideTrack::Step(uint32_t now)
{
    const int before = shown_;
    const uint32_t steps = followSteps_.Take(now);
    if (gliding_) {
        const uint32_t elapsed = std::min(now - glideStart_, kGlideMs);
        const int64_t t = int64_t(elapsed) * 1000 / kGlideMs;
        shown_ = int(((1000 - t) * glideFrom_ + t * target_) / 1000);
        if (elapsed >= kGlideMs)
            gliding_ = false;
    } else {
        for (uint32_t i = 0; i < steps && shown_ != target_; ++i) {
            const int next = (7 * target_ + 3 * shown_) / 10;
            // The easing rounds towards zero and would stop a pixel short of
            // a target it approaches from that side: the knob would never
            // reach an end it was dragged to.
            shown_ = next == shown_ ? target_ : next;
        }
    }
    return shown_ != before;
}
