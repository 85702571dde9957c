/*
 * Builds the dial pad's match list from scratch for one typed sequence. MatchDialContacts runs
 * FindDigitsInText over the enabled fields of each contact and records the hits as a bit mask,
 * along with the words for the hint. LayOutDialList calls it, spreads the contacts over the
 * sections by those bits and puts the hint together. The contacts keep the order of byName
 * throughout, so the caller has to pass them sorted.
 */
#include "DialMatchReference.h"

#include "ContactSearchReference.h"

#include "data/PhoneNumber.h"
#include "platform/base/wstring.h"

#include <array>

namespace Reference {

namespace {

// Ties a search field's id to its section and search key. Each id is a single bit, so ids can be
// combined in DialMatch::fields; section 0 means that hits get no section in the list.
struct Field {
    uint32_t id;
    int section;
    size_t key;
    PhoneNumber::SearchMode mode;
};

constexpr std::array<Field, 7> kFields = {{
    {1, 1, 0, PhoneNumber::SearchMode::WordStart},
    {2, 2, 1, PhoneNumber::SearchMode::Number},
    {4, 3, 2, PhoneNumber::SearchMode::WordStart},
    {8, 4, 3, PhoneNumber::SearchMode::Anywhere},
    {16, 5, 4, PhoneNumber::SearchMode::Anywhere},
    {32, 6, 5, PhoneNumber::SearchMode::Anywhere},
    {64, 0, 6, PhoneNumber::SearchMode::Anywhere},
}};

const Field* FieldOf(uint32_t id)
{
    for (const Field& field : kFields)
        if (field.id == id)
            return &field;
    return nullptr;
}

} // namespace

void MatchDialContacts(const std::vector<ContactRecord*>& byName, std::u16string_view typed,
                       const std::vector<SearchField>& fields, std::vector<DialMatch>& matches,
                       std::set<std::u16string>& hintWords)
{
    matches.clear();
    hintWords.clear();
    if (typed.empty())
        return;
    // A single key can give no more hint words than its letter count; longer input is capped at
    // ten.
    const size_t limit = typed.size() == 1 ? PhoneNumber::KeyLetterCount(typed[0]) : 10;
    for (ContactRecord* contact : byName) {
        uint32_t bits = 0;
        for (const SearchField& entry : fields) {
            const Field* field = FieldOf(entry.id);
            if (!entry.enabled || !field)
                continue;
            DWORD start = 0;
            DWORD end = 0;
            std::u16string matched;
            if (!Reference::FindDigitsInText(field->mode, PhoneNumber::TypedAs::Keys,
                                             contact->searchKeys[field->key], typed, start, end, matched))
                continue;
            bits |= field->id;
            // Number hits (id 2) add no word here; LayOutDialList adds the typed keys once
            // instead.
            if (field->id != 2 && hintWords.size() < limit) {
                for (char16_t& unit : matched)
                    unit = towupper(unit);
                hintWords.insert(matched);
            }
        }
        if (bits)
            matches.push_back({contact, bits});
    }
}

DialList LayOutDialList(const std::vector<ContactRecord*>& byName, std::u16string_view typed,
                        const std::vector<SearchField>& fields, bool simContactsShown)
{
    std::vector<DialMatch> matches;
    std::set<std::u16string> words;
    MatchDialContacts(byName, typed, fields, matches, words);
    std::array<std::vector<ContactRecord*>, 6> sections;
    bool numberMatched = false;
    for (const DialMatch& match : matches) {
        // Noted before the SIM filter, so the number of a SIM contact left out of the list still
        // brings the typed keys into the hint.
        numberMatched |= (match.fields & 2) != 0;
        if (match.contact->IsSim() && !simContactsShown)
            continue;
        // A contact goes into each section it matched: a mask of 5 (1 and 4) puts it in sections 1
        // and 3.
        for (const Field& field : kFields)
            if (field.section && (match.fields & field.id))
                sections[size_t(field.section - 1)].push_back(match.contact);
    }
    if (numberMatched)
        words.insert(std::u16string(typed));
    DialList list;
    // Sections appear in the order of the given fields, not by section number, and empty ones get
    // no header.
    for (const SearchField& entry : fields) {
        const Field* field = FieldOf(entry.id);
        if (!entry.enabled || !field || !field->section || sections[size_t(field->section - 1)].empty())
            continue;
        list.items.emplace_back(field->section, nullptr);
        for (ContactRecord* contact : sections[size_t(field->section - 1)])
            list.items.emplace_back(field->section, contact);
    }
    // Counts rows without headers, so a contact in two sections counts twice.
    for (const auto& section : sections)
        list.matchCount += uint32_t(section.size());
    size_t shown = 0;
    // The set yields the words sorted and without duplicates. Seven words give the first five and
    // then the dots.
    for (const std::u16string& word : words) {
        if (shown == 5) {
            list.hint += u"  ...";
            break;
        }
        list.hint += (shown++ ? u"  " : u"") + word;
    }
    // A hint that only repeats the typed keys is dropped, as when 23 is found in numbers alone.
    if (list.hint == typed)
        list.hint.clear();
    return list;
}

} // namespace Reference
