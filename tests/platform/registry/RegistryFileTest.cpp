/*
 * Tests that a registry store survives damage: whatever can still be read is kept, and nothing is
 * made up. Most tests encode or take a known tree, cut or flip bytes, decode the result and
 * compare it with the tree that should remain. SampleStore supplies the bytes, the offsets of its
 * values and the tree that lies before a given offset. The last tests work on real files in a
 * folder of their own and cover saving and the numbered copies of damaged stores.
 */
#include "SampleStore.h"

#include "platform/base/wstring.h"
#include "platform/registry/KeyPath.h"
#include "platform/registry/RegistryFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>

namespace {

using platform::RegistryFile;
using platform::RegistryNode;

// Views the string's bytes without copying them, so the string must last until Decode has
// returned. A temporary passed in the same expression does.
std::span<const BYTE> AsBytes(const std::string& bytes)
{
    return {reinterpret_cast<const BYTE*>(bytes.data()), bytes.size()};
}

// True when holder has every key and value of wanted, with the same data.
bool Holds(const RegistryNode& holder, const RegistryNode& wanted)
{
    // The comparison goes one way: holder may have more than wanted, which is what a damaged store
    // needs when parts after the damage survive too.
    for (const auto& [name, value] : wanted.values()) {
        const platform::RegistryValue* held = holder.FindValue(name);
        if (!held || *held != value)
            return false;
    }
    return std::ranges::all_of(wanted.children(), [&](const auto& child) {
        const RegistryNode* held = holder.FindChild(child->name());
        return held && Holds(*held, *child);
    });
}

TEST(RegistryFileTest, AStoreCutShortKeepsEveryKeyAndValueBeforeTheCut)
{
    const SampleStore sample;
    const std::string& bytes = sample.bytes();
    for (size_t length = 0; length <= bytes.size(); ++length) {
        SCOPED_TRACE(length);
        const RegistryFile::Contents contents = RegistryFile::Decode(AsBytes(bytes.substr(0, length)));
        // A store counts as whole at its full length only; even one missing byte at the end must
        // be noticed.
        EXPECT_EQ(contents.whole, length == bytes.size());
        // Trees are compared by encoding both, so any difference in keys, values or order fails
        // the test.
        EXPECT_EQ(RegistryFile::Encode(*contents.top), RegistryFile::Encode(*sample.Within(length)));
    }
}

TEST(RegistryFileTest, AStoreWithAByteFlippedKeepsEveryKeyAndValueBeforeIt)
{
    const SampleStore sample;
    for (size_t at = 0; at < sample.bytes().size(); ++at) {
        SCOPED_TRACE(at);
        std::string damaged = sample.bytes();
        // Inverting all eight bits makes sure that the byte differs from the one it replaces.
        damaged[at] = char(~damaged[at]);
        const RegistryFile::Contents contents = RegistryFile::Decode(AsBytes(damaged));
        EXPECT_TRUE(Holds(*contents.top, *sample.Within(at)));
    }
}

// Counts the values and keys below the given key, but not the key itself.
size_t CountRecords(const RegistryNode& key)
{
    size_t count = key.values().size() + key.children().size();
    for (const auto& child : key.children())
        count += CountRecords(*child);
    return count;
}

// Whether every value of holder is one of the original's at the same path
// with the same data, leaving out the value whose record holds the byte at.
// A key whose name was damaged reads as another key and is not compared.
bool MadeUpNothing(const SampleStore& sample, const RegistryNode& holder, const RegistryNode& original,
                   size_t at, const std::u16string& path)
{
    // The range runs from the start of the value's record to eight bytes past the start of its
    // data size. With a data size at offset 40, byte 47 still belongs to the value and byte 48
    // does not.
    const bool damagedHere = std::ranges::any_of(original.values(), [&](const auto& value) {
        return at >= sample.ValueAt(path, value.name) && at < sample.DataSizeAt(path, value.name) + 8;
    });
    // Counts the values that the original lacks or holds with other data. One is allowed where the
    // damaged byte lies in a value of this very key, since that value may read back changed or
    // renamed.
    size_t madeUp = 0;
    for (const auto& [name, value] : holder.values()) {
        const platform::RegistryValue* kept = original.FindValue(name);
        madeUp += !kept || *kept != value;
    }
    if (madeUp > (damagedHere ? 1u : 0u))
        return false;
    // The path grows with each step down, because the sample finds a value's offset by its full
    // path. The first level is added without a backslash, as the top key has no name.
    return std::ranges::all_of(holder.children(), [&](const auto& child) {
        const RegistryNode* kept = original.FindChild(child->name());
        return !kept || MadeUpNothing(sample, *child, *kept, at,
                                      path.empty() ? child->name() : path + u"\\" + child->name());
    });
}

TEST(RegistryFileTest, AStoreWithAByteFlippedInAValueKeepsEveryOtherValueAndMakesUpNone)
{
    const SampleStore sample;
    const auto whole = sample.Within(sample.bytes().size());
    // Starts after the header's eight bytes and flips each later byte in turn.
    for (size_t at = 8; at < sample.bytes().size(); ++at) {
        SCOPED_TRACE(at);
        std::string damaged = sample.bytes();
        damaged[at] = char(~damaged[at]);
        const RegistryFile::Contents contents = RegistryFile::Decode(AsBytes(damaged));
        EXPECT_TRUE(MadeUpNothing(sample, *contents.top, *whole, at, u""));
        // Damage may lose records or change them, but must not add to their number.
        EXPECT_LE(CountRecords(*contents.top), CountRecords(*whole));
    }
    const struct {
        std::u16string_view path;
        std::u16string_view name;
    } values[] = {{u"HKEY_CLASSES_ROOT\\.tlv", u"Kind"},
                  {u"HKEY_CURRENT_USER\\Software", u"Volume"},
                  {u"HKEY_CURRENT_USER\\Software", u"Ring"},
                  {u"HKEY_CURRENT_USER\\Software\\Quillent", u"Skin"},
                  {u"HKEY_CURRENT_USER\\Software\\Quillent\\Tolvar 3", u"Calls"},
                  {u"HKEY_LOCAL_MACHINE\\Today", u"Order"}};
    for (const auto& damagedValue : values) {
        const size_t begin = sample.ValueAt(damagedValue.path, damagedValue.name);
        // Takes the first two bytes of the value's record and the first byte of its data size. A
        // wrong length at either place could lead the reader astray for all that follows.
        for (const size_t at : {begin, begin + 1, sample.DataSizeAt(damagedValue.path, damagedValue.name)}) {
            SCOPED_TRACE(at);
            std::string damaged = sample.bytes();
            damaged[at] = char(~damaged[at]);
            const RegistryFile::Contents contents = RegistryFile::Decode(AsBytes(damaged));
            EXPECT_FALSE(contents.whole);
            // The expected tree is decoded afresh for each position, because the damaged value is
            // then removed from it.
            auto others = RegistryFile::Decode(AsBytes(sample.bytes())).top;
            platform::RegistryNode* key = others.get();
            // The walk does not check for null, so each path in the table must exist in the
            // sample.
            for (const auto& name : platform::SplitKeyPath(damagedValue.path))
                key = key->FindChild(name);
            key->RemoveValue(damagedValue.name);
            EXPECT_TRUE(Holds(*contents.top, *others));
        }
    }
}

TEST(RegistryFileTest, AStoreDamagedInItsHeaderOrInARecordKeepsEveryValueAfterIt)
{
    RegistryNode top(u"");
    // AddChild returns the key it has added, which lets the calls be chained down to the key that
    // will hold the values.
    RegistryNode& values = top.AddChild(std::make_unique<RegistryNode>(u"HKEY_CURRENT_USER"))
                               .AddChild(std::make_unique<RegistryNode>(u"Test"));
    for (int i = 0; i < 100; ++i)
        values.AddValue(u"Value " + platform::ToUtf16(std::to_string(i)),
                        {.type = REG_DWORD, .data = {BYTE(i), 0, 0, 0}});
    // A value in a later root, to show that reading goes on past the damaged key and not just to
    // its end.
    top.AddChild(std::make_unique<RegistryNode>(u"HKEY_LOCAL_MACHINE"))
        .AddValue(u"Last", {.type = REG_SZ, .data = {'x', 0, 0, 0}});
    const std::vector<BYTE> bytes = RegistryFile::Encode(top);
    // Where the data size of "Value 50" lies: past the header, the roots'
    // and the key's names and counts, and 50 records of 4 + 2 * 7 or 8
    // units of name, type, size and 4 bytes of data.
    const size_t record = 4 + 2 * 7 + 12;
    // Comes to 82, where the record of "Value 0" begins. The 2 * 17 and 2 * 4 are the UTF-16 bytes
    // of "HKEY_CURRENT_USER" and "Test".
    const size_t first = 8 + 4 + 4 + 4 + 4 + 2 * 17 + 4 + 4 + 4 + 2 * 4 + 4;
    // Ten records with one-digit names take 30 bytes each and forty with two digits 32, so "Value
    // 50" starts at 82 + 300 + 1280 = 1662. Its name's length, its name and its type take 24 more,
    // which puts the data size at 1686.
    const size_t dataSize = first + 10 * record + 40 * (record + 2) + 4 + 2 * 8 + 4;
    // Guards the sums above: if the layout changes, the test stops here instead of damaging some
    // other byte.
    ASSERT_EQ(bytes[dataSize], 4);
    for (const size_t at : {size_t(9), size_t(100), dataSize}) {
        // Flips the lowest bit, the highest bit and all bits. The data size of 4 becomes 5, 132 or
        // 251, so it reaches a little or far into the records that follow.
        for (const BYTE flip : {BYTE(0x01), BYTE(0x80), BYTE(0xFF)}) {
            SCOPED_TRACE(testing::Message() << "byte " << at << " flipped by " << int(flip));
            std::vector<BYTE> damaged = bytes;
            damaged[at] ^= flip;
            const RegistryFile::Contents contents = RegistryFile::Decode(damaged);
            // Byte 100 lies in the record of "Value 0", bytes 82 to 111. Damage there can still
            // leave a readable store, so whole is not checked for it.
            if (at != 100) {
                EXPECT_FALSE(contents.whole) << "a byte of a name reads as another name";
            }
            const RegistryNode* read = contents.top->FindChild(u"HKEY_CURRENT_USER");
            read = read ? read->FindChild(u"Test") : nullptr;
            ASSERT_NE(read, nullptr);
            // The value whose record holds the damaged byte may be lost.
            size_t kept = 0;
            for (const auto& [name, value] : values.values())
                kept += read->FindValue(name) && *read->FindValue(name) == value;
            // Byte 9 lies before all the values, so all 100 must survive. The other two positions
            // lie in a value's record, which may cost that one value.
            EXPECT_GE(kept, at < 12 ? 100u : 99u);
            EXPECT_LE(read->values().size(), 100u);
            const RegistryNode* machine = contents.top->FindChild(u"HKEY_LOCAL_MACHINE");
            ASSERT_NE(machine, nullptr);
            EXPECT_NE(machine->FindValue(u"Last"), nullptr);
        }
    }
}

// Gives each test a new folder, so files left by one cannot be counted or read by another.
class RegistryFileOnDiskTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tolvar-store-XXXXXX").string();
        // mkdtemp replaces the six X characters in the string itself, so pattern holds the real
        // name only after the call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override
    {
        std::error_code error;
        // The form with an error code does not throw, so a folder that cannot be removed does not
        // disturb the test's result.
        std::filesystem::remove_all(folder_, error);
    }

    static std::string Read(const std::filesystem::path& file)
    {
        // Reads in binary so that the bytes compare exactly. A file that cannot be opened gives an
        // empty string.
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::filesystem::path folder_;
};

TEST_F(RegistryFileOnDiskTest, AStoreThatCannotBeWrittenKeepsTheOldOne)
{
    const RegistryFile file(folder_ / "registry");
    RegistryNode top(u"");
    top.AddChild(std::make_unique<RegistryNode>(u"HKEY_CURRENT_USER"));
    ASSERT_TRUE(file.Save(top));
    const std::string saved = Read(folder_ / "registry");

    // The temporary file's name is taken by a folder that cannot go.
    std::filesystem::create_directories(folder_ / "registry.new" / "inside");
    // The second tree differs from the saved one, so a store that was overwritten after all would
    // show in the comparison.
    top.AddChild(std::make_unique<RegistryNode>(u"HKEY_LOCAL_MACHINE"));
    EXPECT_FALSE(file.Save(top));
    EXPECT_EQ(Read(folder_ / "registry"), saved);
}

TEST_F(RegistryFileOnDiskTest, CopiesAreNumberedOnAndListedInTheirOrder)
{
    const RegistryFile file(folder_ / "registry");
    std::vector<std::filesystem::path> made;
    // Going up to ten matters for the order: sorted as text, "registry.damaged-10" would come
    // before "registry.damaged-2".
    for (int copy = 1; copy <= 10; ++copy) {
        // The store is written anew with its own text in each round, so every copy can be matched
        // to the round that made it.
        std::ofstream(folder_ / "registry", std::ios::trunc) << "damaged " << copy;
        made.push_back(file.KeepCopy());
        EXPECT_EQ(made.back(), folder_ / ("registry.damaged-" + std::to_string(copy)));
        EXPECT_EQ(Read(made.back()), "damaged " + std::to_string(copy));
    }
    // Neither a copy that a user took away nor other files' names count.
    std::filesystem::remove(made[4]);
    // Index 4 is copy number 5, so the list now has a gap between 4 and 6.
    made.erase(made.begin() + 4);
    // Close misses: no number, a letter for the number, something after the number, and the right
    // form under another file's name.
    for (const char* other :
         {"registry.damaged-", "registry.damaged-x", "registry.damaged-3.new", "other.damaged-20"})
        std::ofstream(folder_ / other) << "other";
    EXPECT_EQ(file.KeptCopies(), made);
    // Numbering goes on from the highest copy there is: the gap at 5 is not filled, and the 20 of
    // the other file does not count.
    EXPECT_EQ(file.KeepCopy(), folder_ / "registry.damaged-11");
}

} // namespace
