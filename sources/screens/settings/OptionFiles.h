// Option files: the option stream of a settings tree in a file of its own,
// named by the day it was saved, and read back into whatever tree is open.
#pragma once

#include "platform/base/types.h"

#include <optional>
#include <string>

class OptionItem;

// The names one day offers, in the order a save tries them.
inline constexpr int kOptionFileNamesPerDay = 99;

// The name of the attempt'th candidate (0 first) of the day: the date, the
// product name and, after the first, its number from 2.
std::u16string OptionFileName(const SYSTEMTIME& day, int attempt);
// The first candidate of the day that no file in the folder holds; none when
// every one is taken.
std::optional<std::u16string> FreeOptionFilePath(const std::u16string& folder, const SYSTEMTIME& day);

// Writes the stored values below root into a new file of today in the folder,
// whole or not at all. The file's name without its folder; none when nothing
// was written, an existing file never replaced.
std::optional<std::u16string> SaveOptionFile(OptionItem& root, const std::u16string& folder);
// Applies the file's stream to the tree; values read before a refused record
// stay applied. False when the file cannot be read or is refused.
bool LoadOptionFile(OptionItem& root, const std::u16string& path);
