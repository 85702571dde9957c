#include "data/ContactSearchTable.h"

#include "data/KeyLetters.h"

#include <algorithm>
#include <bit>

namespace {

// FindInKey of one typed key: the first character of its entry, at a word
// start or anywhere. A single entry bit per character to test spares the
// general finder's comparison of the typed text at every start.
std::optional<PhoneNumber::KeyMatch> FindOneKey(std::u16string_view text, uint16_t entry, bool atWordStart,
                                                const KeyLetters& letters)
{
    bool wordStart = true;
    for (size_t at = 0; at < text.size(); ++at) {
        const char16_t unit = text[at];
        if (PhoneNumber::IsWordSeparator(unit)) {
            wordStart = true;
            continue;
        }
        if ((wordStart || !atWordStart) && (letters.EntriesOf(unit) & entry) != 0)
            return PhoneNumber::KeyMatch{DWORD(at), DWORD(at + 1)};
        wordStart = false;
    }
    return std::nullopt;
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
        // The letters of a pause or a wait share a class across case, which
        // a number compares exactly.
        single = typed.size() == 1 && previous != DialableClass(u'p') && previous != DialableClass(u'w');
        return;
    }
    if (typedAs == PhoneNumber::TypedAs::Letters)
        return;
    filtered = true;
    // A key's entry is one bit, so a text holds one of its characters (at a
    // word start) exactly when its mask has that bit.
    single = typed.size() == 1;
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
        if ((at == 0 || PhoneNumber::IsWordSeparator(text[at - 1])) && !PhoneNumber::IsWordSeparator(unit)) {
            masks.wordStartEntries |= entries;
            masks.wordStartUnits |= KeyNeeds::UnitBit(unit);
        }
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

namespace {

// Replaces count values of values from first by those of with.
template <typename Values, typename With>
void Replace(Values& values, size_t first, size_t count, const With& with)
{
    values.erase(values.begin() + ptrdiff_t(first), values.begin() + ptrdiff_t(first + count));
    values.insert(values.begin() + ptrdiff_t(first), with.begin(), with.end());
}

// starts holds where each row's values begin, and one more for the end. The
// row's values are taken out when remove is set and length of them put in
// when insert is; gives where the row's values begin and how many it had.
std::pair<uint32_t, uint32_t> SpliceStarts(std::vector<uint32_t>& starts, size_t row, bool remove,
                                           bool insert, size_t length)
{
    const uint32_t begin = starts[row];
    const uint32_t had = remove ? starts[row + 1] - begin : 0;
    if (remove && insert)
        starts[row + 1] = begin + uint32_t(length);
    else if (remove)
        starts.erase(starts.begin() + ptrdiff_t(row + 1));
    else if (insert)
        starts.insert(starts.begin() + ptrdiff_t(row + 1), begin + uint32_t(length));
    const uint32_t delta = uint32_t(length) - had;
    for (size_t after = insert ? row + 2 : row + 1; after < starts.size(); ++after)
        starts[after] += delta;
    return {begin, had};
}

} // namespace

void ContactSearchTable::Rebuild(const ContactsDatabase::ContactMap& contacts)
{
    ++revision_;
    keyLettersStamp_ = KeyLetters::Program().stamp();
    contacts_.clear();
    endings_.clear();
    for (Column& column : columns_) {
        column = Column();
        column.starts.push_back(0);
    }
    numbers_ = Numbers();
    numbers_.leadsMatchLength = PhoneNumber::MatchLength();
    numbers_.dialableStarts.push_back(0);
    numbers_.countStarts.push_back(0);
    contacts_.reserve(contacts.size());
    for (const auto& [id, contact] : contacts) {
        const size_t row = contacts_.size();
        LayOut(row, false, contact.get());
        for (const PhoneIndexField& phone : kPhoneIndexFields) {
            const std::u16string_view number = contact.get()->*phone.field;
            if (number.size() >= kEndingLength)
                endings_.emplace_back(Ending(number), uint32_t(row));
        }
    }
    std::sort(endings_.begin(), endings_.end());
}

size_t ContactSearchTable::RowOf(int32_t id) const
{
    return size_t(
        std::lower_bound(contacts_.begin(), contacts_.end(), id,
                         [](const ContactRecord* contact, int32_t id) { return contact->id < id; }) -
        contacts_.begin());
}

void ContactSearchTable::Insert(ContactRecord& contact)
{
    ++revision_;
    const size_t row = RowOf(contact.id);
    for (auto& [ending, at] : endings_)
        at += at >= row ? 1 : 0;
    LayOut(row, false, &contact);
    AddEndings(row);
}

void ContactSearchTable::Update(const ContactRecord& contact)
{
    const size_t row = RowOf(contact.id);
    if (row == contacts_.size() || contacts_[row] != &contact)
        return;
    ++revision_;
    std::erase_if(endings_, [row](const auto& ending) { return ending.second == row; });
    LayOut(row, true, contacts_[row]);
    AddEndings(row);
}

void ContactSearchTable::Erase(int32_t id)
{
    const size_t row = RowOf(id);
    if (row == contacts_.size() || contacts_[row]->id != id)
        return;
    ++revision_;
    std::erase_if(endings_, [row](const auto& ending) { return ending.second == row; });
    for (auto& [ending, at] : endings_)
        at -= at > row ? 1 : 0;
    LayOut(row, true, nullptr);
}

void ContactSearchTable::LayOut(size_t row, bool remove, ContactRecord* contact)
{
    if (remove && contact)
        contacts_[row] = contact;
    else if (remove)
        contacts_.erase(contacts_.begin() + ptrdiff_t(row));
    else
        contacts_.insert(contacts_.begin() + ptrdiff_t(row), contact);
    for (size_t key = 0; key < kSearchKeyCount; ++key) {
        Column& column = columns_[key];
        const std::u16string_view text = contact ? contact->searchKeys[key] : std::u16string_view();
        const auto [begin, had] = SpliceStarts(column.starts, row, remove, contact != nullptr, text.size());
        column.text.replace(begin, had, text);
        if (!contact)
            column.masks.Erase(row);
        else if (remove)
            column.masks.Set(row, MasksOf(text));
        else
            column.masks.Insert(row, MasksOf(text));
    }
    // The phones' dialable characters, where each stands in the key, and how
    // many each number has.
    std::u16string dialable;
    std::vector<uint32_t> positions;
    std::vector<uint32_t> counts;
    if (contact) {
        const std::u16string_view phones = contact->searchKeys[kPhonesKey];
        uint32_t count = 0;
        for (size_t at = 0; at < phones.size(); ++at) {
            if (PhoneNumber::IsDialable(phones[at])) {
                dialable += phones[at];
                positions.push_back(uint32_t(at));
                ++count;
            }
            if (phones[at] == u'\t' || at + 1 == phones.size()) {
                counts.push_back(count);
                count = 0;
            }
        }
    }
    uint16_t leads = 0;
    size_t first = 0;
    for (const uint32_t count : counts) {
        // One typed digit matches from a number's first dialable character,
        // or from where at least the match length of them remain.
        const size_t remain = std::max<size_t>(1, numbers_.leadsMatchLength);
        const size_t starts = count == 0 ? 0 : count > remain ? count - remain + 1 : 1;
        for (size_t at = first; at < first + starts; ++at)
            leads |= uint16_t(1u << KeyNeeds::DialableClass(dialable[at]));
        first += count;
    }
    if (!contact)
        numbers_.leads.erase(numbers_.leads.begin() + ptrdiff_t(row));
    else if (remove)
        numbers_.leads[row] = leads;
    else
        numbers_.leads.insert(numbers_.leads.begin() + ptrdiff_t(row), leads);
    const auto [firstDialable, had] =
        SpliceStarts(numbers_.dialableStarts, row, remove, contact != nullptr, dialable.size());
    numbers_.dialable.replace(firstDialable, had, dialable);
    Replace(numbers_.positions, firstDialable, had, positions);
    const auto [firstCount, hadCounts] =
        SpliceStarts(numbers_.countStarts, row, remove, contact != nullptr, counts.size());
    Replace(numbers_.counts, firstCount, hadCounts, counts);
}

void ContactSearchTable::AddEndings(size_t row)
{
    for (const PhoneIndexField& phone : kPhoneIndexFields) {
        const std::u16string_view number = contacts_[row]->*phone.field;
        if (number.size() < kEndingLength)
            continue;
        const std::pair ending(Ending(number), uint32_t(row));
        endings_.insert(std::lower_bound(endings_.begin(), endings_.end(), ending), ending);
    }
}

void ContactSearchTable::MaskColumns::Insert(size_t row, const Masks& masks)
{
    const auto at = ptrdiff_t(row);
    entries.insert(entries.begin() + at, masks.entries);
    wordStartEntries.insert(wordStartEntries.begin() + at, masks.wordStartEntries);
    wordStartUnits.insert(wordStartUnits.begin() + at, masks.wordStartUnits);
    dialable.insert(dialable.begin() + at, masks.dialable);
    entryPairs.insert(entryPairs.begin() + at, masks.entryPairs);
    dialablePairs.insert(dialablePairs.begin() + at, masks.dialablePairs);
}

void ContactSearchTable::MaskColumns::Set(size_t row, const Masks& masks)
{
    entries[row] = masks.entries;
    wordStartEntries[row] = masks.wordStartEntries;
    wordStartUnits[row] = masks.wordStartUnits;
    dialable[row] = masks.dialable;
    entryPairs[row] = masks.entryPairs;
    dialablePairs[row] = masks.dialablePairs;
}

void ContactSearchTable::MaskColumns::Erase(size_t row)
{
    const auto at = ptrdiff_t(row);
    entries.erase(entries.begin() + at);
    wordStartEntries.erase(wordStartEntries.begin() + at);
    wordStartUnits.erase(wordStartUnits.begin() + at);
    dialable.erase(dialable.begin() + at);
    entryPairs.erase(entryPairs.begin() + at);
    dialablePairs.erase(dialablePairs.begin() + at);
}

void ContactSearchTable::FindInColumn(size_t key, PhoneNumber::SearchMode mode, PhoneNumber::TypedAs typedAs,
                                      std::u16string_view typed, size_t matchLength,
                                      std::vector<RowMatch>& matches) const
{
    const KeyNeeds needs(mode, typedAs, typed);
    if (needs.impossible)
        return;
    // The masks and the finder are chosen once for the column rather than at
    // every row: a pass over every contact spends most of its time on rows
    // the masks rule out.
    const MaskColumns& masks = columns_[key].masks;
    const std::vector<uint16_t>& classes = mode == PhoneNumber::SearchMode::Number ? masks.dialable
                                           : mode == PhoneNumber::SearchMode::WordStart
                                               ? masks.wordStartEntries
                                               : masks.entries;
    const std::vector<uint64_t>& pairs =
        mode == PhoneNumber::SearchMode::Number ? masks.dialablePairs : masks.entryPairs;
    const bool phones = key == kPhonesKey && mode == PhoneNumber::SearchMode::Number;
    // One typed digit: the leads tell the rows whose numbers it can start a
    // match in, as Matches takes them.
    const bool byLeads = phones && needs.single && matchLength == numbers_.leadsMatchLength;
    const bool oneKey = !phones && needs.single && typedAs == PhoneNumber::TypedAs::Keys;
    const uint16_t entry = oneKey ? KeyLetters::EntryBit(typed.front()) : 0;
    const bool atWordStart = mode == PhoneNumber::SearchMode::WordStart;
    const KeyLetters& letters = KeyLetters::Program();
    const Column& column = columns_[key];
    // In locals, which the rows pushed meanwhile cannot alias.
    const uint16_t* const rowClasses = classes.data();
    const uint64_t* const rowPairs = pairs.data();
    const uint16_t* const leads = numbers_.leads.data();
    const uint16_t needClasses = needs.filtered ? needs.classes : 0;
    const uint64_t needPairs = needs.filtered ? needs.pairs : 0;
    // The masks pick the rows first, in a loop of their own that the
    // finders' code does not slow down; the finders read only those rows.
    std::vector<uint32_t> candidates;
    candidates.reserve(contacts_.size());
    const size_t rows = contacts_.size();
    for (size_t row = 0; row < rows; ++row) {
        const bool passes = (rowClasses[row] & needClasses) == needClasses &&
                            (rowPairs[row] & needPairs) == needPairs &&
                            (!byLeads || (leads[row] & needClasses));
        if (passes)
            candidates.push_back(uint32_t(row));
    }
    for (const uint32_t row : candidates) {
        const std::u16string_view text(column.text.data() + column.starts[row],
                                       column.starts[row + 1] - column.starts[row]);
        const std::optional<PhoneNumber::KeyMatch> match =
            phones   ? FindInPhones(row, typed, matchLength)
            : oneKey ? FindOneKey(text, entry, atWordStart, letters)
                     : PhoneNumber::FindInKey(mode, typedAs, text, typed);
        if (match)
            matches.push_back({row, *match});
    }
}

std::optional<PhoneNumber::KeyMatch>
ContactSearchTable::FindInRow(size_t row, size_t key, const KeyNeeds& needs, PhoneNumber::TypedAs typedAs,
                              std::u16string_view typed, size_t matchLength) const
{
    if (!PassesMasks(row, key, needs))
        return std::nullopt;
    if (key == kPhonesKey && needs.mode == PhoneNumber::SearchMode::Number)
        return FindInPhones(row, typed, matchLength);
    if (needs.single && typedAs == PhoneNumber::TypedAs::Keys)
        return FindOneKey(this->key(row, key), KeyLetters::EntryBit(typed.front()),
                          needs.mode == PhoneNumber::SearchMode::WordStart, KeyLetters::Program());
    return PhoneNumber::FindInKey(needs.mode, typedAs, this->key(row, key), typed);
}

bool ContactSearchTable::Matches(size_t row, size_t key, const KeyNeeds& needs, PhoneNumber::TypedAs typedAs,
                                 std::u16string_view typed, size_t matchLength) const
{
    if (!needs.single)
        return FindInRow(row, key, needs, typedAs, typed, matchLength).has_value();
    if (!PassesMasks(row, key, needs))
        return false;
    if (needs.mode != PhoneNumber::SearchMode::Number)
        return true;
    // The leads answer only under the match length they were worked out
    // with; another one (set since the table was laid out) reads the numbers.
    if (key == kPhonesKey && matchLength == numbers_.leadsMatchLength)
        return (numbers_.leads[row] & needs.classes) != 0;
    return FindInRow(row, key, needs, typedAs, typed, matchLength).has_value();
}

void ContactSearchTable::MarkMatches(size_t key, const KeyNeeds& needs, PhoneNumber::TypedAs typedAs,
                                     std::u16string_view typed, size_t matchLength, uint32_t field,
                                     std::vector<uint32_t>& fieldsByRow) const
{
    // The masks alone answer one typed key in a loop of their own.
    const bool byMasks = needs.single && (needs.mode != PhoneNumber::SearchMode::Number ||
                                          (key == kPhonesKey && matchLength == numbers_.leadsMatchLength));
    for (size_t row = 0; row < contacts_.size(); ++row) {
        const bool matches =
            byMasks ? PassesMasks(row, key, needs) && (needs.mode != PhoneNumber::SearchMode::Number ||
                                                       (numbers_.leads[row] & needs.classes) != 0)
                    : Matches(row, key, needs, typedAs, typed, matchLength);
        fieldsByRow[row] |= matches ? field : 0;
    }
}

std::optional<PhoneNumber::KeyMatch> ContactSearchTable::FindInPhones(size_t row, std::u16string_view typed,
                                                                      size_t matchLength) const
{
    const size_t length = typed.size();
    size_t first = numbers_.dialableStarts[row];
    if (length == 1) {
        // One typed digit needs no comparison past the start: the first of
        // the number's starts that holds it.
        const size_t remain = std::max<size_t>(1, matchLength);
        for (uint32_t at = numbers_.countStarts[row]; at < numbers_.countStarts[row + 1]; ++at) {
            const size_t count = numbers_.counts[at];
            const size_t starts = count <= remain ? std::min<size_t>(count, 1) : count - remain + 1;
            const char16_t* const dialable = numbers_.dialable.data() + first;
            const char16_t* const found = std::find(dialable, dialable + starts, typed.front());
            if (found != dialable + starts) {
                const uint32_t position = numbers_.positions[size_t(found - numbers_.dialable.data())];
                return PhoneNumber::KeyMatch{position, position + 1};
            }
            first += count;
        }
        return std::nullopt;
    }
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
