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
