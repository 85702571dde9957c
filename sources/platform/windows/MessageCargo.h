// What the lParam of some sent messages points to, copied for the receiver:
// WM_COPYDATA's structure with its bytes, WM_SETTEXT's text and
// WM_WINDOWPOSCHANGED's WINDOWPOS. The receiver's procedure gets a pointer to
// its own copy, valid while the cargo lives, so that a receiver on another
// thread never reads memory the sender may have let go of (a send that timed
// out), and one in another process gets the data at all. Other messages
// carry their lParam as a number.
#pragma once

#include "platform/windows/message.h"
#include "platform/windows/window.h"

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

class MessageCargo {
public:
    enum class Kind : uint8_t { None, CopyData, Text, WindowPos };

    MessageCargo() = default;
    // Copies what lParam points to when the message is one that points at
    // something; a null lParam carries nothing.
    static MessageCargo Capture(UINT message, LPARAM lParam);
    static MessageCargo CopyData(ULONG_PTR dwData, std::vector<std::byte> bytes);
    static MessageCargo Text(std::u16string text);
    static MessageCargo WindowPos(const WINDOWPOS& position);

    Kind kind() const { return kind_; }
    // Meaningful for the kind the cargo has.
    ULONG_PTR copyDataTag() const { return copyDataTag_; }
    const std::vector<std::byte>& bytes() const { return bytes_; }
    const std::u16string& text() const { return text_; }
    const WINDOWPOS& windowPos() const { return windowPos_; }

    // The lParam the receiver gets: a pointer to the copy, or lParam itself
    // when nothing is carried.
    LPARAM Pointer(LPARAM lParam);

private:
    Kind kind_ = Kind::None;
    ULONG_PTR copyDataTag_ = 0;
    std::vector<std::byte> bytes_;
    COPYDATASTRUCT copyData_{};
    std::u16string text_;
    WINDOWPOS windowPos_{};
};

} // namespace platform
