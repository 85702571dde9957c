// The ring tone a new device rings with, made rather than shipped: a WAV file
// (16-bit, one channel) of two short bursts of a two-tone ring and a pause,
// which a ring repeats until it is stopped.
#pragma once

#include <string>

namespace platform {

// The whole file's bytes.
std::string DefaultRingTone();

} // namespace platform
