#include "FilesTest.h"

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

using Names = std::vector<std::u16string>;

class FindTest : public FilesTest {
protected:
    void SetUp() override
    {
        FilesTest::SetUp();
        WriteHostFile(u"\\b.txt", "bb");
        WriteHostFile(u"\\A.txt", "a");
        WriteHostFile(u"\\c.DAT", "ccc");
        WriteHostFile(u"\\noext", "");
        WriteHostFile(u"\\Sub\\inner.txt", "inner");
        std::filesystem::create_directory(root_ / "Empty");
    }
};

TEST_F(FindTest, WildcardsMatchIgnoringCaseInNameOrder)
{
    struct Row {
        const char* name;
        std::u16string pattern;
        Names expected;
    };
    // Byte order would put "Empty" and "Sub" first; the device sorts ignoring
    // case so listings are stable whatever the names' case.
    const Row rows[] = {
        {.name = "star",
         .pattern = u"\\*",
         .expected = {u"A.txt", u"b.txt", u"c.DAT", u"Empty", u"noext", u"Sub"}},
        {.name = "star dot star takes names without a dot",
         .pattern = u"\\*.*",
         .expected = {u"A.txt", u"b.txt", u"c.DAT", u"Empty", u"noext", u"Sub"}},
        {.name = "extension", .pattern = u"\\*.TXT", .expected = {u"A.txt", u"b.txt"}},
        {.name = "question mark", .pattern = u"\\?.txt", .expected = {u"A.txt", u"b.txt"}},
        {.name = "other case", .pattern = u"\\*.dat", .expected = {u"c.DAT"}},
        {.name = "name dot star", .pattern = u"\\NOEXT.*", .expected = {u"noext"}},
        {.name = "star inside", .pattern = u"\\*e*", .expected = {u"Empty", u"noext"}},
        {.name = "no leading separator", .pattern = u"*.txt", .expected = {u"A.txt", u"b.txt"}},
        {.name = "sub folder", .pattern = u"\\sub\\*", .expected = {u"inner.txt"}},
        {.name = "forward slashes", .pattern = u"/SUB/*.txt", .expected = {u"inner.txt"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FindNames(row.pattern), row.expected);
    }
}

TEST_F(FindTest, AnExactNameFindsThatEntryAsStored)
{
    WIN32_FIND_DATAW data;
    std::memset(&data, 0xFF, sizeof data);
    const HANDLE find = FindFirstFileW(u"\\SUB\\INNER.TXT", &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    EXPECT_EQ(std::u16string(data.cFileName), u"inner.txt");
    EXPECT_EQ(data.nFileSizeLow, 5u);
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(FindNextFileW(find, &data));
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    EXPECT_TRUE(FindClose(find));

    EXPECT_EQ(FindNames(u"\\sub"), Names{u"Sub"});
}

TEST_F(FindTest, FindDataDescribesTheEntry)
{
    // 2020-01-01 00:00:00 UTC on the host is 132223104000000000 as a FILETIME.
    const struct timespec times[2] = {{1577836800, 0}, {1577836800, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, Host(u"\\c.DAT").c_str(), times, 0), 0);
    ASSERT_TRUE(SetFileAttributesW(u"\\c.DAT", FILE_ATTRIBUTE_READONLY));

    struct Row {
        const char* name;
        std::u16string pattern;
        DWORD attributes;
        DWORD size;
    };
    const Row rows[] = {
        {.name = "file", .pattern = u"\\b.txt", .attributes = FILE_ATTRIBUTE_ARCHIVE, .size = 2},
        {.name = "read-only file",
         .pattern = u"\\c.dat",
         .attributes = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY,
         .size = 3},
        {.name = "folder", .pattern = u"\\sub", .attributes = FILE_ATTRIBUTE_DIRECTORY, .size = 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        WIN32_FIND_DATAW data;
        std::memset(&data, 0xFF, sizeof data);
        const HANDLE find = FindFirstFileW(row.pattern.c_str(), &data);
        ASSERT_NE(find, INVALID_HANDLE_VALUE);
        FindClose(find);
        EXPECT_EQ(data.dwFileAttributes, row.attributes);
        EXPECT_EQ(data.nFileSizeHigh, 0u);
        EXPECT_EQ(data.nFileSizeLow, row.size);
        EXPECT_EQ(data.dwOID, 0u);
        EXPECT_NE(FileTimeToU64(data.ftCreationTime), 0u);
        EXPECT_NE(FileTimeToU64(data.ftLastAccessTime), 0u);
    }

    WIN32_FIND_DATAW data;
    const HANDLE find = FindFirstFileW(u"\\c.DAT", &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    FindClose(find);
    EXPECT_EQ(FileTimeToU64(data.ftLastWriteTime), 132223104000000000ull);
}

TEST_F(FindTest, SearchesThatFindNothingFail)
{
    struct Row {
        const char* name;
        std::u16string pattern;
        DWORD error;
    };
    const Row rows[] = {
        {.name = "no match", .pattern = u"\\*.none", .error = ERROR_FILE_NOT_FOUND},
        {.name = "empty folder", .pattern = u"\\Empty\\*", .error = ERROR_FILE_NOT_FOUND},
        {.name = "empty folder, star dot star", .pattern = u"\\Empty\\*.*", .error = ERROR_FILE_NOT_FOUND},
        {.name = "missing exact name", .pattern = u"\\missing.txt", .error = ERROR_FILE_NOT_FOUND},
        {.name = "folder with a trailing separator", .pattern = u"\\Sub\\", .error = ERROR_FILE_NOT_FOUND},
        {.name = "the root", .pattern = u"\\", .error = ERROR_FILE_NOT_FOUND},
        {.name = "missing folder", .pattern = u"\\missing\\*", .error = ERROR_PATH_NOT_FOUND},
        {.name = "a file as folder", .pattern = u"\\b.txt\\*", .error = ERROR_PATH_NOT_FOUND},
        {.name = "reserved character", .pattern = u"\\a|*", .error = ERROR_INVALID_NAME},
        {.name = "the state folder", .pattern = u"\\.simdevice\\*", .error = ERROR_PATH_NOT_FOUND},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        WIN32_FIND_DATAW data;
        std::memset(&data, 0xFF, sizeof data);
        SetLastError(0xdeadbeef);
        EXPECT_EQ(FindFirstFileW(row.pattern.c_str(), &data), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), row.error);
        EXPECT_EQ(data.dwFileAttributes, 0xFFFFFFFFu) << "find data written on failure";
    }
}

TEST_F(FindTest, TheEndLeavesTheDataAndCloseEndsTheHandle)
{
    WIN32_FIND_DATAW data;
    const HANDLE find = FindFirstFileW(u"\\Sub\\*", &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    EXPECT_EQ(find & 1, 0u);

    std::memset(&data, 0xFF, sizeof data);
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(FindNextFileW(find, &data));
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    EXPECT_EQ(data.dwFileAttributes, 0xFFFFFFFFu);
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(FindNextFileW(find, &data));
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);

    EXPECT_TRUE(FindClose(find));
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(FindNextFileW(find, &data));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(FindClose(find));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(FindTest, FindCloseRefusesAFileHandle)
{
    const HANDLE file = Open(u"\\b.txt", GENERIC_READ, OPEN_EXISTING);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(FindClose(file));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(GetFileSize(file, nullptr), 2u);
    EXPECT_TRUE(CloseHandle(file));
}

TEST_F(FindTest, DeletingEachFileFoundVisitsThemAll)
{
    Names visited;
    WIN32_FIND_DATAW data;
    const HANDLE find = FindFirstFileW(u"\\*.*", &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    do {
        visited.emplace_back(data.cFileName);
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            EXPECT_TRUE(DeleteFileW((u"\\" + visited.back()).c_str()));
        }
        // A file created meanwhile is not part of this search.
        WriteHostFile(u"\\Zz-late", "");
    } while (FindNextFileW(find, &data));
    FindClose(find);

    EXPECT_EQ(visited, (Names{u"A.txt", u"b.txt", u"c.DAT", u"Empty", u"noext", u"Sub"}));
    EXPECT_EQ(FindNames(u"\\*"), (Names{u"Empty", u"Sub", u"Zz-late"}));
}

} // namespace
