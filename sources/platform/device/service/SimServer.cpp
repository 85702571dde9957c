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
    if (caller == 0)
        return ERROR_NOT_SUPPORTED;
    std::lock_guard guard(mutex_);
    if (watches_.contains({caller, watch}))
        return ERROR_ALREADY_EXISTS;
    const DWORD number = nextWatch_++;
    const DWORD status = card_.Watch(number, [push = push_, caller, watch](const SimChange& change) {
        push(caller, wire::SimChangePush(watch, change));
    });
    if (status == ERROR_SUCCESS)
        watches_.emplace(std::pair(caller, watch), number);
    return status;
}

DWORD SimServer::Unwatch(DWORD caller, DWORD watch)
{
    DWORD number = 0;
    {
        std::lock_guard guard(mutex_);
        const auto found = watches_.find({caller, watch});
        if (found == watches_.end())
            return ERROR_FILE_NOT_FOUND;
        number = found->second;
        watches_.erase(found);
    }
    return card_.Unwatch(number);
}

void SimServer::ProcessLeft(DWORD processId)
{
    std::vector<DWORD> ended;
    {
        std::lock_guard guard(mutex_);
        for (auto it = watches_.lower_bound({processId, 0});
             it != watches_.end() && it->first.first == processId;) {
            ended.push_back(it->second);
            it = watches_.erase(it);
        }
    }
    for (const DWORD number : ended)
        card_.Unwatch(number);
}

} // namespace platform
