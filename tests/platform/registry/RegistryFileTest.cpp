#include "SampleStore.h"

#include "platform/registry/RegistryFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>

namespace {

using platform::RegistryFile;
using platform::RegistryNode;

std::span<const BYTE> AsBytes(const std::string& bytes)
{
    return {reinterpret_cast<const BYTE*>(bytes.data()), bytes.size()};
}

// True when holder has every key and value of wanted, with the same data.
bool Holds(const RegistryNode& holder, const RegistryNode& wanted)
{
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
        EXPECT_EQ(contents.whole, length == bytes.size());
        EXPECT_EQ(RegistryFile::Encode(*contents.top), RegistryFile::Encode(*sample.Within(length)));
    }
}

TEST(RegistryFileTest, AStoreWithAByteFlippedKeepsEveryKeyAndValueBeforeIt)
{
    const SampleStore sample;
    for (size_t at = 0; at < sample.bytes().size(); ++at) {
        SCOPED_TRACE(at);
        std::string damaged = sample.bytes();
        damaged[at] = char(~damaged[at]);
        const RegistryFile::Contents contents = RegistryFile::Decode(AsBytes(damaged));
        EXPECT_TRUE(Holds(*contents.top, *sample.Within(at)));
    }
}

class RegistryFileOnDiskTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tolvar-store-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override
    {
        std::error_code error;
        std::filesystem::remove_all(folder_, error);
    }

    static std::string Read(const std::filesystem::path& file)
    {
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
    top.AddChild(std::make_unique<RegistryNode>(u"HKEY_LOCAL_MACHINE"));
    EXPECT_FALSE(file.Save(top));
    EXPECT_EQ(Read(folder_ / "registry"), saved);
}

TEST_F(RegistryFileOnDiskTest, CopiesAreNumberedOnAndListedInTheirOrder)
{
    const RegistryFile file(folder_ / "registry");
    std::vector<std::filesystem::path> made;
    for (int copy = 1; copy <= 10; ++copy) {
        std::ofstream(folder_ / "registry", std::ios::trunc) << "damaged " << copy;
        made.push_back(file.KeepCopy());
        EXPECT_EQ(made.back(), folder_ / ("registry.damaged-" + std::to_string(copy)));
        EXPECT_EQ(Read(made.back()), "damaged " + std::to_string(copy));
    }
    // Neither a copy that a user took away nor other files' names count.
    std::filesystem::remove(made[4]);
    made.erase(made.begin() + 4);
    for (const char* other :
         {"registry.damaged-", "registry.damaged-x", "registry.damaged-3.new", "other.damaged-20"})
        std::ofstream(folder_ / other) << "other";
    EXPECT_EQ(file.KeptCopies(), made);
    EXPECT_EQ(file.KeepCopy(), folder_ / "registry.damaged-11");
}

} // namespace
