// The device service's record of one linked process: who it is, and the queue
// of pushes waiting to go out on its push connection. A thread of its own
// writes them, so a process that stops reading holds up only its own pushes;
// pushes queued before the push connection arrives wait for it. A process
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

    // Starts writing to the connection (a duplicate of the push connection's
    // descriptor, which it takes); a second push connection is refused.
    bool AttachPushes(int descriptor);
    // The push's place among every push queued for the process, from 1 on;
    // 0 once the process has left or fallen behind, and for a push no frame
    // can carry.
    uint64_t Push(std::vector<uint8_t> push);
    // Stops the writer; what is still queued is dropped.
    void Leave();

private:
    void WritePushes();
    // Drops the queue and stops the writer for good, with mutex_ held.
    void Drop();

    const DWORD id_;
    const std::function<void()> fellBehind_;
    std::mutex mutex_;
    std::condition_variable queued_;
    std::deque<std::vector<uint8_t>> pushes_;
    size_t queuedBytes_ = 0;
    uint64_t lastPlace_ = 0;
    bool left_ = false;
    // The writer's own; it closes it when a send fails.
    wire::FrameSocket connection_;
    // Another descriptor of the same socket, open for as long as the record
    // lives, by which the writer is woken out of a send: the writer's may be
    // closed and its number given to another file by then.
    int wake_ = -1;
    std::thread writer_;
};

} // namespace platform
