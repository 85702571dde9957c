// What the searches over every contact read, laid out for them: the dial pad
// runs one at every typed key and every caller is looked up in the whole map.
// Each search key of every contact sits in one text per key, in map order,
// so that a pass reads memory in order rather than following the map's nodes
// to each record and its keys. Beside each key lie masks of the characters it
// holds, and of the pairs of them that follow each other, which rule out
// most contacts before their texts are read. Every phone is listed by its
// last characters, so that a caller's look-up scores only the contacts that
// can match. The table copies what it holds: a change of one contact is
// spliced in, a load of the map or of the key letters lays it out anew.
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
    // The mask bit of a character itself, shared by every 64th.
    static uint64_t UnitBit(char16_t unit) { return uint64_t(1) << (unit & 63); }

    PhoneNumber::SearchMode mode;
    // Typed letters are compared as they are: the masks know nothing of them.
    bool filtered = false;
    // A typed character that no key can hold.
    bool impossible = false;
    // One typed key or digit: the masks alone tell a match, a number's by
    // the digits that can start one (see ContactSearchTable::Matches).
    bool single = false;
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
    // Different after every change of what the table holds: what was worked
    // out from its rows under another revision is stale.
    uint64_t revision() const { return revision_; }

    // Keep the table in step with the map, one contact at a time: one taken
    // in, one whose keys changed (and with them its phones), one taken out.
    void Insert(ContactRecord& contact);
    void Update(const ContactRecord& contact);
    void Erase(int32_t id);

    size_t size() const { return contacts_.size(); }
    // The SIM's contacts stand last, from this row on.
    size_t FirstSimRow() const { return RowOf(ContactRecord::kFirstSimId); }
    ContactRecord& contact(size_t row) const { return *contacts_[row]; }
    std::u16string_view key(size_t row, size_t key) const
    {
        const Column& column = columns_[key];
        return std::u16string_view(column.text)
            .substr(column.starts[row], column.starts[row + 1] - column.starts[row]);
    }

    // A match of FindInColumn: the row and where in its key.
    struct RowMatch {
        uint32_t row;
        PhoneNumber::KeyMatch match;
    };
    // PhoneNumber::FindInKey over the key of every row, in row order; the
    // masks pass over most rows that cannot match without reading their
    // texts. matchLength is the program's, for a number search.
    void FindInColumn(size_t key, PhoneNumber::SearchMode mode, PhoneNumber::TypedAs typedAs,
                      std::u16string_view typed, size_t matchLength, std::vector<RowMatch>& matches) const;
    // The same search in one row, for a walk in an order of its own; needs
    // are those of the search's mode, typedAs and typed text.
    std::optional<PhoneNumber::KeyMatch> FindInRow(size_t row, size_t key, const KeyNeeds& needs,
                                                   PhoneNumber::TypedAs typedAs, std::u16string_view typed,
                                                   size_t matchLength) const;

    // Whether FindInRow would find a match, without working out where: for a
    // single typed key the masks tell, which spares reading the texts when
    // most contacts match.
    bool Matches(size_t row, size_t key, const KeyNeeds& needs, PhoneNumber::TypedAs typedAs,
                 std::u16string_view typed, size_t matchLength) const;
    // Matches over every row, in row order: adds field to the fields of
    // each row that matches.
    void MarkMatches(size_t key, const KeyNeeds& needs, PhoneNumber::TypedAs typedAs,
                     std::u16string_view typed, size_t matchLength, uint32_t field,
                     std::vector<uint32_t>& fieldsByRow) const;
    // The KeyNeeds::UnitBit of every character of the row's key that starts
    // a word: a key whose characters have none of a set of bits starts no
    // word with any of them.
    uint64_t WordStartUnits(size_t row, size_t key) const { return columns_[key].masks.wordStartUnits[row]; }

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
        uint64_t wordStartUnits = 0;
        uint16_t dialable = 0;
        uint64_t entryPairs = 0;
        uint64_t dialablePairs = 0;
    };

    // Each kind of mask of every row side by side, so that a search reads
    // only the kinds it tests, in order.
    struct MaskColumns {
        std::vector<uint16_t> entries;
        std::vector<uint16_t> wordStartEntries;
        std::vector<uint64_t> wordStartUnits;
        std::vector<uint16_t> dialable;
        std::vector<uint64_t> entryPairs;
        std::vector<uint64_t> dialablePairs;

        void Insert(size_t row, const Masks& masks);
        void Set(size_t row, const Masks& masks);
        void Erase(size_t row);
    };

    struct Column {
        std::u16string text;
        // Where each row's key starts in text, and one more for the end.
        std::vector<uint32_t> starts;
        MaskColumns masks;
    };

    // The dialable characters of every row's phones key, where each stands
    // in the key, and how many each number of the key has. Per row, the
    // classes of the characters that can start a match of one typed digit
    // under the match length they were worked out with.
    struct Numbers {
        std::u16string dialable;
        std::vector<uint32_t> positions;
        std::vector<uint32_t> dialableStarts;
        std::vector<uint32_t> counts;
        std::vector<uint32_t> countStarts;
        std::vector<uint16_t> leads;
        size_t leadsMatchLength = 0;
    };

    static Masks MasksOf(std::u16string_view text);
    bool PassesMasks(size_t row, size_t key, const KeyNeeds& needs) const;
    static uint64_t Ending(std::u16string_view number);
    // Where the contact of the id stands, or would stand, in map order.
    size_t RowOf(int32_t id) const;
    // Lays the row's keys and numbers out anew: takes out what the row had
    // when remove is set, and puts in what the contact has, when given.
    void LayOut(size_t row, bool remove, ContactRecord* contact);
    void AddEndings(size_t row);
    // FindInKey of a number search in the row's phones key, over the phones'
    // dialable characters laid out beforehand.
    std::optional<PhoneNumber::KeyMatch> FindInPhones(size_t row, std::u16string_view typed,
                                                      size_t matchLength) const;

    std::vector<ContactRecord*> contacts_;
    std::array<Column, kSearchKeyCount> columns_;
    Numbers numbers_;
    // Sorted: the ending of each phone of a row, with the row.
    std::vector<std::pair<uint64_t, uint32_t>> endings_;
    uint64_t keyLettersStamp_ = 0;
    uint64_t revision_ = 0;
};

// Inline: the walks in an order of their own ask it of every row.
inline bool ContactSearchTable::PassesMasks(size_t row, size_t key, const KeyNeeds& needs) const
{
    if (needs.impossible)
        return false;
    if (!needs.filtered)
        return true;
    const MaskColumns& masks = columns_[key].masks;
    uint16_t classes = masks.entries[row];
    uint64_t pairs = masks.entryPairs[row];
    if (needs.mode == PhoneNumber::SearchMode::Number) {
        classes = masks.dialable[row];
        pairs = masks.dialablePairs[row];
    } else if (needs.mode == PhoneNumber::SearchMode::WordStart) {
        classes = masks.wordStartEntries[row];
    }
    return (classes & needs.classes) == needs.classes && (pairs & needs.pairs) == needs.pairs;
}
