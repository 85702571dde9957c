#include "data/ContactSearchTable.h"

#include "data/KeyLetters.h"

#include <algorithm>
#include <bit>

namespace {

// The separators between words, as the search at word starts takes them.
constexpr std::u16string_view kWordSeparators = u" ,()\t\n";

bool IsWordSeparator(char16_t unit)
{
    return kWordSeparators.find(unit) != std::u16string_view::npos;
}

// The pairs of key-letter entries that hold two characters in a row.
uint64_t EntryPairs(uint16_t first, uint16_t second)
{
    uint64_t pairs = 0;
    for (uint16_t a = first; a != 0; a &= uint16_t(a - 1))
        for (uint16_t b = second; b != 0; b &= uint16_t(b - 1))
            pairs |= KeyNeeds::PairBit(std::countr_zero(a), std::countr_zero(b));
    return pairs;
}

} // namespace

KeyNeeds::KeyNeeds(PhoneNumber::SearchMode mode, PhoneNumber::TypedAs typedAs, std::u16string_view typed)
    : mode(mode)
{
    if (typed.empty())
        return;
    if (mode == PhoneNumber::SearchMode::Number) {
        filtered = true;
        int previous = -1;
        for (const char16_t unit : typed) {
            const int at = DialableClass(unit);
            if (at < 0) {
                impossible = true;
                return;
            }
            classes |= uint16_t(1u << at);
            if (previous >= 0)
                pairs |= PairBit(previous, at);
            previous = at;
        }
        return;
    }
    if (typedAs == PhoneNumber::TypedAs::Letters)
        return;
    filtered = true;
    // Each typed key must find a character of its entry, each in a row with
    // the next; at a word start, the first one starts a word.
    for (size_t at = 0; at < typed.size(); ++at) {
        const uint16_t entry = KeyLetters::EntryBit(typed[at]);
        if (mode == PhoneNumber::SearchMode::Anywhere || at == 0)
            classes |= entry;
        if (at > 0)
            pairs |= EntryPairs(KeyLetters::EntryBit(typed[at - 1]), entry);
    }
}

int KeyNeeds::DialableClass(char16_t unit)
{
    if (unit >= u'0' && unit <= u'9')
        return unit - u'0';
    // The rest of the dialable characters, in pairs where case differs.
    static constexpr std::u16string_view kOthers = u"+*#PpWw,";
    static constexpr std::array<int, 8> kClasses = {10, 11, 12, 13, 13, 14, 14, 15};
    const size_t at = kOthers.find(unit);
    return at == std::u16string_view::npos ? -1 : kClasses[at];
}

ContactSearchTable::Masks ContactSearchTable::MasksOf(std::u16string_view text)
{
    const KeyLetters& letters = KeyLetters::Program();
    Masks masks;
    uint16_t previousEntries = 0;
    int previousClass = -1;
    for (size_t at = 0; at < text.size(); ++at) {
        const char16_t unit = text[at];
        const uint16_t entries = letters.EntriesOf(unit);
        masks.entries |= entries;
        masks.entryPairs |= EntryPairs(previousEntries, entries);
        previousEntries = entries;
        if ((at == 0 || IsWordSeparator(text[at - 1])) && !IsWordSeparator(unit))
            masks.wordStartEntries |= entries;
        // A number search follows the dialable characters of one number,
        // past its separators but not into the next number.
        const int dialable = KeyNeeds::DialableClass(unit);
        if (dialable >= 0) {
            masks.dialable |= uint16_t(1u << dialable);
            if (previousClass >= 0)
                masks.dialablePairs |= KeyNeeds::PairBit(previousClass, dialable);
            previousClass = dialable;
        } else if (unit == u'\t') {
            previousClass = -1;
        }
    }
    return masks;
}

uint64_t ContactSearchTable::Ending(std::u16string_view number)
{
    uint64_t ending = 0;
    for (const char16_t unit : number.substr(number.size() - kEndingLength))
        ending = ending << 16 | unit;
    return ending;
}

void ContactSearchTable::Rebuild(const ContactsDatabase::ContactMap& contacts)
{
    keyLettersStamp_ = KeyLetters::Program().stamp();
    contacts_.clear();
    endings_.clear();
    for (Column& column : columns_) {
        column = Column();
        column.starts.push_back(0);
        column.masks.reserve(contacts.size());
    }
    numbers_ = Numbers();
    numbers_.dialableStarts.push_back(0);
    numbers_.countStarts.push_back(0);
    contacts_.reserve(contacts.size());
    for (const auto& [id, contact] : contacts) {
        const auto row = uint32_t(contacts_.size());
        contacts_.push_back(contact.get());
        for (size_t key = 0; key < kSearchKeyCount; ++key) {
            Column& column = columns_[key];
            const std::u16string_view text = contact->searchKeys[key];
            column.text += text;
            column.starts.push_back(uint32_t(column.text.size()));
            column.masks.push_back(MasksOf(text));
        }
        AddNumbers(contact->searchKeys[kPhonesKey]);
        for (const PhoneIndexField& phone : kPhoneIndexFields) {
            const std::u16string_view number = contact.get()->*phone.field;
            if (number.size() >= kEndingLength)
                endings_.emplace_back(Ending(number), row);
        }
    }
    std::sort(endings_.begin(), endings_.end());
}

void ContactSearchTable::AddNumbers(std::u16string_view phones)
{
    uint32_t count = 0;
    for (size_t at = 0; at < phones.size(); ++at) {
        if (PhoneNumber::IsDialable(phones[at])) {
            numbers_.dialable += phones[at];
            numbers_.positions.push_back(uint32_t(at));
            ++count;
        }
        if (phones[at] == u'\t' || at + 1 == phones.size()) {
            numbers_.counts.push_back(count);
            count = 0;
        }
    }
    numbers_.dialableStarts.push_back(uint32_t(numbers_.dialable.size()));
    numbers_.countStarts.push_back(uint32_t(numbers_.counts.size()));
}

void ContactSearchTable::MarkCandidates(size_t key, const KeyNeeds& needs, uint8_t bit,
                                        std::vector<uint8_t>& marks) const
{
    const std::vector<Masks>& masks = columns_[key].masks;
    if (!needs.filtered) {
        for (size_t row = 0; row < masks.size(); ++row)
            marks[row] |= bit;
        return;
    }
    if (needs.impossible)
        return;
    const auto mark = [&](auto classesOf, auto pairsOf) {
        for (size_t row = 0; row < masks.size(); ++row) {
            const bool may = (classesOf(masks[row]) & needs.classes) == needs.classes &&
                             (pairsOf(masks[row]) & needs.pairs) == needs.pairs;
            marks[row] |= may ? bit : 0;
        }
    };
    switch (needs.mode) {
    case PhoneNumber::SearchMode::Number:
        mark([](const Masks& m) { return m.dialable; }, [](const Masks& m) { return m.dialablePairs; });
        break;
    case PhoneNumber::SearchMode::WordStart:
        mark([](const Masks& m) { return m.wordStartEntries; }, [](const Masks& m) { return m.entryPairs; });
        break;
    case PhoneNumber::SearchMode::Anywhere:
        mark([](const Masks& m) { return m.entries; }, [](const Masks& m) { return m.entryPairs; });
        break;
    }
}

std::optional<PhoneNumber::KeyMatch> ContactSearchTable::FindInPhones(size_t row, std::u16string_view typed,
                                                                      size_t matchLength) const
{
    const size_t length = typed.size();
    size_t first = numbers_.dialableStarts[row];
    for (uint32_t at = numbers_.countStarts[row]; at < numbers_.countStarts[row + 1]; ++at) {
        const size_t count = numbers_.counts[at];
        // A match starts at the number's first dialable character or where
        // at least the match length of them remain.
        size_t starts = 0;
        if (length == count || (length < count && matchLength >= count))
            starts = 1;
        else if (length < count)
            starts = std::min(count - length, count - matchLength) + 1;
        const char16_t* dialable = numbers_.dialable.data() + first;
        for (size_t start = 0; start < starts; ++start) {
            if (dialable[start] == typed.front() &&
                std::equal(typed.begin() + 1, typed.end(), dialable + start + 1))
                return PhoneNumber::KeyMatch{numbers_.positions[first + start],
                                             numbers_.positions[first + start + length - 1] + 1};
        }
        first += count;
    }
    return std::nullopt;
}

void ContactSearchTable::RowsEndingAs(std::u16string_view number, std::vector<uint32_t>& rows) const
{
    rows.clear();
    const uint64_t ending = Ending(number);
    auto at = std::lower_bound(endings_.begin(), endings_.end(), std::pair(ending, uint32_t(0)));
    for (; at != endings_.end() && at->first == ending; ++at)
        // Sorted by row after the ending, so a contact with two such phones
        // follows itself.
        if (rows.empty() || rows.back() != at->second)
            rows.push_back(at->second);
}
