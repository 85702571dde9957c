/*
 * Answers sound calls from one shared record: the constructor binds the calls to it, and Answer
 * passes requests through that table.
 */
#include "platform/device/service/SoundServer.h"

#include "platform/device/service/ServiceAnswers.h"

namespace platform {

SoundServer::SoundServer(std::shared_ptr<Clock> clock) : sounds_(std::move(clock))
{
    wire::AnswerSoundCalls(calls_, sounds_);
}

std::vector<uint8_t> SoundServer::Answer(DWORD caller, wire::WireReader& request)
{
    return calls_.Answer(caller, request);
}

} // namespace platform
