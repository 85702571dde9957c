// The words of one line of a devicectl command file, quoted as in a shell:
// blanks separate words; '...' keeps its text as it is; "..." keeps it with
// \" and \\ standing for the character; a backslash outside quotes keeps the
// next character.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Nothing when a quote is left open.
std::optional<std::vector<std::string>> CommandWords(std::string_view line);
