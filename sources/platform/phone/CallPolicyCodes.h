// The service codes the platform phone application's call-policy window
// ("CallPol") was handed, in order: the application records each in the
// device's state folder, where tests and `devicectl callpol` read them.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace platform {

// False when the code could not be written.
bool RecordCallPolicyCode(const std::filesystem::path& stateFolder, const std::u16string& code);
std::vector<std::u16string> ReadCallPolicyCodes(const std::filesystem::path& stateFolder);

} // namespace platform
