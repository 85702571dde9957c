// What the searches over every contact read, laid out for them: the dial pad
// runs one at every typed key and every caller is looked up in the whole map.
// Each search key of every contact sits in one text per key, in map order,
// so that a pass reads memory in order rather than following the map's nodes
// to each record and its keys. Beside each key lie masks of the characters it
// holds, and of the pairs of them that follow each other, which rule out
// most contacts before their texts are read. Every phone is listed by its
// last characters, so that a caller's look-up scores only the contacts that
// can match. The table copies what it holds: it is made anew from the map
// after the map, a contact's search keys or the key letters changed.
#pragma once

#include "data/ContactRecord.h"
#include "data/ContactsDatabase.h"
#include "data/PhoneNumber.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// What a search needs of a key's characters, worked out once per search from
// what was typed. Typed keys stand for the key-letter entries that hold a
// character, typed digits of a number search for the dialable characters.
struct KeyNeeds {
    KeyNeeds(PhoneNumber::SearchMode mode, PhoneNumber::TypedAs typedAs, std::u16string_view typed);

    // The class of a dialable character in the masks, 0 to 15: its own for
    // each digit, shared among the others; -1 when it is not dialable.
    static int DialableClass(char16_t unit);
    // The mask bit of two classes (entries or dialable classes) that follow
    // each other.
    static uint64_t PairBit(int first, int second) { return uint64_t(1) << ((first * 17 + second) & 63); }

    PhoneNumber::SearchMode mode;
    // Typed letters are compared as they are: the masks know nothing of them.
    bool filtered = false;
    // A typed character that no key can hold.
    bool impossible = false;
    // What the key must hold: the classes (for a word start, the class of the
    // first typed key at a word start) and the pairs of classes in a row.
    uint16_t classes = 0;
    uint64_t pairs = 0;
};

class ContactSearchTable {
public:
    // A phone is listed by this many of its last characters; a caller that
    // needs fewer to match (a short number, a short match length) is looked
    // up in every contact.
    static constexpr size_t kEndingLength = 4;

    // Made with the program's key letters, whose stamp it keeps.
    void Rebuild(const ContactsDatabase::ContactMap& contacts);
    uint64_t keyLettersStamp() const { return keyLettersStamp_; }

    size_t size() const { return contacts_.size(); }
    ContactRecord& contact(size_t row) const { return *contacts_[row]; }
    std::u16string_view key(size_t row, size_t key) const
    {
        const Column& column = columns_[key];
        return std::u16string_view(column.text)
            .substr(column.starts[row], column.starts[row + 1] - column.starts[row]);
    }

    // Sets bit in marks[row] for every row whose key may hold a match; the
    // others cannot. marks holds a value per row.
    void MarkCandidates(size_t key, const KeyNeeds& needs, uint8_t bit, std::vector<uint8_t>& marks) const;

    // PhoneNumber::FindInKey of the row's phones key in a number search, over
    // the phones' dialable characters laid out beforehand.
    std::optional<PhoneNumber::KeyMatch> FindInPhones(size_t row, std::u16string_view typed,
                                                      size_t matchLength) const;

    // The rows, ascending (in map order), of the contacts with a phone whose
    // last kEndingLength characters are those of the number, which must have
    // as many.
    void RowsEndingAs(std::u16string_view number, std::vector<uint32_t>& rows) const;

private:
    // Per row, a mask of what the key holds: by the key-letter entries of its
    // characters, of its words' first characters and of the pairs of
    // characters in a row; and by the dialable classes of its characters and
    // of the pairs of them in a row within one number.
    struct Masks {
        uint16_t entries = 0;
        uint16_t wordStartEntries = 0;
        uint16_t dialable = 0;
        uint64_t entryPairs = 0;
        uint64_t dialablePairs = 0;
    };

    struct Column {
        std::u16string text;
        // Where each row's key starts in text, and one more for the end.
        std::vector<uint32_t> starts;
        std::vector<Masks> masks;
    };

    // The dialable characters of every row's phones key, where each stands
    // in the key, and how many each number of the key has.
    struct Numbers {
        std::u16string dialable;
        std::vector<uint32_t> positions;
        std::vector<uint32_t> dialableStarts;
        std::vector<uint32_t> counts;
        std::vector<uint32_t> countStarts;
    };

    static Masks MasksOf(std::u16string_view text);
    static uint64_t Ending(std::u16string_view number);
    void AddNumbers(std::u16string_view phones);

    std::vector<ContactRecord*> contacts_;
    std::array<Column, kSearchKeyCount> columns_;
    Numbers numbers_;
    // Sorted: the ending of each phone of a row, with the row.
    std::vector<std::pair<uint64_t, uint32_t>> endings_;
    uint64_t keyLettersStamp_ = 0;
};
