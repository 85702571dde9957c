// sim mailbox: prints the SIM's mailbox records ("FILE RECORD HEX").
// sim mailbox NUMBER: the first mailbox record holds the number ("+" and
// the digits 0-9, "*" and "#", at most 20).
// sim mailbox hex HEX: the first mailbox record holds these bytes.
// sim mailbox clear: the SIM holds no mailbox records.
// sim add|set INDEX NAME NUMBER, sim del INDEX: an entry of the phone book
// made, changed or deleted, told to every process that watches the SIM.
// sim list: "size N inserted|removed", then each entry as
// "INDEX "NAME" NUMBER".
// sim size N, sim remove, sim insert: the phone book's size; the card out of
// the device and back.
#include "DeviceTool.h"
#include "NumberArgument.h"

#include "platform/base/errors.h"
#include "platform/base/wstring.h"
#include "platform/device/remote/RemoteSim.h"
#include "platform/device/remote/RemoteTelephony.h"

#include <array>
#include <cstdio>
#include <optional>

namespace {

using platform::CallAction;

constexpr std::array<DWORD, 2> kMailboxFiles = {0x6F17, 0x6FC7};
constexpr size_t kRecordSize = 14;
constexpr size_t kMaxDigits = 20;
constexpr uint8_t kInternational = 0x91;
constexpr uint8_t kNational = 0x81;

// The record the program reads a mailbox number from: a length byte, the
// type-of-number byte, ten bytes of digits in BCD (low nibble first, 0xF
// filling) and two unused bytes.
std::optional<std::vector<uint8_t>> EncodeNumber(std::string_view number)
{
    std::vector<uint8_t> record(kRecordSize, 0xFF);
    record[1] = kNational;
    if (number.starts_with('+')) {
        record[1] = kInternational;
        number.remove_prefix(1);
    }
    if (number.empty() || number.size() > kMaxDigits)
        return std::nullopt;
    for (size_t i = 0; i < number.size(); ++i) {
        const char digit = number[i];
        uint8_t nibble = 0;
        if (digit >= '0' && digit <= '9')
            nibble = uint8_t(digit - '0');
        else if (digit == '*')
            nibble = 10;
        else if (digit == '#')
            nibble = 11;
        else
            return std::nullopt;
        uint8_t& byte = record[2 + i / 2];
        byte = i % 2 == 0 ? uint8_t((byte & 0xF0) | nibble) : uint8_t((byte & 0x0F) | (nibble << 4));
    }
    record[0] = uint8_t(1 + (number.size() + 1) / 2);
    return record;
}

std::optional<std::vector<uint8_t>> DecodeHex(std::string_view text)
{
    if (text.empty() || text.size() % 2 != 0)
        return std::nullopt;
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < text.size(); i += 2) {
        unsigned value = 0;
        if (std::sscanf(std::string(text.substr(i, 2)).c_str(), "%2x", &value) != 1 ||
            text.find_first_not_of("0123456789abcdefABCDEF", i) < i + 2)
            return std::nullopt;
        bytes.push_back(uint8_t(value));
    }
    return bytes;
}

int Show(platform::RemoteTelephony& network)
{
    for (const DWORD file : kMailboxFiles) {
        platform::CallOutcome info;
        if (network.Act({.action = CallAction::GetSimRecordInfo, .other = file}, info) != ERROR_SUCCESS)
            continue;
        for (DWORD record = 1; record <= info.count; ++record) {
            platform::CallOutcome read;
            if (network.Act({.action = CallAction::ReadSimRecord, .other = file, .value = record}, read) !=
                ERROR_SUCCESS)
                return 1;
            std::printf("%04X %u ", file, record);
            for (const uint8_t byte : read.data)
                std::printf("%02X", byte);
            std::printf("\n");
        }
    }
    return 0;
}

// 1, saying why, when the device refuses.
int Done(DWORD status)
{
    if (status == ERROR_SUCCESS)
        return 0;
    std::fprintf(stderr, "devicectl: the SIM refused (error %u)\n", status);
    return 1;
}

int ListCard(platform::SimService& card)
{
    std::vector<platform::SimEntry> entries;
    DWORD size = 0;
    bool inserted = false;
    if (const DWORD status = card.Card(entries, size, inserted); status != ERROR_SUCCESS)
        return Done(status);
    std::printf("size %u %s\n", size, inserted ? "inserted" : "removed");
    for (const platform::SimEntry& entry : entries)
        std::printf("%u \"%s\" %s\n", entry.index, platform::ToUtf8(entry.text).c_str(),
                    platform::ToUtf8(entry.number).c_str());
    return 0;
}

// add stores into an empty entry only, set changes an entry that is there.
int StoreEntry(platform::SimService& card, const Arguments& arguments)
{
    const auto index = NumberArgument<DWORD>(arguments[1], NumberForm::Decimal);
    if (!index)
        return 2;
    platform::SimEntry existing;
    const DWORD status = card.ReadEntry(*index, existing);
    const bool adding = arguments[0] == "add";
    if (status == ERROR_SUCCESS && adding) {
        std::fprintf(stderr, "devicectl: entry %u is taken\n", *index);
        return 1;
    }
    if (status != ERROR_SUCCESS && (!adding || status != ERROR_NOT_FOUND))
        return Done(status);
    const std::string& number = arguments[3];
    return Done(card.WriteEntry({.index = *index,
                                 .number = platform::ToUtf16(number),
                                 .addressType = number.starts_with('+') ? 1u : 0u,
                                 .numberingPlan = 1,
                                 .text = platform::ToUtf16(arguments[2])}));
}

int PhoneBookCommand(DeviceTool& tool, const Arguments& arguments)
{
    platform::RemoteSim card(tool.channel);
    const std::string& command = arguments[0];
    if (command == "list" && arguments.size() == 1)
        return ListCard(card);
    if ((command == "add" || command == "set") && arguments.size() == 4)
        return StoreEntry(card, arguments);
    if ((command == "remove" || command == "insert") && arguments.size() == 1)
        return Done(card.SetInserted(command == "insert"));
    if ((command == "del" || command == "size") && arguments.size() == 2) {
        const auto number = NumberArgument<DWORD>(arguments[1], NumberForm::Decimal);
        if (!number)
            return 2;
        return Done(command == "del" ? card.DeleteEntry(*number) : card.SetSize(*number));
    }
    return 2;
}

} // namespace

int SimCommand(DeviceTool& tool, const Arguments& arguments)
{
    if (!arguments.empty() && arguments[0] != "mailbox")
        return PhoneBookCommand(tool, arguments);
    if (arguments.empty() || arguments.size() > 3)
        return 2;
    platform::RemoteTelephony network(tool.channel);
    if (arguments.size() == 1)
        return Show(network);
    if (arguments.size() == 2 && arguments[1] == "clear") {
        for (const DWORD file : kMailboxFiles) {
            if (Act(tool, {.action = CallAction::SetSimRecord, .other = file, .value = 0}) != 0)
                return 1;
        }
        return 0;
    }
    const auto record = arguments.size() == 3 && arguments[1] == "hex" ? DecodeHex(arguments[2])
                        : arguments.size() == 2                        ? EncodeNumber(arguments[1])
                                                                       : std::nullopt;
    if (!record)
        return 2;
    // A record of another size than the file's takes a fresh file.
    Act(tool, {.action = CallAction::SetSimRecord, .other = kMailboxFiles[0], .value = 0});
    return Act(tool,
               {.action = CallAction::SetSimRecord, .other = kMailboxFiles[0], .value = 1, .data = *record});
}
