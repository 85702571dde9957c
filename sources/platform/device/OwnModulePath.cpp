#include "platform/device/OwnModulePath.h"

#include "platform/base/wstring.h"
#include "platform/device/Device.h"

#include <optional>

namespace platform {

namespace {

namespace fs = std::filesystem;

constexpr std::u16string_view kHostFolder = u"<host>\\";

std::u16string DevicePathOf(const fs::path& relative)
{
    std::u16string path;
    for (const fs::path& part : relative) {
        path += u'\\';
        path += ToUtf16(part.string());
    }
    return path;
}

} // namespace

std::u16string OwnModulePath(const fs::path& root, const fs::path& program)
{
    std::optional<std::u16string> linked;
    std::error_code error;
    fs::recursive_directory_iterator entry(root, fs::directory_options::skip_permission_denied, error);
    for (; !error && entry != fs::recursive_directory_iterator(); entry.increment(error)) {
        std::error_code ignored;
        if (entry.depth() == 0 && entry->path().filename() == Device::kStateFolderName) {
            entry.disable_recursion_pending();
            continue;
        }
        // A hard link counts as much as a symbolic one: either is the program.
        if (entry->is_directory(ignored) || !fs::equivalent(entry->path(), program, ignored))
            continue;
        std::u16string path = DevicePathOf(entry->path().lexically_relative(root));
        if (!linked || path < *linked)
            linked = std::move(path);
    }
    return linked ? *linked : std::u16string(kHostFolder) + ToUtf16(program.filename().string());
}

} // namespace platform
