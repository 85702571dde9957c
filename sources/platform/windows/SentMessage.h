// A message sent to a window of another thread. Sender and receiver share it,
// so either may be gone first: a sender that gave up waiting leaves the record
// to the receiver, whose late answer lands here and is dropped with it.
#pragma once

#include "platform/windows/message.h"

#include <cstddef>
#include <vector>

namespace platform {

struct SentMessage {
    HWND window = 0;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    // SendNotifyMessageW: nobody waits for the answer.
    bool notify = false;
    // WM_COPYDATA: the receiver's own copy of the structure and its bytes.
    COPYDATASTRUCT copyData{};
    std::vector<std::byte> copyBytes;

    // Under the device clock's lock.
    bool answered = false;
    LRESULT result = 0;
};

} // namespace platform
