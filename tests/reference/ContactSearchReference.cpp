/*
 * Searches contacts by typed keys and by a caller's number with plain loops over the whole contact
 * map. FindDigitsInText is the core of the key search: it tests one text in one of three modes,
 * and SearchByKeys applies it to each requested field of each contact. FindByNumber works apart
 * from it, stripping the number, rating each contact with ScoreContact and keeping the best.
 * Nothing is cached between calls, so results follow the map's current contents.
 */
#include "ContactSearchReference.h"

#include "data/KeyLetters.h"

namespace Reference {

namespace {

using PhoneNumber::SearchMode;
using PhoneNumber::TypedAs;

bool IsDialable(char16_t unit)
{
    return PhoneNumber::kDialable.find(unit) != std::u16string_view::npos;
}

// A hyphen is not in this set, so a name such as Anna-Maria has one word start, not two.
bool IsSeparator(char16_t unit)
{
    return std::u16string_view(u" ,()\t\n").find(unit) != std::u16string_view::npos;
}

bool IsKeyLetter(char16_t unit, char16_t key)
{
    return KeyLetters::Program().entries()[KeyLetters::EntryOf(key)].find(unit) != std::u16string::npos;
}

bool Same(char16_t unit, char16_t typed, TypedAs typedAs)
{
    return typedAs == TypedAs::Keys ? IsKeyLetter(unit, typed) : unit == typed;
}

// Searches the tab-separated numbers in the text one after another and stops at the first hit. The
// typed text must not be empty, which FindDigitsInText ensures; otherwise a segment with no
// dialable characters would still get an attempt and index an empty list.
bool FindNumber(std::u16string_view text, std::u16string_view typed, DWORD& start, DWORD& end,
                std::u16string& matched)
{
    const size_t count = typed.size();
    const size_t matchLength = PhoneNumber::MatchLength();
    size_t segment = 0;
    while (segment < text.size()) {
        size_t segmentEnd = text.find(u'\t', segment);
        if (segmentEnd == std::u16string_view::npos)
            segmentEnd = text.size();
        std::vector<size_t> dialable;
        for (size_t at = segment; at < segmentEnd; ++at)
            if (IsDialable(text[at]))
                dialable.push_back(at);
        const size_t n = dialable.size();
        // A start is tried only if at least matchLength and at least count dialable characters
        // remain from it. With 11 in the number, 3 typed and a match length of 7, that is min(8,
        // 4) + 1 = 5 starts. A number no longer than the match length is tried from its first one
        // only.
        size_t attempts = 0;
        if (count > n)
            attempts = 0;
        else if (count == n || matchLength >= n)
            attempts = 1;
        else
            attempts = std::min(n - count, n - matchLength) + 1;
        for (size_t attempt = 0; attempt < attempts; ++attempt) {
            const size_t from = dialable[attempt];
            size_t at = from;
            size_t found = 0;
            // Characters that are not dialable are stepped over without using up a typed one. If
            // the hyphen is such a character, typing 123 finds 12-3, with start 0 and end 4, so
            // the range covers the hyphen.
            while (found < count && at < text.size()) {
                if (IsDialable(text[at])) {
                    if (text[at] != typed[found])
                        break;
                    ++found;
                }
                ++at;
            }
            if (found == count) {
                matched.append(text.substr(from, count));
                start = DWORD(from);
                end = DWORD(at);
                return true;
            }
        }
        segment = segmentEnd + 1;
    }
    return false;
}

} // namespace

// Returns the first hit as a half-open range from start to end. With an empty text or nothing
// typed it returns before touching the outputs; otherwise they are reset first, so an ordinary
// miss leaves zeros and an empty string.
bool FindDigitsInText(SearchMode mode, TypedAs typedAs, std::u16string_view text, std::u16string_view typed,
                      DWORD& start, DWORD& end, std::u16string& matched)
{
    const size_t count = typed.size();
    const size_t length = text.size();
    if (length == 0 || count == 0)
        return false;
    start = 0;
    end = 0;
    matched.clear();
    switch (mode) {
    case SearchMode::Number:
        return FindNumber(text, typed, start, end, matched);
    case SearchMode::WordStart: {
        size_t p = 0;
        for (;;) {
            while (p < length && IsSeparator(text[p]))
                ++p;
            if (p >= length)
                return false;
            size_t i = 0;
            while (i < count && p + i < length && Same(text[p + i], typed[i], typedAs))
                ++i;
            if (i == count) {
                start = DWORD(p);
                end = DWORD(p + count);
                if (typedAs == TypedAs::Keys)
                    matched.append(text.substr(p, count));
                return true;
            }
            // After a failed word the rest of it is skipped, so a hit can't begin inside a word.
            // At the end of the text p becomes length + 1, which the check at the top of the loop
            // catches.
            size_t next = p + 1;
            while (next < length && !IsSeparator(text[next]))
                ++next;
            p = next + 1;
        }
    }
    case SearchMode::Anywhere:
        // The bound on p keeps p + i inside the text, so the inner loop needs no check of its own,
        // and a text shorter than the typed keys gets no pass.
        for (size_t p = 0; p + count <= length; ++p) {
            size_t i = 0;
            while (i < count && Same(text[p + i], typed[i], typedAs))
                ++i;
            if (i == count) {
                start = DWORD(p);
                end = DWORD(p + count);
                if (typedAs == TypedAs::Keys)
                    matched.append(text.substr(p, count));
                return true;
            }
        }
        return false;
    }
    return false;
}

namespace {

// Compares from the last character backwards and returns the index of the best phone, or -1. With
// a match length of 7, +49301234567 against a stored 0301234567 agrees in 9 characters and scores
// 9; an equal number would score 13, one more than its length, which no partial match can reach.
// The number must not be empty.
int ScoreContact(const ContactRecord& contact, std::u16string_view number, int32_t& score)
{
    score = int32_t(PhoneNumber::MatchLength());
    int result = -1;
    // The order matters on ties, because a later phone with an equal score replaces an earlier
    // one.
    for (const int index : {0, 5, 1, 3, 2, 4, 8, 7, 6, 9}) {
        const std::u16string_view field = contact.*kPhoneIndexFields[size_t(index)].field;
        if (field.empty())
            continue;
        const int64_t limit = int64_t(std::min(number.size(), field.size()));
        int64_t same = 0;
        while (same < limit &&
               number[number.size() - 1 - size_t(same)] == field[field.size() - 1 - size_t(same)])
            ++same;
        if (same == limit && number.size() == field.size()) {
            score = int32_t(number.size() + 1);
            result = index;
        } else if (same >= score) {
            // Two numbers that both begin with a plus count only when they are equal, however long
            // their common ending.
            if (field[0] == u'+' && number[0] == u'+')
                continue;
            score = int32_t(same);
            result = index;
        }
    }
    return result;
}

} // namespace

ContactRecord* FindByNumber(std::u16string_view number)
{
    std::u16string stripped(number);
    PhoneNumber::Strip(stripped);
    if (stripped.empty())
        return nullptr;
    ContactRecord* best = nullptr;
    int32_t bestScore = 0;
    bool byDefault = false;
    for (const auto& [id, contact] : ContactsDatabase::Contacts()) {
        int32_t score = 0;
        const int index = ScoreContact(*contact, stripped, score);
        if (index == -1)
            continue;
        // An equal score replaces the current choice until a contact has matched on its default
        // phone; from then on only a higher score gets past.
        if (best && (score < bestScore || (score == bestScore && byDefault)))
            continue;
        bestScore = score;
        // A SIM entry is taken only while nothing has been chosen, so it doesn't displace a store
        // contact.
        if (id > 0) {
            if (!best)
                best = contact.get();
        } else if (index == contact->defaultPhoneIndex) {
            best = contact.get();
            byDefault = true;
        } else {
            best = contact.get();
        }
    }
    return best;
}

void SearchByKeys(std::u16string_view typed, std::span<const ContactsDatabase::KeySearch> fields,
                  PhoneNumber::TypedAs typedAs,
                  const std::function<void(const ContactsDatabase::KeyFound&)>& found)
{
    std::u16string matched;
    // Fields are the outer loop, so hits arrive grouped by field, and a contact found in several
    // fields is reported once for each.
    for (size_t field = 0; field < fields.size(); ++field) {
        for (const auto& [id, contact] : ContactsDatabase::Contacts()) {
            DWORD start = 0;
            DWORD end = 0;
            if (Reference::FindDigitsInText(fields[field].mode, typedAs,
                                            contact->searchKeys[fields[field].key], typed, start, end,
                                            matched))
                found({.contact = *contact, .field = field, .start = start, .end = end, .matched = matched});
        }
    }
}

} // namespace Reference
