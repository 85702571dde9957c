#include "platform/device/wire/ServiceCall.h"

#include "platform/base/errors.h"

namespace platform::wire {

DWORD CallService(RequestChannel* channel, const WireWriter& request,
                  const std::function<bool(WireReader& results)>& readResults, ResultsWith with)
{
    if (!channel)
        return RPC_S_SERVER_UNAVAILABLE;
    const auto answer = channel->Request(request.data());
    if (!answer)
        return RPC_S_SERVER_UNAVAILABLE;
    WireReader reader(*answer);
    uint32_t status = 0;
    if (!reader.U32(status))
        return RPC_S_SERVER_UNAVAILABLE;
    if (status != ERROR_SUCCESS && with == ResultsWith::Success)
        return status;
    if (readResults && !readResults(reader))
        return RPC_S_SERVER_UNAVAILABLE;
    return reader.AtEnd() ? status : RPC_S_SERVER_UNAVAILABLE;
}

} // namespace platform::wire
