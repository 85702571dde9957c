#include "platform/device/wire/ServiceCalls.h"

#include "platform/device/wire/FrameSocket.h"

namespace platform::wire {

std::vector<uint8_t> detail::RefusedAnswer()
{
    return StatusAnswer(ERROR_INVALID_PARAMETER);
}

std::optional<std::vector<uint8_t>> CallTable::Answer(DWORD caller, uint8_t call, WireReader& request) const
{
    const Answerer& answerer = answerers_[call];
    if (!answerer)
        return std::nullopt;
    auto answer = answerer(caller, request);
    // Sent as it is, it would close the connection, and the caller could not
    // tell the failure from an empty result.
    if (answer.size() > kMaxFrameSize)
        return StatusAnswer(ERROR_NOT_ENOUGH_MEMORY);
    return answer;
}

std::vector<uint8_t> CallTable::Answer(DWORD caller, WireReader& request) const
{
    uint8_t call = 0;
    if (!request.U8(call))
        return detail::RefusedAnswer();
    auto answer = Answer(caller, call, request);
    return answer ? std::move(*answer) : detail::RefusedAnswer();
}

} // namespace platform::wire
