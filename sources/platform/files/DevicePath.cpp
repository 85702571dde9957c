#include "platform/files/DevicePath.h"

#include "platform/base/errors.h"
#include "platform/base/wstring.h"
#include "platform/device/Device.h"
#include "platform/files/hostfs.h"

#include <optional>
#include <sys/stat.h>

namespace platform {

namespace {

// The longest name the host keeps in one component, in UTF-8 bytes.
constexpr size_t kHostNameMax = 255;

bool IsValidName(std::u16string_view name)
{
    for (const WCHAR c : name) {
        if (c < 0x20 || std::u16string_view(u"<>:\"|?*").find(c) != std::u16string_view::npos)
            return false;
    }
    return true;
}

// The entry of folder that name stands for, as stored; empty when none.
// Found under the name as given, exact holds the entry's own status.
std::u16string FindEntry(const std::filesystem::path& folder, const std::u16string& name, bool isRoot,
                         std::optional<struct stat>& exact)
{
    struct stat status = {};
    if (lstat((folder / ToUtf8(name)).c_str(), &status) == 0) {
        exact = status;
        return name;
    }
    for (auto& entry : ListFolder(folder, isRoot)) {
        if (EqualsNoCase(entry, name))
            return std::move(entry);
    }
    return {};
}

} // namespace

DevicePath::DevicePath(std::u16string_view path) : DevicePath(path, Device::Current().root()) {}

DevicePath::DevicePath(std::u16string_view path, const std::filesystem::path& root)
{
    if (path.size() >= MAX_PATH) {
        error_ = ERROR_FILENAME_EXCED_RANGE;
        return;
    }
    if (path.empty()) {
        error_ = ERROR_PATH_NOT_FOUND;
        return;
    }
    std::vector<std::u16string> given;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find_first_of(u"\\/", start);
        if (end == std::u16string_view::npos)
            end = path.size();
        const std::u16string_view part = path.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == u".")
            continue;
        if (part == u"..") {
            if (given.empty()) {
                error_ = ERROR_INVALID_NAME;
                return;
            }
            given.pop_back();
            continue;
        }
        if (!IsValidName(part)) {
            error_ = ERROR_INVALID_NAME;
            return;
        }
        if (ToUtf8(part).size() > kHostNameMax) {
            error_ = ERROR_FILENAME_EXCED_RANGE;
            return;
        }
        given.emplace_back(part);
    }
    Resolve(given, root);
}

void DevicePath::Resolve(const std::vector<std::u16string>& given, const std::filesystem::path& root)
{
    host_ = root;
    bool found = true;
    bool folder = true;
    for (size_t i = 0; i < given.size(); ++i) {
        std::u16string name = given[i];
        std::optional<struct stat> exact;
        if (!found || !folder) {
            found = false;
        } else if (i == 0 && IsStateFolderName(name)) {
            reserved_ = true;
            found = false;
        } else if (std::u16string stored = FindEntry(host_, name, i == 0, exact); !stored.empty()) {
            name = std::move(stored);
        } else {
            found = false;
        }
        host_ /= ToUtf8(name);
        components_.push_back(std::move(name));
        if (found) {
            // A link's status is its target's; any other entry's is its own.
            struct stat status = {};
            if (exact)
                status = *exact;
            if (!exact || S_ISLNK(status.st_mode))
                found = stat(host_.c_str(), &status) == 0;
            folder = found && S_ISDIR(status.st_mode);
            readOnly_ = found && !folder && !(status.st_mode & S_IWUSR);
        }
        if (i + 1 < given.size() && !(found && folder))
            folderFound_ = false;
    }
    exists_ = found;
    directory_ = found && folder;
    if (!given.empty())
        givenName_ = given.back();
}

std::u16string_view DevicePath::name() const
{
    return components_.empty() ? std::u16string_view() : std::u16string_view(components_.back());
}

DWORD DevicePath::CheckExists() const
{
    if (error_ != NO_ERROR)
        return error_;
    if (!folderFound_)
        return ERROR_PATH_NOT_FOUND;
    return exists_ ? NO_ERROR : ERROR_FILE_NOT_FOUND;
}

DWORD DevicePath::CheckCreatable() const
{
    if (error_ != NO_ERROR)
        return error_;
    if (!folderFound_)
        return ERROR_PATH_NOT_FOUND;
    if (reserved_ || components_.empty())
        return ERROR_ACCESS_DENIED;
    return NO_ERROR;
}

bool DevicePath::IsInside(const DevicePath& other) const
{
    if (error_ != NO_ERROR || other.error_ != NO_ERROR || components_.size() <= other.components_.size())
        return false;
    for (size_t i = 0; i < other.components_.size(); ++i) {
        if (!EqualsNoCase(components_[i], other.components_[i]))
            return false;
    }
    return true;
}

} // namespace platform
