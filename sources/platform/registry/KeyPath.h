// Registry key paths as the store and the handle table spell them: names
// joined by backslashes, the predefined root's name first
// ("HKEY_CURRENT_USER\Software\Quillent\Tolvar 3").
#pragma once

#include "platform/base/types.h"

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

namespace platform {

inline constexpr std::array<std::u16string_view, 3> kRegistryRootNames = {
    u"HKEY_CLASSES_ROOT", u"HKEY_CURRENT_USER", u"HKEY_LOCAL_MACHINE"};

// The most names a key path holds, the root's included. The tree is walked
// recursively when it is saved, loaded and freed, so its depth is bounded.
inline constexpr size_t kMaxKeyPathNames = 512;

// The names of a path; the empty ones that leading, repeated or trailing
// backslashes leave are skipped.
std::vector<std::u16string_view> SplitKeyPath(std::u16string_view path);

// The root's name for a predefined key handle, empty for any other value.
std::u16string_view RootName(HKEY key);

} // namespace platform
