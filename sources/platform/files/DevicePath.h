// A device path taken apart and resolved against the device root. Each
// component that exists is matched ignoring case (the exact spelling first,
// else the first match in name order); the components after the first missing
// one keep the case they were given, so a new entry is created as named.
// "." and ".." are resolved by text; climbing above the root is refused, so no
// path reaches a host file outside the root. The device's state folder is
// never found, and nothing can be created in its place.
#pragma once

#include "platform/base/errors.h"
#include "platform/base/types.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class DevicePath {
public:
    explicit DevicePath(std::u16string_view path);
    // Against the root of a device this process does not run on (the device
    // service's).
    DevicePath(std::u16string_view path, const std::filesystem::path& root);

    // NO_ERROR, or why the text is not a usable device path.
    DWORD error() const { return error_; }
    bool isRoot() const { return error_ == NO_ERROR && components_.empty(); }
    bool exists() const { return error_ == NO_ERROR && exists_; }
    bool isDirectory() const { return exists() && directory_; }
    // An existing file that is read-only (IsReadOnlyFile), as it was when
    // the path was resolved.
    bool isReadOnlyFile() const { return exists() && readOnly_; }
    // The host path: empty when error() is set.
    const std::filesystem::path& host() const { return host_; }
    // The last component as stored when it exists, else as given.
    std::u16string_view name() const;
    // In the device's state folder, which the device may not reach.
    bool reserved() const { return reserved_; }
    // The last component exactly as the caller spelled it.
    std::u16string_view givenName() const { return givenName_; }

    // NO_ERROR when the path names an existing entry, else the platform's
    // reason: ERROR_FILE_NOT_FOUND, or ERROR_PATH_NOT_FOUND for a missing
    // folder on the way.
    DWORD CheckExists() const;
    // NO_ERROR when a new entry may be made at the path: its folder exists and
    // the name is not reserved. Whether the entry exists already is the
    // caller's question.
    DWORD CheckCreatable() const;
    // True when this path lies inside (strictly below) the folder other names.
    bool IsInside(const DevicePath& other) const;

private:
    void Resolve(const std::vector<std::u16string>& given, const std::filesystem::path& root);

    DWORD error_ = NO_ERROR;
    std::filesystem::path host_;
    std::vector<std::u16string> components_;
    std::u16string givenName_;
    bool folderFound_ = true;
    bool exists_ = false;
    bool directory_ = false;
    bool readOnly_ = false;
    bool reserved_ = false;
};

} // namespace platform
