// The threads a fuzzed device's connections are served and read on, kept
// from one input to the next: a thread for each connection of each input,
// started and ended every time, costs more than the input itself under ASan,
// which maps a thread's stacks as it starts and unmaps them as it ends.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <mutex>

class WorkerPool {
public:
    // The process's pool: its workers wait for jobs until the process ends.
    static WorkerPool& Shared();

    // Runs job on an idle worker, or on a new one when none is idle; the
    // future is ready once job has returned.
    std::future<void> Run(std::function<void()> job);

private:
    WorkerPool() = default;
    void Work();

    std::mutex mutex_;
    std::condition_variable queued_;
    std::deque<std::packaged_task<void()>> jobs_;
    size_t idle_ = 0;
};
