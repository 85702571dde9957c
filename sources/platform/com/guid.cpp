#include "platform/com/com.h"

#include <cstdio>
#include <random>

HRESULT CoCreateGuid(GUID* guid)
{
    if (!guid)
        return E_INVALIDARG;
    std::random_device source;
    std::uniform_int_distribution<uint32_t> word;
    BYTE bytes[16];
    for (size_t at = 0; at < sizeof bytes; at += 4) {
        const uint32_t value = word(source);
        for (size_t part = 0; part < 4; ++part)
            bytes[at + part] = BYTE(value >> (8 * part));
    }
    guid->Data1 = DWORD(bytes[0]) | DWORD(bytes[1]) << 8 | DWORD(bytes[2]) << 16 | DWORD(bytes[3]) << 24;
    guid->Data2 = WORD(bytes[4] | bytes[5] << 8);
    guid->Data3 = WORD(((bytes[6] | bytes[7] << 8) & 0x0FFF) | 0x4000);
    for (size_t at = 0; at < 8; ++at)
        guid->Data4[at] = bytes[8 + at];
    guid->Data4[0] = BYTE((guid->Data4[0] & 0x3F) | 0x80);
    return S_OK;
}

int StringFromGUID2(REFGUID guid, WCHAR* text, int chars)
{
    constexpr int kChars = 39;
    if (!text || chars < kChars)
        return 0;
    char narrow[kChars + 1];
    std::snprintf(narrow, sizeof narrow, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", guid.Data1,
                  guid.Data2, guid.Data3, guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3],
                  guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
    for (int at = 0; at < kChars; ++at)
        text[at] = WCHAR(narrow[at]);
    return kChars;
}

HRESULT CLSIDFromString(LPCWSTR text, CLSID* clsid)
{
    if (!clsid)
        return E_INVALIDARG;
    *clsid = {};
    // X stands for a hex digit; everything else must be there as it is.
    constexpr char kPattern[] = "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}";
    constexpr size_t kLength = sizeof kPattern - 1;
    if (!text)
        return CO_E_CLASSSTRING;
    BYTE digits[32];
    size_t count = 0;
    for (size_t at = 0; at < kLength; ++at) {
        const WCHAR unit = text[at];
        if (kPattern[at] != 'X') {
            if (unit != WCHAR(kPattern[at]))
                return CO_E_CLASSSTRING;
            continue;
        }
        if (unit >= u'0' && unit <= u'9')
            digits[count++] = BYTE(unit - u'0');
        else if (unit >= u'a' && unit <= u'f')
            digits[count++] = BYTE(unit - u'a' + 10);
        else if (unit >= u'A' && unit <= u'F')
            digits[count++] = BYTE(unit - u'A' + 10);
        else
            return CO_E_CLASSSTRING;
    }
    if (text[kLength] != 0)
        return CO_E_CLASSSTRING;
    const auto number = [&](size_t from, size_t digitCount) {
        uint32_t value = 0;
        for (size_t at = from; at < from + digitCount; ++at)
            value = value << 4 | digits[at];
        return value;
    };
    clsid->Data1 = number(0, 8);
    clsid->Data2 = WORD(number(8, 4));
    clsid->Data3 = WORD(number(12, 4));
    for (size_t at = 0; at < 8; ++at)
        clsid->Data4[at] = BYTE(number(16 + 2 * at, 2));
    return S_OK;
}
