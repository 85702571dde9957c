#include "platform/registry/KeyPath.h"

#include "platform/registry/registry.h"

#include <algorithm>

namespace platform {

std::vector<std::u16string_view> SplitKeyPath(std::u16string_view path)
{
    std::vector<std::u16string_view> names;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t end = std::min(path.find(u'\\', start), path.size());
        if (end > start)
            names.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

std::u16string_view RootName(HKEY key)
{
    switch (key) {
    case HKEY_CLASSES_ROOT:
        return kRegistryRootNames[0];
    case HKEY_CURRENT_USER:
        return kRegistryRootNames[1];
    case HKEY_LOCAL_MACHINE:
        return kRegistryRootNames[2];
    default:
        return {};
    }
}

} // namespace platform
