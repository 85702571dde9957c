/*
 * Checks that damage to a SIM phone book file costs as little as possible. SampleBook encodes a
 * card and works out by itself where each entry and length field lies, so the tests know what a
 * changed byte hits. Two tests decode in memory; the last puts damaged bytes on disk and opens
 * them with LocalSim. There the first open keeps a copy of the damaged file, and after a write the
 * file opens as undamaged.
 */
#include "platform/device/local/SimCardFile.h"
#include "platform/base/errors.h"
#include "platform/device/local/LocalSim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

using namespace platform;

namespace {

// A book of 30 entries with holes between them and texts of many lengths,
// and where each entry and its two length fields lie in the file.
struct SampleBook {
    struct Place {
        size_t begin = 0;
        size_t end = 0;
        size_t numberLength = 0;
        size_t textLength = 0;
    };

    SampleBook()
    {
        card.size = 250;
        size_t at = 17;
        for (DWORD i = 0; i < 30; ++i) {
            // The indexes run 1, 5, 7, 11 and so on up to 89, rising without repeats and with at
            // least one free index between neighbours.
            SimEntry entry{.index = 1 + i * 3 + i % 2,
                           .number = u"+49" + std::u16string(i % 7 + 4, char16_t(u'0' + i % 10)),
                           .addressType = i % 3,
                           .numberingPlan = 1,
                           .text = u"Name " + std::u16string(i % 11, char16_t(u'a' + i))};
            // An entry has 8 bytes before its number and 12 between number and text, with two
            // bytes per character. Entry 0, with the number "+490000", begins at 17 after the
            // header. Its number ends at 17 + 8 + 14 = 39, its text length lies at 47 and, with
            // the 5 characters of "Name ", it ends at 39 + 12 + 10 = 61.
            const size_t numberEnd = at + 8 + 2 * entry.number.size();
            places.push_back({.begin = at,
                              .end = numberEnd + 12 + 2 * entry.text.size(),
                              .numberLength = at + 4,
                              .textLength = numberEnd + 8});
            at = places.back().end;
            // The move comes last, as the sizes above are read from the entry.
            card.entries.push_back(std::move(entry));
        }
        bytes = EncodeSimCard(card);
    }

    // The entry whose bytes hold the one at `at`; none in the header.
    std::optional<size_t> EntryHolding(size_t at) const
    {
        for (size_t i = 0; i < places.size(); ++i) {
            if (at >= places[i].begin && at < places[i].end)
                return i;
        }
        return std::nullopt;
    }

    SimCard card;
    std::vector<Place> places;
    std::vector<uint8_t> bytes;
};

bool InLength(const SampleBook::Place& place, size_t at)
{
    return (at >= place.numberLength && at < place.numberLength + 4) ||
           (at >= place.textLength && at < place.textLength + 4);
}

TEST(SimCardFileTest, AByteDamagedAnywhereCostsNoOtherEntryAndMakesNone)
{
    const SampleBook sample;
    // The offsets worked out in SampleBook must meet the encoder's real length. If the file layout
    // changes, this stops the test before it blames the wrong entry.
    ASSERT_EQ(sample.places.back().end, sample.bytes.size());
    for (size_t at = 0; at < sample.bytes.size(); ++at) {
        for (const uint8_t flip : {0x01, 0x80, 0xFF}) {
            SCOPED_TRACE(testing::Message() << "byte " << at << " flipped by " << int(flip));
            std::vector<uint8_t> damaged = sample.bytes;
            damaged[at] ^= flip;
            const SimCardContents contents = DecodeSimCard(damaged);
            const std::vector<SimEntry>& read = contents.card.entries;
            const auto holding = sample.EntryHolding(at);
            for (size_t i = 0; i < sample.card.entries.size(); ++i) {
                // An empty optional differs from every i, so damage in the header requires all 30
                // entries to be found.
                if (i != holding) {
                    EXPECT_NE(std::ranges::find(read, sample.card.entries[i]), read.end()) << "entry " << i;
                }
            }
            // The damaged entry is kept unless one of its lengths was what
            // changed; nothing else is made.
            const bool lost = holding && InLength(sample.places[*holding], at);
            EXPECT_LE(read.size(), sample.card.entries.size());
            EXPECT_GE(read.size(), sample.card.entries.size() - (lost ? 1 : 0));
            EXPECT_TRUE(std::ranges::is_sorted(read, {}, &SimEntry::index));
            // Sorted with no equal neighbours means that no index occurs twice. An entry with only
            // its index damaged still has to be kept, so it must come back with a valid index of
            // its own.
            EXPECT_TRUE(std::ranges::adjacent_find(read, {}, &SimEntry::index) == read.end());
            EXPECT_TRUE(std::ranges::all_of(read, [&](const SimEntry& entry) {
                // Measured against the decoded size, so even after damage to the header that size
                // must be at least 89, the highest index in the sample.
                return entry.index >= 1 && entry.index <= contents.card.size;
            }));
            if (!holding) {
                EXPECT_EQ(read, sample.card.entries) << "a damaged header costs no entry";
            }
        }
    }
}

TEST(SimCardFileTest, ABookReadWholeIsWholeAndForeignBytesGiveANewCard)
{
    const SampleBook sample;
    const SimCardContents whole = DecodeSimCard(sample.bytes);
    EXPECT_TRUE(whole.whole);
    EXPECT_EQ(whole.card.entries, sample.card.entries);

    const std::vector<uint8_t> foreign(sample.bytes.size(), 0x5A);
    const SimCardContents unread = DecodeSimCard(foreign);
    EXPECT_FALSE(unread.whole);
    EXPECT_TRUE(unread.card.entries.empty());
    EXPECT_EQ(unread.card.size, kDefaultSimPhoneBookSize);
}

class SimCardOnDiskTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tolvar-sim-XXXXXX").string();
        // mkdtemp replaces the X characters in the string itself, so it needs a writable buffer,
        // and folder_ takes the finished name afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override
    {
        std::error_code error;
        std::filesystem::remove_all(folder_, error);
    }

    void Write(const std::vector<uint8_t>& bytes)
    {
        // The temporary stream closes at the end of the statement, so the bytes are in the file
        // before LocalSim opens it.
        std::ofstream(folder_ / LocalSim::kFileName, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    std::vector<uint8_t> Read(const std::filesystem::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::vector<SimEntry> Entries(LocalSim& card)
    {
        std::vector<SimEntry> entries;
        DWORD size = 0;
        bool inserted = false;
        card.Card(entries, size, inserted);
        return entries;
    }

    std::filesystem::path folder_;
};

TEST_F(SimCardOnDiskTest, ADamagedBookIsKeptAsideOnceAndTheNextWriteKeepsWhatWasRead)
{
    const SampleBook sample;
    struct Case {
        const char* name;
        size_t at;
    };
    const Case cases[] = {
        {"the size in the header", 10},
        {"the count in the header", 13},
        {"the fifth entry's index", sample.places[4].begin + 3},
        {"the fifth entry's text length", sample.places[4].textLength},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with an empty folder, so that its copy gets the number 1 again.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        std::vector<uint8_t> damaged = sample.bytes;
        damaged[c.at] ^= 0xFF;
        Write(damaged);

        std::vector<SimEntry> recovered;
        {
            // The inner scope ends this card's life before the files are read back and opened
            // again.
            LocalSim card(folder_ / LocalSim::kFileName);
            EXPECT_TRUE(card.damaged());
            EXPECT_EQ(card.keptCopy(), folder_ / "sim.damaged-1");
            recovered = Entries(card);
            EXPECT_GE(recovered.size(), 29u);
            // Index 250 is beyond the sample's highest, 89, so the new entry sorts last and the
            // push_back below gives the expected order.
            ASSERT_EQ(card.WriteEntry({.index = 250, .number = u"112", .text = u"New"}),
                      DWORD(ERROR_SUCCESS));
        }
        EXPECT_EQ(Read(folder_ / "sim.damaged-1"), damaged);

        LocalSim again(folder_ / LocalSim::kFileName);
        EXPECT_FALSE(again.damaged());
        recovered.push_back({.index = 250, .number = u"112", .text = u"New"});
        EXPECT_EQ(Entries(again), recovered);
        EXPECT_FALSE(std::filesystem::exists(folder_ / "sim.damaged-2")) << "kept aside once";
    }
}

} // namespace
