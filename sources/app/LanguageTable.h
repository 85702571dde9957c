// The user-interface texts by number, read from a language file ("%d.lng",
// UTF-16 records "||id|text||") and completed from the English "1033.lng".
#pragma once

#include <map>
#include <string>
#include <string_view>

inline constexpr int kLanguageIdMax = 65535;

// The empty text for a number the table does not hold.
std::u16string GetLanguageString(int id);

// Reads the records of one file into texts; the first text of an id wins.
// False when the file cannot be read or its last record is not closed; the
// records before it are kept in texts all the same.
bool ParseLanguageFile(std::u16string_view path, std::map<int, std::u16string>& texts);

// Rebuilds the table from the file, filling the numbers it lacks from
// "1033.lng" in the same folder. True only when the file was read whole and
// gave at least one record; on false the table holds what could be read, so
// the caller can fall back to another file.
bool LoadLanguageFile(std::u16string_view path);
