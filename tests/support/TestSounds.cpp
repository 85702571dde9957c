#include "support/TestSounds.h"

std::string WaveFile(uint32_t bytesPerSecond, uint32_t dataBytes)
{
    std::string bytes;
    const auto u32 = [&](uint32_t value) { bytes.append(reinterpret_cast<const char*>(&value), 4); };
    const auto u16 = [&](uint16_t value) { bytes.append(reinterpret_cast<const char*>(&value), 2); };
    bytes += "RIFF";
    u32(36 + dataBytes);
    bytes += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(bytesPerSecond);
    u32(bytesPerSecond);
    u16(1);
    u16(8);
    bytes += "data";
    u32(dataBytes);
    bytes.append(64, '\0');
    return bytes;
}

std::string WaveFileOf(uint32_t milliseconds)
{
    // A byte a millisecond.
    return WaveFile(1000, milliseconds);
}
