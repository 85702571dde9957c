// The fixed tables behind the settings pages' rows: the search fields with
// their rows in the two search lists, the Today elements with their rows,
// and the language badges by language id.
#pragma once

#include "platform/base/types.h"

#include <cstdint>

struct SearchFieldRow {
    DWORD field;
    int32_t keypadId;
    int32_t contactsId;
    int name;
    int icon;
};

struct TodayElementRow {
    DWORD kind;
    int32_t id;
    int name;
    int icon;
};

// Null for a field or a kind the tables do not know.
const SearchFieldRow* FindSearchFieldRow(DWORD field);
const SearchFieldRow* FindSearchFieldRowById(int32_t id);
const TodayElementRow* FindTodayElementRow(DWORD kind);
const TodayElementRow* FindTodayElementRowById(int32_t id);

// The skin image of a language's badge; the English one for a language
// without its own.
int LanguageBadge(LANGID language);
