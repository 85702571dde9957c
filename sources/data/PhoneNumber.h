// The one way the program treats phone numbers: reduced to their dialable
// characters, compared, matched to a contact's phone by their trailing
// characters, and laid out for display by the user's patterns, so a number
// shows and matches the same everywhere. Numbers are stored reduced; the
// patterns are the program-wide list the main pages window copies from the
// settings. The keypad-letter search over the contacts' search keys lives
// here too: the dial pad finds contacts by the digits of their numbers or by
// the letters of the phone keys.
#pragma once

#include "platform/base/types.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ContactRecord;

namespace PhoneNumber {

// Plus, the ten digits, star, hash, pause and wait in both cases, and comma;
// everything else in a number is a separator. Case counts: 'P' is not 'p'.
inline constexpr std::u16string_view kDialable = u"+0123456789*#PpWw,";

bool IsDialable(char16_t unit);

// The separators between the words of a key, as the search at word starts
// takes them. Inline: the searches test every character of every contact's
// keys.
constexpr bool IsWordSeparator(char16_t unit)
{
    switch (unit) {
    case u' ':
    case u',':
    case u'(':
    case u')':
    case u'\t':
    case u'\n':
        return true;
    default:
        return false;
    }
}

// Keeps the dialable characters in order, in place.
std::u16string& Strip(std::u16string& number);

// The dialable characters of both are the same sequence. An empty number
// equals only an empty one, even when the other has no dialable character.
bool Equal(std::u16string_view a, std::u16string_view b);

enum class FormatMode {
    Whole,
    // While the number is typed: a pattern whose slots the number does not
    // fill up yet still lays out what there is.
    AsYouType,
};

// The number laid out by the first pattern that fits it; the number reduced
// to its dialable characters when none fits, and the number unchanged when it
// is empty, has no dialable character or there are no patterns. In a pattern
// a dialable character must be matched by the same one, 'x' or 'X' takes any
// decimal digit, and every other character is written as it stands.
std::u16string Format(std::u16string_view number, FormatMode mode);

// Replaces the program-wide pattern list, which is empty until the main pages
// window sets it. Safe on any thread.
void SetPatterns(std::vector<std::u16string> patterns);

// The least count of equal trailing characters that makes two numbers of
// different length the same caller, program-wide: 6 until the contacts page
// copies the setting "CallIDMatch" in. Safe on any thread.
inline constexpr DWORD kDefaultMatchLength = 6;
DWORD MatchLength();
void SetMatchLength(DWORD length);

// The order in which a contact's phones are tried when a number is matched or
// searched for: mobile and car first, tenth last.
inline constexpr std::array<int, 10> kPhoneScanOrder = {0, 5, 1, 3, 2, 4, 8, 7, 6, 9};

// The phone index of the contact's phone that the stripped number is, or -1.
// An equal number scores its length plus one and beats any partial match; a
// partial match scores its count of equal trailing characters and needs at
// least the match length, and two numbers in international form never match
// partially. A later phone in the scan order wins a tie. score is the
// winner's, or the match length when nothing matched.
int ScoreContact(const ContactRecord& contact, std::u16string_view stripped, int32_t& score);
// As ScoreContact, for a number in any form.
int MatchContact(const ContactRecord& contact, std::u16string_view number);

// Takes the characters of the phone keys from the loaded language table and,
// when an earlier load had other ones, rebuilds every contact's search keys.
// User-interface thread only, as are the searches with key letters.
void LoadKeyLetters();
// Whether the phone key typed as key stands for unit: '0' to '9' for their
// keys, '*' and ',' for the star key, '#' for the hash key and any other
// character for the key 0. Nothing is a key letter before the first load.
bool IsKeyLetter(char16_t unit, char16_t key);
// The length of the first key's letters that hold unit, not counting the
// digit itself when unit is one; 0 when no key holds it.
size_t KeyLetterCount(char16_t unit);

// How FindDigitsInText looks for the typed text in a search key.
enum class SearchMode {
    // In the numbers of a phones key, one number per tab-terminated segment,
    // over their dialable characters only: from a number's first dialable
    // character or where at least the match length of them remain.
    Number = 0,
    // At the start of a word; words are separated by " ,()\t\n". A match may
    // run on over a separator the typed text holds too.
    WordStart = 1,
    Anywhere = 2,
};

// Whether the typed characters are letters compared exactly with the
// lower-cased key, or phone keys that stand for their key letters.
enum class TypedAs { Letters, Keys };

// Finds the typed text in a search key and gives the match as the character
// positions [start, end). For typed keys and in numbers, matched gets the
// text's characters from start, as many as were typed; typed letters leave
// it empty. A number search ignores typedAs. False, with the outputs untouched, when
// the key is absent or empty or nothing was typed; false with start and end 0
// and matched empty when there is no match.
bool FindDigitsInText(SearchMode mode, TypedAs typedAs, std::u16string_view key, std::u16string_view typed,
                      DWORD& start, DWORD& end, std::u16string& matched);

// Where FindInKey found the typed text in a key: the character positions
// [start, end).
struct KeyMatch {
    DWORD start = 0;
    DWORD end = 0;
};

// FindDigitsInText without its outputs: the match, or nothing when the key is
// absent or empty, nothing was typed or nothing matches. The text
// FindDigitsInText gives for it is key.substr(start, typed.size()).
std::optional<KeyMatch> FindInKey(SearchMode mode, TypedAs typedAs, std::u16string_view key,
                                  std::u16string_view typed);

// Finds typed digits in the contact's phones, tried in the scan order. In a
// phone, the first start from which the typed characters follow decides: it
// counts when it is the phone's first dialable character or leaves at least the match
// length of characters to the end, and otherwise the phone yields nothing.
// The first phone with a match that counts gives phoneIndex; start and end
// then address the match in that phone as Format lays it out when the typed
// text is found there too, else in the stored number. matched gets the
// dialable characters of the match. phoneIndex is the default phone and start
// and end are 0 when nothing is found.
bool FindDigitsInContact(const ContactRecord& contact, std::u16string_view typed, int& phoneIndex,
                         DWORD& start, DWORD& end, std::u16string& matched);

} // namespace PhoneNumber
