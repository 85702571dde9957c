// clock | clock advance MS | clock set YYYY-MM-DDTHH:MM:SS (UTC)
#include "DeviceTool.h"
#include "NumberArgument.h"

#include "platform/base/errors.h"
#include "platform/device/wire/ClockWire.h"
#include "platform/kernel/time.h"

#include <cstdio>

namespace {

namespace clock_calls = platform::wire::clock_calls;
using platform::wire::Invoke;

int Show(DeviceTool& tool)
{
    const auto state = platform::wire::TryInvoke<clock_calls::Get>(tool.channel.get());
    if (!state)
        return 1;
    const platform::Clock clock(*state, nullptr);
    const uint64_t now = clock.SystemTime();
    FILETIME fileTime{DWORD(now), DWORD(now >> 32)};
    SYSTEMTIME time{};
    FileTimeToSystemTime(&fileTime, &time);
    std::printf("%s ticks %llu utc %04u-%02u-%02uT%02u:%02u:%02u\n",
                state->mode == platform::ClockMode::Virtual ? "virtual" : "real",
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
        const auto milliseconds = NumberArgument<uint64_t>(arguments[1], NumberForm::Decimal);
        if (!milliseconds)
            return 2;
        if (Invoke<clock_calls::Advance>(tool.channel.get(), *milliseconds) == ERROR_SUCCESS)
            return 0;
        std::fprintf(stderr, "devicectl: the device's clock is real and cannot be advanced\n");
        return 1;
    }
    SYSTEMTIME time{};
    // The whole text, or a time with something after it would be set.
    int used = 0;
    if (arguments.size() == 2 && arguments[0] == "set" &&
        std::sscanf(arguments[1].c_str(), "%hu-%hu-%huT%hu:%hu:%hu%n", &time.wYear, &time.wMonth, &time.wDay,
                    &time.wHour, &time.wMinute, &time.wSecond, &used) == 6 &&
        size_t(used) == arguments[1].size()) {
        FILETIME fileTime{};
        if (!SystemTimeToFileTime(&time, &fileTime))
            return 2;
        const uint64_t utc = uint64_t(fileTime.dwHighDateTime) << 32 | fileTime.dwLowDateTime;
        return Invoke<clock_calls::SetSystemTime>(tool.channel.get(), utc) == ERROR_SUCCESS ? 0 : 1;
    }
    return 2;
}
