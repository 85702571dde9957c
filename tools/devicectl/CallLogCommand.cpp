// calllog add --missed|--in|--out NUMBER [--name TEXT] [--start TIME]
// [--seconds N] | calllog del OID | calllog list: the platform's call log, as
// the phone application writes it, so that its records raise the same change
// notifications. A call without --start ended at the device's present time.
#include "DeviceTool.h"
#include "NumberArgument.h"
#include "StoreRecords.h"

#include "platform/base/errors.h"
#include "platform/base/wstring.h"
#include "platform/device/Clock.h"
#include "platform/device/remote/RemotePim.h"
#include "platform/device/wire/ClockWire.h"
#include "platform/kernel/time.h"
#include "platform/objectstore/objectstore.h"
#include "platform/phone/CallLogRecords.h"

#include <cstdio>

namespace {

constexpr uint64_t kUnitsPerSecond = 10000000;

std::optional<uint64_t> ParseTime(const std::string& text)
{
    SYSTEMTIME time{};
    int used = 0;
    if (std::sscanf(text.c_str(), "%hu-%hu-%huT%hu:%hu:%hu%n", &time.wYear, &time.wMonth, &time.wDay,
                    &time.wHour, &time.wMinute, &time.wSecond, &used) != 6 ||
        size_t(used) != text.size())
        return std::nullopt;
    FILETIME fileTime{};
    if (!SystemTimeToFileTime(&time, &fileTime))
        return std::nullopt;
    return uint64_t(fileTime.dwHighDateTime) << 32 | fileTime.dwLowDateTime;
}

std::string FormatTime(uint64_t value)
{
    const FILETIME fileTime{DWORD(value), DWORD(value >> 32)};
    SYSTEMTIME time{};
    if (!FileTimeToSystemTime(&fileTime, &time))
        return "-";
    char text[64];
    std::snprintf(text, sizeof text, "%04u-%02u-%02uT%02u:%02u:%02u", time.wYear, time.wMonth, time.wDay,
                  time.wHour, time.wMinute, time.wSecond);
    return text;
}

std::optional<uint64_t> DeviceNow(DeviceTool& tool)
{
    const auto state = platform::wire::TryInvoke<platform::wire::clock_calls::Get>(tool.channel.get());
    if (!state)
        return std::nullopt;
    return platform::Clock(*state, nullptr).SystemTime();
}

int Add(DeviceTool& tool, platform::PimService& volume, const Arguments& arguments)
{
    platform::CallLogCall call;
    if (arguments[1] == "--missed")
        call.flags = platform::kCallLogMissedFlags;
    else if (arguments[1] == "--in")
        call.flags = platform::kCallLogIncomingFlags;
    else if (arguments[1] != "--out")
        return 2;
    call.number = platform::ToUtf16(arguments[2]);
    std::optional<uint64_t> start;
    uint64_t seconds = 0;
    for (size_t i = 3; i < arguments.size(); i += 2) {
        if (i + 1 >= arguments.size())
            return 2;
        const std::string& option = arguments[i];
        const std::string& value = arguments[i + 1];
        if (option == "--name") {
            call.name = platform::ToUtf16(value);
        } else if (option == "--start") {
            if (!(start = ParseTime(value)))
                return 2;
        } else if (option == "--seconds") {
            const auto number = NumberArgument<uint32_t>(value, NumberForm::Decimal);
            if (!number)
                return 2;
            seconds = *number;
        } else {
            return 2;
        }
    }
    if (!start) {
        const std::optional<uint64_t> now = DeviceNow(tool);
        if (!now || *now < seconds * kUnitsPerSecond)
            return 1;
        start = *now - seconds * kUnitsPerSecond;
    }
    call.start = *start;
    call.end = *start + seconds * kUnitsPerSecond;
    CEOID record = 0;
    if (const DWORD status = platform::WriteCallLogRecord(volume, call, record); status != ERROR_SUCCESS) {
        std::fprintf(stderr, "devicectl: the call was not written (error %u)\n", status);
        return 1;
    }
    std::printf("0x%08X\n", record);
    return 0;
}

const char* KindName(DWORD flags)
{
    switch (flags & 0xF) {
    case platform::kCallLogMissedFlags:
        return "missed";
    case platform::kCallLogIncomingFlags:
        return "in";
    default:
        return "out";
    }
}

// One line a call: its record, kind, number, start, length in seconds and
// the caller name in quotes when there is one.
int ListCalls(platform::PimService& volume)
{
    const CEOID database = VolumeDatabase(volume, platform::PimVolumeDatabase::CallLog);
    if (database == 0)
        return 1;
    const auto records = DatabaseRecords(volume, database);
    if (!records)
        return 1;
    for (const platform::PimRecord& record : *records) {
        uint64_t start = 0;
        uint64_t end = 0;
        DWORD flags = platform::kCallLogOutgoingFlags;
        std::u16string number;
        std::u16string name;
        for (const platform::PimProperty& property : record.properties) {
            if (property.id == platform::kCallLogStartProperty)
                start = property.number;
            else if (property.id == platform::kCallLogEndProperty)
                end = property.number;
            else if (property.id == platform::kCallLogFlagsProperty)
                flags = DWORD(property.number);
            else if (property.id == platform::kCallLogNumberProperty)
                number = property.text;
            else if (property.id == platform::kCallLogNameProperty)
                name = property.text;
        }
        const uint64_t seconds = end > start ? (end - start) / kUnitsPerSecond : 0;
        std::string line = "0x";
        char id[16];
        std::snprintf(id, sizeof id, "%08X", record.oid);
        line += id;
        line += std::string(" ") + KindName(flags) + " " + (number.empty() ? "-" : platform::ToUtf8(number)) +
                " " + FormatTime(start) + " " + std::to_string(seconds);
        if (!name.empty())
            line += " \"" + platform::ToUtf8(name) + "\"";
        std::printf("%s\n", line.c_str());
    }
    return 0;
}

} // namespace

int CallLogCommand(DeviceTool& tool, const Arguments& arguments)
{
    platform::RemotePim volume(tool.channel);
    if (arguments.empty())
        return 2;
    const std::string& verb = arguments[0];
    if (verb == "list" && arguments.size() == 1)
        return ListCalls(volume);
    if (verb == "add" && arguments.size() >= 3)
        return Add(tool, volume, arguments);
    if (verb == "del" && arguments.size() == 2) {
        const auto record = NumberArgument<DWORD>(arguments[1], NumberForm::Handle);
        if (!record)
            return 2;
        DWORD status = ERROR_SUCCESS;
        const CEOID database = platform::FindCallLogDatabase(volume, status);
        CEOID found = 0;
        if (database != 0)
            status = volume.Seek(database, 0, CEDB_SEEK_CEOID, *record, found);
        if (status == ERROR_SUCCESS)
            status = volume.DeleteRecord(*record);
        if (status != ERROR_SUCCESS) {
            std::fprintf(stderr, "devicectl: call 0x%08X was not deleted (error %u)\n", *record, status);
            return 1;
        }
        return 0;
    }
    return 2;
}
