/*
 * Splits paths and command lines by searching for their separators. The path functions work on a
 * copy made by Normalized, since FileNameStart looks for backslashes only; their results carry
 * backslashes even where nothing was cut off. SplitCommandLine stands apart and leaves slashes as
 * they are.
 */
#include "app/PathHelpers.h"

namespace {

std::u16string Normalized(std::u16string_view path)
{
    std::u16string text(path);
    NormalizePathSeparators(text);
    return text;
}

// Where the file name starts: one past the last backslash, or 0.
size_t FileNameStart(std::u16string_view path)
{
    const size_t slash = path.rfind(u'\\');
    return slash == std::u16string_view::npos ? 0 : slash + 1;
}

size_t ExtensionDot(std::u16string_view path)
{
    // A dot before the last backslash belongs to a folder: in "a.b\c" the dot is at 1 and the name
    // starts at 4, so there is no extension.
    const size_t dot = path.rfind(u'.');
    return dot == std::u16string_view::npos || dot < FileNameStart(path) ? std::u16string_view::npos : dot;
}

bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t';
}

} // namespace

void NormalizePathSeparators(std::u16string& text)
{
    for (char16_t& c : text) {
        if (c == u'/')
            c = u'\\';
    }
}

std::u16string GetParentFolder(std::u16string_view path)
{
    const std::u16string text = Normalized(path);
    const size_t slash = text.rfind(u'\\');
    return slash == std::u16string::npos ? std::u16string() : text.substr(0, slash);
}

std::u16string GetFileNameFromPath(std::u16string_view path)
{
    const std::u16string text = Normalized(path);
    return text.substr(FileNameStart(text));
}

std::u16string GetFileExtension(std::u16string_view path)
{
    const std::u16string text = Normalized(path);
    const size_t dot = ExtensionDot(text);
    return dot == std::u16string::npos ? std::u16string() : text.substr(dot + 1);
}

std::u16string RemoveFileExtension(std::u16string_view path)
{
    const std::u16string text = Normalized(path);
    const size_t dot = ExtensionDot(text);
    return dot == std::u16string::npos ? text : text.substr(0, dot);
}

void SplitCommandLine(std::u16string_view commandLine, std::u16string& program, std::u16string& arguments)
{
    // The whole line, leading blanks included, stays the program at each early return: a blank
    // line, an unclosed quote, or a word that runs to the end. commandLine must not view either
    // output string, as both are written while it is still read.
    program = commandLine;
    arguments.clear();
    size_t start = 0;
    while (start < commandLine.size() && IsBlank(commandLine[start]))
        ++start;
    if (start == commandLine.size())
        return;

    size_t end;
    if (commandLine[start] == u'"') {
        const size_t closing = commandLine.find(u'"', start + 1);
        if (closing == std::u16string_view::npos)
            return;
        end = closing + 1;
    } else {
        end = start;
        while (end < commandLine.size() && !IsBlank(commandLine[end]))
            ++end;
        if (end == commandLine.size())
            return;
    }
    // For "a b.exe" /x with its quotation marks, end is 9 and rest stops at 10, leaving /x.
    program = commandLine.substr(start, end - start);
    size_t rest = end;
    while (rest < commandLine.size() && IsBlank(commandLine[rest]))
        ++rest;
    arguments = commandLine.substr(rest);
}
