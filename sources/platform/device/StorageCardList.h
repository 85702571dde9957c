// The storage cards inserted in the device: top-level folders of the root
// that stand for cards, one name a line (UTF-8) in the device's state folder,
// so that every process of the device and the tools see the same cards and
// a card inserted meanwhile counts at the next query. A device starts
// without a card.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace platform {

// In insertion order; empty when the device holds no list or it cannot be
// read.
std::vector<std::u16string> ReadStorageCards(const std::filesystem::path& stateFolder);
// False when the list could not be written.
bool WriteStorageCards(const std::filesystem::path& stateFolder, const std::vector<std::u16string>& names);

} // namespace platform
