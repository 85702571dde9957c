// Input tests make windows of one class whose procedure records the input
// messages it gets, deliver what is queued with a PeekMessageW loop and
// compare the record with the expected messages. Only keyboard, stylus and
// hot-key messages are recorded, so that painting and activation, which the
// window tests check, stay out of the sequences.
#pragma once

#include "support/DeviceTest.h"

#include "platform/base/errors.h"
#include "platform/windows/keyboard.h"
#include "platform/windows/message.h"
#include "platform/windows/window.h"

#include <ostream>
#include <vector>

struct InputMessage {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;

    bool operator==(const InputMessage&) const = default;
};
std::ostream& operator<<(std::ostream& out, const InputMessage& message);

class InputTest : public DeviceTest {
protected:
    void SetUp() override;

    // A visible top-level window (or child, with a parent) at rect, in screen
    // coordinates for a top-level window and the parent's client coordinates
    // for a child.
    HWND Window(const RECT& rect, HWND parent = 0);
    // Dispatches every message waiting for this thread and gives the input
    // messages the windows got, in order.
    std::vector<InputMessage> Deliver();

private:
    static LRESULT Record(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
};
