// The way to the windows of the device's other processes. What this process
// posts or sends to one of them travels through the device service to the
// queue of the window's thread in its process, and a send's answer comes back
// the same way. A device served in-process has no other processes and no
// route.
#pragma once

#include "platform/windows/SentMessage.h"
#include "platform/windows/ThreadQueue.h"
#include "platform/windows/WindowTable.h"

#include <memory>

namespace platform {

class MessageRoute {
public:
    // How a send left this process.
    enum class Sending {
        OnItsWay,
        // The device service cannot be reached.
        Unreachable,
        // The message with what its lParam points to is more than can travel
        // between processes.
        TooLarge,
    };

    virtual ~MessageRoute() = default;

    // To the queue of message.hwnd's thread. False when the device service
    // cannot be reached.
    virtual bool Post(const MSG& message) = 0;
    // To the queue of sent->window's thread. Unless it is a notification, the
    // answer is set on sent through replyTo (the sender's queue) when it comes
    // back: 0 when the window, its thread or its process is gone first. No
    // answer comes for a send that is not on its way.
    virtual Sending Send(std::shared_ptr<SentMessage> sent, std::shared_ptr<ThreadQueue> replyTo) = 0;
    // The sender stopped waiting: its answer is dropped when it comes.
    virtual void Abandon(const std::shared_ptr<SentMessage>& sent) = 0;
    // The descriptor a send's answer comes on, for its sender to wait on and
    // then take it with TakeAnswer; -1 when it reaches replyTo by itself.
    virtual int AnswerDescriptor(const SentMessage& /*sent*/) { return -1; }
    // Reads the answer that came on the send's descriptor and sets it on sent
    // through replyTo.
    virtual void TakeAnswer(const std::shared_ptr<SentMessage>& /*sent*/) {}
    // A window of the thread may have become worth painting.
    virtual void PaintChanged(const WindowThread& thread) = 0;
};

} // namespace platform
