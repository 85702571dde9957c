// The host's ways of asking a process to end (SIGTERM, SIGINT, SIGHUP) stop
// the device service as devicectl's stop does, so that the programs it
// started end with it instead of outliving a killed service. Made first in
// main, before any thread: the signals stay blocked in every thread and one
// thread of its own waits for them.
#pragma once

#include <atomic>
#include <csignal>
#include <thread>

namespace platform {
class DeviceServer;
}

class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    void Watch(platform::DeviceServer& server);

private:
    sigset_t signals_;
    std::atomic<bool> ending_ = false;
    std::thread waiter_;
};
