// The device service's side of the window table's calls: reads a call's
// arguments, runs it on the table the service keeps and writes the answer.
#pragma once

#include "platform/device/wire/WindowWire.h"
#include "platform/windows/WindowManager.h"

#include <optional>
#include <vector>

namespace platform::wire {

// The answer to one table call of caller (the reader stands after the call's
// byte); nothing when call is not a table call. Arguments that cannot be read
// whole get ERROR_INVALID_PARAMETER. The caller's records and threads are its
// own: a process id in them is taken from caller, whatever the request says.
std::optional<std::vector<uint8_t>> AnswerWindowTableCall(WindowManager& table, DWORD caller, WindowCall call,
                                                          WireReader& reader);

} // namespace platform::wire
