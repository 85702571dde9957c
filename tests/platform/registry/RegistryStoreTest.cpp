/*
 * Checks that the registry's store file brings everything back after a restart, follows each
 * change, and still yields what it can when damaged. Tests change the registry through the Reg
 * calls or write raw bytes to the file, restart the device so that it loads the file anew, and
 * compare Dump listings. The other side of a comparison is often a second LocalRegistry built on a
 * file. Expected results of the damage table are store files too, loaded the same way, so contents
 * are compared and not bytes. Damaged stores are kept under rising numbers within one test, which
 * ties the expected copy to the row's position.
 */
#include "RegistryTest.h"
#include "SampleStore.h"
#include "StoreBytes.h"

#include "platform/base/errors.h"
#include "platform/base/format.h"
#include "platform/device/local/LocalRegistry.h"
#include "platform/registry/KeyPath.h"
#include "platform/registry/RegistryFile.h"

#include <fstream>
#include <iterator>
#include <random>
#include <thread>

using namespace std::literals;

namespace {

// The generator gives the same sequence for the same seed everywhere, so a failing row can be
// repeated. Each byte is the low end of one generated number.
std::string RandomBytes(size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(count, '\0');
    for (char& byte : bytes)
        byte = char(random());
    return bytes;
}

// The encoder's bytes as a string, the form in which the tests cut, splice and write stores.
std::string Encoded(const platform::RegistryNode& top)
{
    const auto bytes = platform::RegistryFile::Encode(top);
    return {bytes.begin(), bytes.end()};
}

// Binary mode keeps the bytes free of line-ending changes. A file that cannot be opened reads as
// an empty string.
std::string ReadFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

class RegistryStoreTest : public RegistryTest {
protected:
    // Changes only the file, so a RestartDevice has to follow before the device's registry shows
    // these bytes. The temporary stream closes at the end of the statement, so the file is
    // complete on return.
    void WriteStore(const std::string& bytes)
    {
        std::ofstream(StoreFile(), std::ios::binary | std::ios::trunc)
            .write(bytes.data(), std::streamsize(bytes.size()));
    }
    std::string ReadStore() { return ReadFile(StoreFile()); }
    // The nth copy of a damaged store that the device has kept.
    std::filesystem::path KeptCopy(size_t n)
    {
        // The += joins the suffix straight to the file name, where / would make it a name inside a
        // directory.
        std::filesystem::path copy = StoreFile();
        return copy += ".damaged-" + std::to_string(n);
    }
    // The registry that a whole store holding these bytes gives.
    std::vector<std::string> DumpOf(const std::string& store)
    {
        // A file of its own, so that loading the expected store leaves the device's store and its
        // kept copies alone.
        const auto file = root_ / "expected";
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(store.data(), std::streamsize(store.size()));
        return Dump(*std::make_unique<platform::LocalRegistry>(file));
    }

    // A small registry with a bit of everything, and its store file.
    std::string MakeSampleStore()
    {
        const HKEY app = CreateKey(HKEY_CURRENT_USER, u"Software\\Quillent\\Tolvar 3");
        SetValue(app, u"Volume", REG_DWORD, DwordBytes(7));
        SetValue(app, u"Skin", REG_SZ, TextBytes(u"Dark\0"sv));
        SetValue(app, nullptr, REG_BINARY, {1, 2, 3});
        RegCloseKey(CreateKey(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Today\\Items\\\"Quillent Tolvar\""));
        RegCloseKey(app);
        // Read without a flush or a restart, which relies on each change being in the file once
        // its call has returned.
        return ReadStore();
    }

    // The roots must still be there with nothing below them. ExpectUsable comes last because it
    // adds a key of its own.
    void ExpectEmptyAndUsable()
    {
        for (const HKEY root : {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
            EXPECT_TRUE(SubKeyNames(root).empty());
            EXPECT_TRUE(ValueNames(root).empty());
        }
        ExpectUsable();
    }

    // Whatever was loaded, the registry takes changes and keeps them.
    void ExpectUsable()
    {
        const HKEY key = CreateKey(HKEY_CURRENT_USER, u"Software\\After");
        SetValue(key, u"Marker", REG_DWORD, DwordBytes(42));
        RegCloseKey(key);
        // After the restart the marker can only come from the file, so finding it proves that the
        // change was stored and the store loads again.
        RestartDevice();
        EXPECT_EQ(QueryValue(OpenKey(HKEY_CURRENT_USER, u"Software\\After"), u"Marker").data, DwordBytes(42));
    }
};

TEST_F(RegistryStoreTest, TheRegistrySurvivesADeviceRestart)
{
    const HKEY app = CreateKey(HKEY_CURRENT_USER, u"Software\\Quillent\\Tolvar 3");
    SetValue(app, u"Zeta", REG_DWORD, DwordBytes(1));
    SetValue(app, u"Volume", REG_DWORD, DwordBytes(7));
    SetValue(app, u"Skin", REG_SZ, TextBytes(u"Dark\0"sv));
    SetValue(app, u"Skins", REG_MULTI_SZ, TextBytes(u"Dark\0Light\0\0"sv));
    SetValue(app, u"Blob", REG_BINARY, {0, 0xff, 0x80});
    SetValue(app, u"Empty", REG_NONE, {});
    SetValue(app, nullptr, REG_SZ, TextBytes(u"default\0"sv));
    // Old, and further down Gone with its subkey, are made and deleted again, so a deletion that
    // missed the file would bring them back after the restart.
    SetValue(app, u"Old", REG_DWORD, DwordBytes(9));
    ASSERT_EQ(RegDeleteValueW(app, u"Old"), ERROR_SUCCESS);
    RegCloseKey(CreateKey(app, u"Größe 😀"));
    RegCloseKey(CreateKey(app, u"Gone\\Below"));
    ASSERT_EQ(RegDeleteKeyW(app, u"Gone"), ERROR_SUCCESS);
    RegCloseKey(CreateKey(app, u"Calls"));
    const HKEY today =
        CreateKey(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Today\\Items\\\"Quillent Tolvar\"");
    SetValue(today, u"Order", REG_DWORD, DwordBytes(3));
    RegCloseKey(CreateKey(HKEY_CLASSES_ROOT, u".tlv"));

    // The listing is a copy in plain strings, so it outlasts the registry that the restart
    // replaces.
    const auto before = Dump(device().registry());
    RestartDevice();
    EXPECT_EQ(Dump(device().registry()), before);
    // Names are looked up in another case than they were stored in, and the data must still hold
    // its inner and its final terminators.
    EXPECT_EQ(QueryValue(OpenKey(HKEY_CURRENT_USER, u"software\\quillent\\tolvar 3"), u"skins").data,
              TextBytes(u"Dark\0Light\0\0"sv));
}

TEST_F(RegistryStoreTest, EveryChangeReachesTheStoreBeforeTheCallReturns)
{
    const HKEY key = CreateKey(HKEY_CURRENT_USER, u"Software\\Quillent");
    struct Case {
        const char* name;
        std::function<LONG()> change;
    };
    const Bytes dword = DwordBytes(1);
    // The rows build on one another and must run in this order: Volume is set before it is
    // deleted, and Tolvar exists with Calls below it before it goes. Setting Volume again changes
    // both its type and its length, from four bytes to two.
    const Case cases[] = {
        {"create key",
         [&] {
             HKEY created = 0;
             return RegCreateKeyExW(key, u"Tolvar\\Calls", 0, nullptr, 0, 0, nullptr, &created, nullptr);
         }},
        {"set value", [&] { return RegSetValueExW(key, u"Volume", 0, REG_DWORD, dword.data(), 4); }},
        {"set it again", [&] { return RegSetValueExW(key, u"Volume", 0, REG_BINARY, dword.data(), 2); }},
        {"delete value", [&] { return RegDeleteValueW(key, u"Volume"); }},
        {"delete key", [&] { return RegDeleteKeyW(key, u"Tolvar"); }},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(row.change(), ERROR_SUCCESS);
        EXPECT_EQ(RegFlushKey(key), ERROR_SUCCESS);
        // Loads the file afresh while the device is still running, so it shows what has reached
        // the file and nothing that is held only in memory.
        const auto fromFile = std::make_unique<platform::LocalRegistry>(StoreFile());
        EXPECT_EQ(Dump(*fromFile), Dump(device().registry()));
    }
}

TEST_F(RegistryStoreTest, ADamagedStoreIsKeptAsideAndWhatPrecedesTheDamageIsRecovered)
{
    const SampleStore sample;
    const std::string& whole = sample.bytes();
    // The tree that the sample gives for a cut after length bytes, encoded as a whole store.
    const auto within = [&](size_t length) { return Encoded(*sample.Within(length)); };
    // The whole sample but the value or key at the end of path.
    const auto without = [&](std::u16string_view path, std::u16string_view value = {}) {
        auto top = sample.Within(whole.size());
        platform::RegistryNode* key = top.get();
        const auto names = platform::SplitKeyPath(path);
        // Walks to the parent when a key is to go, and to the key itself when a value is. For
        // three names that is two steps (i + 1 < 3) or three (i + 0 < 3). Every name must exist in
        // the sample, since the result of FindChild is used unchecked.
        for (size_t i = 0; i + (value.empty() ? 1 : 0) < names.size(); ++i)
            key = key->FindChild(names[i]);
        if (value.empty())
            key->RemoveChild(*key->FindChild(names.back()));
        else
            key->RemoveValue(value);
        return Encoded(*top);
    };
    // Overwrites four bytes of the sample with a number in the store's own encoding. A fresh
    // StoreBytes starts with the eight bytes of the magic, which substr(8) drops.
    const auto with = [&](size_t at, uint32_t number) {
        std::string damaged = whole;
        return damaged.replace(at, 4, StoreBytes().U32(number).bytes().substr(8));
    };
    // The smallest whole store: an unnamed top key with no values and no subkeys. Key takes the
    // name and the number of values, and the number of subkeys follows once the values are
    // written.
    const std::string nothing = StoreBytes().Key(u"", 0).U32(0).bytes();
    const size_t ring = sample.ValueAt(u"HKEY_CURRENT_USER\\Software", u"Ring");
    // KeyAt points at the length of the key's name, which is why writing a number at tolvar below
    // spoils that length, and why the cut at quillent + 9 falls inside the name.
    const size_t quillent = sample.KeyAt(u"HKEY_CURRENT_USER\\Software\\Quillent");
    const size_t skinSize = sample.DataSizeAt(u"HKEY_CURRENT_USER\\Software\\Quillent", u"Skin");
    const size_t tolvar = sample.KeyAt(u"HKEY_CURRENT_USER\\Software\\Quillent\\Tolvar 3");
    const size_t missed = sample.ValueAt(u"HKEY_CURRENT_USER\\Software\\Quillent\\Tolvar 3", u"Missed");

    StoreBytes deep;
    StoreBytes deepest;
    deep.Key(u"", 0).U32(1).Key(u"HKEY_CURRENT_USER", 0).U32(1);
    deepest.Key(u"", 0).U32(1).Key(u"HKEY_CURRENT_USER", 0).U32(1);
    // Each K announces one subkey, so the chain is well formed and wrong only in its depth.
    // Loading has to stop at the path limit and keep the keys above it.
    for (int level = 0; level < 100000; ++level)
        deep.Key(u"K", 0).U32(1);
    deep.Key(u"K", 0).U32(0);
    // The root is name 1, the loop adds names 2 to kMaxKeyPathNames - 1, and the K after it is the
    // last one allowed. With a limit of 5 that is the root, three keys from the loop and one more.
    for (size_t depth = 2; depth < platform::kMaxKeyPathNames; ++depth)
        deepest.Key(u"K", 0).U32(1);
    deepest.Key(u"K", 0).U32(0);
    // Stops short of the number of subkeys, so that each row can add its own: 0 to end the key, or
    // 1 and then a subkey that must be refused.
    const auto currentUserWithA = [] {
        return StoreBytes().Key(u"", 0).U32(1).Key(u"HKEY_CURRENT_USER", 1).Value(u"A", 1);
    };

    struct Case {
        const char* name;
        std::string bytes;
        // A whole store holding what is to be recovered.
        std::string recovered;
    };
    // A flipped last byte or one byte too many costs no contents, yet the file still counts as
    // damaged. A bad length is expected to cost only the value or key it belongs to. Where a root
    // or value name comes twice, compared without regard to case, the first one stays: A keeps 1
    // although a follows with 2.
    const Case cases[] = {
        {.name = "the last byte flipped",
         .bytes = whole.substr(0, whole.size() - 1) + char(~whole.back()),
         .recovered = whole},
        {.name = "a byte too many", .bytes = whole + '\0', .recovered = whole},
        {.name = "cut inside a value", .bytes = whole.substr(0, ring + 6), .recovered = within(ring + 6)},
        {.name = "cut inside a key's name",
         .bytes = whole.substr(0, quillent + 9),
         .recovered = within(quillent + 9)},
        {.name = "cut between two values", .bytes = whole.substr(0, missed), .recovered = within(missed)},
        {.name = "a data size past the end",
         .bytes = with(skinSize, 0xfffffff0),
         .recovered = without(u"HKEY_CURRENT_USER\\Software\\Quillent", u"Skin")},
        {.name = "a key name's length past the end",
         .bytes = with(tolvar, 0x7fffffff),
         .recovered = without(u"HKEY_CURRENT_USER\\Software\\Quillent\\Tolvar 3")},
        {.name = "another format", .bytes = "TolvReg2" + whole.substr(8), .recovered = nothing},
        {.name = "empty file", .bytes = "", .recovered = nothing},
        {.name = "random bytes", .bytes = RandomBytes(4096, 1), .recovered = nothing},
        {.name = "the right magic, then random bytes",
         .bytes = "TolvReg1" + RandomBytes(4096, 2),
         .recovered = nothing},
        {.name = "more values than the file holds",
         .bytes = StoreBytes().Key(u"", 0xffffffff).bytes(),
         .recovered = nothing},
        {.name = "more subkeys than the file holds",
         .bytes = StoreBytes().Key(u"", 0).U32(0x10000000).bytes(),
         .recovered = nothing},
        {.name = "data longer than the file",
         .bytes = StoreBytes().Key(u"", 1).Text(u"v").U32(REG_BINARY).U32(0xfffffff0).Raw("abcd").bytes(),
         .recovered = nothing},
        {.name = "keys nested past the deepest path", .bytes = deep.bytes(), .recovered = deepest.bytes()},
        {.name = "a root that does not exist",
         .bytes = StoreBytes().Key(u"", 0).U32(1).Key(u"HKEY_USERS", 0).U32(0).bytes(),
         .recovered = nothing},
        {.name = "the same root twice",
         .bytes = StoreBytes()
                      .Key(u"", 0)
                      .U32(2)
                      .Key(u"HKEY_CURRENT_USER", 1)
                      .Value(u"A", 1)
                      .U32(0)
                      .Key(u"hkey_current_user", 0)
                      .U32(0)
                      .bytes(),
         .recovered = currentUserWithA().U32(0).bytes()},
        {.name = "a key with an empty name",
         .bytes = currentUserWithA().U32(1).Key(u"", 0).U32(0).bytes(),
         .recovered = currentUserWithA().U32(0).bytes()},
        {.name = "a key name holding a backslash",
         .bytes = currentUserWithA().U32(1).Key(u"A\\B", 0).U32(0).bytes(),
         .recovered = currentUserWithA().U32(0).bytes()},
        {.name = "the same value twice",
         .bytes = StoreBytes()
                      .Key(u"", 0)
                      .U32(1)
                      .Key(u"HKEY_CURRENT_USER", 2)
                      .Value(u"A", 1)
                      .Value(u"a", 2)
                      .U32(0)
                      .bytes(),
         .recovered = currentUserWithA().U32(0).bytes()},
    };
    // Each row must leave exactly one kept copy, so row 0 owns copy 1, row 1 copy 2 and so on. A
    // row that left none or two would shift the numbers of all later rows.
    for (size_t row = 0; row < std::size(cases); ++row) {
        const Case& damage = cases[row];
        SCOPED_TRACE(damage.name);
        WriteStore(damage.bytes);
        RestartDevice();
        const auto recovered = Dump(device().registry());
        EXPECT_EQ(recovered, DumpOf(damage.recovered));
        EXPECT_EQ(ReadFile(KeptCopy(row + 1)), damage.bytes) << "the damaged store is kept as it was";

        // This restart loads what the first one wrote back. Were that still damaged, it would be
        // set aside as copy row + 2, which must not exist yet.
        RestartDevice();
        EXPECT_EQ(Dump(device().registry()), recovered) << "what was recovered was written back whole";
        EXPECT_FALSE(std::filesystem::exists(KeptCopy(row + 2))) << "a whole store is not kept aside";
    }
    for (size_t row = 0; row < std::size(cases); ++row)
        EXPECT_EQ(ReadFile(KeptCopy(row + 1)), cases[row].bytes) << "no copy replaced an earlier one";
    ExpectUsable();
}

TEST_F(RegistryStoreTest, AStoreWithAnyByteCorruptedLoadsWithoutHarm)
{
    const std::string valid = MakeSampleStore();
    for (size_t at = 0; at < valid.size(); ++at) {
        SCOPED_TRACE(at);
        std::string corrupted = valid;
        // Flipping all eight bits makes sure that the byte differs from the original; 0x07 becomes
        // 0xf8. Each round starts from the valid bytes, so only one byte is wrong at a time.
        corrupted[at] = char(~corrupted[at]);
        WriteStore(corrupted);
        RestartDevice();
        // The listing is dropped, because what survives depends on the byte that was hit. The
        // point is that loading and then walking the whole registry come to an end.
        Dump(device().registry());
    }
    ExpectUsable();
}

TEST_F(RegistryStoreTest, AMissingStoreGivesAnEmptyRegistry)
{
    // There has to be something to lose: an empty registry afterwards shows that nothing was
    // carried over the restart from memory.
    MakeSampleStore();
    std::filesystem::remove(StoreFile());
    RestartDevice();
    ExpectEmptyAndUsable();
}

TEST_F(RegistryStoreTest, ConcurrentChangesAreAllKept)
{
    const HKEY shared = CreateKey(HKEY_CURRENT_USER, u"Software\\Shared");
    constexpr int kThreads = 4;
    constexpr int kChanges = 25;
    std::vector<std::thread> threads;
    for (int thread = 0; thread < kThreads; ++thread) {
        threads.emplace_back([&, thread] {
            for (int change = 0; change < kChanges; ++change) {
                // The name is unique to its thread and round, so no two threads write the same
                // one, and 4 * 25 = 100 subkeys and as many values must be there at the end.
                const std::u16string name = platform::Format(u"Thread %d change %d", thread, change);
                HKEY own = 0;
                // A failure is not reported from the thread. It shows in the totals below, since
                // both the subkey and the value of this round are then missing.
                if (RegCreateKeyExW(shared, name.c_str(), 0, nullptr, 0, 0, nullptr, &own, nullptr) !=
                    ERROR_SUCCESS)
                    continue;
                const Bytes data = DwordBytes(DWORD(change));
                RegSetValueExW(own, u"Change", 0, REG_DWORD, data.data(), 4);
                // The value bears the same name as the subkey; the two are counted apart.
                RegSetValueExW(shared, name.c_str(), 0, REG_DWORD, data.data(), 4);
                RegCloseKey(own);
            }
        });
    }
    for (auto& thread : threads)
        thread.join();

    DWORD subKeys = 0, values = 0;
    ASSERT_EQ(RegQueryInfoKeyW(shared, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values,
                               nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(subKeys, DWORD(kThreads * kChanges));
    EXPECT_EQ(values, DWORD(kThreads * kChanges));
    // The totals only speak for the registry in memory, so the file is loaded afresh to show that
    // no thread's change was lost on the way there.
    EXPECT_EQ(Dump(*std::make_unique<platform::LocalRegistry>(StoreFile())), Dump(device().registry()));
}
