/*
 * Tests opening files through CreateFileW and working with the resulting handles: reading,
 * writing, seeking, truncating and asking for the size. Tables pair a request with the handle
 * result, the last error and the state of the file on the host. The later tests follow one handle
 * step by step, where each call depends on the file position the previous one left. Refused calls
 * must leave the position, the output variables and the file as they were.
 */
#include "FilesTest.h"

#include <cstring>

namespace {

class CreateFileTest : public FilesTest {};

TEST_F(CreateFileTest, DispositionsActOnExistingAndMissingFiles)
{
    // A null content means that no file may exist afterwards. This differs from "", which stands
    // for a file that exists and is empty.
    constexpr const char* kMissing = nullptr;
    struct Row {
        const char* name;
        DWORD creation;
        bool exists;
        bool opens;
        DWORD error;
        const char* contentAfter;
    };
    // CREATE_ALWAYS and OPEN_ALWAYS report ERROR_ALREADY_EXISTS even though they succeed; this is
    // how a caller learns that the file was there before. The other successful rows expect
    // NO_ERROR, so a successful open has to overwrite the marker value set before the call.
    const Row rows[] = {
        {.name = "CREATE_NEW, existing",
         .creation = CREATE_NEW,
         .exists = true,
         .opens = false,
         .error = ERROR_FILE_EXISTS,
         .contentAfter = "old"},
        {.name = "CREATE_NEW, missing",
         .creation = CREATE_NEW,
         .exists = false,
         .opens = true,
         .error = NO_ERROR,
         .contentAfter = ""},
        {.name = "CREATE_ALWAYS, existing",
         .creation = CREATE_ALWAYS,
         .exists = true,
         .opens = true,
         .error = ERROR_ALREADY_EXISTS,
         .contentAfter = ""},
        {.name = "CREATE_ALWAYS, missing",
         .creation = CREATE_ALWAYS,
         .exists = false,
         .opens = true,
         .error = NO_ERROR,
         .contentAfter = ""},
        {.name = "OPEN_EXISTING, existing",
         .creation = OPEN_EXISTING,
         .exists = true,
         .opens = true,
         .error = NO_ERROR,
         .contentAfter = "old"},
        {.name = "OPEN_EXISTING, missing",
         .creation = OPEN_EXISTING,
         .exists = false,
         .opens = false,
         .error = ERROR_FILE_NOT_FOUND,
         .contentAfter = kMissing},
        {.name = "OPEN_ALWAYS, existing",
         .creation = OPEN_ALWAYS,
         .exists = true,
         .opens = true,
         .error = ERROR_ALREADY_EXISTS,
         .contentAfter = "old"},
        {.name = "OPEN_ALWAYS, missing",
         .creation = OPEN_ALWAYS,
         .exists = false,
         .opens = true,
         .error = NO_ERROR,
         .contentAfter = ""},
        {.name = "TRUNCATE_EXISTING, existing",
         .creation = TRUNCATE_EXISTING,
         .exists = true,
         .opens = true,
         .error = NO_ERROR,
         .contentAfter = ""},
        {.name = "TRUNCATE_EXISTING, missing",
         .creation = TRUNCATE_EXISTING,
         .exists = false,
         .opens = false,
         .error = ERROR_FILE_NOT_FOUND,
         .contentAfter = kMissing},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Rows leave different states behind, so the file is removed first. Removing a file that
        // is not there is no error for std::filesystem::remove.
        std::filesystem::remove(Host(u"\\File.txt"));
        if (row.exists)
            WriteHostFile(u"\\File.txt", "old");
        SetLastError(0xdeadbeef);
        const HANDLE file = Open(u"\\File.txt", GENERIC_READ | GENERIC_WRITE, row.creation);
        EXPECT_EQ(file != INVALID_HANDLE_VALUE, row.opens);
        EXPECT_EQ(GetLastError(), row.error);
        if (file != INVALID_HANDLE_VALUE) {
            EXPECT_TRUE(CloseHandle(file));
        }
        if (row.contentAfter) {
            EXPECT_EQ(ReadHostFile(u"\\File.txt"), row.contentAfter);
        } else {
            EXPECT_FALSE(OnHost(u"\\File.txt"));
        }
        // Builds a list with one or no name, so a stray second file on the device would fail the
        // row too.
        EXPECT_EQ(FindNames(u"\\*"), std::vector<std::u16string>(row.contentAfter ? 1 : 0, u"File.txt"));
    }
}

TEST_F(CreateFileTest, OpeningFailsForBadRequests)
{
    std::filesystem::create_directory(root_ / "Folder");
    struct Row {
        const char* name;
        std::u16string path;
        DWORD access;
        DWORD creation;
        DWORD error;
    };
    // x.txt does not exist, yet the last three rows expect ERROR_INVALID_PARAMETER and not
    // ERROR_FILE_NOT_FOUND: the arguments are judged before the file is looked up. The value 6
    // lies just past TRUNCATE_EXISTING, the highest disposition.
    const Row rows[] = {
        {.name = "missing folder",
         .path = u"\\none\\x.txt",
         .access = GENERIC_WRITE,
         .creation = CREATE_ALWAYS,
         .error = ERROR_PATH_NOT_FOUND},
        {.name = "a folder",
         .path = u"\\folder",
         .access = GENERIC_READ,
         .creation = OPEN_EXISTING,
         .error = ERROR_ACCESS_DENIED},
        {.name = "the root",
         .path = u"\\",
         .access = GENERIC_READ,
         .creation = OPEN_EXISTING,
         .error = ERROR_ACCESS_DENIED},
        {.name = "no disposition",
         .path = u"\\x.txt",
         .access = GENERIC_READ,
         .creation = 0,
         .error = ERROR_INVALID_PARAMETER},
        {.name = "unknown disposition",
         .path = u"\\x.txt",
         .access = GENERIC_READ,
         .creation = 6,
         .error = ERROR_INVALID_PARAMETER},
        {.name = "truncating without write access",
         .path = u"\\x.txt",
         .access = GENERIC_READ,
         .creation = TRUNCATE_EXISTING,
         .error = ERROR_INVALID_PARAMETER},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SetLastError(0xdeadbeef);
        EXPECT_EQ(Open(row.path, row.access, row.creation), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), row.error);
    }
    // None of the refused requests may have created a file, in particular the CREATE_ALWAYS one.
    EXPECT_EQ(FindNames(u"\\*"), std::vector<std::u16string>{u"Folder"});
}

TEST_F(CreateFileTest, ReadWriteSeekAndTruncate)
{
    const HANDLE file = Open(u"\\Data.bin", GENERIC_READ | GENERIC_WRITE, CREATE_NEW);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // A file handle must be an even number. HANDLE is an integer type here, so the low bit can be
    // tested directly.
    EXPECT_EQ(file & 1, 0u);

    DWORD count = 0xdeadbeef;
    ASSERT_TRUE(WriteFile(file, "hello world", 11, &count, nullptr));
    EXPECT_EQ(count, 11u);
    EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_BEGIN), 0u);
    char buffer[16];
    // Filling the buffer makes it visible if a read of five bytes touches the sixth.
    std::memset(buffer, 0xFF, sizeof buffer);
    ASSERT_TRUE(ReadFile(file, buffer, 5, &count, nullptr));
    EXPECT_EQ(count, 5u);
    EXPECT_EQ(std::string(buffer, 5), "hello");
    EXPECT_EQ(buffer[5], char(0xFF));

    // The read left the position at 5. One step forward skips the space and lands on 6, where
    // "world" begins; the 16 bytes asked for are cut to the 5 that remain.
    EXPECT_EQ(SetFilePointer(file, 1, nullptr, FILE_CURRENT), 6u);
    ASSERT_TRUE(ReadFile(file, buffer, sizeof buffer, &count, nullptr));
    EXPECT_EQ(std::string(buffer, count), "world");
    // Spoils the count so that the zero below must come from the call and not from an earlier
    // value.
    count = 0xdeadbeef;
    ASSERT_TRUE(ReadFile(file, buffer, sizeof buffer, &count, nullptr));
    EXPECT_EQ(count, 0u) << "reading at the end succeeds with nothing";

    DWORD high = 0xdeadbeef;
    EXPECT_EQ(GetFileSize(file, &high), 11u);
    EXPECT_EQ(high, 0u);
    // Six bytes back from the end of 11 is position 5. SetEndOfFile cuts at the current position,
    // which leaves "hello".
    EXPECT_EQ(SetFilePointer(file, -6, nullptr, FILE_END), 5u);
    ASSERT_TRUE(SetEndOfFile(file));
    EXPECT_EQ(GetFileSize(file, nullptr), 5u);
    EXPECT_TRUE(FlushFileBuffers(file));
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_EQ(ReadHostFile(u"\\Data.bin"), "hello");
}

TEST_F(CreateFileTest, SeekingUsesTheHighHalfAndRefusesNegativePositions)
{
    const HANDLE file = Open(u"\\Data.bin", GENERIC_READ | GENERIC_WRITE, CREATE_NEW);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // The count pointer may be null when the caller does not need it; the one-byte read below
    // relies on the same.
    ASSERT_TRUE(WriteFile(file, "abc", 3, nullptr, nullptr));

    // With a high half the distance has 64 bits: 1 and 5 make 4294967301. The file holds three
    // bytes, so this also shows that seeking far past the end is allowed.
    LONG high = 1;
    EXPECT_EQ(SetFilePointer(file, 5, &high, FILE_BEGIN), 5u);
    EXPECT_EQ(high, 1);
    // Both halves form one signed number, so -1 and -2 together mean -2. From 4294967301 this
    // leads to 4294967299, returned as low half 3 and high half 1.
    high = -1;
    EXPECT_EQ(SetFilePointer(file, -2, &high, FILE_CURRENT), 3u);
    EXPECT_EQ(high, 1);

    // Returns to position 2, a known place inside the file, before the two seeks that must fail.
    high = 0;
    EXPECT_EQ(SetFilePointer(file, 2, &high, FILE_BEGIN), 2u);
    SetLastError(0xdeadbeef);
    // Position 2 minus 3 would be -1, which is refused; the seek after it fails because 7 is no
    // valid origin.
    EXPECT_EQ(SetFilePointer(file, -3, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
    SetLastError(0xdeadbeef);
    EXPECT_EQ(SetFilePointer(file, 0, nullptr, 7), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    char c = 0;
    // Reading 'c', the byte at position 2, proves that neither refused seek had an effect.
    ASSERT_TRUE(ReadFile(file, &c, 1, nullptr, nullptr));
    EXPECT_EQ(c, 'c') << "a failed seek moved the position";
    CloseHandle(file);
}

TEST_F(CreateFileTest, HandlesAllowOnlyTheAccessTheyWereOpenedWith)
{
    WriteHostFile(u"\\Data.bin", "data");
    const HANDLE reader = Open(u"\\Data.bin", GENERIC_READ, OPEN_EXISTING);
    const HANDLE writer = Open(u"\\Data.bin", GENERIC_WRITE, OPEN_EXISTING);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);

    DWORD count = 0xdeadbeef;
    char buffer[4];
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(WriteFile(reader, "x", 1, &count, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    // The count keeps its marker: a refusal for lack of access does not store even a zero.
    EXPECT_EQ(count, 0xdeadbeefu);
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(ReadFile(writer, buffer, 1, &count, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(count, 0xdeadbeefu);
    SetLastError(0xdeadbeef);
    // Changing the length counts as writing, so the read-only handle is refused here as well.
    EXPECT_FALSE(SetEndOfFile(reader));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    CloseHandle(reader);
    CloseHandle(writer);
    EXPECT_EQ(ReadHostFile(u"\\Data.bin"), "data");
}

TEST_F(CreateFileTest, ClosedAndForeignHandlesAreRefused)
{
    WriteHostFile(u"\\Data.bin", "data");
    const HANDLE file = Open(u"\\Data.bin", GENERIC_READ, OPEN_EXISTING);
    ASSERT_TRUE(CloseHandle(file));
    WIN32_FIND_DATAW data;
    const HANDLE find = FindFirstFileW(u"\\*", &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);

    // Three kinds of wrong handle must look the same to a caller: one already closed, one that is
    // open but belongs to a file search, and the invalid value itself.
    for (const HANDLE handle : {file, find, INVALID_HANDLE_VALUE}) {
        SCOPED_TRACE(handle);
        char buffer[4];
        DWORD count = 0xdeadbeef;
        DWORD high = 0xdeadbeef;
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(ReadFile(handle, buffer, 4, &count, nullptr));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        EXPECT_EQ(count, 0xdeadbeefu);
        SetLastError(0xdeadbeef);
        // INVALID_FILE_SIZE signals the failure, and the high half is not written.
        EXPECT_EQ(GetFileSize(handle, &high), INVALID_FILE_SIZE);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        EXPECT_EQ(high, 0xdeadbeefu);
    }
    // A search handle is released with FindClose, the counterpart of FindFirstFileW, and not with
    // CloseHandle.
    FindClose(find);
}

} // namespace
