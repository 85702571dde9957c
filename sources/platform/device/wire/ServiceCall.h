// A process's (or a tool's) call to a service of the device: the request goes
// out on a channel, and its answer is a u32 status followed, on success, by
// the call's results.
#pragma once

#include "platform/base/errors.h"
#include "platform/base/types.h"
#include "platform/device/wire/RequestChannel.h"
#include "platform/device/wire/ServiceCalls.h"
#include "platform/device/wire/WireReader.h"
#include "platform/device/wire/WireWriter.h"

#include <functional>
#include <utility>

namespace platform::wire {

// Sends request and gives the answer's status once readResults, when given,
// has read the results behind it. RPC_S_SERVER_UNAVAILABLE when there is no
// channel or it fails, or when the answer is cut short, its results cannot be
// read or bytes are left over: a service that answers what nobody can read is
// as good as unreachable.
DWORD CallService(RequestChannel* channel, const WireWriter& request,
                  const std::function<bool(WireReader& results)>& readResults = {},
                  ResultsWith with = ResultsWith::Success);

// CallService for a call whose results are one value, which
// readResult(reader, value) reads; result is written on success only.
template <typename T, typename ReadResult>
DWORD CallForResult(RequestChannel* channel, const WireWriter& request, T& result, ReadResult readResult)
{
    T read{};
    const DWORD status =
        CallService(channel, request, [&](WireReader& reader) { return readResult(reader, read); });
    if (status == ERROR_SUCCESS)
        result = std::move(read);
    return status;
}

} // namespace platform::wire
