// Splitting paths and command lines. Paths use backslashes; the splitting
// helpers turn forward slashes into backslashes first.
#pragma once

#include <string>
#include <string_view>

void NormalizePathSeparators(std::u16string& text);

// The part before the last backslash; empty when there is none.
std::u16string GetParentFolder(std::u16string_view path);
// The part after the last backslash; the whole path when there is none.
std::u16string GetFileNameFromPath(std::u16string_view path);
// The part of the file name after its last "."; empty when it has none.
std::u16string GetFileExtension(std::u16string_view path);
// The path without the "." and extension of its file name.
std::u16string RemoveFileExtension(std::u16string_view path);

// The program is the first blank-delimited word, or the quoted run with its
// quotation marks; the arguments start at the next non-blank after it.
void SplitCommandLine(std::u16string_view commandLine, std::u16string& program, std::u16string& arguments);
