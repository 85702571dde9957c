/*
 * Queues jobs for detached workers that loop for good, adding a thread when queued jobs outnumber
 * idle workers.
 */
#include "WorkerPool.h"

#include <thread>

WorkerPool& WorkerPool::Shared()
{
    // Left undeleted, because detached workers may still be waiting on it while statics are
    // destroyed.
    static WorkerPool* const pool = new WorkerPool;
    return *pool;
}

std::future<void> WorkerPool::Run(std::function<void()> job)
{
    std::packaged_task<void()> task(std::move(job));
    std::future<void> done = task.get_future();
    bool another = false;
    {
        std::lock_guard guard(mutex_);
        jobs_.push_back(std::move(task));
        // A notified worker counts as idle until it wakes, so the whole queue is compared: two
        // jobs and one idle worker start a thread.
        another = jobs_.size() > idle_;
    }
    if (another)
        std::thread([this] { Work(); }).detach();
    else
        queued_.notify_one();
    return done;
}

void WorkerPool::Work()
{
    std::unique_lock held(mutex_);
    for (;;) {
        ++idle_;
        queued_.wait(held, [this] { return !jobs_.empty(); });
        --idle_;
        std::packaged_task<void()> task = std::move(jobs_.front());
        jobs_.pop_front();
        held.unlock();
        task();
        held.lock();
    }
}
