/*
 * Checks how file attributes are reported and enforced by the simulated device's Win32 and C
 * runtime file calls, with the host file system as the witness. The fixture puts one read-only and
 * one ordinary file on the device, and the tests then change attributes through the platform calls
 * and look at the result from both sides. Read-only is stored as the missing owner write bit on
 * the host, so clearing the attribute and restoring that bit are the same act. Tables of attempts
 * show which calls must refuse a read-only file and with which error.
 */
#include "FilesTest.h"

#include <cerrno>
#include <functional>
#include <sys/stat.h>

namespace {

class AttributesTest : public FilesTest {
protected:
    // The base fixture goes first because the files are written below the root it provides.
    // Locked.txt is written before it is made read-only, and Other.txt stays writable as the
    // contrast and as a copy source.
    void SetUp() override
    {
        FilesTest::SetUp();
        WriteHostFile(u"\\Locked.txt", "locked");
        WriteHostFile(u"\\Other.txt", "other");
        // A fatal failure in SetUp keeps googletest from running the test body, so no test goes on
        // with a Locked.txt that is not locked.
        ASSERT_TRUE(SetFileAttributesW(u"\\Locked.txt", FILE_ATTRIBUTE_READONLY));
    }

    // Asks the host directly through stat instead of the calls under test. A failed stat also
    // gives false, so a false result alone does not prove that the file exists.
    bool OwnerMayWrite(std::u16string_view path) const
    {
        struct stat status = {};
        return stat(Host(path).c_str(), &status) == 0 && (status.st_mode & S_IWUSR);
    }
};

TEST_F(AttributesTest, EntriesReportWhatTheDeviceKeeps)
{
    std::filesystem::create_directory(root_ / "Folder");
    struct Row {
        const char* name;
        std::u16string path;
        DWORD attributes;
        // Zero marks a row whose call succeeds; the loop then expects the last error to be
        // untouched.
        DWORD error = 0;
    };
    // A missing last name gives ERROR_FILE_NOT_FOUND, while a missing or unusable folder before it
    // gives ERROR_PATH_NOT_FOUND. For "\\other.txt\\x" the file stands where a folder is needed,
    // so it counts as the second kind.
    const Row rows[] = {
        {.name = "file", .path = u"\\other.txt", .attributes = FILE_ATTRIBUTE_ARCHIVE},
        {.name = "read-only file",
         .path = u"\\locked.txt",
         .attributes = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY},
        {.name = "folder", .path = u"\\Folder", .attributes = FILE_ATTRIBUTE_DIRECTORY},
        {.name = "root", .path = u"\\", .attributes = FILE_ATTRIBUTE_DIRECTORY},
        {.name = "missing file",
         .path = u"\\none.txt",
         .attributes = INVALID_FILE_ATTRIBUTES,
         .error = ERROR_FILE_NOT_FOUND},
        {.name = "missing folder",
         .path = u"\\none\\x.txt",
         .attributes = INVALID_FILE_ATTRIBUTES,
         .error = ERROR_PATH_NOT_FOUND},
        {.name = "file as folder",
         .path = u"\\other.txt\\x",
         .attributes = INVALID_FILE_ATTRIBUTES,
         .error = ERROR_PATH_NOT_FOUND},
        {.name = "empty path",
         .path = u"",
         .attributes = INVALID_FILE_ATTRIBUTES,
         .error = ERROR_PATH_NOT_FOUND},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The marker value tells "left alone" from "set to zero": a successful query must not
        // write the last error at all.
        SetLastError(0xdeadbeef);
        EXPECT_EQ(GetFileAttributesW(row.path.c_str()), row.attributes);
        EXPECT_EQ(GetLastError(), row.error ? row.error : 0xdeadbeef);
    }
}

TEST_F(AttributesTest, ReadOnlyIsTheOwnersWritePermission)
{
    EXPECT_FALSE(OwnerMayWrite(u"\\Locked.txt"));
    // Hidden and system are not kept; clearing read-only restores writing.
    ASSERT_TRUE(SetFileAttributesW(u"\\LOCKED.TXT", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
    // The attributes passed replace the old set, so leaving out read-only is enough to clear it.
    // The upper-case path also shows that lookup ignores case.
    EXPECT_TRUE(OwnerMayWrite(u"\\Locked.txt"));
    EXPECT_EQ(GetFileAttributesW(u"\\Locked.txt"), FILE_ATTRIBUTE_ARCHIVE);

    // Locks the file again first, since otherwise the FILE_ATTRIBUTE_NORMAL call would have
    // nothing to clear and the check after it would prove nothing.
    ASSERT_TRUE(SetFileAttributesW(u"\\Locked.txt", FILE_ATTRIBUTE_READONLY));
    ASSERT_TRUE(SetFileAttributesW(u"\\Locked.txt", FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetFileAttributesW(u"\\Locked.txt"), FILE_ATTRIBUTE_ARCHIVE);

    // A folder stays writable on the host whatever it is told.
    std::filesystem::create_directory(root_ / "Folder");
    // The call reports success although the attribute is dropped: the folder still reads back as a
    // plain FILE_ATTRIBUTE_DIRECTORY.
    EXPECT_TRUE(SetFileAttributesW(u"\\Folder", FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(GetFileAttributesW(u"\\Folder"), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_TRUE(OwnerMayWrite(u"\\Folder"));

    SetLastError(0xdeadbeef);
    EXPECT_FALSE(SetFileAttributesW(u"\\none.txt", FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

// The host runs the tests as root, which may write whatever the permission
// bits say: these checks are the device's own.
TEST_F(AttributesTest, ReadOnlyFilesRefuseChangeUntilCleared)
{
    // Each attempt returns 0 on success, else its last error (platform calls)
    // or errno (runtime calls).
    struct Row {
        const char* name;
        std::function<DWORD()> attempt;
        DWORD failure;
    };
    // Turns an open attempt into a row's result. A handle that was obtained is closed at once, so
    // a successful attempt leaves nothing open for the following rows.
    const auto fromHandle = [](HANDLE file) -> DWORD {
        if (file == INVALID_HANDLE_VALUE)
            return GetLastError();
        CloseHandle(file);
        return 0;
    };
    // The same for streams, where the failure code is in errno and not in the last error.
    const auto fromStream = [](FILE* stream) -> DWORD {
        if (!stream)
            return DWORD(errno);
        fclose(stream);
        return 0;
    };
    const Row rows[] = {
        {.name = "DeleteFileW",
         .attempt = [] { return DeleteFileW(u"\\locked.txt") ? 0 : GetLastError(); },
         .failure = ERROR_ACCESS_DENIED},
        {.name = "CopyFileW onto it",
         .attempt = [] { return CopyFileW(u"\\Other.txt", u"\\Locked.txt", FALSE) ? 0 : GetLastError(); },
         .failure = ERROR_ACCESS_DENIED},
        {.name = "CreateFileW for writing",
         .attempt = [&] { return fromHandle(Open(u"\\Locked.txt", GENERIC_WRITE, OPEN_EXISTING)); },
         .failure = ERROR_ACCESS_DENIED},
        {.name = "CreateFileW OPEN_ALWAYS for writing",
         .attempt =
             [&] { return fromHandle(Open(u"\\Locked.txt", GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS)); },
         .failure = ERROR_ACCESS_DENIED},
        {.name = "CreateFileW CREATE_ALWAYS",
         .attempt = [&] { return fromHandle(Open(u"\\Locked.txt", GENERIC_READ, CREATE_ALWAYS)); },
         .failure = ERROR_ACCESS_DENIED},
        {.name = "CreateFileW TRUNCATE_EXISTING",
         .attempt = [&] { return fromHandle(Open(u"\\Locked.txt", GENERIC_WRITE, TRUNCATE_EXISTING)); },
         .failure = ERROR_ACCESS_DENIED},
        {.name = "_wfopen wb",
         .attempt = [&] { return fromStream(_wfopen(u"\\Locked.txt", u"wb")); },
         .failure = EACCES},
        {.name = "_wfopen a",
         .attempt = [&] { return fromStream(_wfopen(u"\\Locked.txt", u"a")); },
         .failure = EACCES},
        {.name = "_wfopen r+b",
         .attempt = [&] { return fromStream(_wfopen(u"\\Locked.txt", u"r+b")); },
         .failure = EACCES},
        {.name = "_wremove",
         .attempt = [] { return _wremove(u"\\Locked.txt") == 0 ? 0 : DWORD(errno); },
         .failure = EACCES},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The attempt that succeeded in the previous row may have deleted, emptied or overwritten
        // the file, so each row starts again from known content and a fresh lock.
        WriteHostFile(u"\\Locked.txt", "locked");
        ASSERT_TRUE(SetFileAttributesW(u"\\Locked.txt", FILE_ATTRIBUTE_READONLY));
        SetLastError(0xdeadbeef);
        errno = 0;
        EXPECT_EQ(row.attempt(), row.failure);
        // A refusal must come before any damage: CREATE_ALWAYS or "wb" must not empty the file and
        // then fail.
        EXPECT_EQ(ReadHostFile(u"\\Locked.txt"), "locked");

        // Runs the very same attempt without the attribute. Its success shows that read-only
        // caused the refusal, and not a bad path or mode.
        ASSERT_TRUE(SetFileAttributesW(u"\\Locked.txt", FILE_ATTRIBUTE_NORMAL));
        EXPECT_EQ(row.attempt(), 0u) << "refused after read-only was cleared";
    }
}

TEST_F(AttributesTest, ReadOnlyFilesCanBeReadAndRenamed)
{
    const HANDLE file = Open(u"\\Locked.txt", GENERIC_READ, OPEN_EXISTING);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    FILE* stream = _wfopen(u"\\Locked.txt", u"rb");
    ASSERT_NE(stream, nullptr);
    fclose(stream);

    // Renaming changes the folder entry and not the content, so read-only does not prevent it, and
    // the attribute travels with the file to its new name.
    EXPECT_TRUE(MoveFileW(u"\\Locked.txt", u"\\Moved.txt"));
    EXPECT_EQ(GetFileAttributesW(u"\\Moved.txt"), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY);
}

TEST_F(AttributesTest, AFileCreatedReadOnlyIsWritableThroughItsOwnHandle)
{
    // The attribute applies to later opens. The handle that creates the file keeps its write
    // access, so the four bytes can still be written before it is closed.
    const HANDLE file = Open(u"\\Fresh.txt", GENERIC_WRITE, CREATE_NEW, FILE_ATTRIBUTE_READONLY);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(file, "data", 4, &written, nullptr));
    EXPECT_EQ(written, 4u);
    CloseHandle(file);

    EXPECT_EQ(ReadHostFile(u"\\Fresh.txt"), "data");
    EXPECT_EQ(GetFileAttributesW(u"\\Fresh.txt"), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY);
}

} // namespace
