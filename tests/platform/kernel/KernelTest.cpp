/*
 * Implements the fixture that runs test bodies on kernel threads: Start stores a body and launches
 * it, Join waits for its exit code, and TearDown ends whatever still runs.
 */
#include "KernelTest.h"

void KernelTest::TearDown()
{
    // Threads that have already ended are in the list too, so the result of TerminateThread is
    // ignored.
    for (const HANDLE thread : threads_) {
        TerminateThread(thread, 0);
        EXPECT_EQ(AwaitObject(thread), WAIT_OBJECT_0) << "a terminated thread ends";
        CloseHandle(thread);
    }
    DeviceTest::TearDown();
}

HANDLE KernelTest::Start(std::function<DWORD()> body, DWORD flags)
{
    // The thread gets a pointer to the stored body. A deque keeps its elements in place when it
    // grows at the end, so later calls of Start do not invalidate that pointer.
    auto& stored = bodies_.emplace_back(std::move(body));
    const auto routine = [](LPVOID parameter) -> DWORD {
        return (*static_cast<std::function<DWORD()>*>(parameter))();
    };
    const HANDLE thread = CreateThread(nullptr, 0, routine, &stored, flags, nullptr);
    EXPECT_NE(thread, 0u);
    threads_.push_back(thread);
    return thread;
}

DWORD KernelTest::ExitCode(HANDLE thread)
{
    DWORD code = 0xdeadbeef;
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    return code;
}

DWORD KernelTest::Join(HANDLE thread)
{
    EXPECT_EQ(AwaitObject(thread), WAIT_OBJECT_0) << "the thread ends";
    return ExitCode(thread);
}
