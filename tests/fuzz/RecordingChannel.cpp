#include "RecordingChannel.h"

std::optional<std::vector<uint8_t>> RecordingChannel::Request(std::span<const uint8_t> request)
{
    lastRequest_.assign(request.begin(), request.end());
    AppendScriptedFrame(script_, kLinkedRequests, request);
    auto answer = device_.Deliver(kLinkedRequests, lastRequest_);
    // Without the place of the process's last own push, which leads it.
    if (!answer || answer->size() < sizeof(uint64_t))
        return std::nullopt;
    answer->erase(answer->begin(), answer->begin() + sizeof(uint64_t));
    return answer;
}
