/*
 * Runs real shell children under a ProcessReaper and checks how their ends are told, what becomes
 * of a child when the reaper goes first, and that a callback may destroy the reaper. A test spawns
 * a child, hands its pid to Watch with a callback, then waits for what the callback records. The
 * fixture keeps the write end of a pipe in input_: a waiting child runs until that end is closed,
 * so the test decides what comes before the child's end and what after.
 */
#include "platform/device/local/ProcessReaper.h"
#include "support/BoundedThread.h"
#include "support/BoundedWait.h"
#include "support/DeviceTest.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using platform::HostExit;
using platform::ProcessReaper;

// The reaper's children are shells: one that ends as its script says, or one
// that waits until the test closes its standard input.
class ProcessReaperTest : public DeviceTest {
protected:
    void TearDown() override
    {
        if (input_ >= 0)
            close(input_);
        DeviceTest::TearDown();
    }

    static pid_t Spawn(const char* script, int input = -1)
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (input >= 0)
            posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
        char* argv[] = {const_cast<char*>("sh"), const_cast<char*>("-c"), const_cast<char*>(script), nullptr};
        pid_t pid = -1;
        if (posix_spawn(&pid, "/bin/sh", &actions, nullptr, argv, environ) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        return pid;
    }

    // A child that runs until CloseInput.
    pid_t SpawnWaiting()
    {
        int ends[2];
        // Close-on-exec keeps the write end out of every shell spawned here. A shell holding a
        // copy would keep the pipe open, and CloseInput would no longer end the read.
        if (pipe2(ends, O_CLOEXEC) != 0)
            return -1;
        const pid_t pid = Spawn("read line", ends[0]);
        close(ends[0]);
        input_ = ends[1];
        return pid;
    }

    void CloseInput()
    {
        close(input_);
        input_ = -1;
    }

    // Whether the child has ended (not whether it was reaped), within the
    // bound.
    static bool AwaitChildEnd(pid_t pid)
    {
        // A pidfd turns readable when the process ends, even while it is still a zombie, so the
        // exit status stays there for a later waitpid.
        const int process = int(syscall(SYS_pidfd_open, pid, 0));
        if (process < 0)
            return false;
        pollfd wanted{.fd = process, .events = POLLIN, .revents = 0};
        const bool ended = poll(&wanted, 1, int(std::chrono::milliseconds(kWaitLimit).count())) == 1;
        close(process);
        return ended;
    }

    int input_ = -1;
};

TEST_F(ProcessReaperTest, TellsEachEndAsItComesWhileAnotherChildRunsOn)
{
    struct Child {
        const char* name;
        const char* script;
        HostExit expected;
    };
    const Child children[] = {
        {.name = "exits with a code", .script = "exit 3", .expected = {.code = 3, .signal = 0}},
        {.name = "ended by a signal", .script = "kill -KILL $$", .expected = {.code = 0, .signal = SIGKILL}},
    };
    std::mutex mutex;
    std::map<pid_t, HostExit> ended;
    // Declared after the mutex and the map so that it is destroyed before them: its callbacks use
    // both by reference.
    ProcessReaper reaper;
    const auto record = [&](pid_t pid) {
        return [&, pid](HostExit exit) {
            std::lock_guard guard(mutex);
            ended.emplace(pid, exit);
        };
    };
    const pid_t running = SpawnWaiting();
    ASSERT_GT(running, 0);
    ASSERT_TRUE(reaper.Watch(running, record(running)));
    std::map<pid_t, const Child*> started;
    for (const Child& child : children) {
        const pid_t pid = Spawn(child.script);
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(reaper.Watch(pid, record(pid)));
        started.emplace(pid, &child);
    }

    // Two ends are awaited, as the waiting child is not in started. Had that child been told in
    // place of another, the contains check below would fail.
    ASSERT_TRUE(AwaitCondition([&] {
        std::lock_guard guard(mutex);
        return ended.size() == started.size();
    }));
    for (const auto& [pid, child] : started) {
        SCOPED_TRACE(child->name);
        std::lock_guard guard(mutex);
        ASSERT_TRUE(ended.contains(pid));
        EXPECT_EQ(ended[pid].code, child->expected.code);
        EXPECT_EQ(ended[pid].signal, child->expected.signal);
        // For a child already reaped waitpid gives -1; a zombie would give its pid and a running
        // child 0.
        EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), -1) << "the reaper has reaped it";
    }

    CloseInput();
    EXPECT_TRUE(AwaitCondition([&] {
        std::lock_guard guard(mutex);
        return ended.contains(running);
    })) << "the one still running when the others ended";
}

TEST_F(ProcessReaperTest, ItsEndWaitsForItsThreadAndLeavesARunningChildUntold)
{
    bool told = false;
    auto reaper = std::make_unique<ProcessReaper>();
    const pid_t running = SpawnWaiting();
    ASSERT_GT(running, 0);
    ASSERT_TRUE(reaper->Watch(running, [&](HostExit) { told = true; }));

    // The reaper goes while the child still runs; closing the input first would let the end be
    // told before the reaper is gone.
    BoundedThread([&] { reaper.reset(); }).Join();
    CloseInput();

    ASSERT_TRUE(AwaitChildEnd(running));
    int status = -1;
    EXPECT_EQ(waitpid(running, &status, 0), running) << "the child is left to its parent to reap";
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_FALSE(told);
}

TEST_F(ProcessReaperTest, ItsOwnerMayGoOnAnEndItIsTold)
{
    std::mutex mutex;
    bool gone = false;
    auto reaper = std::make_unique<ProcessReaper>();
    const pid_t child = Spawn("exit 0");
    ASSERT_GT(child, 0);
    ASSERT_TRUE(reaper->Watch(child, [&](HostExit) {
        // gone is set under the lock after reset returns, so seeing it true shows that destroying
        // the reaper from its own callback came back.
        std::lock_guard guard(mutex);
        reaper.reset();
        gone = true;
    }));

    EXPECT_TRUE(AwaitCondition([&] {
        std::lock_guard guard(mutex);
        return gone;
    }));
}

} // namespace
