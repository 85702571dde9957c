/*
 * Passes a load's progress and its end on to whichever dialog is set as the sink, all under one
 * lock, so that a report either reaches the current dialog or is dropped.
 */
#include "screens/common/PromptProgress.h"

#include "platform/kernel/ProcessState.h"
#include "ui/ProgressSink.h"

namespace {

PromptProgress g_promptProgress;
platform::ProcessState::Holder g_promptProgressReset([] { g_promptProgress.SetSink(nullptr); });

} // namespace

PromptProgress& PromptProgress::Instance()
{
    return g_promptProgress;
}

void PromptProgress::SetSink(ProgressSink* sink)
{
    const std::lock_guard guard(lock_);
    sink_ = sink;
}

ProgressSink* PromptProgress::sink()
{
    const std::lock_guard guard(lock_);
    return sink_;
}

void PromptProgress::Finish()
{
    OnFinished();
}

void PromptProgress::OnProgress(DWORD value)
{
    // The lock stays held while the sink is called, so SetSink(nullptr) returns only once a report
    // under way is through with the old dialog. For the same reason the sink must not call SetSink
    // or sink() from inside a report.
    const std::lock_guard guard(lock_);
    if (sink_ != nullptr)
        sink_->SetProgress(int32_t(value));
}

void PromptProgress::OnFinished()
{
    const std::lock_guard guard(lock_);
    if (sink_ != nullptr)
        sink_->Finish();
}
