// Window behaviour is checked as message sequences: a spy records what
// reached the window procedures, and a test compares it with a table of the
// messages it expects, in order.
#pragma once

#include "platform/windows/WindowSpy.h"

#include <optional>
#include <source_location>
#include <span>

// One row of an expected sequence: parameters left out are not compared.
struct ExpectedMessage {
    HWND window = 0;
    UINT message = 0;
    std::optional<WPARAM> wParam;
    std::optional<LPARAM> lParam;
    platform::Delivery delivery = platform::Delivery::Sent;
};

// Compares what the spy recorded since it was last taken, and forgets it; a
// failure lists both sequences and points at the caller's line.
void ExpectMessages(platform::WindowSpy& spy, std::span<const ExpectedMessage> expected,
                    std::source_location where = std::source_location::current());
