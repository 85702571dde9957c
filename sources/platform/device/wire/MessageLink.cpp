/*
 * Carries window messages between a process and the device service. Post, Send and PaintChanged go
 * out as notes through notes_; what the service pushes comes in through Receive, which passes it
 * on to thread queues or windows found through local_. A send that wants an answer waits in
 * waiting_ under a token, guarded by mutex_, until its answer, Abandon or a failed note takes it
 * out. LinkWindows ties the parts together, and calls Serve before it sets the push handler, so
 * that the first push already finds the windows.
 */
#include "platform/device/wire/MessageLink.h"

#include "platform/device/wire/RemoteWindowTable.h"
#include "platform/device/wire/ServiceMessage.h"

namespace platform::wire {

void MessageLink::Receive(WireReader& push)
{
    uint8_t kind = 0;
    if (!push.U8(kind))
        return;
    // A kind that matches no case falls through the switch, and the push is dropped.
    switch (WindowPush(kind)) {
    case WindowPush::Post:
        ReceivePost(push);
        break;
    case WindowPush::Send:
        ReceiveSend(push);
        break;
    case WindowPush::Answer:
        ReceiveAnswer(push);
        break;
    case WindowPush::PaintChanged:
        ReceivePaintChanged(push);
        break;
    case WindowPush::ChainChanged:
        ReceiveChainChanged(push);
        break;
    }
}

bool MessageLink::Post(const MSG& message)
{
    WireWriter note = ServiceMessage(WindowNote::Post);
    WriteMessage(note, message);
    return notes_(note.data());
}

bool MessageLink::Send(std::shared_ptr<SentMessage> sent, std::shared_ptr<ThreadQueue> replyTo)
{
    uint64_t token = 0;
    // A notify send expects no answer, so it keeps token 0 and gets no entry. Otherwise the entry
    // goes in before the note leaves, because the answer could arrive before notes_ returns.
    if (!sent->notify) {
        std::lock_guard held(mutex_);
        token = nextToken_++;
        waiting_.emplace(token, Waiting{.sent = sent, .replyTo = std::move(replyTo)});
    }
    WireWriter note = ServiceMessage(WindowNote::Send);
    note.U64(token);
    WriteSent(note, *sent);
    if (notes_(note.data()))
        return true;
    std::lock_guard held(mutex_);
    waiting_.erase(token);
    return false;
}

void MessageLink::Abandon(const std::shared_ptr<SentMessage>& sent)
{
    std::lock_guard held(mutex_);
    // Matched by the shared message itself, since the caller has no token. An answer that comes
    // later finds no entry and is ignored.
    std::erase_if(waiting_, [&](const auto& entry) { return entry.second.sent == sent; });
}

void MessageLink::PaintChanged(const WindowThread& thread)
{
    WireWriter note = ServiceMessage(WindowNote::PaintChanged);
    WriteThread(note, thread);
    notes_(note.data());
}

void MessageLink::ReceivePost(WireReader& push)
{
    DWORD threadId = 0;
    MSG message{};
    // AtEnd makes a push with bytes left over as bad as a short one: neither reaches a queue.
    if (!push.U32(threadId) || !ReadMessage(push, message) || !push.AtEnd())
        return;
    if (const auto queue = QueueOf(threadId))
        queue->Post(message);
}

void MessageLink::ReceiveSend(WireReader& push)
{
    uint64_t token = 0;
    DWORD threadId = 0;
    auto sent = std::make_shared<SentMessage>();
    if (!push.U64(token) || !push.U32(threadId) || !ReadSent(push, *sent) || !push.AtEnd())
        return;
    if (!sent->notify) {
        // The link is held weakly, so a message still waiting in a queue does not keep it alive;
        // once the link is gone, the result goes nowhere.
        sent->reply = [link = weak_from_this(), token](LRESULT result) {
            if (const auto self = link.lock())
                self->Reply(token, result);
        };
    }
    const auto queue = QueueOf(threadId);
    // When no queue takes the message, the sender is answered with 0 at once, or it would wait for
    // a reply that nobody is left to give.
    if (!queue || !queue->Deliver(sent)) {
        if (!sent->notify)
            Reply(token, 0);
    }
}

void MessageLink::ReceiveAnswer(WireReader& push)
{
    uint64_t token = 0;
    int64_t result = 0;
    if (!push.U64(token) || !push.I64(result) || !push.AtEnd())
        return;
    // Moved out under the lock and answered after it, so Answer runs without mutex_ held. Erasing
    // the entry also means a second answer to the same token does nothing.
    Waiting waiting;
    {
        std::lock_guard held(mutex_);
        const auto it = waiting_.find(token);
        if (it == waiting_.end())
            return;
        waiting = std::move(it->second);
        waiting_.erase(it);
    }
    if (waiting.replyTo)
        waiting.replyTo->Answer(*waiting.sent, LRESULT(result));
}

void MessageLink::ReceivePaintChanged(WireReader& push)
{
    DWORD threadId = 0;
    if (!push.U32(threadId) || !push.AtEnd())
        return;
    if (const auto queue = QueueOf(threadId))
        queue->PaintChanged();
}

void MessageLink::ReceiveChainChanged(WireReader& push)
{
    HWND window = 0;
    bool hosted = false;
    if (!push.U32(window) || !push.Flag(hosted) || !push.AtEnd())
        return;
    if (const auto local = local_.lock())
        local->MarkHosted(window, hosted);
}

std::shared_ptr<ThreadQueue> MessageLink::QueueOf(DWORD threadId) const
{
    // Gives null once the windows are gone, which the callers treat like a thread that has no
    // queue.
    const auto local = local_.lock();
    return local ? local->QueueOf(threadId) : nullptr;
}

void MessageLink::Reply(uint64_t token, LRESULT result)
{
    WireWriter note = ServiceMessage(WindowNote::Answer);
    note.U64(token).I64(result);
    notes_(note.data());
}

LinkedWindows LinkWindows(const std::shared_ptr<DeviceLink>& link, std::shared_ptr<Clock> clock)
{
    // The route holds the link weakly: the link holds the route through its
    // push handler.
    auto route = std::make_shared<MessageLink>([weak = std::weak_ptr(link)](std::span<const uint8_t> note) {
        const auto strong = weak.lock();
        return strong && strong->Note(note);
    });
    LinkedWindows windows;
    windows.table = std::make_shared<RemoteWindowTable>(link);
    windows.local =
        std::make_shared<ProcessWindows>(windows.table, std::move(clock), link->processId(), route);
    route->Serve(windows.local);
    link->SetPushHandler(DeviceServiceId::Windows, [route](WireReader& push) { route->Receive(push); });
    return windows;
}

} // namespace platform::wire
