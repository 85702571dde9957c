// A file that the program replaces whole: a buffered FileWriter writes the new
// content beside it first and then moves that over it in one step, so a stop
// at any point leaves the old file or the new one, and perhaps a written copy
// beside it. A reader that finds the file missing or unreadable tries the
// copies that may stand in for it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Where the new content of the file is written before it replaces the file.
std::u16string PendingCopyPath(std::u16string_view path);

// The pending copy and the backup (when the file keeps one; empty otherwise)
// that exist, the most recently written first; a reader takes the first that
// it reads whole.
std::vector<std::u16string> StandInCopies(std::u16string_view path, std::u16string_view backup);

// The file itself when it is there, then its stand-in copies: the order in
// which a reader tries what it may read.
std::vector<std::u16string> FileAndStandIns(std::u16string_view path, std::u16string_view backup);
