// Watches the host programs a device started until each ends, reaps it and
// tells its end, on one thread of its own that the first watch starts. The
// reaper's end stops that thread and waits for it: no end is told after the
// reaper has gone, so whoever owns it may go with it, and no thread of it
// outlives the device service's main. A program still running then is left
// unreaped (once the process exits, the host reaps it).
#pragma once

#include <functional>
#include <memory>
#include <sys/types.h>
#include <thread>

namespace platform {

// How a host program ended: its exit status, or the signal that ended it.
struct HostExit {
    int code = 0;
    int signal = 0;
};

class ProcessReaper {
public:
    ProcessReaper();
    ~ProcessReaper();
    ProcessReaper(const ProcessReaper&) = delete;
    ProcessReaper& operator=(const ProcessReaper&) = delete;

    // Watches a child of this process: once it has ended, the reaper reaps it
    // and calls ended on its thread. False when the child cannot be watched
    // (no descriptor or thread for it); it is still the caller's then.
    bool Watch(pid_t pid, std::function<void(HostExit)> ended);

    // Waits for a child to end and reaps it.
    static HostExit Reap(pid_t pid);

private:
    struct State;
    static void Run(const std::shared_ptr<State>& state);

    // Shared with the thread, which keeps it for as long as it runs: an end
    // told on that thread may be what makes the owner, and so the reaper, go.
    const std::shared_ptr<State> state_;
    std::thread thread_;
};

} // namespace platform
