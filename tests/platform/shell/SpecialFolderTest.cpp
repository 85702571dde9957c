/*
 * Checks SHGetSpecialFolderPath: the standard paths of five folders, and how a string value in the
 * registry's Shell Folders key moves the start-up folder. The tests write that value, call the
 * function and look at the shared buffer and the last error. A path that is too long or a folder
 * that is not supported must leave the buffer as it was.
 */
#include "support/DeviceTest.h"

#include "platform/base/errors.h"
#include "platform/files/files.h"
#include "platform/registry/registry.h"
#include "platform/shell/shell.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

class SpecialFolderTest : public DeviceTest {
protected:
    // Stores the path with its terminator, so an empty path still writes a value of one zero
    // character, 2 bytes, rather than none.
    static void SetShellFolder(LPCWSTR name, std::u16string_view path)
    {
        HKEY key = 0;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"\\System\\Explorer\\Shell Folders", 0, nullptr, 0, 0,
                                  nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        const std::u16string text(path);
        RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                       DWORD((text.size() + 1) * sizeof(WCHAR)));
        RegCloseKey(key);
    }

    static bool IsFolder(LPCWSTR path)
    {
        const DWORD attributes = GetFileAttributesW(path);
        // INVALID_FILE_ATTRIBUTES has all bits set, the directory bit among them, so without the
        // first test a missing path would count as a folder.
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    }

    // The 8 units beyond MAX_PATH catch a small overrun, which then lands inside the array and can
    // be seen. A test that looks for untouched units has to fill the buffer first.
    std::array<WCHAR, MAX_PATH + 8> buffer_;
};

TEST_F(SpecialFolderTest, GivesThePlatformsFoldersTerminatedInTheBuffer)
{
    struct Row {
        const char* name;
        int folder;
        std::u16string_view path;
    };
    const Row rows[] = {
        {.name = "start-up", .folder = CSIDL_STARTUP, .path = u"\\Windows\\StartUp"},
        {.name = "documents", .folder = CSIDL_PERSONAL, .path = u"\\My Documents"},
        {.name = "programs menu", .folder = CSIDL_PROGRAMS, .path = u"\\Windows\\Start Menu\\Programs"},
        {.name = "windows", .folder = CSIDL_WINDOWS, .path = u"\\Windows"},
        {.name = "program files", .folder = CSIDL_PROGRAM_FILES, .path = u"\\Program Files"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        buffer_.fill(0xFFFF);
        SetLastError(0xdeadbeef);
        ASSERT_TRUE(SHGetSpecialFolderPath(0, buffer_.data(), row.folder, FALSE));
        EXPECT_EQ(GetLastError(), 0xdeadbeefu);
        EXPECT_EQ(std::u16string(buffer_.data()), row.path);
        // For "\Windows" the characters take units 0 to 7 and the terminator unit 8, so unit 9
        // must still hold the filler.
        EXPECT_EQ(buffer_[row.path.size() + 1], 0xFFFF) << "nothing is written past the terminator";
    }
}

TEST_F(SpecialFolderTest, TheStartUpFolderFollowsTheShellsFolderTable)
{
    SetShellFolder(u"StartUp", u"\\Storage\\Boot");
    ASSERT_TRUE(SHGetSpecialFolderPath(0, buffer_.data(), CSIDL_STARTUP, FALSE));
    EXPECT_EQ(std::u16string(buffer_.data()), u"\\Storage\\Boot");

    SetShellFolder(u"StartUp", u"");
    ASSERT_TRUE(SHGetSpecialFolderPath(0, buffer_.data(), CSIDL_STARTUP, FALSE));
    EXPECT_EQ(std::u16string(buffer_.data()), u"\\Windows\\StartUp") << "an empty value moves nothing";
}

TEST_F(SpecialFolderTest, CreatesTheFolderOnlyWhenAsked)
{
    SetShellFolder(u"StartUp", u"\\Storage\\Boot");
    // Without the create flag the call succeeds although the folder does not exist.
    ASSERT_TRUE(SHGetSpecialFolderPath(0, buffer_.data(), CSIDL_STARTUP, FALSE));
    EXPECT_FALSE(IsFolder(u"\\Storage\\Boot"));
    ASSERT_TRUE(SHGetSpecialFolderPath(0, buffer_.data(), CSIDL_STARTUP, TRUE));
    EXPECT_TRUE(IsFolder(u"\\Storage\\Boot")) << "with the folders above it";
}

TEST_F(SpecialFolderTest, FailsForFoldersNotSimulatedAndWithoutABuffer)
{
    buffer_.fill(0xFFFF);
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(SHGetSpecialFolderPath(0, buffer_.data(), 0x001A, FALSE));
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
    EXPECT_TRUE(std::ranges::all_of(buffer_, [](WCHAR c) { return c == 0xFFFF; }));

    SetLastError(0xdeadbeef);
    EXPECT_FALSE(SHGetSpecialFolderPath(0, nullptr, CSIDL_STARTUP, FALSE));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(SpecialFolderTest, AFolderTooLongForTheBufferFails)
{
    // The path has MAX_PATH + 1 characters. With its terminator it is 2 units over the limit but
    // still fits buffer_, so a stray copy would show in the check below.
    SetShellFolder(u"StartUp", u"\\" + std::u16string(MAX_PATH, u'a'));
    buffer_.fill(0xFFFF);
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(SHGetSpecialFolderPath(0, buffer_.data(), CSIDL_STARTUP, FALSE));
    EXPECT_EQ(GetLastError(), ERROR_FILENAME_EXCED_RANGE);
    EXPECT_TRUE(std::ranges::all_of(buffer_, [](WCHAR c) { return c == 0xFFFF; }));
}

TEST_F(SpecialFolderTest, AMovedFolderFillsTheBufferToItsLastCharacterAndLeavesTheLastErrorAlone)
{
    // 1 + (MAX_PATH - 2) characters and the terminator make exactly MAX_PATH units, the longest
    // path that fits.
    const std::u16string longest = u"\\" + std::u16string(MAX_PATH - 2, u'a');
    SetShellFolder(u"StartUp", longest);
    SetLastError(0xdeadbeef);
    ASSERT_TRUE(SHGetSpecialFolderPath(0, buffer_.data(), CSIDL_STARTUP, FALSE));
    EXPECT_EQ(GetLastError(), 0xdeadbeefu);
    EXPECT_EQ(std::u16string(buffer_.data()), longest);
}

TEST_F(SpecialFolderTest, AValueThatIsNoStringMovesNothing)
{
    HKEY key = 0;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"\\System\\Explorer\\Shell Folders", 0, nullptr, 0, 0,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const DWORD number = 7;
    // The name is right but the type is REG_DWORD, so the call must look at the type and fall back
    // to the standard path. Taken as text on a little-endian host, the 7 would be a path of one
    // character.
    RegSetValueExW(key, u"StartUp", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
    RegCloseKey(key);
    ASSERT_TRUE(SHGetSpecialFolderPath(0, buffer_.data(), CSIDL_STARTUP, FALSE));
    EXPECT_EQ(std::u16string(buffer_.data()), u"\\Windows\\StartUp");
}

} // namespace
