// What a start-up load reports, handed to the prompt dialog that shows it.
// The load runs on a thread of its own and may outlive the dialog and the
// phone window, so the tracker lives for the whole process and reports only
// to the dialog that is set at the time. It is the process's one tracker, not
// handed by an owner: no screen lives as long as the thread that holds it.
#pragma once

#include "data/ProgressTracker.h"

#include <mutex>

class ProgressSink;

class PromptProgress : public ProgressTracker {
public:
    static PromptProgress& Instance();

    // Null: the reports go nowhere.
    void SetSink(ProgressSink* sink);
    ProgressSink* sink();
    // The dialog closes as when the load has ended; for a load that could
    // not start.
    void Finish();

protected:
    void OnProgress(DWORD value) override;
    void OnFinished() override;

private:
    std::mutex lock_;
    ProgressSink* sink_ = nullptr;
};
