/*
 * Checks which language file the settings choose when they load and how the available languages
 * are listed. Language files are written into the program's lang folder, and the wanted file name
 * is put in the registry under Options. Loading tries the stored file, then the one numbered after
 * the system language, then 1033.lng, and fills the table that GetLanguageString reads. The
 * fixture therefore writes 1033.lng before a test, so that the last choice exists.
 */
#include "app/AppFolders.h"
#include "app/AppSettings.h"
#include "app/LanguageTable.h"
#include "app/ScreenMetrics.h"
#include "platform/device/DeviceSettings.h"
#include "platform/registry/registry.h"
#include "support/DeviceTest.h"
#include "support/ProgramPaths.h"

#include <gmock/gmock.h>

#include <filesystem>

using ::testing::ElementsAre;
using ::testing::Pair;

namespace {

class SettingsLanguageTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        ASSERT_TRUE(InitAppFolders(0, u""));
        UpdateScreenMetrics();
        WriteLanguage(u"1033.lng", u"||1|English||\n");
    }

    void WriteLanguage(std::u16string_view file, std::u16string_view text)
    {
        WriteUtf16File(u"\\Program Files\\Tolvar\\lang\\" + std::u16string(file), text);
    }

    // Saving first creates the Options key, which RegOpenKeyExW would not do. The name is then
    // written straight to the registry, so it may be that of a missing or broken file without the
    // settings object having a say.
    void StoreLanguage(std::u16string_view file)
    {
        AppSettings settings;
        settings.Load(kProgramSettings, u"Options");
        settings.SelectLanguage(u"1033.lng");
        settings.Save();
        HKEY key = 0;
        ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Quillent\\Tolvar 3\\Options", 0, 0, &key),
                  ERROR_SUCCESS);
        const std::u16string name(file);
        // The size is in bytes and counts the terminator: 1036.lng has 8 characters, so (8 + 1) *
        // 2 = 18.
        RegSetValueExW(key, u"Language", 0, REG_SZ, reinterpret_cast<const BYTE*>(name.c_str()),
                       DWORD((name.size() + 1) * 2));
        RegCloseKey(key);
    }

    // A new object, so the choice comes from the registry and not from the settings saved by
    // StoreLanguage.
    std::u16string LoadedLanguage()
    {
        AppSettings settings;
        settings.Load(kProgramSettings, u"Options");
        return settings.languageFile();
    }
};

} // namespace

TEST_F(SettingsLanguageTest, ConfiguredFileElseSystemLanguageElseEnglish)
{
    WriteLanguage(u"1031.lng", u"||1|Deutsch||\n");
    WriteLanguage(u"1036.lng", u"||1|Fran\u00E7ais||\n");
    // The second entry lacks its closing bars, which makes the whole file unusable although its
    // first entry is complete.
    WriteLanguage(u"1040.lng", u"||1|Italiano||\n||2|rotto");

    struct Case {
        const char* name;
        std::u16string stored;
        LANGID system;
        std::u16string chosen;
        std::u16string text;
    };
    const Case cases[] = {
        {.name = "configured",
         .stored = u"1036.lng",
         .system = 1031,
         .chosen = u"1036.lng",
         .text = u"Fran\u00E7ais"},
        {.name = "configured missing",
         .stored = u"1049.lng",
         .system = 1031,
         .chosen = u"1031.lng",
         .text = u"Deutsch"},
        {.name = "configured broken",
         .stored = u"1040.lng",
         .system = 1031,
         .chosen = u"1031.lng",
         .text = u"Deutsch"},
        {.name = "system file missing",
         .stored = u"1049.lng",
         .system = 1053,
         .chosen = u"1033.lng",
         .text = u"English"},
        {.name = "nothing stored",
         .stored = u"",
         .system = 1036,
         .chosen = u"1036.lng",
         .text = u"Fran\u00E7ais"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device().settings().SetUiLanguage(c.system);
        StoreLanguage(c.stored);
        // Must come before the text check, because loading replaces the language table.
        EXPECT_EQ(LoadedLanguage(), c.chosen);
        EXPECT_EQ(GetLanguageString(1), c.text);
    }
}

TEST_F(SettingsLanguageTest, LanguagesAreListedByDisplayName)
{
    WriteLanguage(u"1049.lng", u"||1|Russkij||\n");
    WriteLanguage(u"readme.lng", u"not a language");
    WriteLanguage(u"1031.lng", u"||1|Deutsch||\n");
    // A directory with a language file's name must not be listed.
    std::filesystem::create_directories(Host(u"\\Program Files\\Tolvar\\lang\\1036.lng"));

    AppSettings settings;
    settings.Load(kProgramSettings, u"Options");
    std::map<std::u16string, std::u16string> languages;
    std::u16string current;
    settings.ListLanguages(languages, current);
    EXPECT_THAT(languages,
                ElementsAre(Pair(u"English (United States)", u"1033.lng"),
                            Pair(u"German (Germany)", u"1031.lng"), Pair(u"Russian (Russia)", u"1049.lng")));
    EXPECT_EQ(current, u"English (United States)");
}

TEST_F(SettingsLanguageTest, LanguagesTheSystemCannotNameTakeTheirEnglishNameOrNumber)
{
    WriteLanguage(u"1049.lng", u"||1|Russkij||\n");
    WriteLanguage(u"1034.lng", u"||1|Espa\u00F1ol||\n");
    // Leaves 1033 as the one locale the system can name. 1049 then gets an English name, while
    // 1034 appears as its number; neither takes the text inside its file.
    device().settings().SetInstalledLocales({1033});

    AppSettings settings;
    settings.Load(kProgramSettings, u"Options");
    std::map<std::u16string, std::u16string> languages;
    std::u16string current;
    settings.ListLanguages(languages, current);
    EXPECT_THAT(languages,
                ElementsAre(Pair(u"1034", u"1034.lng"), Pair(u"English (United States)", u"1033.lng"),
                            Pair(u"Russian", u"1049.lng")));
}
