#include "platform/device/local/SimCardFile.h"

#include "platform/device/wire/SimWire.h"

#include <algorithm>
#include <optional>

namespace platform {

namespace {

constexpr uint32_t kMagic = 0x4D495354; // "TSIM"
constexpr uint32_t kVersion = 1;
// Where the header's fields lie; the entries follow the count.
constexpr size_t kVersionAt = 4;
constexpr size_t kInsertedAt = 8;
constexpr size_t kSizeAt = 9;
constexpr size_t kFirstEntryAt = 17;

uint32_t U32At(std::span<const uint8_t> bytes, size_t at)
{
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
           uint32_t(bytes[at + 3]) << 24;
}

bool ValidIndex(DWORD index, DWORD size)
{
    return index >= 1 && index <= size;
}

bool ValidEntry(const SimEntry& entry, DWORD size)
{
    return ValidIndex(entry.index, size) && entry.number.size() <= kSimEntryTextUnits &&
           entry.text.size() <= kSimEntryTextUnits;
}

// The index and end of an entry beginning at `at`, from its lengths alone:
// nothing when a length is beyond an entry's or runs past the bytes.
struct Extent {
    DWORD index = 0;
    size_t end = 0;
};

std::optional<Extent> EntryExtent(std::span<const uint8_t> bytes, size_t at)
{
    size_t position = at;
    const auto u32 = [&](uint32_t& value) {
        if (bytes.size() - position < 4)
            return false;
        value = U32At(bytes, position);
        position += 4;
        return true;
    };
    const auto text = [&] {
        uint32_t units = 0;
        if (!u32(units) || units > kSimEntryTextUnits || bytes.size() - position < 2 * size_t(units))
            return false;
        position += 2 * size_t(units);
        return true;
    };
    uint32_t index = 0;
    uint32_t skipped = 0;
    if (at > bytes.size() || !u32(index) || !text() || !u32(skipped) || !u32(skipped) || !text())
        return std::nullopt;
    return Extent{.index = index, .end = position};
}

SimEntry EntryAt(std::span<const uint8_t> bytes, size_t at)
{
    wire::WireReader reader(bytes.subspan(at));
    SimEntry entry;
    wire::ReadSimEntry(reader, entry);
    return entry;
}

std::optional<SimCard> ReadWhole(std::span<const uint8_t> bytes)
{
    wire::WireReader reader(bytes);
    uint32_t magic = 0;
    uint32_t version = 0;
    SimCard card;
    if (!reader.U32(magic) || magic != kMagic || !reader.U32(version) || version != kVersion ||
        !reader.Flag(card.inserted) || !reader.U32(card.size) ||
        !ValidIndex(card.size, kMaxSimPhoneBookSize) ||
        !wire::WireValue<std::vector<SimEntry>>::Read(reader, card.entries) || !reader.AtEnd())
        return std::nullopt;
    DWORD previous = 0;
    for (const SimEntry& entry : card.entries) {
        if (!ValidEntry(entry, card.size) || entry.index <= previous)
            return std::nullopt;
        previous = entry.index;
    }
    return card;
}

// Where the entries of a damaged file begin, in file order. A run is a place
// from which entries of ascending indexes run exactly to the end of the
// file; every entry after the damage begins one, and a false start inside an
// entry's bytes hardly ever does. An entry is read when it ends at the next
// run, or before it with an index in order; one that reaches past the next
// run had a length damaged, and the entries it would swallow are read
// instead.
std::vector<size_t> EntryStarts(std::span<const uint8_t> bytes)
{
    const size_t end = bytes.size();
    std::vector<bool> runs(end + 1, false);
    std::vector<DWORD> firstIndex(end + 1, 0);
    // The first run at or after a place; the end when there is none.
    std::vector<size_t> nextRun(end + 2, end);
    for (size_t at = end; at-- > kFirstEntryAt;) {
        const auto extent = EntryExtent(bytes, at);
        if (extent && ValidIndex(extent->index, kMaxSimPhoneBookSize) &&
            (extent->end == end || (runs[extent->end] && firstIndex[extent->end] > extent->index))) {
            runs[at] = true;
            firstIndex[at] = extent->index;
        }
        nextRun[at] = runs[at] ? at : nextRun[at + 1];
    }

    std::vector<size_t> starts;
    DWORD previous = 0;
    for (size_t at = kFirstEntryAt; at < end;) {
        const size_t run = nextRun[at + 1];
        const auto extent = EntryExtent(bytes, at);
        const bool inOrder =
            extent && ValidIndex(extent->index, kMaxSimPhoneBookSize) && extent->index > previous;
        if (extent && (extent->end == run || (extent->end < run && inOrder))) {
            starts.push_back(at);
            previous = extent->index;
            at = extent->end;
        } else {
            at = run;
        }
    }
    return starts;
}

// Indexes for entries read in file order: those in the longest run of
// ascending indexes keep theirs, and each of the others, whose index was
// damaged, takes the lowest free one between its neighbours (else the lowest
// free one), or is dropped when the phone book is full.
std::vector<SimEntry> Placed(std::vector<SimEntry> found, DWORD& size)
{
    constexpr size_t kNone = size_t(-1);
    std::vector<size_t> tails;
    std::vector<size_t> before(found.size(), kNone);
    for (size_t i = 0; i < found.size(); ++i) {
        if (!ValidIndex(found[i].index, kMaxSimPhoneBookSize))
            continue;
        const auto it =
            std::ranges::lower_bound(tails, found[i].index, {}, [&](size_t at) { return found[at].index; });
        before[i] = it == tails.begin() ? kNone : *(it - 1);
        if (it == tails.end())
            tails.push_back(i);
        else
            *it = i;
    }
    std::vector<bool> kept(found.size(), false);
    for (size_t i = tails.empty() ? kNone : tails.back(); i != kNone; i = before[i]) {
        kept[i] = true;
        size = std::max(size, found[i].index);
    }

    std::vector<bool> taken(size + 2, false);
    for (size_t i = 0; i < found.size(); ++i) {
        if (kept[i])
            taken[found[i].index] = true;
    }
    const auto firstFree = [&](DWORD low, DWORD high) {
        for (DWORD index = low; index < high; ++index) {
            if (!taken[index])
                return index;
        }
        return DWORD(0);
    };
    std::vector<SimEntry> placed;
    DWORD previous = 0;
    for (size_t i = 0; i < found.size(); ++i) {
        if (!kept[i]) {
            const auto next = std::find(kept.begin() + ptrdiff_t(i), kept.end(), true);
            const DWORD high = next == kept.end() ? size + 1 : found[size_t(next - kept.begin())].index;
            DWORD index = firstFree(previous + 1, high);
            if (!index)
                index = firstFree(1, size + 1);
            if (!index)
                continue;
            found[i].index = index;
            taken[index] = true;
        }
        previous = found[i].index;
        placed.push_back(std::move(found[i]));
    }
    std::ranges::sort(placed, {}, &SimEntry::index);
    return placed;
}

} // namespace

std::vector<uint8_t> EncodeSimCard(const SimCard& card)
{
    wire::WireWriter writer;
    writer.U32(kMagic).U32(kVersion).Flag(card.inserted).U32(card.size);
    wire::WireValue<std::vector<SimEntry>>::Write(writer, card.entries);
    return writer.Take();
}

SimCardContents DecodeSimCard(std::span<const uint8_t> bytes)
{
    if (auto card = ReadWhole(bytes))
        return {.card = std::move(*card)};
    SimCardContents contents{.whole = false};
    // Neither magic nor version: no card of ours.
    if (bytes.size() < kFirstEntryAt || (U32At(bytes, 0) != kMagic && U32At(bytes, kVersionAt) != kVersion))
        return contents;
    SimCard& card = contents.card;
    if (bytes[kInsertedAt] <= 1)
        card.inserted = bytes[kInsertedAt] == 1;
    if (const DWORD size = U32At(bytes, kSizeAt); ValidIndex(size, kMaxSimPhoneBookSize))
        card.size = size;
    std::vector<SimEntry> found;
    for (const size_t at : EntryStarts(bytes))
        found.push_back(EntryAt(bytes, at));
    card.entries = Placed(std::move(found), card.size);
    return contents;
}

} // namespace platform
