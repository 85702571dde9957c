// The process's notification thread: the advise sinks of every store the
// process advised, and the batches of notices the store sent them, handed to
// each sink's OnNotify in order, one batch per call. Unadvise returns only
// when no notification to that sink is in progress (unless it is called from
// the sink itself), so that its owner may go once it returns.
#pragma once

#include "platform/device/MessagingService.h"
#include "platform/mapi/mapi.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace platform {

class MapiNotifier {
public:
    // The process's notifier, made on first use.
    static MapiNotifier& Instance();
    // Ends the thread and gives up the sinks still advised (the last
    // MAPIUninitialize, a new device).
    static void Stop();

    ~MapiNotifier();

    HRESULT Advise(const EntryBytes& store, ULONG mask, IMAPIAdviseSink* sink, ULONG& connection);
    HRESULT Unadvise(ULONG connection);

private:
    struct Batch {
        ULONG connection = 0;
        std::vector<MessageNotice> notices;
    };
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        std::deque<Batch> queue;
        std::map<ULONG, IMAPIAdviseSink*> sinks;
        ULONG delivering = 0;
        bool stopping = false;
    };

    void Run();

    const std::shared_ptr<State> state_ = std::make_shared<State>();
    ULONG next_ = 1;
    std::thread thread_;
};

} // namespace platform
