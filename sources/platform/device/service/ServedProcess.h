// The device service's record of one linked process: who it is, and the queue
// of pushes waiting to go out on its push connection. A thread of its own
// writes them, so a process that stops reading holds up only its own pushes;
// pushes queued before the push connection arrives wait for it.
#pragma once

#include "platform/device/ProcessIntro.h"
#include "platform/device/wire/FrameSocket.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

class ServedProcess {
public:
    ServedProcess(DWORD id, ProcessIntro intro) : id_(id), intro_(std::move(intro)) {}
    ~ServedProcess();
    ServedProcess(const ServedProcess&) = delete;
    ServedProcess& operator=(const ServedProcess&) = delete;

    DWORD id() const { return id_; }
    const ProcessIntro& intro() const { return intro_; }

    // Starts writing to the push connection, on a duplicate of its socket of
    // its own; a second push connection is refused, as is one after the
    // process left or one that cannot be duplicated.
    bool AttachPushes(const wire::FrameSocket& connection);
    // The push's place among every push queued for the process, from 1 on;
    // 0 once the process has left.
    uint64_t Push(std::vector<uint8_t> push);
    // Stops the writer; what is still queued is dropped.
    void Leave();

private:
    void WritePushes(wire::FrameSocket connection);

    const DWORD id_;
    const ProcessIntro intro_;
    std::mutex mutex_;
    std::condition_variable queued_;
    std::deque<std::vector<uint8_t>> pushes_;
    uint64_t lastPlace_ = 0;
    bool left_ = false;
    // Another duplicate of the push connection's socket, by which Leave wakes
    // a writer that a full socket holds up. The writer closes its own when a
    // send fails; this one stays open until the writer has ended, so that
    // Leave never reaches a socket that took the closed one's number.
    int pushSocket_ = -1;
    std::thread writer_;
};

} // namespace platform
