// Sound files made for the tests: headers that say how long a sound lasts,
// for the device's event sounds, which play nothing but time their end by
// the header.
#pragma once

#include <cstdint>
#include <string>

// A WAV file of dataBytes at bytesPerSecond; its data are 64 zero bytes,
// whatever the header says.
std::string WaveFile(uint32_t bytesPerSecond, uint32_t dataBytes);
// A WAV file that lasts that long.
std::string WaveFileOf(uint32_t milliseconds);
