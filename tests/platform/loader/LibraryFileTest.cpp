/*
 * Checks how library files on the device are found, loaded, counted and searched for exports. The
 * fixture links one test library into two device folders and adds a file that is no library. Tests
 * load these by name or path, look up procedures and free the modules again. The library's attach
 * and detach counts are read back from the registry through Told, which shows whether a load or
 * free really reached it.
 */
#include "platform/base/errors.h"
#include "platform/loader/loader.h"
#include "platform/registry/registry.h"
#include "platform/shell/today.h"
#include "support/DeviceTest.h"
#include "support/plugin/TodayTestItem.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class LibraryFileTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        std::filesystem::create_directories(Host(u"\\Program Files\\Item"));
        std::filesystem::create_directories(Host(u"\\Windows"));
        // Both links lead to the same host file, so the library can be loaded under two names and
        // must still be recognised as one.
        std::filesystem::create_symlink(TOLVAR_TODAYTESTITEM, Host(u"\\Windows\\testitem.dll"));
        std::filesystem::create_symlink(TOLVAR_TODAYTESTITEM, Host(u"\\Program Files\\Item\\item.dll"));
        // Starts like an executable, so a check of the first two letters alone would not be enough
        // to refuse it.
        WriteHostFile(u"\\Windows\\notalib.dll", "MZ, but not a library");
    }

    // How often the library was told of a load or an unload.
    static DWORD Told(LPCWSTR which)
    {
        HKEY key = 0;
        DWORD value = 0;
        DWORD size = sizeof value;
        // A missing key or value reads as 0, so a test can ask for a count before the library has
        // recorded anything.
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kTodayTestKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return 0;
        if (RegQueryValueExW(key, which, nullptr, nullptr, reinterpret_cast<LPBYTE>(&value), &size) !=
            ERROR_SUCCESS)
            value = 0;
        RegCloseKey(key);
        return value;
    }
};

} // namespace

TEST_F(LibraryFileTest, ALibraryFileIsFoundByPathOrInWindowsAndAnythingElseFailsCleanly)
{
    // An error of ERROR_SUCCESS marks a file that must load; any other value is the last error
    // expected when it does not.
    struct Case {
        const char* name;
        LPCWSTR file;
        DWORD error;
    };
    const Case cases[] = {
        {"a bare name is looked for in \\Windows", u"testitem.dll", ERROR_SUCCESS},
        {"without an extension it is a .dll", u"TESTITEM", ERROR_SUCCESS},
        {"a full device path", u"\\Program Files\\Item\\item.dll", ERROR_SUCCESS},
        {"a bare name of another folder's file", u"item.dll", ERROR_MOD_NOT_FOUND},
        {"a missing file", u"\\Windows\\absent.dll", ERROR_MOD_NOT_FOUND},
        {"a file that is not a library", u"notalib.dll", ERROR_BAD_EXE_FORMAT},
        {"a folder", u"\\Program Files\\Item", ERROR_MOD_NOT_FOUND},
    };
    // A loaded module is freed before the next case, so each name has to be resolved anew and
    // cannot succeed through a module still loaded.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetLastError(0xdeadbeef);
        const HMODULE module = LoadLibraryW(c.file);
        if (c.error == ERROR_SUCCESS) {
            // The library's DllMain may set the last error as it likes.
            EXPECT_NE(module, 0u);
            EXPECT_TRUE(FreeLibrary(module));
        } else {
            EXPECT_EQ(module, 0u);
            EXPECT_EQ(GetLastError(), c.error);
        }
    }
}

TEST_F(LibraryFileTest, TwoLoadsGiveOneModuleAndOnlyTheLastFreeDetaches)
{
    // Two loads leave a count of two on one module, with a single attach. The first free brings it
    // to one, so exports still resolve; the second brings it to zero and detaches.
    const HMODULE first = LoadLibraryW(u"testitem.dll");
    const HMODULE second = LoadLibraryW(u"\\Program Files\\Item\\item.dll");
    ASSERT_NE(first, 0u);
    EXPECT_EQ(second, first) << "two names of one library";
    EXPECT_EQ(Told(u"Attached"), 1u);

    EXPECT_TRUE(FreeLibrary(first));
    EXPECT_EQ(Told(u"Detached"), 0u);
    EXPECT_NE(GetProcAddressW(first, MAKEINTRESOURCEW(kTodayInitializeOrdinal)), nullptr);

    // Both frees may use first, since second is the same handle.
    EXPECT_TRUE(FreeLibrary(first));
    EXPECT_EQ(Told(u"Detached"), 1u);
    SetLastError(0xdeadbeef);
    // After the last free the old handle is invalid for lookups and further frees alike.
    EXPECT_EQ(GetProcAddressW(first, u"DllMain"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(FreeLibrary(first));

    const HMODULE again = LoadLibraryW(u"testitem");
    EXPECT_NE(again, first) << "handles are not reused";
    // The counts add up across loads within a test: this is the library's second attach.
    EXPECT_EQ(Told(u"Attached"), 2u);
    EXPECT_TRUE(FreeLibrary(again));
}

TEST_F(LibraryFileTest, OnlyTheLibrarysOwnExportsAreFoundByNameOrByItsOrdinalTable)
{
    const HMODULE module = LoadLibraryW(u"testitem.dll");
    ASSERT_NE(module, 0u);
    // The address found by name is the reference: looking up the ordinal must lead to the same
    // function.
    const FARPROC entry = GetProcAddressW(module, u"InitializeTestItem");
    EXPECT_NE(entry, nullptr);
    struct Case {
        const char* name;
        LPCWSTR procName;
        bool found;
    };
    // LoadLibraryW is there because a host lookup can also search the libraries that a module
    // links to; such a match must not count as its export.
    const Case cases[] = {
        {"the entry by its ordinal", MAKEINTRESOURCEW(kTodayInitializeOrdinal), true},
        {"the entry by name", u"InitializeTestItem", true},
        {"an ordinal the table lacks", MAKEINTRESOURCEW(241), false},
        {"a name it does not export", u"InitializeCustomItem", false},
        {"a function of the platform it links to", u"LoadLibraryW", false},
        {"a name beyond ASCII", u"Initialize\u00e9", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetLastError(0xdeadbeef);
        const FARPROC address = GetProcAddressW(module, c.procName);
        if (c.found) {
            EXPECT_EQ(address, entry);
            // A successful lookup leaves the last error untouched.
            EXPECT_EQ(GetLastError(), 0xdeadbeefu);
        } else {
            EXPECT_EQ(address, nullptr);
            EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
        }
    }
    EXPECT_TRUE(FreeLibrary(module));
}

TEST_F(LibraryFileTest, ALibraryFileLoadedFirstIsNotTakenForTheShellsModule)
{
    // Loaded first on purpose: a lookup that simply took the module already present would return
    // this one for the shell.
    const HMODULE item = LoadLibraryW(u"testitem.dll");
    ASSERT_NE(item, 0u);
    const HMODULE shell = LoadLibraryW(u"aygshell.dll");
    EXPECT_NE(shell, item);
    EXPECT_NE(GetProcAddressW(shell, u"SHBoxEx"), nullptr);
    EXPECT_TRUE(FreeLibrary(shell));
    // The two modules are counted separately, so freeing one must not detach the other.
    EXPECT_EQ(Told(u"Detached"), 0u) << "the shell's free leaves the library loaded";
    EXPECT_TRUE(FreeLibrary(item));
}
