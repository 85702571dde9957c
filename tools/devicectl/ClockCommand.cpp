// clock | clock advance MS | clock set YYYY-MM-DDTHH:MM:SS (UTC)
#include "DeviceTool.h"

#include "platform/base/errors.h"
#include "platform/device/wire/ClockWire.h"
#include "platform/device/wire/DeviceServiceId.h"
#include "platform/kernel/time.h"

#include <cstdio>

namespace {

using platform::wire::ClockCall;
using platform::wire::WireReader;
using platform::wire::WireWriter;

constexpr uint64_t kUnitsPerMillisecond = 10000;

WireWriter ClockRequest(ClockCall call)
{
    WireWriter writer;
    writer.U8(uint8_t(platform::wire::DeviceServiceId::Clock)).U8(uint8_t(call));
    return writer;
}

bool Succeeded(DeviceTool& tool, const WireWriter& request)
{
    const auto answer = tool.channel->Request(request.data());
    WireReader reader(answer ? std::span<const uint8_t>(*answer) : std::span<const uint8_t>());
    uint32_t status = 0;
    return answer && reader.U32(status) && status == ERROR_SUCCESS;
}

int Show(DeviceTool& tool)
{
    const auto answer = tool.channel->Request(ClockRequest(ClockCall::Get).data());
    WireReader reader(answer ? std::span<const uint8_t>(*answer) : std::span<const uint8_t>());
    uint32_t status = 0;
    platform::ClockState state;
    if (!answer || !reader.U32(status) || status != ERROR_SUCCESS ||
        !platform::wire::ReadClockState(reader, state))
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
        WireWriter request = ClockRequest(ClockCall::Advance);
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
        WireWriter request = ClockRequest(ClockCall::SetSystemTime);
        request.U64(uint64_t(fileTime.dwHighDateTime) << 32 | fileTime.dwLowDateTime);
        return Succeeded(tool, request) ? 0 : 1;
    }
    return 2;
}
