/*
 * Loads the built Today library, finds its entry by ordinal and checks that it works on its own
 * copies of the program's folders and settings. This process first gets one folder and theme,
 * while another folder and theme are stored in the registry for the library. Then the library's
 * entry runs, and this process must still see its own values, both while the library is loaded and
 * after it is freed.
 */
#include "app/AppFolders.h"
#include "app/AppSettings.h"
#include "app/RegistryHelpers.h"
#include "companion/AppPath.h"
#include "platform/loader/loader.h"
#include "platform/registry/registry.h"
#include "platform/shell/today.h"
#include "support/DeviceTest.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class TodayLibraryTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        std::filesystem::create_directories(Host(u"\\Program Files\\Tolvar"));
        // The link puts the built library at the device path that LoadLibraryW is given.
        std::filesystem::create_symlink(TOLVAR_TODAY_LIBRARY,
                                        Host(u"\\Program Files\\Tolvar\\TolvarToday.dll"));
    }

    // The settings the main program saved, with a theme of its own.
    static void SaveProgramSettings(std::u16string_view theme)
    {
        HKEY options = 0;
        DWORD disposition = 0;
        const std::u16string key = std::u16string(kProgramKey) + u"\\Options";
        // A failed ASSERT leaves this helper alone; the calling test goes on.
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, 0, nullptr, &options,
                                  &disposition),
                  ERROR_SUCCESS);
        WriteRegDword(options, u"Version", kSettingsVersion);
        WriteRegString(options, u"Theme", theme);
        RegCloseKey(options);
    }
};

} // namespace

TEST_F(TodayLibraryTest, TheLibrarysEntryIsItsOrdinalAndItsOwnCopiesLeaveTheLoadersAlone)
{
    // This program's own folders and settings, with the library's elsewhere.
    ASSERT_TRUE(InitAppFolders(0, u"\\Own"));
    AppSettings::Instance().SetTheme(u"Mine");
    std::filesystem::create_directories(Host(u"\\Program Files\\Tolvar"));
    ASSERT_TRUE(SaveAppPath(u"\\Program Files\\Tolvar"));
    SaveProgramSettings(u"Theirs");

    const HMODULE library = LoadLibraryW(u"\\Program Files\\Tolvar\\TolvarToday.dll");
    ASSERT_NE(library, 0u);
    // The address passes through void (*)() as a neutral function pointer type and is called only
    // as PFNCUSTOMINITIALIZEITEM.
    const auto entry = reinterpret_cast<PFNCUSTOMINITIALIZEITEM>(
        reinterpret_cast<void (*)()>(GetProcAddressW(library, MAKEINTRESOURCEW(kTodayInitializeOrdinal))));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(entry)),
              GetProcAddressW(library, u"InitializeCustomItem"));
    TODAYLISTITEM record{};
    EXPECT_EQ(entry(&record, 0), 0u) << "without skins the item cannot be built";

    EXPECT_EQ(GetAppFolder(0), u"\\Own");
    EXPECT_EQ(AppSettings::Instance().GetTheme(), u"Mine");
    // A value no lookup sets, so the error read below must come from GetProcAddressW.
    SetLastError(0xdeadbeef);
    EXPECT_EQ(GetProcAddressW(library, u"InitAppFolders"), nullptr)
        << "the library keeps its copies to itself";
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    EXPECT_TRUE(FreeLibrary(library));
    EXPECT_EQ(GetAppFolder(0), u"\\Own");
}
