#include "data/ProgressTracker.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {

constexpr DWORD kComplete = 1000;
constexpr DWORD kPercent = 100;

DWORD WeightOf(const ProgressStep& step, DWORD subStep)
{
    return subStep < step.weights.size() ? step.weights[subStep] : 0;
}

} // namespace

void ProgressTracker::BeginStep(const ProgressStep& step)
{
    steps_.push_back(step);
}

void ProgressTracker::Advance()
{
    if (steps_.empty())
        return;
    ProgressStep& step = steps_.back();
    step.done = std::min(step.done + 1, step.total);
    Report();
}

void ProgressTracker::EndStep()
{
    if (!steps_.empty()) {
        steps_.pop_back();
        Advance();
    }
    Report();
}

void ProgressTracker::Report()
{
    if (steps_.empty())
        OnFinished();
    else
        OnProgress(Value());
}

DWORD ProgressTracker::Value() const
{
    // Each level divides the share its parent's current sub-step has; the
    // arithmetic truncates as it goes, so a level of three reports 333. The
    // products are taken wide so a level of millions cannot wrap.
    DWORD scale = kComplete;
    DWORD value = 0;
    for (const ProgressStep& step : steps_) {
        // A complete level counts whole, whatever is still open below it; a
        // level of no sub-steps is complete from the start.
        if (step.done >= step.total)
            return value + scale;
        if (step.weights.empty()) {
            value += DWORD(uint64_t(step.done) * scale / step.total);
            scale /= step.total;
            continue;
        }
        uint64_t before = 0;
        for (DWORD subStep = 0; subStep < step.done; ++subStep)
            before += WeightOf(step, subStep);
        value += DWORD(uint64_t(before) * scale / kPercent);
        scale = DWORD(uint64_t(WeightOf(step, step.done)) * scale / kPercent);
    }
    return value;
}

ProgressStepScope::ProgressStepScope(ProgressTracker* tracker, const ProgressStep& step) : tracker_(tracker)
{
    if (tracker_)
        tracker_->BeginStep(step);
}

ProgressStepScope::~ProgressStepScope()
{
    try {
        End();
    } catch (...) {
    }
}

void ProgressStepScope::End()
{
    if (ProgressTracker* tracker = std::exchange(tracker_, nullptr))
        tracker->EndStep();
}
