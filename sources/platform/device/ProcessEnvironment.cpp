#include "platform/device/ProcessEnvironment.h"

#include "platform/base/wstring.h"

#include <charconv>
#include <cstdlib>
#include <string_view>

namespace platform {

namespace {

constexpr const char* kRoot = "TOLVAR_DEVICE_ROOT";
constexpr const char* kProcessId = "TOLVAR_PROCESS_ID";
constexpr const char* kModulePath = "TOLVAR_MODULE_PATH";
constexpr const char* kCommandLine = "TOLVAR_COMMAND_LINE";

} // namespace

std::optional<ProcessEnvironment> ProcessEnvironment::Read()
{
    const char* id = std::getenv(kProcessId);
    const char* modulePath = std::getenv(kModulePath);
    if (!id || !modulePath)
        return std::nullopt;
    const std::string_view idText(id);
    ProcessEnvironment environment;
    const auto [end, error] =
        std::from_chars(idText.data(), idText.data() + idText.size(), environment.processId);
    if (error != std::errc() || end != idText.data() + idText.size())
        return std::nullopt;
    environment.modulePath = ToUtf16(modulePath);
    if (const char* commandLine = std::getenv(kCommandLine))
        environment.commandLine = ToUtf16(commandLine);
    return environment;
}

std::vector<std::string> ProcessEnvironment::Variables(const std::filesystem::path& root) const
{
    return {
        std::string(kRoot) + "=" + root.string(),
        std::string(kProcessId) + "=" + std::to_string(processId),
        std::string(kModulePath) + "=" + ToUtf8(modulePath),
        std::string(kCommandLine) + "=" + ToUtf8(commandLine),
    };
}

} // namespace platform
