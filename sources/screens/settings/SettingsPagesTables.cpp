/*
 * Ties the ids of option rows to the values that the settings store, and languages to badge
 * pictures. Building and applying the pages can both go through these tables, so a row's id and
 * its stored value have to stay paired here. Lookups are linear searches that return pointers into
 * constant arrays, which stay valid while the program runs. A missing key gives null, except for
 * badges, which fall back to the English one.
 */
#include "screens/settings/SettingsPagesTables.h"

#include "app/Resources.h"
#include "screens/contacts/ContactSearchFields.h"

#include <algorithm>
#include <array>

namespace {

// The two id columns start at kKeypadFieldFirstId (13) and kContactsFieldFirstId (41) and must not
// overlap, or a lookup by id could return the wrong field.
constexpr std::array kSearchFieldRows{
    SearchFieldRow{kNameField, 13, 41, StringId::DialSectionFirst, SkinImageId::CardPersonIcon},
    SearchFieldRow{kPhonesField, 14, 42, StringId::DialSectionFirst + 1, SkinImageId::PhonePageIcon},
    SearchFieldRow{kCompanyField, 15, 43, StringId::DialSectionFirst + 2, SkinImageId::CompanyFieldIcon},
    SearchFieldRow{kInternetField, 16, 44, StringId::DialSectionFirst + 3, SkinImageId::CardWebIcon},
    SearchFieldRow{kAddressField, 17, 45, StringId::DialSectionFirst + 4, SkinImageId::CardAddressIcon},
    SearchFieldRow{kNotesField, 18, 46, StringId::DialSectionFirst + 5, SkinImageId::CardNotesIcon},
    SearchFieldRow{kSpareField, 19, 47, StringId::SpareSectionName, SkinImageId::SpareFieldIcon},
};

// The names run favourites, recent calls, messages, connections, phone,
// profile, contacts, dial pad; the pictures are the elements' open cells.
constexpr int kTodayName = StringId::TodayElementFirst;
// Kinds, ids and names run in different orders, so none can be computed from another: kind 5 has
// id 369 and name 3, kind 7 has id 368 and name 4. The ids 365 to 372 fill the gap between
// kTodayElementsId and kTodayHoldFavouritesId.
constexpr std::array kTodayElementRows{
    TodayElementRow{1, 365, kTodayName, SkinImageId::TodayFavouritesOpen},
    TodayElementRow{2, 366, kTodayName + 1, SkinImageId::TodayRecentCalls + 1},
    TodayElementRow{3, 371, kTodayName + 6, SkinImageId::TodayContacts + 1},
    TodayElementRow{4, 367, kTodayName + 2, SkinImageId::TodayMessages + 1},
    TodayElementRow{5, 369, kTodayName + 3, SkinImageId::TodayTogglesCellOpen},
    TodayElementRow{6, 370, kTodayName + 5, SkinImageId::TodayProfileCellFirst + 1},
    TodayElementRow{7, 368, kTodayName + 4, SkinImageId::TodayPhone + 1},
    TodayElementRow{8, 372, kTodayName + 7, SkinImageId::TodayDialPad + 1},
};

struct LanguageBadgeRow {
    LANGID language;
    // From LanguageBadgeFirst, in the order the skin draws the codes.
    int badge;
};

// Two languages may share a badge, as 1028 and 2052 do. The order of the rows does not matter, but
// a language listed twice would use its first row.
constexpr std::array kLanguageBadges{
    LanguageBadgeRow{1028, 0},  LanguageBadgeRow{2052, 0},  LanguageBadgeRow{1029, 1},
    LanguageBadgeRow{1030, 2},  LanguageBadgeRow{1043, 3},  LanguageBadgeRow{1033, 4},
    LanguageBadgeRow{1031, 5},  LanguageBadgeRow{1032, 6},  LanguageBadgeRow{1035, 7},
    LanguageBadgeRow{1036, 8},  LanguageBadgeRow{1038, 9},  LanguageBadgeRow{1040, 10},
    LanguageBadgeRow{1037, 11}, LanguageBadgeRow{1041, 12}, LanguageBadgeRow{1042, 13},
    LanguageBadgeRow{1044, 14}, LanguageBadgeRow{1045, 15}, LanguageBadgeRow{1046, 16},
    LanguageBadgeRow{1048, 17}, LanguageBadgeRow{1049, 18}, LanguageBadgeRow{1051, 19},
    LanguageBadgeRow{3082, 20}, LanguageBadgeRow{1053, 21}, LanguageBadgeRow{1055, 22},
    LanguageBadgeRow{1058, 23}, LanguageBadgeRow{1061, 24}, LanguageBadgeRow{1054, 25},
    LanguageBadgeRow{1050, 26}, LanguageBadgeRow{1065, 27},
};
// Must equal the badge in the row of 1033 above.
constexpr int kEnglishBadge = 4;

// Searches by whichever column the member pointer names. The result points into the table, so the
// table must outlive it; a temporary one would leave it dangling.
template <typename Row, typename Key, typename Table>
const Row* FindRow(const Table& table, Key Row::*member, Key key)
{
    const auto found = std::ranges::find(table, key, member);
    return found == table.end() ? nullptr : &*found;
}

} // namespace

const SearchFieldRow* FindSearchFieldRow(DWORD field)
{
    return FindRow(kSearchFieldRows, &SearchFieldRow::field, field);
}

// Tries the keypad column first, then the contacts column: 16 matches in the first, 44 only in the
// second, and both give the kInternetField row.
const SearchFieldRow* FindSearchFieldRowById(int32_t id)
{
    if (const SearchFieldRow* row = FindRow(kSearchFieldRows, &SearchFieldRow::keypadId, id))
        return row;
    return FindRow(kSearchFieldRows, &SearchFieldRow::contactsId, id);
}

const TodayElementRow* FindTodayElementRow(DWORD kind)
{
    return FindRow(kTodayElementRows, &TodayElementRow::kind, kind);
}

// The way back from a row in the list to the kind that is stored.
const TodayElementRow* FindTodayElementRowById(int32_t id)
{
    return FindRow(kTodayElementRows, &TodayElementRow::id, id);
}

// The whole id is compared, not just its primary language. So 1036 gives the first badge plus 8,
// while an unlisted id such as 2055 gives the first plus 4.
int LanguageBadge(LANGID language)
{
    const LanguageBadgeRow* row = FindRow(kLanguageBadges, &LanguageBadgeRow::language, language);
    return SkinImageId::LanguageBadgeFirst + (row ? row->badge : kEnglishBadge);
}
