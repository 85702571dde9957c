// This process's link to the device service, when one runs for its root. The
// process introduces itself once (its host id, module path and command line)
// and gets its device process id. Requests travel on a small pool of
// connections, one per request in flight, so that a thread blocked on a slow
// answer never holds up another; a request made from a push handler would
// deadlock nothing either. One more connection carries what the service pushes
// to the process, read by the link's own thread and handed to the handler of
// the service that sent it, and the one-way notes the process sends back. A
// send to another process's window waits on a connection of a pool of its own,
// where the service writes the send's answer for the sending thread to read.
// Handlers run on the link thread one at a time, in the order the pushes came;
// they must not block for long. A request returns once the link thread has
// handled what answering it made the service push to this process (see
// ConnectionRole::Requests), unless the link thread itself asked.
#pragma once

#include "platform/base/types.h"
#include "platform/device/ProcessIntro.h"
#include "platform/device/wire/DeviceServiceId.h"
#include "platform/device/wire/FrameSocket.h"
#include "platform/device/wire/RequestChannel.h"
#include "platform/device/wire/WireReader.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace platform {

class DeviceLink : public wire::RequestChannel {
public:
    using PushHandler = std::function<void(wire::WireReader& push)>;

    // Where the device service of a root listens.
    static std::filesystem::path SocketPath(const std::filesystem::path& root);
    // Null when no service runs for root or it refused the process. welcome
    // receives what the Hello answer holds after the process id.
    static std::shared_ptr<DeviceLink> Connect(const std::filesystem::path& root, const ProcessIntro& intro,
                                               std::vector<uint8_t>& welcome);
    ~DeviceLink() override;
    DeviceLink(const DeviceLink&) = delete;
    DeviceLink& operator=(const DeviceLink&) = delete;

    DWORD processId() const { return processId_; }

    // Any thread. Nothing when the service has gone.
    std::optional<std::vector<uint8_t>> Request(std::span<const uint8_t> request) override;

    // A connection that a send names for its answer (ConnectionRole::Answers),
    // lent to one send at a time: the service writes the answer there and the
    // sending thread reads it itself.
    struct AnswerConnection {
        wire::FrameSocket socket;
        uint32_t number = 0;
    };
    // Nothing when none can be attached.
    std::optional<AnswerConnection> LendAnswerConnection();
    // Once its answer has been read: none other comes on it.
    void ReturnAnswerConnection(AnswerConnection connection);
    // Reads the answer that came on the connection, once the link thread has
    // handled what the service pushed to the process before it; nothing when
    // the connection failed.
    std::optional<std::vector<uint8_t>> TakeAnswer(wire::FrameSocket& connection);
    // One-way, on the push connection; false when the service has gone.
    bool Note(std::span<const uint8_t> note);

    // Set every handler before Start; a push for a service without one is
    // dropped.
    void SetPushHandler(wire::DeviceServiceId service, PushHandler handler);
    // Called on the link thread when the service ends the link, not when
    // Stop does; set before Start.
    void SetLostHandler(std::function<void()> lost) { lost_ = std::move(lost); }
    void Start();
    // Ends the push connection and waits for the link thread; requests still
    // work while something holds the link.
    void Stop();

    DeviceLink(std::filesystem::path socketPath, DWORD processId, wire::FrameSocket requests,
               wire::FrameSocket pushes);

private:
    void ReadPushes();
    // An answer led by the place of the last push the service queued for the
    // process before it (see ConnectionRole::Requests), without the place.
    static std::optional<std::vector<uint8_t>> ReceivePlaced(wire::FrameSocket& connection, uint64_t& place);
    // Until the link thread has handled the push at place, or stopped
    // reading.
    void AwaitHandled(uint64_t place);

    const std::filesystem::path socketPath_;
    const DWORD processId_;
    std::mutex poolMutex_;
    std::vector<wire::FrameSocket> idle_;
    std::vector<AnswerConnection> idleAnswers_;
    uint32_t lastAnswerNumber_ = 0;
    std::mutex noteMutex_;
    wire::FrameSocket pushes_;
    // Another duplicate of the push connection's socket, open for as long as
    // the link: the link thread reads on a duplicate of it and Stop ends the
    // connection by it, never by pushes_, which a failed note closes.
    const int pushSocket_;
    std::array<PushHandler, size_t(wire::kLastDeviceService) + 1> handlers_;
    std::function<void()> lost_;
    std::atomic<bool> stopping_ = false;
    std::thread reader_;
    std::mutex handledMutex_;
    std::condition_variable handledChanged_;
    // How many pushes the link thread has handled, counting those it drops.
    uint64_t handled_ = 0;
    bool reading_ = false;
    std::thread::id readerId_;
};

} // namespace platform
