// This process's end of the messages between the device's processes. Posts,
// sends and paint wake-ups for another process's windows go to the device
// service as notes; what the service pushes for this process's threads lands
// in their queues, where a pushed send is answered like any other and its
// answer goes back as a note. A sender waiting for an answer is remembered by
// a token until the answer comes or it gives up; an answer for a token no
// longer remembered is dropped. A send names a connection of the link for its
// answer, which the sending thread waits on and reads itself (TakeAnswer); one
// that cannot, and a link with no such connections, gets its answer pushed.
#pragma once

#include "platform/device/DeviceLink.h"
#include "platform/device/wire/WireReader.h"
#include "platform/windows/MessageRoute.h"
#include "platform/windows/ProcessWindows.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>

namespace platform {

class MessageLink : public MessageRoute, public std::enable_shared_from_this<MessageLink> {
public:
    // Sends a note to the device service; false once it is gone.
    using Notes = std::function<bool(std::span<const uint8_t> note)>;

    // answers: where sends borrow the connection their answer comes on; held
    // weakly, as the link holds the route through its push handler.
    explicit MessageLink(Notes notes, std::weak_ptr<DeviceLink> answers = {})
        : notes_(std::move(notes)), answers_(std::move(answers))
    {
    }

    // Where pushed messages go. Set before the first push can come; held
    // weakly, so that pushes after the device stopped find nobody.
    void Serve(std::weak_ptr<ProcessWindows> local) { local_ = std::move(local); }
    // One push of the window service, the reader standing after the
    // service's byte. A push that cannot be read is dropped.
    void Receive(wire::WireReader& push);

    bool Post(const MSG& message) override;
    Sending Send(std::shared_ptr<SentMessage> sent, std::shared_ptr<ThreadQueue> replyTo) override;
    void Abandon(const std::shared_ptr<SentMessage>& sent) override;
    int AnswerDescriptor(const SentMessage& sent) override;
    void TakeAnswer(const std::shared_ptr<SentMessage>& sent) override;
    void PaintChanged(const WindowThread& thread) override;

private:
    void ReceivePost(wire::WireReader& push);
    void ReceiveSend(wire::WireReader& push);
    void ReceiveAnswer(wire::WireReader& push);
    void ReceivePaintChanged(wire::WireReader& push);
    void ReceiveChainChanged(wire::WireReader& push);
    std::shared_ptr<ThreadQueue> QueueOf(DWORD threadId) const;
    // Answers a send another process pushed here.
    void Reply(uint64_t token, LRESULT result);

    struct Waiting {
        std::shared_ptr<SentMessage> sent;
        std::shared_ptr<ThreadQueue> replyTo;
        // Where the answer comes, unless it is pushed. Closed with the entry
        // when the sender gives up, as a late answer may still come on it.
        std::optional<DeviceLink::AnswerConnection> connection;
    };

    const Notes notes_;
    const std::weak_ptr<DeviceLink> answers_;
    std::weak_ptr<ProcessWindows> local_;
    std::mutex mutex_;
    std::map<uint64_t, Waiting> waiting_;
    uint64_t nextToken_ = 1;
};

} // namespace platform
