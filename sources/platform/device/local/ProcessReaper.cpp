/*
 * Each child is held by a pidfd, and one thread polls these together with an eventfd that
 * interrupts the poll when the list or the stopping flag changes. Watch adds to the list under the
 * mutex; Run copies the descriptors under it, polls without it, then takes out each ended child,
 * reaps it and calls its callback. Destruction sets the flag, wakes the thread and joins it, or
 * detaches it when running on that very thread.
 */
#include "platform/device/local/ProcessReaper.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

namespace platform {

struct ProcessReaper::State {
    struct Watched {
        pid_t pid = -1;
        // Readable once the child has ended.
        int descriptor = -1;
        std::function<void(HostExit)> ended;
    };

    // Runs when the last holder, the reaper or its thread, lets go, so no poll can still be using
    // these descriptors.
    ~State()
    {
        for (const Watched& watched : watching)
            ::close(watched.descriptor);
        if (wake >= 0)
            ::close(wake);
    }

    // Wakes the thread, which then looks at watching and stopping again.
    void Wake() const
    {
        const uint64_t one = 1;
        // A write that fails because the counter is full loses nothing: the eventfd is readable
        // already.
        [[maybe_unused]] const ssize_t written = ::write(wake, &one, sizeof one);
    }

    std::mutex mutex;
    std::vector<Watched> watching;
    int wake = -1;
    bool stopping = false;
};

ProcessReaper::ProcessReaper() : state_(std::make_shared<State>()) {}

ProcessReaper::~ProcessReaper()
{
    {
        std::lock_guard guard(state_->mutex);
        state_->stopping = true;
        if (!thread_.joinable())
            return;
        state_->Wake();
    }
    // An end told on the thread may have let the owner go; the thread then
    // finds the reaper stopping once that end returns, and ends by itself.
    if (thread_.get_id() == std::this_thread::get_id())
        thread_.detach();
    else
        thread_.join();
}

bool ProcessReaper::Watch(pid_t pid, std::function<void(HostExit)> ended)
{
    std::lock_guard guard(state_->mutex);
    if (state_->stopping)
        return false;
    // Must exist before the thread starts, since Run polls it from its first round.
    if (state_->wake < 0) {
        state_->wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (state_->wake < 0)
            return false;
    }
    if (!thread_.joinable()) {
        try {
            thread_ = std::thread([state = state_] { Run(state); });
        } catch (const std::system_error&) {
            return false;
        }
    }
    // A child that has already ended but is not yet reaped still gets a descriptor, readable at
    // once, so a quick exit is not missed.
    const int descriptor = int(::syscall(SYS_pidfd_open, pid, 0));
    if (descriptor < 0)
        return false;
    state_->watching.push_back({.pid = pid, .descriptor = descriptor, .ended = std::move(ended)});
    state_->Wake();
    return true;
}

HostExit ProcessReaper::Reap(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        // Any other error, such as a pid that is no child of this process, gives code 0 and signal
        // 0, the same as a clean exit.
        if (errno != EINTR)
            return {};
    }
    if (WIFSIGNALED(status))
        return {.code = 0, .signal = WTERMSIG(status)};
    return {.code = WEXITSTATUS(status), .signal = 0};
}

void ProcessReaper::Run(const std::shared_ptr<State>& state)
{
    std::vector<pollfd> polled;
    for (;;) {
        {
            std::lock_guard guard(state->mutex);
            if (state->stopping)
                return;
            // The wake descriptor takes slot 0, so children start at 1 in the loop below.
            polled.assign(1, pollfd{.fd = state->wake, .events = POLLIN, .revents = 0});
            for (const State::Watched& watched : state->watching)
                polled.push_back(pollfd{.fd = watched.descriptor, .events = POLLIN, .revents = 0});
        }
        // A failure is a signal or a passing shortage of memory: look again.
        if (::poll(polled.data(), polled.size(), -1) < 0)
            continue;
        if (polled[0].revents != 0) {
            uint64_t wakes = 0;
            // Sets the counter back to zero; left readable, it would make every later poll return
            // at once.
            [[maybe_unused]] const ssize_t read = ::read(state->wake, &wakes, sizeof wakes);
        }
        for (size_t i = 1; i < polled.size(); ++i) {
            if (polled[i].revents == 0)
                continue;
            State::Watched ended;
            {
                std::lock_guard guard(state->mutex);
                if (state->stopping)
                    return;
                // Only this thread takes watches away, so the one polled is
                // still there.
                const auto found = std::ranges::find_if(state->watching, [&](const State::Watched& watched) {
                    return watched.descriptor == polled[i].fd;
                });
                ended = std::move(*found);
                state->watching.erase(found);
            }
            ::close(ended.descriptor);
            // Called without the mutex, as the callback may call Watch or destroy the reaper, and
            // both lock it.
            ended.ended(Reap(ended.pid));
        }
    }
}

} // namespace platform
