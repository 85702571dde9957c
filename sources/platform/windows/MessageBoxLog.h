// The device's message boxes: every box the program showed, with the answer
// it got, and the answers queued for the boxes still to come. The simulated
// user presses the next queued answer when the box has that button, else the
// box's first button.
#pragma once

#include "platform/base/types.h"

#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

struct MessageBoxRecord {
    HWND owner = 0;
    std::u16string caption;
    std::u16string text;
    UINT type = 0;
    int answer = 0;
};

class MessageBoxLog {
public:
    // The type must have a known button set. Records the box with its answer
    // and gives the answer.
    int Show(HWND owner, std::u16string caption, std::u16string text, UINT type);

    std::vector<MessageBoxRecord> shown() const;
    // False, queueing nothing, for a value that is no button's answer.
    bool QueueAnswer(int answer);

    // The buttons of a button set, first button first; empty for an unknown
    // set.
    static std::vector<int> Buttons(UINT type);

private:
    mutable std::mutex mutex_;
    std::vector<MessageBoxRecord> shown_;
    std::deque<int> answers_;
};

} // namespace platform
