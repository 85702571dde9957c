// The contacts cache of 10,000 contacts (a tenth of them favourites) saved
// with its favourites cache and companions, and merged back into the map, each
// beside the plain operations it rests on: laying the cache's records out in
// memory, writing the cache's bytes in one piece, and reading them.
#include "app/FileHelpers.h"
#include "app/FileReader.h"
#include "app/FileWriter.h"
#include "data/ContactsDatabase.h"
#include "platform/device/Device.h"
#include "platform/device/DeviceOptions.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Sets both the size of the map and the share of favourites: every tenth contact gives 1,000 of
// them.
constexpr int kContacts = 10000;

class ContactsCacheFixture : public benchmark::Fixture {
public:
    // Google Benchmark calls this before each run of a benchmark, so every run starts from the
    // same freshly built map and no run sees another's changes. The device must be running on
    // root_ before the data folder is set and its image folder is made.
    void SetUp(const benchmark::State&) override
    {
        root_ = std::filesystem::temp_directory_path() / "tolvar-bench-contacts-cache";
        std::filesystem::create_directories(root_);
        platform::Device::Start({.root = root_, .clock = platform::ClockMode::Virtual});
        ContactsDatabase::Reset();
        ContactsDatabase::SetDataFolder(u"\\Data");
        CreateFolderTree(ContactsDatabase::ImagesFolder(), FolderCreation::WithParents);
        for (int i = 0; i < kContacts; ++i) {
            auto contact = std::make_unique<ContactRecord>();
            // The two varying digits are the last two of i, units first: contact 37 gets
            // +44207947300. Only 100 different mobile numbers arise, so 100 contacts share each
            // one, and the ids alone tell them apart.
            const std::u16string number = u"+4420794" + std::u16string(1, char16_t(u'0' + i % 10)) +
                                          std::u16string(1, char16_t(u'0' + i / 10 % 10)) + u"00";
            // Runs from -1 down to -10000, so no two contacts collide in the map.
            contact->id = -1 - i;
            contact->firstName = u"Firstname";
            contact->lastName = u"Lastname" + std::u16string(1, char16_t(u'A' + i % 26));
            contact->mobilePhone = number;
            contact->workPhone = number + u"1";
            contact->photoFileName = u"0000ABCD.dat";
            // Cycles through the keys 2 to 9.
            contact->speedDialKeys[0] = DWORD(i % 8 + 2);
            if (i % 10 == 0)
                contact->favouriteSlots[0] = DWORD(i / 10 + 1);
            // Called only once both numbers are set, and before the record is given away: after
            // the move below, contact is null.
            contact->FixDefaultPhone();
            ContactsDatabase::AddToMap(std::move(contact));
        }
        ContactsDatabase::SetReady(true);
    }
    void TearDown(const benchmark::State&) override
    {
        // The map is emptied while the device still runs, and the folder goes last, once the
        // device has stopped. SetUp does not clear the folder, so this removal keeps old caches
        // out of the next run.
        ContactsDatabase::Reset();
        platform::Device::Stop();
        std::filesystem::remove_all(root_);
    }

    // Needs a SaveCache() before it in the same run, as SetUp writes no cache. BytesLeft() is
    // asked before anything is read, so it covers the whole file.
    static std::vector<BYTE> CacheBytes()
    {
        FileReader reader(FileBuffering::Buffered);
        reader.Open(ContactsDatabase::Files().contactsCache);
        std::vector<BYTE> bytes(reader.BytesLeft());
        reader.Read(bytes.data(), bytes.size());
        return bytes;
    }

private:
    std::filesystem::path root_;
};

} // namespace

BENCHMARK_F(ContactsCacheFixture, SaveCaches)(benchmark::State& state)
{
    for (auto _ : state)
        ContactsDatabase::SaveCache();
}

BENCHMARK_F(ContactsCacheFixture, LayOutRecords)(benchmark::State& state)
{
    ContactsDatabase::SaveCache();
    // The real cache's length, measured outside the timed loop, is what each pass reserves.
    const size_t size = CacheBytes().size();
    for (auto _ : state) {
        // Never closed, the writer writes no file; its buffer is taken once,
        // as a save takes it.
        FileWriter writer(FileBuffering::Buffered);
        writer.Open(u"\\Data\\unwritten.qdb");
        writer.Reserve(size);
        for (const auto& [id, contact] : ContactsDatabase::Contacts())
            ContactsDatabase::WriteRecord(writer, *contact, ContactsDatabase::CacheRecord::Short);
        benchmark::DoNotOptimize(writer.Position());
    }
}

BENCHMARK_F(ContactsCacheFixture, WriteCacheBytes)(benchmark::State& state)
{
    // Saving and reading back happen before the loop, so only opening, writing and closing are
    // timed, with exactly the bytes a real save produced.
    ContactsDatabase::SaveCache();
    const std::vector<BYTE> bytes = CacheBytes();
    for (auto _ : state) {
        FileWriter writer(FileBuffering::Buffered);
        writer.Open(u"\\Data\\plain.qdb");
        writer.Write(bytes.data(), bytes.size());
        // Part of the timed work, since a writer that is never closed writes no file.
        writer.Close();
    }
}

BENCHMARK_F(ContactsCacheFixture, LoadContactsCache)(benchmark::State& state)
{
    // The map is not emptied afterwards, so each load meets contacts whose ids it already holds.
    ContactsDatabase::SaveCache();
    for (auto _ : state) {
        const auto loaded = ContactsDatabase::LoadCache(ContactsDatabase::Files().contactsCache,
                                                        ContactsDatabase::CacheMode::Contacts, nullptr);
        benchmark::DoNotOptimize(loaded);
    }
}

BENCHMARK_F(ContactsCacheFixture, ReadCacheBytes)(benchmark::State& state)
{
    ContactsDatabase::SaveCache();
    for (auto _ : state)
        benchmark::DoNotOptimize(CacheBytes());
}
