// A categories property's text: the names of an item's categories, separated
// by ", ". Reading also takes names separated by a comma alone.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

std::vector<std::u16string> SplitCategories(std::u16string_view text);
std::u16string JoinCategories(const std::vector<std::u16string>& names);

} // namespace platform
