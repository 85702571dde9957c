// The dial match list's search and sections in their plainest form: every
// contact walked in name order over its own search keys, each field searched
// as the program's rules state it, and the list laid out from the matches.
// The tests hold the list to it after every key, and the benchmark puts its
// time beside the list's.
#pragma once

#include "app/AppSettings.h"
#include "data/ContactRecord.h"

#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Reference {

struct DialMatch {
    ContactRecord* contact;
    // The search field ids that found it.
    uint32_t fields;
};

// The contacts given in name order that the typed keys find, with the
// upper-cased words they matched.
void MatchDialContacts(const std::vector<ContactRecord*>& byName, std::u16string_view typed,
                       const std::vector<SearchField>& fields, std::vector<DialMatch>& matches,
                       std::set<std::u16string>& hintWords);

// The list as the dial pad shows it: each item's section (1 to 6) and its
// contact, null for a section's header; the rows counted, and the hint.
struct DialList {
    std::vector<std::pair<int, ContactRecord*>> items;
    uint32_t matchCount = 0;
    std::u16string hint;
};
DialList LayOutDialList(const std::vector<ContactRecord*>& byName, std::u16string_view typed,
                        const std::vector<SearchField>& fields, bool simContactsShown);

} // namespace Reference
