#include "FilesTest.h"

#include <fstream>

namespace {

class PathsTest : public FilesTest {};

TEST_F(PathsTest, ExistingNamesAreFoundIgnoringCase)
{
    WriteHostFile(u"\\Docs\\Notes.txt", "abc");

    struct Row {
        const char* name;
        std::u16string path;
    };
    const Row rows[] = {
        {.name = "exact", .path = u"\\Docs\\Notes.txt"},
        {.name = "other case", .path = u"\\DOCS\\notes.TXT"},
        {.name = "forward slashes", .path = u"/docs/NOTES.txt"},
        {.name = "no leading separator", .path = u"docs\\notes.txt"},
        {.name = "doubled separators and dots", .path = u"\\\\docs\\.\\\\notes.txt"},
        {.name = "dot-dot inside the root", .path = u"\\docs\\..\\Docs\\notes.txt"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(platform::HostPath(row.path), root_ / "Docs" / "Notes.txt");
        EXPECT_EQ(GetFileAttributesW(row.path.c_str()), FILE_ATTRIBUTE_ARCHIVE);
    }
}

TEST_F(PathsTest, ExactSpellingWinsOverOtherCases)
{
    WriteHostFile(u"\\readme", "lower");
    WriteHostFile(u"\\README", "upper");
    WriteHostFile(u"\\Readme", "mixed");

    EXPECT_EQ(platform::HostPath(u"\\Readme"), root_ / "Readme");
    EXPECT_EQ(platform::HostPath(u"\\readme"), root_ / "readme");
    // With no exact match, the first in name order: equal ignoring case, then
    // by code unit.
    EXPECT_EQ(platform::HostPath(u"\\rEADME"), root_ / "README");
}

TEST_F(PathsTest, NewNamesKeepTheCaseTheyWereGiven)
{
    ASSERT_TRUE(CreateDirectoryW(u"\\My Folder", nullptr));
    const HANDLE file = Open(u"\\MY FOLDER\\New File.TXT", GENERIC_WRITE, CREATE_NEW);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);

    EXPECT_TRUE(std::filesystem::is_regular_file(root_ / "My Folder" / "New File.TXT"));
    EXPECT_EQ(FindNames(u"\\my folder\\*"), std::vector<std::u16string>{u"New File.TXT"});
    EXPECT_EQ(platform::HostPath(u"\\my folder\\missing\\Deeper"),
              root_ / "My Folder" / "missing" / "Deeper");
}

TEST_F(PathsTest, NonAsciiNamesMatchIgnoringCase)
{
    ASSERT_TRUE(CreateDirectoryW(u"\\Übersicht", nullptr));
    EXPECT_EQ(GetFileAttributesW(u"\\übersicht"), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(platform::HostPath(u"\\ÜBERSICHT"), root_ / "Übersicht");
}

TEST_F(PathsTest, PathsClimbingAboveTheRootAreRefused)
{
    // A file beside the root, which a path escaping the root would reach.
    const auto outside = root_.parent_path() / (root_.filename().string() + "-outside");
    std::ofstream(outside) << "keep";
    const std::u16string escape = u"\\..\\" + platform::ToUtf16(outside.filename().string());

    struct Row {
        const char* name;
        std::u16string path;
    };
    const Row rows[] = {
        {.name = "leading dot-dot", .path = escape},
        {.name = "dot-dot after a folder", .path = u"\\a\\..\\.." + escape},
        {.name = "forward slashes", .path = u"/../x"},
        {.name = "no leading separator", .path = u"..\\x"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SetLastError(0xdeadbeef);
        EXPECT_EQ(GetFileAttributesW(row.path.c_str()), INVALID_FILE_ATTRIBUTES);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(DeleteFileW(row.path.c_str()));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
        EXPECT_EQ(Open(row.path, GENERIC_WRITE, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
        EXPECT_EQ(platform::HostPath(row.path), std::filesystem::path());
    }
    EXPECT_TRUE(std::filesystem::exists(outside));
    std::filesystem::remove(outside);
}

TEST_F(PathsTest, PathsOfMaxPathUnitsOrMoreAreTooLong)
{
    // Host file systems limit a single name to 255 bytes, so the long path is
    // made of two names.
    const std::u16string folder = u"\\" + std::u16string(200, u'a');
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    const std::u16string longest = folder + u"\\" + std::u16string(MAX_PATH - 1 - folder.size() - 1, u'b');
    const std::u16string tooLong = longest + u"b";
    ASSERT_EQ(longest.size(), MAX_PATH - 1);

    const HANDLE file = Open(longest, GENERIC_WRITE, CREATE_NEW);
    EXPECT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    EXPECT_EQ(GetFileAttributesW(longest.c_str()), FILE_ATTRIBUTE_ARCHIVE);

    SetLastError(0xdeadbeef);
    EXPECT_EQ(Open(tooLong, GENERIC_WRITE, CREATE_NEW), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILENAME_EXCED_RANGE);
    SetLastError(0xdeadbeef);
    EXPECT_EQ(GetFileAttributesW(tooLong.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_FILENAME_EXCED_RANGE);
    WIN32_FIND_DATAW data;
    SetLastError(0xdeadbeef);
    EXPECT_EQ(FindFirstFileW(tooLong.c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILENAME_EXCED_RANGE);
}

TEST_F(PathsTest, ReservedCharactersMakeAnInvalidName)
{
    for (const std::u16string path :
         {u"\\a<b", u"\\a>b", u"\\a:b", u"\\a\"b", u"\\a|b", u"\\a*b", u"\\a?b", u"\\dir\\a\tb"}) {
        SCOPED_TRACE(platform::ToUtf8(path));
        SetLastError(0xdeadbeef);
        EXPECT_EQ(Open(path, GENERIC_WRITE, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
    }
}

TEST_F(PathsTest, TheStateFolderCannotBeReached)
{
    ASSERT_TRUE(std::filesystem::is_directory(device().stateFolder()));
    const std::filesystem::path stateFile = device().stateFolder() / "probe";
    std::ofstream(stateFile) << "state";

    struct Row {
        const char* name;
        std::u16string path;
        DWORD lookupError;
        DWORD createError;
    };
    const Row rows[] = {
        {.name = "the folder",
         .path = u"\\.simdevice",
         .lookupError = ERROR_FILE_NOT_FOUND,
         .createError = ERROR_ACCESS_DENIED},
        {.name = "another case",
         .path = u"\\.SimDevice",
         .lookupError = ERROR_FILE_NOT_FOUND,
         .createError = ERROR_ACCESS_DENIED},
        {.name = "a file inside",
         .path = u"\\.simdevice\\probe",
         .lookupError = ERROR_PATH_NOT_FOUND,
         .createError = ERROR_PATH_NOT_FOUND},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SetLastError(0xdeadbeef);
        EXPECT_EQ(GetFileAttributesW(row.path.c_str()), INVALID_FILE_ATTRIBUTES);
        EXPECT_EQ(GetLastError(), row.lookupError);
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(DeleteFileW(row.path.c_str()));
        EXPECT_EQ(GetLastError(), row.lookupError);
        SetLastError(0xdeadbeef);
        EXPECT_EQ(Open(row.path, GENERIC_WRITE, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), row.createError);
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(CreateDirectoryW(row.path.c_str(), nullptr));
        EXPECT_EQ(GetLastError(), row.createError);
        EXPECT_EQ(platform::HostPath(row.path), std::filesystem::path());
    }
    EXPECT_EQ(FindNames(u"\\.sim*"), std::vector<std::u16string>{});
    EXPECT_TRUE(std::filesystem::exists(stateFile));
}

} // namespace
