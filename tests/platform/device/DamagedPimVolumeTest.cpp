#include "platform/base/errors.h"
#include "platform/device/Device.h"
#include "platform/device/PimVolumeLayout.h"
#include "platform/device/local/LocalPim.h"
#include "support/LinkedDeviceTest.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Contacts = std::map<DWORD, std::u16string>;

constexpr DWORD kContactCount = 300;
constexpr size_t kStorePageSize = 4096;

std::vector<char> ReadBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& file, const std::vector<char>& bytes)
{
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), std::streamsize(bytes.size()));
}

// Notes long enough that the contacts fill many pages of the store.
std::u16string NoteOf(DWORD item)
{
    const std::string number = std::to_string(item);
    return u"contact " + std::u16string(number.begin(), number.end()) + u" " +
           std::u16string(120, char16_t(u'a' + item % 26));
}

// Every contact the volume reads, by item id, with its note.
Contacts ReadContacts(platform::LocalPim& volume, DWORD upTo)
{
    Contacts contacts;
    for (DWORD number = 1; number <= upTo; ++number) {
        DWORD type = 0;
        CEOID oid = 0;
        platform::PimRecord record;
        if (volume.FindItem(number | platform::kItemIdBit, type, oid) != ERROR_SUCCESS ||
            volume.ReadRecord(oid, platform::PimRead::Whole, record) != ERROR_SUCCESS)
            continue;
        for (const auto& property : record.properties) {
            if (property.id == platform::kNotesProperty)
                contacts[number] = property.text;
        }
    }
    return contacts;
}

class DamagedPimVolumeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string folder = (std::filesystem::temp_directory_path() / "pimvolXXXXXX").string();
        ASSERT_NE(mkdtemp(folder.data()), nullptr);
        folder_ = folder;
        volume_ = folder_ / "pim.vol";
        platform::LocalPim volume(volume_);
        for (DWORD i = 1; i <= kContactCount; ++i) {
            DWORD item = 0;
            CEOID oid = 0;
            ASSERT_EQ(volume.SaveItem(platform::kContactItem, item, oid,
                                      {{.id = platform::kNotesProperty, .text = NoteOf(i)}}),
                      DWORD(ERROR_SUCCESS));
            written_[item & ~platform::kItemIdBit] = NoteOf(i);
        }
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::filesystem::path folder_;
    std::filesystem::path volume_;
    Contacts written_;
};

struct Damage {
    const char* name;
    std::function<void(std::vector<char>&)> apply;
    // Whether every contact is still to be read.
    bool whole;
};

TEST_F(DamagedPimVolumeTest, KeepsTheDamagedStoreAsideAndRecoversWhatReads)
{
    const Damage damages[] = {
        {"cut in half", [](std::vector<char>& bytes) { bytes.resize(bytes.size() / 2); }, false},
        {"header overwritten", [](std::vector<char>& bytes) { std::fill_n(bytes.begin(), 24, char(0x5A)); },
         true},
        {"header zeroed", [](std::vector<char>& bytes) { std::fill_n(bytes.begin(), 100, char(0)); }, true},
        {"middle pages flipped",
         [](std::vector<char>& bytes) {
             const size_t pages = bytes.size() / kStorePageSize;
             for (size_t at = pages * 2 / 5 * kStorePageSize; at < pages * 3 / 5 * kStorePageSize; ++at)
                 bytes[at] = char(~bytes[at]);
         },
         false},
    };
    const auto original = ReadBytes(volume_);
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        std::filesystem::remove_all(folder_ / "pim.vol.damaged-1");
        auto bytes = original;
        damage.apply(bytes);
        WriteBytes(volume_, bytes);

        platform::LocalPim volume(volume_, 0ms);
        const platform::PimRecovery recovery = volume.Open();
        EXPECT_TRUE(recovery.damaged);
        EXPECT_FALSE(recovery.locked);
        EXPECT_EQ(recovery.keptCopy, folder_ / "pim.vol.damaged-1");
        EXPECT_EQ(ReadBytes(recovery.keptCopy), bytes) << "kept as it was found";

        const Contacts read = ReadContacts(volume, kContactCount);
        EXPECT_EQ(read.size(), recovery.recordsRead);
        for (const auto& [item, note] : read)
            EXPECT_EQ(note, written_.at(item)) << item;
        if (damage.whole) {
            EXPECT_EQ(read, written_);
        } else {
            EXPECT_GT(read.size(), 0u);
            EXPECT_LT(read.size(), written_.size());
        }
        EXPECT_TRUE(read.contains(1)) << "the first contact reads";

        // The new store goes on numbering beyond every contact it kept.
        DWORD item = 0;
        CEOID oid = 0;
        ASSERT_EQ(volume.SaveItem(platform::kContactItem, item, oid,
                                  {{.id = platform::kNotesProperty, .text = u"after"}}),
                  DWORD(ERROR_SUCCESS));
        EXPECT_GT(item & ~platform::kItemIdBit, kContactCount);
    }
}

TEST_F(DamagedPimVolumeTest, FlippedPagesInTheMiddleCostOnlyTheContactsOnThem)
{
    auto bytes = ReadBytes(volume_);
    const size_t pages = bytes.size() / kStorePageSize;
    for (size_t at = pages / 2 * kStorePageSize; at < (pages / 2 + 1) * kStorePageSize; ++at)
        bytes[at] = char(~bytes[at]);
    WriteBytes(volume_, bytes);

    platform::LocalPim volume(volume_, 0ms);
    ASSERT_TRUE(volume.Open().damaged);
    const Contacts read = ReadContacts(volume, kContactCount);
    EXPECT_TRUE(read.contains(1));
    EXPECT_TRUE(read.contains(kContactCount)) << "contacts behind the damage are read from the end";
    EXPECT_LT(read.size(), written_.size());
}

TEST_F(DamagedPimVolumeTest, AnEarlierKeptCopyIsNeverWrittenOver)
{
    const std::vector<char> earlier = {'e', 'a', 'r', 'l', 'i', 'e', 'r'};
    WriteBytes(folder_ / "pim.vol.damaged-1", earlier);
    auto bytes = ReadBytes(volume_);
    bytes.resize(bytes.size() / 2);
    WriteBytes(volume_, bytes);

    platform::LocalPim volume(volume_, 0ms);
    EXPECT_EQ(volume.Open().keptCopy, folder_ / "pim.vol.damaged-2");
    EXPECT_EQ(ReadBytes(folder_ / "pim.vol.damaged-1"), earlier);
    EXPECT_EQ(ReadBytes(folder_ / "pim.vol.damaged-2"), bytes);
}

TEST_F(DamagedPimVolumeTest, AWholeStoreIsNeitherCopiedNorChanged)
{
    const auto bytes = ReadBytes(volume_);
    platform::LocalPim volume(volume_, 0ms);
    const platform::PimRecovery recovery = volume.Open();
    EXPECT_FALSE(recovery.damaged);
    EXPECT_TRUE(recovery.keptCopy.empty());
    EXPECT_EQ(ReadContacts(volume, kContactCount), written_);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "pim.vol.damaged-1"));
    EXPECT_EQ(ReadBytes(volume_), bytes);
}

TEST_F(DamagedPimVolumeTest, AStoreHeldByAnotherProcessIsLeftAndOpenedOnceFree)
{
    const auto bytes = ReadBytes(volume_);
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(volume_.c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    platform::LocalPim volume(volume_, 0ms);
    const platform::PimRecovery held = volume.Open();
    EXPECT_TRUE(held.locked);
    EXPECT_FALSE(held.damaged);
    DWORD count = 0;
    EXPECT_NE(volume.ItemCount(platform::kContactItem, count), DWORD(ERROR_SUCCESS));
    EXPECT_FALSE(std::filesystem::exists(folder_ / "pim.vol.damaged-1"));

    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    EXPECT_EQ(ReadBytes(volume_), bytes);
    const platform::PimRecovery free = volume.Open();
    EXPECT_FALSE(free.locked);
    EXPECT_FALSE(free.damaged);
    EXPECT_EQ(ReadContacts(volume, kContactCount), written_);
}

class DamagedPimVolumeServiceTest : public LinkedDeviceTest {};

TEST_F(DamagedPimVolumeServiceTest, TheServiceAndContactListNameTheKeptCopy)
{
    // A device of its own, whose contacts store has lost its second half.
    const auto root = root_ / "damaged";
    std::filesystem::create_directories(root);
    const auto store = root / platform::Device::kPimVolumeName;
    {
        platform::LocalPim volume(store);
        for (DWORD i = 1; i <= kContactCount; ++i) {
            DWORD item = 0;
            CEOID oid = 0;
            ASSERT_EQ(volume.SaveItem(platform::kContactItem, item, oid,
                                      {{.id = platform::kNotesProperty, .text = NoteOf(i)}}),
                      DWORD(ERROR_SUCCESS));
        }
    }
    auto bytes = ReadBytes(store);
    bytes.resize(bytes.size() / 2);
    WriteBytes(store, bytes);
    const std::string kept = (root / "pim.vol.damaged-1").string();

    Program service = Start({"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1", TOLVAR_SIMDEVICE, "--root",
                             root.string(), "--virtual-clock", "--headless"});
    std::string said;
    for (std::string line; (line = service.ReadLine()) != "ready";) {
        ASSERT_FALSE(line.empty()) << "the service ended without getting ready:\n" << said;
        said += line + '\n';
    }
    EXPECT_NE(said.find("contacts store " + store.string() + " was damaged; it is kept as " + kept + " "),
              std::string::npos)
        << said;

    const auto [code, list] = Run({"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1", TOLVAR_DEVICECTL, "--root",
                                   root.string(), "contact", "list"});
    EXPECT_EQ(code, 0);
    EXPECT_NE(list.find("devicectl: a damaged contacts store was kept as " + kept + "\n"), std::string::npos)
        << list;
    EXPECT_NE(list.find("0x80000001 "), std::string::npos) << "the contacts that read are listed";
    EXPECT_EQ(Run({TOLVAR_DEVICECTL, "--root", root.string(), "stop"}).first, 0);
}

} // namespace
