// A thread that a test runs beside its own and expects to end, joined with a
// bound in real time (kWaitLimit of support/BoundedWait.h). A thread that has
// not ended by then cannot be stopped and would outlive what it uses, so the
// test fails with a message and its program ends there instead of hanging,
// with std::quick_exit: a fixture's at_quick_exit handlers end what it
// started.
#pragma once

#include "support/BoundedWait.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class BoundedThread {
public:
    explicit BoundedThread(std::function<void()> body);
    ~BoundedThread() { Join(); }

    BoundedThread(const BoundedThread&) = delete;
    BoundedThread& operator=(const BoundedThread&) = delete;

    // Once the body has returned; a second join does nothing.
    void Join(std::chrono::milliseconds limit = kWaitLimit);

private:
    struct End {
        std::mutex mutex;
        std::condition_variable reached;
        bool reachedYet = false;
    };

    std::shared_ptr<End> end_ = std::make_shared<End>();
    std::thread thread_;
};
