#include "data/PhoneNumber.h"

#include "data/ContactRecord.h"
#include "data/ContactsDatabase.h"
#include "data/KeyLetters.h"
#include "platform/kernel/ProcessState.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>

namespace PhoneNumber {

namespace {

using PatternList = std::vector<std::u16string>;

// The list is swapped whole, so a number being laid out on another thread
// keeps the list it started with.
std::mutex g_patternsLock;
std::shared_ptr<const PatternList> g_patterns = std::make_shared<const PatternList>();

std::atomic<DWORD> g_matchLength{kDefaultMatchLength};
platform::ProcessState::Holder g_numbersReset([] {
    {
        std::lock_guard guard(g_patternsLock);
        g_patterns = std::make_shared<const PatternList>();
    }
    g_matchLength = kDefaultMatchLength;
});

// The searches test every character of every contact's keys, so the sets are
// looked up rather than scanned.
constexpr std::array<bool, 128> AsciiSet(std::u16string_view units)
{
    std::array<bool, 128> set{};
    for (char16_t unit : units)
        set[unit] = true;
    return set;
}

constexpr std::array<bool, 128> kDialableSet = AsciiSet(kDialable);

// Passed to the algorithms as a lambda rather than as a function pointer, so
// that the scan over every character inlines it.
constexpr auto IsDialableUnit = [](char16_t unit) {
    return unit < kDialableSet.size() && kDialableSet[unit];
};

std::shared_ptr<const PatternList> CurrentPatterns()
{
    std::lock_guard guard(g_patternsLock);
    return g_patterns;
}

bool IsSlot(char16_t unit)
{
    return unit == u'x' || unit == u'X' || IsDialableUnit(unit);
}

bool IsDecimalDigit(char16_t unit)
{
    return unit >= u'0' && unit <= u'9';
}

std::optional<std::u16string> Fit(std::u16string_view pattern, std::u16string_view digits, FormatMode mode)
{
    if (pattern.size() < digits.size())
        return std::nullopt;
    std::u16string text;
    size_t at = 0;
    for (char16_t digit : digits) {
        while (at < pattern.size() && !IsSlot(pattern[at]))
            text += pattern[at++];
        if (at == pattern.size())
            return std::nullopt;
        const char16_t slot = pattern[at++];
        const bool anyDigit = (slot == u'x' || slot == u'X') && IsDecimalDigit(digit);
        if (slot != digit && !anyDigit)
            return std::nullopt;
        text += digit;
    }
    const size_t nextSlot = std::find_if(pattern.begin() + at, pattern.end(), IsSlot) - pattern.begin();
    if (nextSlot == pattern.size())
        return text + std::u16string(pattern.substr(at));
    if (mode == FormatMode::Whole)
        return std::nullopt;
    // A closing bracket right after the typed part keeps an area code that is
    // complete from looking unfinished; nothing else of the pattern is shown.
    if (pattern[at] == u')')
        text += u')';
    return text;
}

std::u16string Layout(std::u16string_view number, const PatternList& patterns, FormatMode mode)
{
    std::u16string digits(number);
    Strip(digits);
    // Without a dialable character there is nothing to lay out: a pattern
    // made only of literals would otherwise stand in for the number.
    if (digits.empty())
        return std::u16string(number);
    for (const std::u16string& pattern : patterns)
        if (std::optional<std::u16string> text = Fit(pattern, digits, mode))
            return *text;
    return digits;
}

} // namespace

bool IsDialable(char16_t unit)
{
    return IsDialableUnit(unit);
}

std::u16string& Strip(std::u16string& number)
{
    std::erase_if(number, [](char16_t unit) { return !IsDialableUnit(unit); });
    return number;
}

bool Equal(std::u16string_view a, std::u16string_view b)
{
    if (a.empty() || b.empty())
        return a.empty() && b.empty();
    size_t i = 0;
    size_t j = 0;
    for (;;) {
        while (j < b.size() && !IsDialableUnit(b[j]))
            ++j;
        while (i < a.size() && !IsDialableUnit(a[i]))
            ++i;
        if (i == a.size() || j == b.size())
            return i == a.size() && j == b.size();
        if (a[i++] != b[j++])
            return false;
    }
}

std::u16string Format(std::u16string_view number, FormatMode mode)
{
    const std::shared_ptr<const PatternList> patterns = CurrentPatterns();
    if (number.empty() || patterns->empty())
        return std::u16string(number);
    if (mode == FormatMode::AsYouType) {
        std::u16string whole = Layout(number, *patterns, FormatMode::Whole);
        if (whole != number)
            return whole;
    }
    return Layout(number, *patterns, mode);
}

void SetPatterns(std::vector<std::u16string> patterns)
{
    auto list = std::make_shared<const PatternList>(std::move(patterns));
    std::lock_guard guard(g_patternsLock);
    g_patterns = std::move(list);
}

DWORD MatchLength()
{
    return g_matchLength.load(std::memory_order_relaxed);
}

void SetMatchLength(DWORD length)
{
    g_matchLength.store(length, std::memory_order_relaxed);
}

int ScoreContact(const ContactRecord& contact, std::u16string_view stripped, int32_t& score)
{
    score = int32_t(std::min<DWORD>(MatchLength(), std::numeric_limits<int32_t>::max()));
    int result = kNoPhoneIndex;
    for (const int index : kPhoneScanOrder) {
        const std::u16string_view phone = contact.*kPhoneIndexFields[size_t(index)].field;
        if (phone.empty())
            continue;
        const size_t limit = std::min(stripped.size(), phone.size());
        const size_t same = size_t(
            std::mismatch(stripped.rbegin(), stripped.rbegin() + ptrdiff_t(limit), phone.rbegin()).first -
            stripped.rbegin());
        if (same == limit && stripped.size() == phone.size()) {
            score = int32_t(stripped.size() + 1);
            result = index;
        } else if (int64_t(same) >= score) {
            // A country code is part of an international number: two of them
            // that differ there are different callers.
            if (phone.front() == u'+' && !stripped.empty() && stripped.front() == u'+')
                continue;
            score = int32_t(same);
            result = index;
        }
    }
    return result;
}

int MatchContact(const ContactRecord& contact, std::u16string_view number)
{
    std::u16string stripped(number);
    Strip(stripped);
    int32_t score = 0;
    return ScoreContact(contact, stripped, score);
}

void LoadKeyLetters()
{
    if (KeyLetters::Program().Load())
        ContactsDatabase::RebuildSearchKeys();
}

bool IsKeyLetter(char16_t unit, char16_t key)
{
    return KeyLetters::Program().Holds(key, unit);
}

size_t KeyLetterCount(char16_t unit)
{
    return KeyLetters::Program().Count(unit);
}

namespace {

struct Match {
    size_t start = 0;
    size_t end = 0;
};

// How far the typed characters follow in the number from start, where they
// are compared with its dialable characters only: end is where the
// comparison stopped, and all tells whether every typed character was found.
struct Followed {
    size_t end = 0;
    bool all = false;
};

Followed Follow(std::u16string_view number, size_t start, std::u16string_view typed)
{
    size_t at = start;
    size_t found = 0;
    while (found < typed.size() && at < number.size()) {
        if (IsDialableUnit(number[at])) {
            if (number[at] != typed[found])
                break;
            ++found;
        }
        ++at;
    }
    return {at, found == typed.size()};
}

// One number of a phones key, with the count of its dialable characters: a
// match starts at its first dialable character or at one from which at
// least the match length of them remain.
std::optional<Match> FindInNumber(std::u16string_view number, size_t dialable, std::u16string_view typed)
{
    if (typed.size() > dialable)
        return std::nullopt;
    const size_t matchLength = MatchLength();
    size_t starts = 1;
    if (typed.size() < dialable && matchLength < dialable)
        starts = std::min(dialable - typed.size(), dialable - matchLength) + 1;
    size_t start = 0;
    for (; starts > 0; --starts, ++start) {
        while (!IsDialableUnit(number[start]))
            ++start;
        if (const Followed followed = Follow(number, start, typed); followed.all)
            return Match{start, followed.end};
    }
    return std::nullopt;
}

std::optional<Match> FindNumber(std::u16string_view key, std::u16string_view typed)
{
    for (size_t begin = 0; begin < key.size();) {
        size_t end = begin;
        size_t dialable = 0;
        for (; end < key.size() && key[end] != u'\t'; ++end)
            dialable += IsDialableUnit(key[end]) ? 1 : 0;
        if (std::optional<Match> match = FindInNumber(key.substr(begin, end - begin), dialable, typed))
            return Match{begin + match->start, begin + match->end};
        begin = end + 1;
    }
    return std::nullopt;
}

bool MatchesAt(std::u16string_view text, size_t at, std::u16string_view typed, TypedAs typedAs,
               const KeyLetters& letters)
{
    if (text.size() - at < typed.size())
        return false;
    if (typedAs == TypedAs::Letters)
        return text.substr(at, typed.size()) == typed;
    for (size_t i = 0; i < typed.size(); ++i)
        if (!letters.Holds(typed[i], text[at + i]))
            return false;
    return true;
}

std::optional<Match> FindAtWordStart(std::u16string_view text, std::u16string_view typed, TypedAs typedAs)
{
    const KeyLetters& letters = KeyLetters::Program();
    size_t at = 0;
    for (;;) {
        while (at < text.size() && IsWordSeparator(text[at]))
            ++at;
        if (at >= text.size())
            return std::nullopt;
        if (MatchesAt(text, at, typed, typedAs, letters))
            return Match{at, at + typed.size()};
        at = std::find_if(text.begin() + ptrdiff_t(at) + 1, text.end(),
                          [](char16_t unit) { return IsWordSeparator(unit); }) -
             text.begin() + 1;
    }
}

std::optional<Match> FindAnywhere(std::u16string_view text, std::u16string_view typed, TypedAs typedAs)
{
    if (typedAs == TypedAs::Letters) {
        const size_t at = text.find(typed);
        if (at == std::u16string_view::npos)
            return std::nullopt;
        return Match{at, at + typed.size()};
    }
    const KeyLetters& letters = KeyLetters::Program();
    for (size_t at = 0; at + typed.size() <= text.size(); ++at)
        if (MatchesAt(text, at, typed, typedAs, letters))
            return Match{at, at + typed.size()};
    return std::nullopt;
}

enum class Acceptance { Accepted, Refused };

struct PhoneMatch {
    Match match;
    Acceptance acceptance = Acceptance::Refused;
};

// The first start in the phone from which the typed characters follow. It
// counts when it is the phone's first dialable character or leaves at least
// the match length of characters to the end; a later start is not tried.
std::optional<PhoneMatch> FindInPhone(std::u16string_view phone, std::u16string_view typed)
{
    const size_t first = size_t(std::find_if(phone.begin(), phone.end(), IsDialableUnit) - phone.begin());
    for (size_t start = first; start < phone.size(); ++start) {
        if (!IsDialableUnit(phone[start]))
            continue;
        const Followed followed = Follow(phone, start, typed);
        if (followed.all) {
            const bool counts = start == first || phone.size() - start >= MatchLength();
            return PhoneMatch{{start, followed.end}, counts ? Acceptance::Accepted : Acceptance::Refused};
        }
        // Later starts have even fewer characters left to run into.
        if (followed.end == phone.size())
            break;
    }
    return std::nullopt;
}

std::optional<Match> AcceptedMatch(std::u16string_view phone, std::u16string_view typed)
{
    const std::optional<PhoneMatch> found = FindInPhone(phone, typed);
    if (!found || found->acceptance != Acceptance::Accepted)
        return std::nullopt;
    return found->match;
}

} // namespace

std::optional<KeyMatch> FindInKey(SearchMode mode, TypedAs typedAs, std::u16string_view key,
                                  std::u16string_view typed)
{
    if (key.empty() || typed.empty())
        return std::nullopt;
    std::optional<Match> match;
    switch (mode) {
    case SearchMode::Number:
        match = FindNumber(key, typed);
        break;
    case SearchMode::WordStart:
        match = FindAtWordStart(key, typed, typedAs);
        break;
    case SearchMode::Anywhere:
        match = FindAnywhere(key, typed, typedAs);
        break;
    }
    if (!match)
        return std::nullopt;
    return KeyMatch{DWORD(match->start), DWORD(match->end)};
}

bool FindDigitsInText(SearchMode mode, TypedAs typedAs, std::u16string_view key, std::u16string_view typed,
                      DWORD& start, DWORD& end, std::u16string& matched)
{
    if (key.empty() || typed.empty())
        return false;
    start = 0;
    end = 0;
    matched.clear();
    const std::optional<KeyMatch> match = FindInKey(mode, typedAs, key, typed);
    if (!match)
        return false;
    start = match->start;
    end = match->end;
    if (mode == SearchMode::Number || typedAs == TypedAs::Keys)
        matched.assign(key.substr(start, typed.size()));
    return true;
}

bool FindDigitsInContact(const ContactRecord& contact, std::u16string_view typed, int& phoneIndex,
                         DWORD& start, DWORD& end, std::u16string& matched)
{
    start = 0;
    end = 0;
    phoneIndex = contact.defaultPhoneIndex;
    if (typed.empty())
        return false;
    matched.clear();
    for (const int index : kPhoneScanOrder) {
        const std::u16string_view phone = contact.*kPhoneIndexFields[size_t(index)].field;
        if (phone.empty())
            continue;
        const std::optional<Match> raw = AcceptedMatch(phone, typed);
        if (!raw)
            continue;
        phoneIndex = index;
        Match match = *raw;
        for (char16_t unit : phone.substr(match.start, match.end - match.start))
            if (IsDialableUnit(unit))
                matched += unit;
        // Screens mark the match in the number as they show it.
        if (const std::optional<Match> shown = AcceptedMatch(Format(phone, FormatMode::Whole), typed))
            match = *shown;
        start = DWORD(match.start);
        end = DWORD(match.end);
        return true;
    }
    return false;
}

} // namespace PhoneNumber
