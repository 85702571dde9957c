// Counts the steps of an easing that moves a fixed share of what is left per
// step, so that it keeps its timing however often the passes come: one step
// for each millisecond since the previous pass, and at least one, so that a
// pass within the same millisecond still moves.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>

class ClockSteps {
public:
    // After limit steps the easing has arrived: a pass after a longer pause
    // takes no more.
    explicit ClockSteps(uint32_t limit) : limit_(limit) {}

    // The steps this pass takes; the pass is the previous one from now on.
    uint32_t Take(uint32_t now)
    {
        const uint32_t since = last_ ? now - *last_ : 1;
        last_ = now;
        return std::clamp<uint32_t>(since, 1, limit_);
    }
    // The next pass takes one step, as a movement's first pass does.
    void Restart() { last_.reset(); }

private:
    std::optional<uint32_t> last_;
    uint32_t limit_ = 1;
};
