// The screen as a picture file: PNG, RGB with 8 bits a channel, each 5-6-5
// channel widened by repeating its top bits, so that reading it back gives the
// very pixels saved.
#pragma once

#include "platform/device/DeviceScreen.h"

#include <filesystem>
#include <optional>

namespace platform {

// False when the file cannot be written; no file is left then.
bool SaveScreenPicture(const ScreenImage& image, const std::filesystem::path& file);
// Nothing when the file is not a PNG libpng can read. Colours that are not
// a widened 5-6-5 value lose their low bits.
std::optional<ScreenImage> LoadScreenPicture(const std::filesystem::path& file);

} // namespace platform
