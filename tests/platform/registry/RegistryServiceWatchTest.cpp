/*
 * Checks what the callbacks of registry watches are told when values are set, deleted or lost with
 * their keys, and which paths a watch refuses. The fixture's callback appends what it hears to one
 * list behind a mutex, and Told empties that list, so a test makes a watch, changes the registry
 * and compares what Told hands back. A value arrives as itself, a vanished one as nullopt. All
 * watches made through the fixture share the list, so an entry does not say which watch heard it.
 * Set-up changes made while a watch is live must be drained first, or they show up in the next
 * comparison.
 */
#include "RegistryTest.h"

#include "platform/base/errors.h"
#include "platform/registry/KeyPath.h"

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace std::literals;
using platform::RegistryKey;
using platform::RegistryService;
using platform::RegistryValue;

namespace {

const RegistryKey kUser{u"HKEY_CURRENT_USER", 0};
// A watch takes the path with its root, while Set, Create and DeleteKey take the part below kUser.
// Both spellings have to lead to the same key, or the tests hear nothing.
constexpr auto kWatchedKey = u"HKEY_CURRENT_USER\\Software\\Quillent\\Tolvar 3"sv;

// A watch made on the device's registry; its callback has run by the time
// the change returns, so what it was told can be checked at once.
class RegistryServiceWatchTest : public RegistryTest {
protected:
    RegistryService& registry() { return device().registry(); }

    // Returns the id that Unwatch needs to end the watch.
    uint64_t Watch(std::u16string_view keyPath, std::u16string_view valueName)
    {
        uint64_t watch = 0;
        EXPECT_EQ(registry().Watch(
                      keyPath, valueName,
                      [this](const std::optional<RegistryValue>& value) {
                          // Changes can come from several threads, as in the last test, so the
                          // append needs the lock.
                          std::lock_guard guard(mutex_);
                          told_.push_back(value);
                      },
                      watch),
                  ERROR_SUCCESS);
        return watch;
    }

    // Takes the entries out and leaves an empty list, so each call reports only what came since
    // the one before. Calling it and dropping the result discards what set-up changes told.
    std::vector<std::optional<RegistryValue>> Told()
    {
        std::lock_guard guard(mutex_);
        return std::exchange(told_, {});
    }

    // Serves to open a key as well as to make one: whether it was created is ignored, so callers
    // get the key either way.
    RegistryKey Create(std::u16string_view subKey)
    {
        RegistryKey key;
        bool created = false;
        EXPECT_EQ(registry().CreateKey(kUser, subKey, key, created), ERROR_SUCCESS);
        return key;
    }

    // Makes the key on the way, so the same call works for a first write and for an overwrite.
    // Making the key tells a watch nothing, only the value does.
    void Set(std::u16string_view subKey, std::u16string_view name, const RegistryValue& value)
    {
        EXPECT_EQ(registry().SetValue(Create(subKey), name, value), ERROR_SUCCESS);
    }

    std::mutex mutex_;
    std::vector<std::optional<RegistryValue>> told_;
};

// The sv suffix keeps the written terminator in the length, so this text is six characters long,
// not five.
const RegistryValue kLight{REG_SZ, TextBytes(u"Light\0"sv)};
const RegistryValue kDark{REG_SZ, TextBytes(u"Dark\0"sv)};

} // namespace

TEST_F(RegistryServiceWatchTest, WatchIsToldOfRealChangesOfItsValueOnly)
{
    using Step = std::function<void()>;
    // One row: before prepares the registry unheard, change is made under the watch, and told is
    // what that change alone must cause.
    struct Case {
        const char* name;
        Step before;
        Step change;
        std::vector<std::optional<RegistryValue>> told;
    };
    // The returned step runs long after this call has ended, so it copies its arguments. The names
    // are copied as views only, which holds because they point at literals.
    const auto set = [this](std::u16string_view subKey, std::u16string_view name, RegistryValue value) {
        return [=, this] { Set(subKey, name, value); };
    };
    const auto deleteKey = [this](std::u16string_view subKey) {
        return [=, this] { EXPECT_EQ(registry().DeleteKey(kUser, subKey), ERROR_SUCCESS); };
    };
    const Step nothing = [] {};
    const auto tolvar = u"Software\\Quillent\\Tolvar 3"sv;
    // A first value, new data and a new type each count as a change. Losing the value is told as
    // nullopt however it happens, even when the deleted key lies two levels above the watched one.
    const Case cases[] = {
        {.name = "made where no key was",
         .before = nothing,
         .change = set(tolvar, u"Theme", kDark),
         .told = {kDark}},
        {.name = "set to other data",
         .before = set(tolvar, u"Theme", kLight),
         .change = set(tolvar, u"Theme", kDark),
         .told = {kDark}},
        {.name = "set to another type with the same bytes",
         .before = set(tolvar, u"Theme", kDark),
         .change = set(tolvar, u"Theme", {REG_BINARY, kDark.data}),
         .told = {RegistryValue{REG_BINARY, kDark.data}}},
        {.name = "set to the same type and data",
         .before = set(tolvar, u"Theme", kDark),
         .change = set(tolvar, u"Theme", kDark),
         .told = {}},
        {.name = "names in another case",
         .before = nothing,
         .change = set(u"SOFTWARE\\quillent\\TOLVAR 3", u"THEME", kDark),
         .told = {kDark}},
        {.name = "deleted",
         .before = set(tolvar, u"Theme", kDark),
         .change =
             [this] {
                 EXPECT_EQ(registry().DeleteValue(Create(u"Software\\Quillent\\Tolvar 3"), u"Theme"),
                           ERROR_SUCCESS);
             },
         .told = {std::nullopt}},
        {.name = "gone with its key",
         .before = set(tolvar, u"Theme", kDark),
         .change = deleteKey(tolvar),
         .told = {std::nullopt}},
        {.name = "gone with a key above",
         .before = set(tolvar, u"Theme", kDark),
         .change = deleteKey(u"Software"),
         .told = {std::nullopt}},
        {.name = "key deleted without the value",
         .before = set(tolvar, u"Mode", kDark),
         .change = deleteKey(tolvar),
         .told = {}},
        {.name = "key made without the value",
         .before = nothing,
         .change = [this] { Create(u"Software\\Quillent\\Tolvar 3"); },
         .told = {}},
        {.name = "another value of the key",
         .before = nothing,
         .change = set(tolvar, u"Mode", kDark),
         .told = {}},
        {.name = "the same name in a subkey",
         .before = nothing,
         .change = set(u"Software\\Quillent\\Tolvar 3\\Child", u"Theme", kDark),
         .told = {}},
        {.name = "the same name in the parent",
         .before = nothing,
         .change = set(u"Software\\Quillent", u"Theme", kDark),
         .told = {}},
        {.name = "the default value of the key",
         .before = nothing,
         .change = set(tolvar, u"", kDark),
         .told = {}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // The result goes unchecked, since after the row that deletes Software itself there is
        // nothing left here to delete.
        registry().DeleteKey(kUser, u"Software");
        row.before();
        // Made only after the set-up step. The other way round, the second row would hear kLight
        // before kDark.
        const uint64_t watch = Watch(kWatchedKey, u"Theme");
        row.change();
        EXPECT_EQ(Told(), row.told);
        // A watch left running would hear the next row's changes too, and told_ would get each of
        // them twice.
        registry().Unwatch(watch);
    }
}

TEST_F(RegistryServiceWatchTest, EveryWatchOfTheValueIsToldAndAnEndedOneIsNot)
{
    const uint64_t first = Watch(kWatchedKey, u"Theme");
    // The same key with a leading, a doubled and a trailing backslash, and the value's name in
    // lower case. The two kDark entries below show that it reaches the same value.
    const uint64_t second = Watch(u"\\HKEY_CURRENT_USER\\Software\\\\Quillent\\Tolvar 3\\", u"theme");
    EXPECT_NE(first, second);
    Set(u"Software\\Quillent\\Tolvar 3", u"Theme", kDark);
    EXPECT_EQ(Told(), (std::vector<std::optional<RegistryValue>>{kDark, kDark}));

    // Ending a watch twice, or giving an id that is neither of the two, must not disturb the other
    // watch: kLight still arrives, and once only.
    registry().Unwatch(first);
    registry().Unwatch(first);
    registry().Unwatch(0xdeadbeef);
    Set(u"Software\\Quillent\\Tolvar 3", u"Theme", kLight);
    EXPECT_EQ(Told(), (std::vector<std::optional<RegistryValue>>{kLight}));
    registry().Unwatch(second);
    Set(u"Software\\Quillent\\Tolvar 3", u"Theme", kDark);
    EXPECT_EQ(Told(), (std::vector<std::optional<RegistryValue>>{}));
}

TEST_F(RegistryServiceWatchTest, ValuesSetTogetherTellEachRealChangeInTurn)
{
    Watch(kWatchedKey, u"Theme");
    Set(u"Software\\Quillent\\Tolvar 3", u"Theme", kDark);
    Told();

    // Theme holds kDark beforehand, so the first entry tells nothing, and Other has no watch. Then
    // theme goes to kLight and Theme back to kDark, which gives two entries. Comparing only the
    // state before and after the call would give none.
    EXPECT_EQ(
        registry().SetValues(Create(u"Software\\Quillent\\Tolvar 3"), {{.name = u"Theme", .value = kDark},
                                                                       {.name = u"Other", .value = kLight},
                                                                       {.name = u"theme", .value = kLight},
                                                                       {.name = u"Theme", .value = kDark}}),
        ERROR_SUCCESS);
    EXPECT_EQ(Told(), (std::vector<std::optional<RegistryValue>>{kLight, kDark}))
        << "the same data is no change";
}

TEST_F(RegistryServiceWatchTest, ValuesChangedTogetherAreDeletedThenSet)
{
    const RegistryKey key = Create(u"Software\\Quillent\\Tolvar 3");
    Watch(kWatchedKey, u"Theme");
    Watch(kWatchedKey, u"Gone");
    Set(u"Software\\Quillent\\Tolvar 3", u"Theme", kDark);
    Set(u"Software\\Quillent\\Tolvar 3", u"Gone", kDark);
    Set(u"Software\\Quillent\\Tolvar 3", u"Kept", kDark);
    // Drops the two kDark entries that setting Theme and Gone has just caused.
    Told();

    // Theme is in both lists and must end as kLight, which holds only if deletions come first. The
    // watches hear Gone vanish, Theme vanish, then Theme return as kLight; New has no watch.
    EXPECT_EQ(registry().ChangeValues(key,
                                      {{.name = u"Theme", .value = kLight}, {.name = u"New", .value = kDark}},
                                      {u"Gone", u"Theme", u"Missing"}),
              ERROR_SUCCESS)
        << "a missing name is passed over";
    EXPECT_EQ(Told(), (std::vector<std::optional<RegistryValue>>{std::nullopt, std::nullopt, kLight}));
    RegistryValue value;
    EXPECT_EQ(registry().QueryValue(key, u"Gone", value), ERROR_FILE_NOT_FOUND);
    for (const auto& [name, expected] :
         {std::pair{u"Theme"sv, kLight}, {u"New"sv, kDark}, {u"Kept"sv, kDark}}) {
        ASSERT_EQ(registry().QueryValue(key, name, value), ERROR_SUCCESS);
        EXPECT_EQ(value, expected);
    }
    // A missing key fails the call, unlike a missing value name.
    EXPECT_EQ(registry().ChangeValues({u"HKEY_CURRENT_USER\\Nowhere", 0}, {}, {u"Kept"}),
              ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryServiceWatchTest, WatchNeedsAPathFromARoot)
{
    std::u16string tooDeep = u"HKEY_CURRENT_USER";
    // The root counts as one name and the loop adds kMaxKeyPathNames more, so the path is exactly
    // one name too long.
    for (size_t i = 1; i < platform::kMaxKeyPathNames + 1; ++i)
        tooDeep += u"\\k";
    const struct {
        const char* name;
        std::u16string path;
        LONG status;
    } cases[] = {
        {.name = "empty", .path = u"", .status = ERROR_INVALID_HANDLE},
        {.name = "no root", .path = u"Software\\Quillent", .status = ERROR_INVALID_HANDLE},
        {.name = "a root that is not one", .path = u"HKEY_USERS\\Default", .status = ERROR_INVALID_HANDLE},
        {.name = "deeper than keys go", .path = tooDeep, .status = ERROR_INVALID_PARAMETER},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // A mark that shows whether a refused call leaves the caller's variable alone.
        uint64_t watch = 0xdeadbeef;
        EXPECT_EQ(registry().Watch(
                      row.path, u"Theme", [](const auto&) {}, watch),
                  row.status);
        EXPECT_EQ(watch, 0xdeadbeefu);
    }
}

// Writers race on one value; whatever order their changes land in, the
// watch is told them in that order, so the last thing it hears is what the
// registry holds.
TEST_F(RegistryServiceWatchTest, ChangesFromManyThreadsAreToldInTheOrderTheyWereMade)
{
    Watch(kWatchedKey, u"Count");
    const RegistryKey key = Create(u"Software\\Quillent\\Tolvar 3");
    constexpr DWORD kThreads = 4;
    constexpr DWORD kWrites = 200;
    std::vector<std::thread> writers;
    // The numbers never repeat: thread 0 writes 0 to 199 and thread 3 writes 600 to 799. Each
    // write is therefore a real change, and 4 * 200 = 800 of them must be told. A repeated number
    // might be passed over as no change.
    for (DWORD thread = 0; thread < kThreads; ++thread) {
        writers.emplace_back([&, thread] {
            for (DWORD i = 0; i < kWrites; ++i)
                registry().SetValue(key, u"Count", {REG_DWORD, DwordBytes(thread * kWrites + i)});
        });
    }
    for (auto& writer : writers)
        writer.join();

    RegistryValue stored;
    ASSERT_EQ(registry().QueryValue(key, u"Count", stored), ERROR_SUCCESS);
    const auto told = Told();
    // Stops the test before back() could be called on an empty list.
    ASSERT_EQ(told.size(), size_t(kThreads * kWrites));
    EXPECT_EQ(told.back(), stored);
}
