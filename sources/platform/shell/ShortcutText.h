// The platform's shortcut files: one line of text, the target's length in
// characters in decimal, "#", then the target, which is a program (in quotes
// when it has blanks) followed by its arguments.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The file's bytes for a target, as UTF-8 without a line end.
std::string FormatShortcut(std::u16string_view target);

// The target a shortcut file's bytes name: the first length characters after
// "#", or what there is up to the line end when that is less. Nothing when
// the text does not start with a length and "#", or names an empty target.
std::optional<std::u16string> ParseShortcut(std::string_view bytes);

struct ShortcutCommand {
    std::u16string program;
    std::u16string arguments;
};

// A quoted program is what stands between the quotes (to the end when the
// closing one is missing); otherwise the program is the first blank-delimited
// word. The arguments start at the next non-blank after it.
ShortcutCommand SplitShortcutTarget(std::u16string_view target);

} // namespace platform
