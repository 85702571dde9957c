// Kernel tests run bodies on CreateThread threads and, before they advance the
// virtual clock, wait until those threads are blocked on it. Threads a test
// leaves running are terminated and waited for when it ends, so none outlives
// its test. Waits for a thread are bounded (support/BoundedWait.h).
#pragma once

#include "support/BoundedWait.h"
#include "support/DeviceTest.h"

#include "platform/base/errors.h"
#include "platform/device/Clock.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/sync.h"
#include "platform/kernel/thread.h"

#include <deque>
#include <functional>
#include <vector>

class KernelTest : public DeviceTest {
protected:
    void TearDown() override;

    // The thread's handle stays the fixture's.
    HANDLE Start(std::function<DWORD()> body, DWORD flags = 0);
    // True once at least count threads are blocked on the device clock.
    bool Blocked(size_t count) { return device().clock().AwaitWaiters(count); }

    static bool Running(HANDLE thread) { return WaitForSingleObject(thread, 0) == WAIT_TIMEOUT; }
    static DWORD ExitCode(HANDLE thread);
    // Waits for the thread to end and gives its exit code; a thread that does
    // not end fails the test.
    static DWORD Join(HANDLE thread);

private:
    std::deque<std::function<DWORD()>> bodies_;
    std::vector<HANDLE> threads_;
};
