/*
 * Runs a body on a thread of its own and notes its return in a shared End, which Join waits for
 * before it joins the thread.
 */
#include "support/BoundedThread.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

// end_ is declared before thread_, so it exists when the lambda copies the pointer.
BoundedThread::BoundedThread(std::function<void()> body)
    : thread_([end = end_, body = std::move(body)] {
          body();
          std::lock_guard held(end->mutex);
          end->reachedYet = true;
          end->reached.notify_all();
      })
{
}

void BoundedThread::Join(std::chrono::milliseconds limit)
{
    if (!thread_.joinable())
        return;
    std::unique_lock held(end_->mutex);
    // The flag also covers a body that returned before this wait began.
    if (!end_->reached.wait_for(held, limit, [this] { return end_->reachedYet; })) {
        ADD_FAILURE() << "a thread of the test did not end within " << limit.count() << " ms";
        std::fflush(stdout);
        // Without running destructors that would wait for it; a fixture's
        // at_quick_exit handlers end what it started.
        std::quick_exit(EXIT_FAILURE);
    }
    held.unlock();
    thread_.join();
}
