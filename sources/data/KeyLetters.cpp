#include "data/KeyLetters.h"

#include "app/LanguageTable.h"
#include "app/Resources.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <limits>

namespace {

constexpr size_t kUnitCount = size_t(std::numeric_limits<char16_t>::max()) + 1;

bool IsDecimalDigit(char16_t unit)
{
    return unit >= u'0' && unit <= u'9';
}

} // namespace

KeyLetters& KeyLetters::Program()
{
    static KeyLetters table;
    return table;
}

bool KeyLetters::Load()
{
    Entries entries;
    for (size_t entry = 0; entry < kEntryCount; ++entry)
        entries[entry] = GetLanguageString(StringId::KeyLettersFirst + int(entry));
    return Assign(entries);
}

bool KeyLetters::Assign(const Entries& entries)
{
    const bool hadLetters = std::any_of(entries_.begin(), entries_.end(),
                                        [](const std::u16string& entry) { return !entry.empty(); });
    const bool stale = hadLetters && entries != entries_;
    entries_ = entries;
    // A lookup by unit keeps the search at one load per compared character,
    // whatever the length of the entries.
    entriesOf_.assign(kUnitCount, 0);
    for (size_t entry = 0; entry < kEntryCount; ++entry)
        for (char16_t unit : entries_[entry])
            entriesOf_[unit] |= uint16_t(1u << entry);
    static std::atomic<uint64_t> g_stamps;
    stamp_ = ++g_stamps;
    return stale;
}

size_t KeyLetters::Count(char16_t unit) const
{
    if (entriesOf_.empty() || entriesOf_[unit] == 0)
        return 0;
    const size_t length = entries_[size_t(std::countr_zero(entriesOf_[unit]))].size();
    return IsDecimalDigit(unit) ? length - 1 : length;
}
