#include "platform/phone/CallPolicyCodes.h"

#include "platform/base/wstring.h"

#include <fcntl.h>
#include <fstream>
#include <system_error>
#include <unistd.h>

namespace platform {

namespace {

constexpr const char* kFileName = "callpol";

} // namespace

bool RecordCallPolicyCode(const std::filesystem::path& stateFolder, const std::u16string& code)
{
    std::error_code error;
    std::filesystem::create_directories(stateFolder, error);
    if (error)
        return false;
    // A code is one line; one that would break the line is not a code.
    if (code.find_first_of(u"\r\n") != std::u16string::npos)
        return false;
    const int fd = open((stateFolder / kFileName).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const std::string line = ToUtf8(code) + "\n";
    const bool written = write(fd, line.data(), line.size()) == ssize_t(line.size());
    close(fd);
    return written;
}

std::vector<std::u16string> ReadCallPolicyCodes(const std::filesystem::path& stateFolder)
{
    std::vector<std::u16string> codes;
    std::ifstream in(stateFolder / kFileName);
    std::string line;
    while (std::getline(in, line))
        codes.push_back(ToUtf16(line));
    return codes;
}

} // namespace platform
