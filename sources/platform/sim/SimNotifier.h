// The process's SIM Manager thread: the callbacks of every SIM opened with
// card notifications, and the changes of the device's SIM told to them in
// order, one call per change. Unwatch returns only when no call to that
// callback is in progress (unless it is called from the callback itself), so
// that its owner may go once it returns.
#pragma once

#include "platform/device/SimService.h"
#include "platform/sim/sim.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace platform {

class SimNotifier {
public:
    // The process's notifier, made on first use.
    static SimNotifier& Instance();
    // Ends the thread and forgets the callbacks (a new device).
    static void Stop();

    ~SimNotifier();

    // The SIM's handle names the watch.
    HRESULT Watch(HSIM sim, SIMCALLBACK callback, DWORD param);
    void Unwatch(HSIM sim);

private:
    struct Callback {
        SIMCALLBACK function = nullptr;
        DWORD param = 0;
    };
    struct Delivery {
        HSIM sim = 0;
        SimChange change;
    };
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        std::deque<Delivery> queue;
        std::map<HSIM, Callback> callbacks;
        HSIM delivering = 0;
        bool stopping = false;
    };

    void Run();

    const std::shared_ptr<State> state_ = std::make_shared<State>();
    std::thread thread_;
};

} // namespace platform
