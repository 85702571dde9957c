#include "platform/device/CategoryText.h"

namespace platform {

std::vector<std::u16string> SplitCategories(std::u16string_view text)
{
    std::vector<std::u16string> names;
    while (!text.empty()) {
        const size_t comma = text.find(u',');
        std::u16string_view name = text.substr(0, comma);
        while (!name.empty() && name.front() == u' ')
            name.remove_prefix(1);
        if (!name.empty())
            names.emplace_back(name);
        if (comma == std::u16string_view::npos)
            break;
        text.remove_prefix(comma + 1);
    }
    return names;
}

std::u16string JoinCategories(const std::vector<std::u16string>& names)
{
    std::u16string text;
    for (const std::u16string& name : names)
        text += (text.empty() ? u"" : u", ") + name;
    return text;
}

} // namespace platform
