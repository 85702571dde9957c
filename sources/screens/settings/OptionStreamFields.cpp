/*
 * Reads and writes single option values byte by byte, so the stored form does not depend on the
 * processor's byte order.
 */
#include "screens/settings/OptionStreamFields.h"

#include "app/FileReader.h"
#include "app/FileWriter.h"

#include <vector>

bool ReadOptionU32(FileReader& reader, DWORD& value)
{
    BYTE bytes[4];
    if (reader.BytesLeft() < sizeof bytes || !reader.Read(bytes, sizeof bytes))
        return false;
    // Lowest byte first: 10 27 00 00 in hexadecimal gives 0x2710, which is 10000.
    value = DWORD(bytes[0]) | DWORD(bytes[1]) << 8 | DWORD(bytes[2]) << 16 | DWORD(bytes[3]) << 24;
    return true;
}

bool ReadOptionByte(FileReader& reader, BYTE& value)
{
    return reader.BytesLeft() >= 1 && reader.Read(&value, 1);
}

bool ReadOptionString(FileReader& reader, std::u16string& text)
{
    DWORD count = 0;
    // Widened before doubling: in 32 bits a count of 0x80000001 would wrap to 2 bytes and pass.
    if (!ReadOptionU32(reader, count) || uint64_t(count) * 2 > reader.BytesLeft())
        return false;
    std::vector<BYTE> units(size_t(count) * 2);
    if (!units.empty() && !reader.Read(units.data(), units.size()))
        return false;
    text.resize(count);
    for (size_t i = 0; i < count; ++i)
        text[i] = char16_t(units[2 * i] | units[2 * i + 1] << 8);
    return true;
}

bool WriteOptionByte(FileWriter& writer, bool value)
{
    const BYTE byte = value ? 1 : 0;
    return writer.Write(&byte, 1);
}
