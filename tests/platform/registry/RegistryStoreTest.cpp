#include "RegistryTest.h"

#include "platform/base/errors.h"
#include "platform/base/format.h"

#include <fstream>
#include <iterator>
#include <random>
#include <thread>

using namespace std::literals;

namespace {

// Store files made by hand, in the store's own format.
class StoreBytes {
public:
    StoreBytes() : bytes_("TolvReg1") {}

    StoreBytes& U32(uint32_t value)
    {
        for (int shift = 0; shift < 32; shift += 8)
            bytes_ += char(value >> shift);
        return *this;
    }
    StoreBytes& Text(std::u16string_view text)
    {
        U32(uint32_t(text.size()));
        for (const char16_t unit : text)
            bytes_ += {char(unit), char(unit >> 8)};
        return *this;
    }
    // A key's name and value count; its values and subkey count follow.
    StoreBytes& Key(std::u16string_view name, uint32_t values) { return Text(name).U32(values); }
    StoreBytes& Value(std::u16string_view name, DWORD data)
    {
        return Text(name).U32(REG_DWORD).U32(4).U32(data);
    }
    StoreBytes& Raw(std::string_view bytes)
    {
        bytes_ += bytes;
        return *this;
    }
    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
};

std::string RandomBytes(size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(count, '\0');
    for (char& byte : bytes)
        byte = char(random());
    return bytes;
}

} // namespace

class RegistryStoreTest : public RegistryTest {
protected:
    void WriteStore(const std::string& bytes)
    {
        std::ofstream(StoreFile(), std::ios::binary | std::ios::trunc)
            .write(bytes.data(), std::streamsize(bytes.size()));
    }
    std::string ReadStore()
    {
        std::ifstream in(StoreFile(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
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
        return ReadStore();
    }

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

    const auto before = Dump(device().registry());
    RestartDevice();
    EXPECT_EQ(Dump(device().registry()), before);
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
        const auto fromFile = platform::CreateLocalRegistry(StoreFile());
        EXPECT_EQ(Dump(*fromFile), Dump(device().registry()));
    }
}

TEST_F(RegistryStoreTest, ADamagedStoreGivesAnEmptyRegistry)
{
    const std::string valid = MakeSampleStore();
    StoreBytes deep;
    deep.Key(u"", 0).U32(1).Key(u"HKEY_CURRENT_USER", 0).U32(1);
    for (int level = 0; level < 100000; ++level)
        deep.Key(u"K", 0).U32(1);
    deep.Key(u"K", 0).U32(0);
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {.name = "empty file", .bytes = ""},
        {.name = "random bytes", .bytes = RandomBytes(4096, 1)},
        {.name = "the right magic, then random bytes", .bytes = "TolvReg1" + RandomBytes(4096, 2)},
        {.name = "a byte too many", .bytes = valid + '\0'},
        {.name = "more values than the file holds", .bytes = StoreBytes().Key(u"", 0xffffffff).bytes()},
        {.name = "more subkeys than the file holds",
         .bytes = StoreBytes().Key(u"", 0).U32(0x10000000).bytes()},
        {.name = "a name longer than the file", .bytes = StoreBytes().U32(0x7fffffff).Raw("ab").bytes()},
        {.name = "data longer than the file",
         .bytes = StoreBytes().Key(u"", 1).Text(u"v").U32(REG_BINARY).U32(0xfffffff0).Raw("abcd").bytes()},
        {.name = "keys nested past the deepest path", .bytes = deep.bytes()},
        {.name = "a root that does not exist",
         .bytes = StoreBytes().Key(u"", 0).U32(1).Key(u"HKEY_USERS", 0).U32(0).bytes()},
        {.name = "the same root twice",
         .bytes = StoreBytes()
                      .Key(u"", 0)
                      .U32(2)
                      .Key(u"HKEY_CURRENT_USER", 0)
                      .U32(0)
                      .Key(u"hkey_current_user", 0)
                      .U32(0)
                      .bytes()},
        {.name = "a key with an empty name",
         .bytes =
             StoreBytes().Key(u"", 0).U32(1).Key(u"HKEY_CURRENT_USER", 0).U32(1).Key(u"", 0).U32(0).bytes()},
        {.name = "a key name holding a backslash",
         .bytes = StoreBytes()
                      .Key(u"", 0)
                      .U32(1)
                      .Key(u"HKEY_CURRENT_USER", 0)
                      .U32(1)
                      .Key(u"A\\B", 0)
                      .U32(0)
                      .bytes()},
        {.name = "the same value twice",
         .bytes = StoreBytes()
                      .Key(u"", 0)
                      .U32(1)
                      .Key(u"HKEY_CURRENT_USER", 2)
                      .Value(u"Volume", 1)
                      .Value(u"VOLUME", 2)
                      .U32(0)
                      .bytes()},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        WriteStore(row.bytes);
        RestartDevice();
        ExpectEmptyAndUsable();
    }
}

TEST_F(RegistryStoreTest, AStoreCutShortAnywhereGivesAnEmptyRegistry)
{
    const std::string valid = MakeSampleStore();
    for (size_t length = 0; length < valid.size(); ++length) {
        SCOPED_TRACE(length);
        WriteStore(valid.substr(0, length));
        RestartDevice();
        for (const HKEY root : {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE})
            EXPECT_TRUE(SubKeyNames(root).empty());
    }
    ExpectUsable();
}

TEST_F(RegistryStoreTest, AStoreWithAnyByteCorruptedLoadsWithoutHarm)
{
    const std::string valid = MakeSampleStore();
    for (size_t at = 0; at < valid.size(); ++at) {
        SCOPED_TRACE(at);
        std::string corrupted = valid;
        corrupted[at] = char(~corrupted[at]);
        WriteStore(corrupted);
        RestartDevice();
        Dump(device().registry());
    }
    ExpectUsable();
}

TEST_F(RegistryStoreTest, AMissingStoreGivesAnEmptyRegistry)
{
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
                const std::u16string name = platform::Format(u"Thread %d change %d", thread, change);
                HKEY own = 0;
                if (RegCreateKeyExW(shared, name.c_str(), 0, nullptr, 0, 0, nullptr, &own, nullptr) !=
                    ERROR_SUCCESS)
                    continue;
                const Bytes data = DwordBytes(DWORD(change));
                RegSetValueExW(own, u"Change", 0, REG_DWORD, data.data(), 4);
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
    EXPECT_EQ(Dump(*platform::CreateLocalRegistry(StoreFile())), Dump(device().registry()));
}
