// One lineInitialize of the process: its callback and the thread that calls
// it. Messages are queued from whatever thread the network tells the line on
// and handed to the callback one at a time, in order. Stopping drops what is
// still queued; stopped from its own callback, the thread ends once the
// callback returns.
#pragma once

#include "platform/kernel/HandleTable.h"
#include "platform/tapi/tapi.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

class LineApp : public KernelObject {
public:
    static std::shared_ptr<LineApp> Create(LINECALLBACK callback);
    ~LineApp() override;

    void Post(DWORD device, DWORD message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR param2,
              DWORD_PTR param3);
    void Stop();

    // The process's lines of this application, for lineShutdown.
    void AddLine(HLINE line);
    void RemoveLine(HLINE line);
    std::vector<HLINE> Lines();

    // Until every running application has called back all it was given;
    // false when that did not happen within limit.
    static bool AwaitIdle(std::chrono::milliseconds limit);

    explicit LineApp(LINECALLBACK callback) : callback_(callback) {}

private:
    struct Message {
        DWORD device;
        DWORD message;
        DWORD_PTR instance;
        DWORD_PTR param1;
        DWORD_PTR param2;
        DWORD_PTR param3;
    };

    void Run();
    bool Idle() const { return queue_.empty() && !calling_; }
    // Under mutex_: whoever gives the parked thread work counts it as running
    // again (RunningThreads).
    void Unpark();

    const LINECALLBACK callback_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Message> queue_;
    bool stopping_ = false;
    bool calling_ = false;
    bool parked_ = false;
    std::vector<HLINE> lines_;
    std::thread thread_;
};

} // namespace platform
