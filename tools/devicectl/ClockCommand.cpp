// clock | clock advance MS | clock set YYYY-MM-DDTHH:MM:SS (UTC)
#include "DeviceTool.h"

#include "platform/base/errors.h"
#include "platform/device/wire/ClockWire.h"
#include "platform/device/wire/ServiceCall.h"
#include "platform/device/wire/ServiceMessage.h"
#include "platform/kernel/time.h"

#include <cstdio>

namespace {

using platform::wire::CallService;
using platform::wire::ClockCall;
using platform::wire::ServiceMessage;
using platform::wire::WireReader;
using platform::wire::WireWriter;

bool Succeeded(DeviceTool& tool, const WireWriter& request)
{
    return CallService(tool.channel.get(), request) == ERROR_SUCCESS;
}

int Show(DeviceTool& tool)
{
    platform::ClockState state;
    if (CallService(tool.channel.get(), ServiceMessage(ClockCall::Get), [&](WireReader& reader) {
            return platform::wire::ReadClockState(reader, state);
        }) != ERROR_SUCCESS)
        return 1;
    const platform::Clock clock(state, nullptr);
    const uint64_t now = clock.SystemTime();
    FILETIME fileTime{DWORD(now), DWORD(now >> 32)};
    SYSTEMTIME time{};
    FileTimeToSystemTime(&fileTime, &time);
    std::printf("%s ticks %llu utc %04u-%02u-%02uT%02u:%02u:%02u\n",
                state.mode == platform::ClockMode::Virtual ? "virtual" : "real",
                static_cast<unsigned long long>(clock.Ticks()), time.wYear, time.wMonth, time.wDay,
                time.wHour, time.wMinute, time.wSecond);
    return 0;
}

} // namespace

int ClockCommand(DeviceTool& tool, const Arguments& arguments)
{
    if (arguments.empty())
        return Show(tool);
    if (arguments.size() == 2 && arguments[0] == "advance") {
        WireWriter request = ServiceMessage(ClockCall::Advance);
        request.U64(std::strtoull(arguments[1].c_str(), nullptr, 10));
        if (Succeeded(tool, request))
            return 0;
        std::fprintf(stderr, "devicectl: the device's clock is real and cannot be advanced\n");
        return 1;
    }
    SYSTEMTIME time{};
    if (arguments.size() == 2 && arguments[0] == "set" &&
        std::sscanf(arguments[1].c_str(), "%hu-%hu-%huT%hu:%hu:%hu", &time.wYear, &time.wMonth, &time.wDay,
                    &time.wHour, &time.wMinute, &time.wSecond) == 6) {
        FILETIME fileTime{};
        if (!SystemTimeToFileTime(&time, &fileTime))
            return 2;
        WireWriter request = ServiceMessage(ClockCall::SetSystemTime);
        request.U64(uint64_t(fileTime.dwHighDateTime) << 32 | fileTime.dwLowDateTime);
        return Succeeded(tool, request) ? 0 : 1;
    }
    return 2;
}
