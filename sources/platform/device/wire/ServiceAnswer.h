// The device service's answers to the calls of processes and tools: a u32
// status and, on success, the call's results. A request whose arguments
// cannot be read whole is refused with ERROR_INVALID_PARAMETER.
#pragma once

#include "platform/base/errors.h"
#include "platform/base/types.h"
#include "platform/device/wire/WireReader.h"
#include "platform/device/wire/WireWriter.h"

#include <cstdint>
#include <vector>

namespace platform::wire {

// An answer that is the status alone: a refusal, or a call with no results.
std::vector<uint8_t> StatusAnswer(DWORD status);

// Runs the call when its arguments were read and nothing follows them, and
// answers with the status run gives followed, on success, by what
// writeResults(writer) adds.
template <typename Run, typename WriteResults>
std::vector<uint8_t> AnswerCall(const WireReader& request, bool argumentsRead, Run run,
                                WriteResults writeResults)
{
    if (!argumentsRead || !request.AtEnd())
        return StatusAnswer(ERROR_INVALID_PARAMETER);
    const DWORD status = DWORD(run());
    WireWriter writer;
    writer.U32(status);
    if (status == ERROR_SUCCESS)
        writeResults(writer);
    return writer.Take();
}

inline constexpr auto kNoResults = [](WireWriter&) {};

} // namespace platform::wire
