/*
 * Carries window messages between this process's queues and the device service, as notes outward
 * and pushes inward. Send files an entry under a fresh token; the entry leaves the map through
 * exactly one of ReceiveAnswer, TakeAnswer, Abandon or a failed send, so an answer is delivered at
 * most once. In the other direction ReceiveSend queues a foreign message with a reply callback
 * that sends the token back. The mutex guards the entries and the token counter, and is released
 * before a queue is called or a socket read.
 */
#include "platform/device/remote/MessageLink.h"

#include "platform/device/wire/ServiceMessage.h"
#include "platform/device/wire/WindowWire.h"

#include <algorithm>

namespace platform {

void MessageLink::Receive(wire::WireReader& push)
{
    uint8_t kind = 0;
    if (!push.U8(kind))
        return;
    // The kind byte is consumed by now, so each handler starts at its own fields and requires the
    // push to end after them.
    switch (wire::WindowPush(kind)) {
    case wire::WindowPush::Post:
        ReceivePost(push);
        break;
    case wire::WindowPush::Send:
        ReceiveSend(push);
        break;
    case wire::WindowPush::Answer:
        ReceiveAnswer(push);
        break;
    case wire::WindowPush::PaintChanged:
        ReceivePaintChanged(push);
        break;
    case wire::WindowPush::ChainChanged:
        ReceiveChainChanged(push);
        break;
    // The copy of the process's own windows follows these (OwnWindows).
    case wire::WindowPush::Facts:
    case wire::WindowPush::Forget:
    case wire::WindowPush::UntitledFacts:
    // And the copy of the desktop and active windows this (ForegroundCopy).
    case wire::WindowPush::Foreground:
        break;
    }
}

bool MessageLink::Post(const MSG& message)
{
    wire::WireWriter note = wire::ServiceMessage(wire::WindowNote::Post);
    wire::WriteMessage(note, message);
    return notes_(note.data());
}

MessageRoute::Sending MessageLink::Send(std::shared_ptr<SentMessage> sent,
                                        std::shared_ptr<ThreadQueue> replyTo)
{
    uint64_t token = 0;
    uint32_t answerConnection = 0;
    // A notify send expects no answer: it goes out with token 0 and connection 0 and files no
    // entry. Real tokens start at 1, so erasing token 0 after a failure below touches nobody's
    // entry.
    if (!sent->notify) {
        std::optional<DeviceLink::AnswerConnection> connection;
        if (const auto link = answers_.lock())
            connection = link->LendAnswerConnection();
        // Connection number 0 stands for none lent, and the answer is then pushed.
        answerConnection = connection ? connection->number : 0;
        std::lock_guard held(mutex_);
        token = nextToken_++;
        // Filed before the note leaves, because the answer may be pushed on another thread before
        // notes_ returns; it would be dropped if its token were not yet known.
        waiting_.emplace(
            token, Waiting{.sent = sent, .replyTo = std::move(replyTo), .connection = std::move(connection)});
    }
    wire::WireWriter note = wire::ServiceMessage(wire::WindowNote::Send);
    note.U64(token).U32(answerConnection);
    wire::WriteSent(note, *sent);
    // The size is known only once the message is written. An oversized note is not sent at all,
    // and either failure takes the entry back, since no answer will come for it.
    const bool tooLarge = note.data().size() > wire::kMaxSendNoteSize;
    if (!tooLarge && notes_(note.data()))
        return Sending::OnItsWay;
    std::lock_guard held(mutex_);
    waiting_.erase(token);
    return tooLarge ? Sending::TooLarge : Sending::Unreachable;
}

void MessageLink::Abandon(const std::shared_ptr<SentMessage>& sent)
{
    std::lock_guard held(mutex_);
    std::erase_if(waiting_, [&](const auto& entry) { return entry.second.sent == sent; });
}

// Gives -1 when the send is no longer waiting or its answer will be pushed, so there is no socket
// to wait on.
int MessageLink::AnswerDescriptor(const SentMessage& sent)
{
    std::lock_guard held(mutex_);
    const auto it =
        std::ranges::find_if(waiting_, [&](const auto& entry) { return entry.second.sent.get() == &sent; });
    return it != waiting_.end() && it->second.connection ? it->second.connection->socket.descriptor() : -1;
}

void MessageLink::TakeAnswer(const std::shared_ptr<SentMessage>& sent)
{
    uint64_t token = 0;
    Waiting waiting;
    {
        // The entry is taken out under the lock and the socket read after it, so other sends and
        // pushed answers are not held up by the read.
        std::lock_guard held(mutex_);
        const auto it =
            std::ranges::find_if(waiting_, [&](const auto& entry) { return entry.second.sent == sent; });
        // Its answer was pushed after all.
        if (it == waiting_.end() || !it->second.connection)
            return;
        token = it->first;
        waiting = std::move(it->second);
        waiting_.erase(it);
    }
    const auto link = answers_.lock();
    const auto answer = link ? link->TakeAnswer(waiting.connection->socket) : std::nullopt;
    wire::WireReader reader(answer ? std::span<const uint8_t>(*answer) : std::span<const uint8_t>());
    // The answer repeats its token, which must match the entry's: if 11 arrives while 12 is
    // awaited, the read counts as failed, the result is 0 and the connection is not returned.
    uint64_t answered = 0;
    int64_t result = 0;
    bool windowGone = false;
    // A connection that failed (the device service went) answers 0, as for a
    // receiver that left; it is not lent again.
    const bool read = answer && reader.U64(answered) && reader.I64(result) && reader.Flag(windowGone) &&
                      reader.AtEnd() && answered == token;
    // A successful read implies that the link was locked above, so it can be used here without
    // another test.
    if (read)
        link->ReturnAnswerConnection(std::move(*waiting.connection));
    waiting.replyTo->TakeOwnAnswer(*sent, read ? LRESULT(result) : 0, read && windowGone);
}

void MessageLink::PaintChanged(const WindowThread& thread)
{
    wire::WireWriter note = wire::ServiceMessage(wire::WindowNote::PaintChanged);
    wire::WriteThread(note, thread);
    notes_(note.data());
}

void MessageLink::ReceivePost(wire::WireReader& push)
{
    DWORD threadId = 0;
    MSG message{};
    if (!push.U32(threadId) || !wire::ReadMessage(push, message) || !push.AtEnd())
        return;
    if (const auto queue = QueueOf(threadId))
        queue->Post(message);
}

void MessageLink::ReceiveSend(wire::WireReader& push)
{
    uint64_t token = 0;
    DWORD threadId = 0;
    auto sent = std::make_shared<SentMessage>();
    if (!push.U64(token) || !push.U32(threadId) || !wire::ReadSent(push, *sent) || !push.AtEnd())
        return;
    if (!sent->notify) {
        // The callback holds the route weakly, as the message may stay in a queue after the route
        // is gone; replying then does nothing.
        sent->reply = [link = weak_from_this(), token](LRESULT result) {
            if (const auto self = link.lock())
                self->Reply(token, result);
        };
    }
    const auto queue = QueueOf(threadId);
    // With no such thread here, or a queue that refuses the message, nobody would ever call the
    // reply. Answering 0 at once keeps the sender from waiting on.
    if (!queue || !queue->Deliver(sent)) {
        if (!sent->notify)
            Reply(token, 0);
    }
}

void MessageLink::ReceiveAnswer(wire::WireReader& push)
{
    uint64_t token = 0;
    int64_t result = 0;
    bool windowGone = false;
    if (!push.U64(token) || !push.I64(result) || !push.Flag(windowGone) || !push.AtEnd())
        return;
    // Moved out under the lock and used after it, so a queue that calls back into this object, for
    // instance to abandon a send, does not meet a mutex its own thread holds.
    Waiting waiting;
    {
        std::lock_guard held(mutex_);
        const auto it = waiting_.find(token);
        if (it == waiting_.end())
            return;
        waiting = std::move(it->second);
        waiting_.erase(it);
    }
    if (!waiting.replyTo)
        return;
    if (windowGone)
        waiting.replyTo->AnswerWindowGone(*waiting.sent);
    else
        waiting.replyTo->Answer(*waiting.sent, LRESULT(result));
}

void MessageLink::ReceivePaintChanged(wire::WireReader& push)
{
    DWORD threadId = 0;
    if (!push.U32(threadId) || !push.AtEnd())
        return;
    if (const auto queue = QueueOf(threadId))
        queue->PaintChanged();
}

void MessageLink::ReceiveChainChanged(wire::WireReader& push)
{
    HWND window = 0;
    bool hosted = false;
    if (!push.U32(window) || !push.Flag(hosted) || !push.AtEnd())
        return;
    if (const auto local = local_.lock())
        local->MarkHosted(window, hosted);
}

// Returns null once the served windows are gone; posts and paint wake-ups are then dropped, and
// sends are answered 0.
std::shared_ptr<ThreadQueue> MessageLink::QueueOf(DWORD threadId) const
{
    const auto local = local_.lock();
    return local ? local->QueueOf(threadId) : nullptr;
}

void MessageLink::Reply(uint64_t token, LRESULT result)
{
    // The fields are the token and then the result as a signed 64-bit value, so a full LRESULT
    // survives the trip.
    wire::WireWriter note = wire::ServiceMessage(wire::WindowNote::Answer);
    note.U64(token).I64(result);
    notes_(note.data());
}

} // namespace platform
