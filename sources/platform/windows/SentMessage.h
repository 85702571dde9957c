// A message sent to a window of another thread, of this process or another
// one. Sender and receiver share it, so either may be gone first: a sender
// that gave up waiting leaves the record to the receiver, whose late answer
// lands here and is dropped with it.
#pragma once

#include "platform/windows/MessageCargo.h"
#include "platform/windows/WindowRecord.h"
#include "platform/windows/message.h"

#include <functional>
#include <optional>

namespace platform {

struct SentMessage {
    HWND window = 0;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    // SendNotifyMessageW: nobody waits for the answer.
    bool notify = false;
    // A call of this procedure of the window, on the procedure's thread,
    // rather than a message for the window's current procedure.
    std::optional<HostedProcedure> procedure;
    // The receiver's own copy of what lParam points to.
    MessageCargo cargo;
    // A message from another process: takes the answer back to it. Called
    // once, when the message is answered, outside the queue's lock.
    std::function<void(LRESULT)> reply;
    // The queue whose thread waits for the answer in this process, the one
    // waiter its answer wakes; none when the sender is another process or
    // nobody waits.
    const void* waiter = nullptr;

    // Under the device clock's lock.
    bool answered = false;
    LRESULT result = 0;
    // Answered because the window was gone before the message could go to
    // its thread: its sender fails as for a window that does not exist.
    bool windowGone = false;
};

} // namespace platform
