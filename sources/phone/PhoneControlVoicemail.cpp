#include "phone/PhoneControl.h"

#include "app/Log.h"
#include "app/SystemUtils.h"
#include "platform/base/errors.h"
#include "platform/registry/regext.h"
#include "platform/registry/registry.h"
#include "platform/sim/sim.h"

#include <array>
#include <optional>
#include <span>
#include <vector>

namespace {

constexpr char16_t kVoicemailKey[] = u"Software\\Microsoft\\Vmail";
constexpr UINT kVoicemailChars = 64 / sizeof(char16_t);
constexpr std::array<DWORD, 2> kMailboxFiles = {0x6F17, 0x6FC7};
// A mailbox record ends in the number: a length byte (the bytes that follow
// and belong to it, the type byte included), the type-of-number byte, ten
// bytes of BCD digits and two bytes more.
constexpr DWORD kNumberTailSize = 14;
constexpr size_t kDigitBytes = 10;
constexpr BYTE kUnusedLength = 0xFF;
constexpr BYTE kInternationalType = 0x9;

std::u16string ReadVoicemailValue(const char16_t* name)
{
    std::array<char16_t, kVoicemailChars> text{};
    if (FAILED(RegistryGetString(HKEY_CURRENT_USER, kVoicemailKey, name, text.data(), kVoicemailChars)))
        return {};
    text.back() = u'\0';
    return text.data();
}

// The number in a record's tail. The length byte comes from the SIM (0xFF in
// an unused record), so only the tail's own digit bytes are read.
std::u16string DecodeNumber(std::span<const BYTE, kNumberTailSize> tail)
{
    const BYTE length = tail[0];
    if (length == 0 || length == kUnusedLength)
        return {};
    const size_t digitBytes = std::min<size_t>(length - 1u, kDigitBytes);
    std::u16string digits;
    for (size_t i = 0; i < digitBytes; ++i) {
        for (const BYTE nibble : {BYTE(tail[2 + i] & 0x0F), BYTE(tail[2 + i] >> 4)}) {
            if (nibble <= 9)
                digits += char16_t(u'0' + nibble);
            else if (nibble == 10)
                digits += u'*';
            else if (nibble == 11)
                digits += u'#';
        }
    }
    if (digits.empty())
        return {};
    return (tail[1] >> 4) == kInternationalType ? u"+" + digits : digits;
}

// The first mailbox file that holds number records.
std::optional<SIMRECORDINFO> FindMailbox(HSIM sim, DWORD& file)
{
    for (const DWORD each : kMailboxFiles) {
        SIMRECORDINFO info{.cbSize = kSimRecordInfoSize};
        if (SUCCEEDED(SimGetRecordInfo(sim, each, &info)) && info.dwRecordType == SIM_RECORDTYPE_LINEAR &&
            info.dwItemCount >= 1 && info.dwSize >= kNumberTailSize) {
            file = each;
            return info;
        }
    }
    return std::nullopt;
}

std::u16string ReadSimVoicemail()
{
    HSIM sim = 0;
    if (FAILED(SimInitialize(0, nullptr, 0, &sim)))
        return {};
    std::u16string number;
    DWORD file = 0;
    if (const auto info = FindMailbox(sim, file)) {
        std::vector<BYTE> record(info->dwSize, 0);
        DWORD read = 0;
        if (SUCCEEDED(SimReadRecord(sim, file, SIM_RECORDTYPE_LINEAR, 1, record.data(), DWORD(record.size()),
                                    &read)) &&
            read >= kNumberTailSize && read <= record.size())
            number = DecodeNumber(std::span<const BYTE, kNumberTailSize>(
                record.data() + read - kNumberTailSize, kNumberTailSize));
    }
    SimDeinitialize(sim);
    return number;
}

} // namespace

namespace PhoneControl {

void GetVoicemailNumber(std::u16string& number)
{
    try {
        number = SystemUtils::GetContactsVoicemailNumber();
        if (number.empty())
            number = ReadVoicemailValue(u"PhoneNumber1");
        if (number.empty())
            number = ReadVoicemailValue(u"PhoneNumber2");
        if (number.empty())
            number = ReadSimVoicemail();
    } catch (...) {
        WriteLogWarning(u"PC: GVN");
        number.clear();
    }
}

} // namespace PhoneControl
