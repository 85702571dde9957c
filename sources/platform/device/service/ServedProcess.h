// The device service's record of one linked process: who it is, and the queue
// of pushes waiting to go out on its push connection. A push that finds
// nothing ahead of it is written at once by whoever pushes, as far as the
// socket takes it without waiting: a hand-over to another thread would cost
// every message between processes a wake-up. What the socket does not take
// waits in the queue for a thread of its own, so a process that stops reading
// holds up only its own pushes; pushes queued before the push connection
// arrives wait for it. A process
// that falls so far behind that its queue would pass kMaxQueuedBytes, or
// whose push connection fails, is told to the service as fallen behind: the
// service cuts it off rather than hold its pushes without end.
#pragma once

#include "platform/base/types.h"
#include "platform/device/wire/FrameSocket.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

class ServedProcess {
public:
    // A push is taken whatever its size while none waits, so that one as
    // long as a frame always goes out.
    static constexpr size_t kMaxQueuedBytes = 16 * 1024 * 1024;

    explicit ServedProcess(DWORD id, std::function<void()> fellBehind = {})
        : id_(id), fellBehind_(std::move(fellBehind))
    {
    }
    ~ServedProcess();
    ServedProcess(const ServedProcess&) = delete;
    ServedProcess& operator=(const ServedProcess&) = delete;

    DWORD id() const { return id_; }

    // Starts writing to the push connection, on a duplicate of its socket of
    // its own; a second push connection is refused, as is one after the
    // process left or one that cannot be duplicated.
    bool AttachPushes(const wire::FrameSocket& connection);
    // The push's place among every push queued for the process, from 1 on;
    // 0 once the process has left or fallen behind, and for a push no frame
    // can carry.
    uint64_t Push(std::vector<uint8_t> push);
    // The place of the last push queued for the process; 0 for none.
    uint64_t LastPlace();
    // Stops the writer; what is still queued is dropped.
    void Leave();

private:
    // A frame and how many of its bytes have gone.
    struct Pending {
        std::vector<uint8_t> payload;
        size_t sent = 0;
    };

    void WritePushes(wire::FrameSocket connection);
    // Writes what the socket takes of the push at once when nothing is ahead
    // of it, and queues the rest for the writer; with mutex_ held. False when
    // the push connection failed.
    bool WriteOrQueue(std::vector<uint8_t> push);
    // Drops the queue and stops the writer for good, with mutex_ held.
    void Drop();

    const DWORD id_;
    const std::function<void()> fellBehind_;
    std::mutex mutex_;
    std::condition_variable queued_;
    std::deque<Pending> pushes_;
    // The writer is writing a push it took from the queue.
    bool writing_ = false;
    size_t queuedBytes_ = 0;
    uint64_t lastPlace_ = 0;
    bool left_ = false;
    // Another duplicate of the push connection's socket, by which pushes are
    // written at once and Leave wakes a writer that a full socket holds up.
    // The writer closes its own when a send fails; this one stays open until
    // the writer has ended, so that Leave never reaches a socket that took
    // the closed one's number.
    wire::FrameSocket pushSocket_;
    std::thread writer_;
};

} // namespace platform
