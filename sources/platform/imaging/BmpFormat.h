// The parts of a BMP file that its reader and its writer agree on.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::bmp {

inline constexpr size_t kFileHeaderSize = 14;
inline constexpr uint32_t kCoreHeaderSize = 12;
inline constexpr uint32_t kInfoHeaderSize = 40;
// From this size on the header holds its own masks: red, green, blue, then
// alpha from 56 bytes on.
inline constexpr uint32_t kMaskHeaderSize = 52;
inline constexpr uint32_t kAlphaMaskHeaderSize = 56;
inline constexpr uint32_t kV4HeaderSize = 108;

// The header's compression field.
inline constexpr uint32_t kRgb = 0;
inline constexpr uint32_t kBitFields = 3;
inline constexpr uint32_t kAlphaBitFields = 6;

} // namespace platform::bmp
