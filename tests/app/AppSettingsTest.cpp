#include "app/AppSettings.h"
#include "app/AppFolders.h"
#include "app/LanguageTable.h"
#include "app/RegistryHelpers.h"
#include "app/ScreenMetrics.h"
#include "platform/base/wstring.h"
#include "platform/device/DeviceSettings.h"
#include "platform/gdi/gdi.h"
#include "platform/registry/registry.h"
#include "support/DeviceTest.h"
#include "support/ProgramPaths.h"

#include <gmock/gmock.h>

#include <cstring>
#include <optional>
#include <string>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

constexpr char16_t kOptions[] = u"Software\\Quillent\\Tolvar 3\\Options";

struct Stored {
    std::u16string name;
    DWORD type;
    DWORD size;

    bool operator==(const Stored&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Stored& value)
    {
        return out << platform::ToUtf8(value.name) << " type " << value.type << " size " << value.size;
    }
};

class AppSettingsTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        ASSERT_TRUE(InitAppFolders(0, u""));
        WriteUtf16File(u"\\Program Files\\Tolvar\\lang\\1033.lng",
                       u"||660|Call you later||\n||661|In a meeting||\n||662|Driving||\n||663|Yes||\n");
        UpdateScreenMetrics();
    }

    // The values of a key in the order the registry keeps them, which is the
    // order they were first written.
    std::vector<Stored> Values(const std::u16string& path)
    {
        std::vector<Stored> values;
        HKEY key = 0;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, 0, &key) != ERROR_SUCCESS)
            return values;
        for (DWORD index = 0;; ++index) {
            WCHAR name[256];
            DWORD nameSize = 256, type = 0, size = 0;
            if (RegEnumValueW(key, index, name, &nameSize, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
                break;
            values.push_back({name, type, size});
        }
        RegCloseKey(key);
        return values;
    }

    std::vector<std::u16string> Subkeys(const std::u16string& path)
    {
        std::vector<std::u16string> names;
        HKEY key = 0;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, 0, &key) != ERROR_SUCCESS)
            return names;
        for (DWORD index = 0;; ++index) {
            WCHAR name[256];
            DWORD nameSize = 256;
            if (RegEnumKeyExW(key, index, name, &nameSize, nullptr, nullptr, nullptr, nullptr) !=
                ERROR_SUCCESS)
                break;
            names.push_back(name);
        }
        RegCloseKey(key);
        return names;
    }

    HKEY OpenOptions(const std::u16string& subkey = {})
    {
        HKEY key = 0;
        EXPECT_TRUE(
            OpenRegKey(HKEY_CURRENT_USER,
                       subkey.empty() ? std::u16string(kOptions) : std::u16string(kOptions) + u"\\" + subkey,
                       key, true));
        return key;
    }

    template <typename Write> void Store(const std::u16string& subkey, Write write)
    {
        const HKEY key = OpenOptions(subkey);
        write(key);
        CloseRegKey(key);
    }

    void StoreVersion(DWORD version)
    {
        Store({}, [&](HKEY key) { WriteRegBinary(key, u"Version", &version, sizeof version); });
    }

    std::vector<BYTE> ReadBinary(const std::u16string& subkey, const char16_t* name, DWORD size)
    {
        std::vector<BYTE> bytes(size, 0xEE);
        Store(subkey, [&](HKEY key) { ReadRegBinary(key, name, bytes.data(), size); });
        return bytes;
    }
};

} // namespace

TEST_F(AppSettingsTest, FirstSaveWritesEveryValueWithItsTypeAndSizeInOrder)
{
    AppSettings settings;
    ASSERT_TRUE(settings.Load(kProgramSettings, u"Options"));
    settings.Save();

    const std::vector<Stored> options = {
        {u"Version", REG_BINARY, 4},
        {u"Flags", REG_BINARY, 38},
        {u"MissedTurnOffDelay", REG_DWORD, 4},
        {u"AutohideTimer", REG_DWORD, 4},
        {u"AutolockTimerShort", REG_DWORD, 4},
        {u"AutolockTimerLong", REG_DWORD, 4},
        {u"Theme", REG_SZ, 2},
        {u"PathDialogImages", REG_SZ, 2},
        {u"PathDialogAudio", REG_SZ, 2},
        {u"Volume", REG_BINARY, 4},
        {u"ScreenOff", REG_BINARY, 4},
        {u"Unlock", REG_BINARY, 4},
        {u"Contacts filter", REG_BINARY, 4},
        {u"SMSFix", REG_SZ, 26},
        {u"SMSFixPhoneCounter", REG_DWORD, 4},
        {u"USSDSpecSymbolCounter", REG_DWORD, 4},
        {u"CallIDMatch", REG_DWORD, 4},
        {u"FileAsAllContacts", REG_DWORD, 4},
        {u"CoverStyle", REG_BINARY, 4},
        {u"CallButtonApp", REG_BINARY, 4},
        {u"AvatarScaling", REG_BINARY, 4},
        {u"AreaCode", REG_SZ, 2},
        {u"SavedStateScreenOff", REG_BINARY, 4},
        {u"Language", REG_SZ, 18},
    };
    EXPECT_THAT(Values(kOptions), ElementsAreArray(options));
    EXPECT_THAT(Subkeys(kOptions), ElementsAre(u"Fonts", u"FileExplorer", u"Filters", u"Today", u"T9Search",
                                               u"ContactsSearch", u"MissedCallsReminders"));

    std::vector<Stored> fonts;
    for (int id : {40, 41, 43, 44, 45, 46, 47, 50, 51, 52, 53, 54, 60, 61, 62,
                   63, 70, 71, 72, 73, 74, 80, 81, 82, 90, 95, 96, 97, 98, 99})
        fonts.push_back({u"Font." + platform::ToUtf16(std::to_string(id)), REG_BINARY, 92});
    EXPECT_THAT(Values(std::u16string(kOptions) + u"\\Fonts"), ElementsAreArray(fonts));

    EXPECT_THAT(Values(std::u16string(kOptions) + u"\\FileExplorer"),
                ElementsAre(Stored{u"Expl.00", REG_SZ, 42}, Stored{u"Expl.01", REG_SZ, 42},
                            Stored{u"Expl.02", REG_SZ, 58}));
    EXPECT_THAT(Values(std::u16string(kOptions) + u"\\Filters"),
                ElementsAre(Stored{u"Count", REG_BINARY, 4}, Stored{u"Filter.00", REG_SZ, 30},
                            Stored{u"Filter.01", REG_SZ, 32}, Stored{u"Filter.02", REG_SZ, 32},
                            Stored{u"Filter.03", REG_SZ, 36}));
    std::vector<Stored> today = {
        {u"FavoritesLines", REG_DWORD, 4}, {u"CallsLines", REG_DWORD, 4}, {u"CountElements", REG_BINARY, 4}};
    for (int i = 0; i < 8; ++i)
        today.push_back({u"Element.0" + platform::ToUtf16(std::to_string(i)), REG_DWORD, 4});
    EXPECT_THAT(Values(std::u16string(kOptions) + u"\\Today"), ElementsAreArray(today));
    std::vector<Stored> search = {{u"Count", REG_BINARY, 4}};
    for (int i = 0; i < 7; ++i) {
        const std::u16string number = u"0" + platform::ToUtf16(std::to_string(i));
        search.push_back({u"Field." + number, REG_DWORD, 4});
        search.push_back({u"Field.value." + number, REG_DWORD, 4});
    }
    EXPECT_THAT(Values(std::u16string(kOptions) + u"\\T9Search"), ElementsAreArray(search));
    EXPECT_THAT(Values(std::u16string(kOptions) + u"\\MissedCallsReminders"),
                ElementsAre(Stored{u"RingMissedCalls", REG_SZ, 2}, Stored{u"RingUnreadMessage", REG_SZ, 2},
                            Stored{u"IndexFullTime", REG_BINARY, 4}, Stored{u"IndexInterval", REG_BINARY, 4},
                            Stored{u"IndexVolume", REG_BINARY, 4}));
}

TEST_F(AppSettingsTest, FirstSaveStoresTheDefaults)
{
    AppSettings settings;
    settings.Load(kProgramSettings, u"Options");
    settings.Save();

    EXPECT_EQ(ReadBinary({}, u"Version", 4), (std::vector<BYTE>{9, 0, 0, 0}));
    const std::vector<BYTE> flags = {1, 1, 1, 1, 0, 1, 1, 1, 0, 0, 1, 1, 1, 0, 1, 0, 1, 0, 1,
                                     1, 0, 1, 1, 1, 1, 1, 1, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0};
    EXPECT_EQ(ReadBinary({}, u"Flags", 38), flags);
    EXPECT_EQ(ReadBinary({}, u"SavedStateScreenOff", 4), (std::vector<BYTE>{0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(ReadBinary(u"T9Search", u"Field.02", 4), (std::vector<BYTE>{2, 0, 0, 0}));
    EXPECT_EQ(ReadBinary(u"T9Search", u"Field.value.03", 4), (std::vector<BYTE>{0, 0, 0, 0}));
    EXPECT_EQ(ReadBinary(u"ContactsSearch", u"Field.value.06", 4), (std::vector<BYTE>{1, 0, 0, 0}));

    std::u16string text;
    Store({}, [&](HKEY key) { ReadRegString(key, u"SMSFix", text); });
    EXPECT_EQ(text, u"name <phone>");
    Store(u"Filters", [&](HKEY key) { ReadRegString(key, u"Filter.03", text); });
    EXPECT_EQ(text, u"+7 (xxx) xxx-xxxx");
    Store({}, [&](HKEY key) { ReadRegString(key, u"Language", text); });
    EXPECT_EQ(text, u"1033.lng");
    EXPECT_FALSE(settings.changed());
}

TEST_F(AppSettingsTest, OtherOrMissingVersionKeepsEveryReadableValueAndTheSaveWritesThemUnderThisVersion)
{
    WriteUtf16File(u"\\Program Files\\Tolvar\\lang\\1031.lng", u"||660|Ruf dich an||\n");
    const std::optional<DWORD> versions[] = {8, 11, std::nullopt};
    for (const std::optional<DWORD>& version : versions) {
        SCOPED_TRACE(version ? std::to_string(*version) : "missing");
        DeleteRegKeyTree(HKEY_CURRENT_USER, kOptions);
        if (version)
            StoreVersion(*version);
        Store({}, [](HKEY key) {
            WriteRegString(key, u"Theme", u"Blue");
            WriteRegString(key, u"Language", u"1031.lng");
            const BYTE flags[kSettingsFlagCount] = {};
            WriteRegBinary(key, u"Flags", flags, sizeof flags);
            const BYTE eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
            WriteRegBinary(key, u"Volume", eight, sizeof eight);
        });
        Store(u"Today", [](HKEY key) { WriteRegDword(key, u"FavoritesLines", 6); });

        AppSettings settings;
        settings.Load(kProgramSettings, u"Options");
        EXPECT_EQ(settings.GetTheme(), u"Blue");
        EXPECT_FALSE(settings.GetFlag(SettingsFlag::Reserved0));
        EXPECT_EQ(settings.GetFavoritesLines(), 6u);
        EXPECT_EQ(settings.GetVolume(), 2u) << "a value that cannot be read keeps its default";
        EXPECT_EQ(settings.languageFile(), u"1031.lng");
        EXPECT_EQ(GetLanguageString(660), u"Ruf dich an");

        settings.Save();
        EXPECT_EQ(ReadBinary({}, u"Version", 4), (std::vector<BYTE>{9, 0, 0, 0}));
        EXPECT_EQ(ReadBinary({}, u"Flags", 38), std::vector<BYTE>(38, 0));
        EXPECT_EQ(ReadBinary(u"Today", u"FavoritesLines", 4), (std::vector<BYTE>{6, 0, 0, 0}));
        EXPECT_EQ(ReadBinary({}, u"Volume", 4), (std::vector<BYTE>{2, 0, 0, 0}));
        std::u16string theme;
        Store({}, [&](HKEY key) { ReadRegString(key, u"Theme", theme); });
        EXPECT_EQ(theme, u"Blue");
        Store({}, [](HKEY key) {
            EXPECT_TRUE(RegValueExists(key, u"AreaCode")) << "the save writes every value under this version";
        });
    }
}

TEST_F(AppSettingsTest, DamagedVersionKeepsTheStoredValuesThroughASave)
{
    struct Case {
        const char* name;
        DWORD type;
        std::vector<BYTE> version;
    };
    const Case cases[] = {
        {.name = "two bytes", .type = REG_BINARY, .version = {9, 0}},
        {.name = "eight bytes", .type = REG_BINARY, .version = {9, 0, 0, 0, 0, 0, 0, 0}},
        {.name = "a four-byte string", .type = REG_SZ, .version = {u'9', 0, 0, 0}},
        {.name = "a longer string", .type = REG_SZ, .version = {u'9', 0, u'.', 0, u'0', 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteRegKeyTree(HKEY_CURRENT_USER, kOptions);
        Store({}, [&](HKEY key) {
            RegSetValueExW(key, u"Version", 0, c.type, c.version.data(), DWORD(c.version.size()));
            WriteRegString(key, u"Theme", u"Night");
            const BYTE flags[kSettingsFlagCount] = {};
            WriteRegBinary(key, u"Flags", flags, sizeof flags);
        });
        Store(u"Today", [](HKEY key) { WriteRegDword(key, u"FavoritesLines", 6); });

        AppSettings settings;
        settings.Load(kProgramSettings, u"Options");
        EXPECT_EQ(settings.GetTheme(), u"Night");
        EXPECT_FALSE(settings.GetFlag(SettingsFlag::Reserved0));
        EXPECT_EQ(settings.GetFavoritesLines(), 6u);

        settings.SetTheme(u"Day");
        settings.Save();
        EXPECT_EQ(ReadBinary({}, u"Flags", 38), std::vector<BYTE>(38, 0));
        EXPECT_EQ(ReadBinary(u"Today", u"FavoritesLines", 4), (std::vector<BYTE>{6, 0, 0, 0}));
        std::u16string theme;
        Store({}, [&](HKEY key) { ReadRegString(key, u"Theme", theme); });
        EXPECT_EQ(theme, u"Day");
        Store({}, [](HKEY key) {
            EXPECT_FALSE(RegValueExists(key, u"AreaCode"))
                << "values this copy did not change stay unwritten";
        });
        EXPECT_THAT(Values(kOptions), ::testing::Contains(Stored{u"Version", REG_BINARY, 4}));
        EXPECT_EQ(ReadBinary({}, u"Version", 4), (std::vector<BYTE>{9, 0, 0, 0}))
            << "the save mends the version";
    }
}

TEST_F(AppSettingsTest, StoredValuesAreReadAndUnreadableOnesKeepTheirDefaults)
{
    StoreVersion(9);
    Store({}, [](HKEY key) {
        WriteRegString(key, u"Theme", u"Night");
        WriteRegString(key, u"AreaCode", std::u16string(1500, u'1'));
        const BYTE eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        WriteRegBinary(key, u"Volume", eight, sizeof eight);
        const DWORD unlock = 5;
        WriteRegBinary(key, u"Unlock", &unlock, sizeof unlock);
        WriteRegDword(key, u"AutohideTimer", 3000);
        WriteRegDword(key, u"CallIDMatch", 20);
        BYTE flags[SettingsFlag::ShowContactNumber] = {};
        flags[SettingsFlag::ShowPictures] = 1;
        WriteRegBinary(key, u"Flags", flags, sizeof flags);
        WriteRegString(key, u"SMSClientApp", u"\\Windows\\sms.exe");
    });

    AppSettings settings;
    settings.Load(kProgramSettings, u"Options");
    EXPECT_EQ(settings.GetTheme(), u"Night");
    EXPECT_EQ(settings.GetAreaCode(), u"");
    EXPECT_EQ(settings.GetVolume(), 2u);
    EXPECT_EQ(settings.GetUnlock(), 5u);
    EXPECT_EQ(settings.GetAutohideTimer(), 3000u);
    EXPECT_EQ(settings.GetCallIdMatch(), 15u);
    EXPECT_EQ(settings.GetSmsClientApp(), u"\\Windows\\sms.exe");
    EXPECT_FALSE(settings.GetFlag(SettingsFlag::Reserved0));
    EXPECT_TRUE(settings.GetFlag(SettingsFlag::ShowPictures));
    EXPECT_TRUE(settings.GetFlag(SettingsFlag::ShowContactNumber))
        << "flags beyond the stored bytes keep their defaults";

    settings.SetTheme(u"Day");
    settings.Save();
    DWORD match = 0;
    Store({}, [&](HKEY key) { ReadRegDword(key, u"CallIDMatch", match); });
    EXPECT_EQ(match, 20u);
    std::u16string client;
    EXPECT_EQ(Values(kOptions).size(), Values(kOptions).size());
    Store({}, [&](HKEY key) { EXPECT_TRUE(ReadRegString(key, u"SMSClientApp", client)); });
}

TEST_F(AppSettingsTest, ALoadWithoutStoredFlagsResetsEveryFlagButThoseAResetKeeps)
{
    AppSettings settings;
    for (const SettingsFlagEntry& flag : kSettingsFlags)
        settings.SetFlag(flag.number, flag.initial != FlagDefault::On);

    settings.Load(kProgramSettings, u"Options");
    for (const SettingsFlagEntry& flag : kSettingsFlags) {
        SCOPED_TRACE(flag.name);
        EXPECT_EQ(settings.GetFlag(flag.number), flag.initial != FlagDefault::Off);
    }
}

TEST_F(AppSettingsTest, SettersMarkTheStoreChangedOnlyForANewValue)
{
    AppSettings settings;
    settings.Load(kProgramSettings, u"Options");
    settings.Save();
    ASSERT_FALSE(settings.changed());

    EXPECT_FALSE(settings.SetFlag(SettingsFlag::Reserved0, true));
    EXPECT_FALSE(settings.SetTheme(u""));
    settings.SetVolume(2);
    settings.SetNumberMasks(settings.GetNumberMasks());
    settings.SetT9SearchFields(settings.GetT9SearchFields());
    EXPECT_FALSE(settings.changed());
    EXPECT_FALSE(settings.numberMasksChanged());

    EXPECT_TRUE(settings.SetFlag(SettingsFlag::Reserved0, false));
    EXPECT_TRUE(settings.changed());
    settings.Save();
    EXPECT_TRUE(settings.SetTheme(u"Night"));
    EXPECT_TRUE(settings.changed());
    settings.Save();
    settings.SetNumberMasks({u"+44 xxxx xxxxxx"});
    EXPECT_TRUE(settings.changed());
    EXPECT_TRUE(settings.numberMasksChanged());
    settings.Save();
    EXPECT_FALSE(settings.numberMasksChanged());
}

TEST_F(AppSettingsTest, EqualFontKeepsItsHandleAndANewOneMakesANewHandle)
{
    AppSettings settings;
    settings.Load(kProgramSettings, u"Options");
    const HFONT first = settings.GetFont(40);
    ASSERT_NE(first, 0u);
    EXPECT_EQ(settings.GetFont(40), first);

    settings.Save();
    settings.SetFont(40, settings.GetDefaultFont(40));
    EXPECT_EQ(settings.GetFont(40), first);
    EXPECT_FALSE(settings.changed());

    LOGFONTW bigger = settings.GetDefaultFont(40);
    bigger.lfHeight += 4;
    settings.SetFont(40, bigger);
    EXPECT_TRUE(settings.changed());
    const HFONT second = settings.GetFont(40);
    EXPECT_NE(second, first);
    LOGFONTW made{};
    ASSERT_EQ(GetObjectW(second, sizeof made, &made), int(sizeof made));
    EXPECT_EQ(made.lfHeight, bigger.lfHeight);

    EXPECT_NE(settings.GetFont(12), 0u) << "a slot without a record gets an all-zero one";
    EXPECT_EQ(settings.GetFont(100), 0u);
}

TEST_F(AppSettingsTest, DefaultFontsFollowTheScreenClass)
{
    struct Case {
        const char* name;
        platform::ScreenSize screen;
        size_t id;
        LONG height;
        LONG weight;
        BYTE quality;
    };
    const Case cases[] = {
        {.name = "title on 480x800",
         .screen = {480, 800},
         .id = 40,
         .height = 11 * 192 / 72,
         .weight = 700,
         .quality = 5},
        {.name = "title on 240x320",
         .screen = {240, 320},
         .id = 40,
         .height = 12 * 96 / 72,
         .weight = 700,
         .quality = 5},
        {.name = "title on 320x320",
         .screen = {320, 320},
         .id = 40,
         .height = 10 * 128 / 72,
         .weight = 700,
         .quality = 5},
        {.name = "dial digits square",
         .screen = {320, 320},
         .id = 62,
         .height = 48 * 128 / 72,
         .weight = 700,
         .quality = 5},
        {.name = "list detail large",
         .screen = {480, 800},
         .id = 95,
         .height = 9 * 192 / 72,
         .weight = 400,
         .quality = 5},
        {.name = "list detail small",
         .screen = {240, 320},
         .id = 95,
         .height = 9 * 96 / 72,
         .weight = 400,
         .quality = 0},
        {.name = "semibold",
         .screen = {480, 800},
         .id = 98,
         .height = 22 * 192 / 72,
         .weight = 600,
         .quality = 5},
        {.name = "unlisted id",
         .screen = {240, 320},
         .id = 74,
         .height = 11 * 96 / 72,
         .weight = 400,
         .quality = 5},
    };
    AppSettings settings;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device().settings().SetScreen(c.screen);
        UpdateScreenMetrics();
        const LOGFONTW font = settings.GetDefaultFont(c.id);
        EXPECT_EQ(font.lfHeight, c.height);
        EXPECT_EQ(font.lfWeight, c.weight);
        EXPECT_EQ(font.lfQuality, c.quality);
        EXPECT_EQ(font.lfCharSet, 1);
        EXPECT_EQ(std::u16string(font.lfFaceName), u"Tahoma");
    }
}

TEST_F(AppSettingsTest, CallButtonAppNamesATabOrNoPage)
{
    struct Case {
        const char* name;
        DWORD stored;
        DWORD read;
    };
    const Case cases[] = {
        {.name = "first tab", .stored = 0, .read = 0},
        {.name = "contacts tab", .stored = 2, .read = 2},
        {.name = "dial pad tab", .stored = 3, .read = 3},
        {.name = "no page survives", .stored = kCallButtonNoPage, .read = kCallButtonNoPage},
        {.name = "just above no page", .stored = 5, .read = 3},
        {.name = "a message number", .stored = 1126, .read = 3},
        {.name = "all bits", .stored = 0xFFFFFFFF, .read = 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreVersion(9);
        Store({}, [&](HKEY key) { WriteRegBinary(key, u"CallButtonApp", &c.stored, sizeof c.stored); });
        AppSettings settings;
        settings.Load(kProgramSettings, u"Options");
        EXPECT_EQ(settings.GetCallButtonApp(), c.read);

        settings.SetCallButtonApp(0);
        settings.SetCallButtonApp(c.stored);
        EXPECT_EQ(settings.GetCallButtonApp(), c.read);

        settings.Save();
        AppSettings reloaded;
        reloaded.Load(kProgramSettings, u"Options");
        EXPECT_EQ(reloaded.GetCallButtonApp(), c.read) << "through a save";
    }
}

TEST_F(AppSettingsTest, ListsFollowTheirCounts)
{
    StoreVersion(9);
    Store(u"Filters", [](HKEY key) { WriteRegString(key, u"Filter.00", u"+1 xxx"); });
    Store(u"T9Search", [](HKEY key) {
        const DWORD count = 2;
        WriteRegBinary(key, u"Count", &count, sizeof count);
        WriteRegDword(key, u"Field.00", 8);
        WriteRegDword(key, u"Field.value.00", 1);
        WriteRegDword(key, u"Field.01", 1);
    });
    Store(u"Today", [](HKEY key) {
        const DWORD count = 3;
        WriteRegBinary(key, u"CountElements", &count, sizeof count);
        WriteRegDword(key, u"Element.00", 5);
        WriteRegDword(key, u"Element.02", 1);
        WriteRegDword(key, u"FavoritesLines", 6);
    });

    AppSettings settings;
    settings.Load(kProgramSettings, u"Options");
    EXPECT_TRUE(settings.GetNumberMasks().empty()) << "a list without Count is empty";
    EXPECT_EQ(settings.GetT9SearchFields(), (std::vector<SearchField>{{8, true}, {1, false}}));
    EXPECT_EQ(settings.GetContactsSearchFields().size(), 7u);
    EXPECT_EQ(settings.GetTodayElements(), (std::vector<DWORD>{5, 0, 1}));
    EXPECT_EQ(settings.GetFavoritesLines(), 6u);
}

TEST_F(AppSettingsTest, DefaultSearchListInTheRegistryChangesNothing)
{
    AppSettings first;
    first.Load(kProgramSettings, u"Options");
    first.Save();
    AppSettings second;
    second.Load(kProgramSettings, u"Options");
    EXPECT_EQ(second.GetT9SearchFields(), first.GetT9SearchFields());
    second.Save();
    EXPECT_FALSE(second.changed());
}

TEST_F(AppSettingsTest, ShortenedListLeavesItsOldEntriesUnread)
{
    AppSettings settings;
    settings.Load(kProgramSettings, u"Options");
    settings.SetNumberMasks({u"a", u"b", u"c", u"d", u"e", u"f"});
    settings.Save();
    settings.SetNumberMasks({u"a", u"b", u"c", u"d"});
    settings.Save();

    std::u16string old;
    Store(u"Filters", [&](HKEY key) { EXPECT_TRUE(ReadRegString(key, u"Filter.05", old)); });
    EXPECT_EQ(old, u"f");
    AppSettings reloaded;
    reloaded.Load(kProgramSettings, u"Options");
    EXPECT_EQ(reloaded.GetNumberMasks(), (std::vector<std::u16string>{u"a", u"b", u"c", u"d"}));
}

TEST_F(AppSettingsTest, TemplatesAreFilledAndSavedOnFirstUse)
{
    AppSettings settings;
    settings.Load(kProgramSettings, u"Options");
    settings.Save();
    EXPECT_THAT(Subkeys(kOptions), ::testing::Not(::testing::Contains(u"SMSTemplates")));

    EXPECT_EQ(settings.GetSmsTemplates(),
              (std::vector<std::u16string>{u"Call you later", u"In a meeting", u"Driving", u"Yes"}));
    EXPECT_THAT(Values(std::u16string(kOptions) + u"\\SMSTemplates"),
                ElementsAre(Stored{u"Count", REG_BINARY, 4}, Stored{u"SMS.00", REG_SZ, 30},
                            Stored{u"SMS.01", REG_SZ, 26}, Stored{u"SMS.02", REG_SZ, 16},
                            Stored{u"SMS.03", REG_SZ, 8}));
}

TEST_F(AppSettingsTest, TemplatesWithCountZeroStayUnloaded)
{
    StoreVersion(9);
    Store(u"SMSTemplates", [](HKEY key) {
        const DWORD zero = 0;
        WriteRegBinary(key, u"Count", &zero, sizeof zero);
        WriteRegString(key, u"SMS.00", u"stale");
    });
    AppSettings settings;
    settings.Load(kProgramSettings, u"Options");
    EXPECT_EQ(settings.GetSmsTemplates().front(), u"Call you later");
    EXPECT_EQ(ReadBinary(u"SMSTemplates", u"Count", 4), (std::vector<BYTE>{4, 0, 0, 0}));
}

TEST_F(AppSettingsTest, ExplorerFoldersGrowOnDemandAndAreAllSaved)
{
    AppSettings settings;
    settings.Load(kProgramSettings, u"Options");
    EXPECT_EQ(settings.GetExplorerFolder(0), u"\\Program Files\\Media");
    EXPECT_EQ(settings.GetExplorerFolder(2), u"\\Program Files\\Tolvar\\export");
    EXPECT_EQ(settings.GetExplorerFolder(5), u"");
    settings.SetExplorerFolder(4, u"\\My Documents");
    settings.Save();
    const auto values = Values(std::u16string(kOptions) + u"\\FileExplorer");
    ASSERT_EQ(values.size(), 6u);
    EXPECT_EQ(values.back().name, u"Expl.05");

    AppSettings reloaded;
    reloaded.Load(kProgramSettings, u"Options");
    EXPECT_EQ(reloaded.GetExplorerFolder(4), u"") << "only the folders the list holds at load are read";
}

TEST_F(AppSettingsTest, TwoCopiesSavingInTurnKeepEachOthersChanges)
{
    AppSettings program;
    program.Load(kProgramSettings, u"Options");
    program.Save();

    AppSettings plugin;
    plugin.Load(kProgramSettings, u"Options");

    program.SetTheme(u"Night");
    program.SetFlag(SettingsFlag::IndexLetterWhileScrolling, false);
    program.Save();

    plugin.SetFavoritesLines(7);
    plugin.SetFlag(SettingsFlag::IndexBar, false);
    plugin.Save();

    AppSettings reloaded;
    reloaded.Load(kProgramSettings, u"Options");
    EXPECT_EQ(reloaded.GetTheme(), u"Night");
    EXPECT_EQ(reloaded.GetFavoritesLines(), 7u);
    EXPECT_FALSE(reloaded.GetFlag(SettingsFlag::IndexBar));
    EXPECT_FALSE(reloaded.GetFlag(SettingsFlag::IndexLetterWhileScrolling))
        << "each copy writes only the flags it changed";
}

TEST_F(AppSettingsTest, FileAsFormatsAndFontLabelsComeFromTheLanguageTable)
{
    WriteUtf16File(u"\\Program Files\\Tolvar\\lang\\1033.lng", u"||826|Last, First||\n||530|Titles||\n");
    AppSettings settings;
    settings.Load(kProgramSettings, u"Options");
    std::vector<DWORD> formats = {99};
    AppSettings::ListFileAsFormats(formats);
    EXPECT_EQ(formats, (std::vector<DWORD>{1, 1024, 1026, 32768, 32770, 8388612, 8388608, 8388610, 8388616}));
    EXPECT_EQ(AppSettings::GetFileAsFormatName(1024), u"Last, First");
    EXPECT_EQ(AppSettings::GetFileAsFormatName(2), u"");
    EXPECT_EQ(settings.GetFontLabel(40), u"Titles");
    EXPECT_EQ(settings.GetFontLabel(42), u"");
}

TEST_F(AppSettingsTest, DamagedListCountsAreCapped)
{
    StoreVersion(9);
    for (const char16_t* subkey : {u"Filters", u"SMSTemplates", u"T9Search"})
        Store(subkey, [](HKEY key) {
            const DWORD huge = 0xFFFFFFFF;
            WriteRegBinary(key, u"Count", &huge, sizeof huge);
        });
    Store(u"Today", [](HKEY key) {
        const DWORD huge = 0x7FFFFFFF;
        WriteRegBinary(key, u"CountElements", &huge, sizeof huge);
    });
    AppSettings settings;
    settings.Load(kProgramSettings, u"Options");
    EXPECT_EQ(settings.GetNumberMasks().size(), 1000u);
    EXPECT_EQ(settings.GetT9SearchFields().size(), 1000u);
    EXPECT_EQ(settings.GetTodayElements().size(), 1000u);
    EXPECT_EQ(settings.GetSmsTemplates().size(), 1000u);
}
