// Which characters each phone key stands for in the keypad-letter search: one
// entry per key (0 to 9, then "*" and "#"), taken as the language file gives
// them, without folding case or accents. A key holds a character only when
// its entry holds exactly that UTF-16 unit.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class KeyLetters {
public:
    static constexpr size_t kEntryCount = 12;
    static constexpr size_t kStarEntry = 10;
    static constexpr size_t kHashEntry = 11;
    using Entries = std::array<std::u16string, kEntryCount>;

    // The table the program searches with. It is loaded and read on the
    // user-interface thread only.
    static KeyLetters& Program();

    // Takes the entries from the loaded language table. True when an earlier
    // load that held any letter had different entries, so texts derived
    // under the old ones are stale.
    bool Load();
    // As Load, with the entries given.
    bool Assign(const Entries& entries);

    // '0' to '9' pick their own entry, '*' and ',' the star's, '#' the hash's
    // and every other key the entry of 0.
    static constexpr size_t EntryOf(char16_t key)
    {
        if (key >= u'0' && key <= u'9')
            return size_t(key - u'0');
        if (key == u'*' || key == u',')
            return kStarEntry;
        if (key == u'#')
            return kHashEntry;
        return 0;
    }

    bool Holds(char16_t key, char16_t unit) const
    {
        return !entriesOf_.empty() && (entriesOf_[unit] & EntryBit(key)) != 0;
    }
    // A bit per entry that holds the unit, as EntryBit gives them for keys.
    uint16_t EntriesOf(char16_t unit) const { return entriesOf_.empty() ? 0 : entriesOf_[unit]; }
    static uint16_t EntryBit(char16_t key);
    // The length of the first entry that holds the unit, less one for a
    // decimal digit (which its entry holds besides its letters); 0 when no
    // entry holds it.
    size_t Count(char16_t unit) const;

    const Entries& entries() const { return entries_; }
    // Different after every load, in every table: what was derived from the
    // entries under another stamp is stale.
    uint64_t stamp() const { return stamp_; }

private:
    Entries entries_;
    // For every UTF-16 unit, a bit per entry that holds it; empty until the
    // first load, so nothing is a key letter before then.
    std::vector<uint16_t> entriesOf_;
    uint64_t stamp_ = 0;
};

inline uint16_t KeyLetters::EntryBit(char16_t key)
{
    // Looked up rather than worked out: the dial pad asks for every character
    // of every contact's name.
    static constexpr std::array<uint16_t, 128> kBits = [] {
        std::array<uint16_t, 128> bits{};
        for (char16_t key = 0; key < bits.size(); ++key)
            bits[key] = uint16_t(1u << EntryOf(key));
        return bits;
    }();
    return key < kBits.size() ? kBits[key] : uint16_t(1);
}
