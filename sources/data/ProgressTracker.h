// Turns nested work into one value from 0 to 1000. A job opens a step for each
// level of its work and advances the innermost one; after every change the
// tracker hands the overall value to OnProgress, and once the last step has
// ended it calls OnFinished. The hooks run on the thread that does the work.
#pragma once

#include "data/ProgressStep.h"

#include <string_view>
#include <vector>

class ProgressTracker {
public:
    ProgressTracker() = default;
    ProgressTracker(const ProgressTracker&) = delete;
    ProgressTracker& operator=(const ProgressTracker&) = delete;
    virtual ~ProgressTracker() = default;

    // Opens a copy of the step as the new innermost level; reports nothing.
    void BeginStep(const ProgressStep& step);
    // Finishes one sub-step of the innermost level and reports; does nothing
    // while no step is open.
    void Advance();
    // Ends the innermost level, finishing the parent's sub-step that it stood
    // for, and reports; ending the last level reports OnFinished.
    void EndStep();
    // OnProgress with the overall value, or OnFinished when no step is open.
    void Report();

protected:
    virtual void OnProgress(DWORD value) {}
    // Kept for a dialog that shows the name of the step under way; the
    // tracker itself does not call it.
    virtual void OnStepName(std::u16string_view name) {}
    virtual void OnFinished() {}

private:
    DWORD Value() const;

    // Outermost first.
    std::vector<ProgressStep> steps_;
};

// A step of an optional tracker that is ended when the scope is left early
// too, so a failed job does not leave its level open under the later ones.
class ProgressStepScope {
public:
    ProgressStepScope(ProgressTracker* tracker, const ProgressStep& step);
    ~ProgressStepScope();
    ProgressStepScope(const ProgressStepScope&) = delete;
    ProgressStepScope& operator=(const ProgressStepScope&) = delete;

    // Ends the step now; the scope then ends nothing.
    void End();

private:
    ProgressTracker* tracker_;
};
