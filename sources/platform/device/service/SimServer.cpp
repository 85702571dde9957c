/*
 * Answers SIM requests from one card and turns the watches of processes into watches on that card;
 * watches_ links a process's own number to the card's, for Unwatch and ProcessLeft to find.
 */
#include "platform/device/service/SimServer.h"

#include "platform/base/errors.h"
#include "platform/device/wire/SimWire.h"

namespace platform {

SimServer::SimServer(const std::filesystem::path& file, PushFunction push)
    : card_(file), push_(std::move(push))
{
    namespace calls = wire::sim_calls;
#define TOLVAR_ANSWER_SIM_CALL(Name) calls_.On<calls::Name>(&card_, &LocalSim::Name);
    TOLVAR_SIM_CALLS(TOLVAR_ANSWER_SIM_CALL)
#undef TOLVAR_ANSWER_SIM_CALL
    calls_.On<calls::Watch>(this, &SimServer::Watch);
    calls_.On<calls::Unwatch>(this, &SimServer::Unwatch);
}

std::vector<uint8_t> SimServer::Answer(DWORD caller, wire::WireReader& request)
{
    return calls_.Answer(caller, request);
}

DWORD SimServer::Watch(DWORD caller, DWORD watch)
{
    return watches_.Add(caller, watch, [&](DWORD number) {
        // The callback outlives this call, so it holds copies; it pushes the process's own watch
        // number, not the card's.
        return card_.Watch(number, [push = push_, caller, watch](const SimChange& change) {
            push(caller, wire::SimChangePush(watch, change));
        });
    });
}

DWORD SimServer::Unwatch(DWORD caller, DWORD watch)
{
    const auto number = watches_.Remove(caller, watch);
    // A number the process is not watching under never reaches the card.
    return number ? card_.Unwatch(*number) : ERROR_FILE_NOT_FOUND;
}

void SimServer::ProcessLeft(DWORD processId)
{
    for (const DWORD number : watches_.RemoveProcess(processId))
        card_.Unwatch(number);
}

} // namespace platform
