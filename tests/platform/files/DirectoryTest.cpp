/*
 * Tests creating, removing, deleting and moving folders and files on the simulated device. Tables
 * list requests with the last error they must give, and after a table of refusals the host files
 * are checked to be unharmed. Folder and file calls do not stand in for each other: DeleteFileW
 * refuses folders and RemoveDirectoryW refuses files. Some tests build on their own earlier steps,
 * so the order of rows and calls matters there.
 */
#include "FilesTest.h"

namespace {

class DirectoryTest : public FilesTest {
protected:
    // Gives the tests a folder with content, an empty folder and a file at the root. Full is not
    // created separately; writing the file inside it has to bring the folder into being.
    void SetUp() override
    {
        FilesTest::SetUp();
        WriteHostFile(u"\\Full\\file.txt", "x");
        WriteHostFile(u"\\Plain.txt", "plain");
        std::filesystem::create_directory(root_ / "Empty");
    }
};

TEST_F(DirectoryTest, CreateAndRemoveFailAsOnTheDevice)
{
    // Lets one table drive both calls, since they take the same kind of path and differ in the
    // errors they give.
    enum class Call { Create, Remove };
    struct Row {
        const char* name;
        Call call;
        std::u16string path;
        DWORD error;
    };
    // Where the path breaks decides the error. Removing "\\none" fails on the last name and gives
    // ERROR_FILE_NOT_FOUND, while "\\none\\deeper" fails on the folder before it and gives
    // ERROR_PATH_NOT_FOUND. An existing file blocks a new folder of that name just as a folder
    // does.
    const Row rows[] = {
        {.name = "create existing folder",
         .call = Call::Create,
         .path = u"\\EMPTY",
         .error = ERROR_ALREADY_EXISTS},
        {.name = "create over a file",
         .call = Call::Create,
         .path = u"\\plain.txt",
         .error = ERROR_ALREADY_EXISTS},
        {.name = "create the root", .call = Call::Create, .path = u"\\", .error = ERROR_ALREADY_EXISTS},
        {.name = "create in a missing folder",
         .call = Call::Create,
         .path = u"\\none\\New",
         .error = ERROR_PATH_NOT_FOUND},
        {.name = "create under a file",
         .call = Call::Create,
         .path = u"\\Plain.txt\\New",
         .error = ERROR_PATH_NOT_FOUND},
        {.name = "remove a non-empty folder",
         .call = Call::Remove,
         .path = u"\\full",
         .error = ERROR_DIR_NOT_EMPTY},
        {.name = "remove a missing folder",
         .call = Call::Remove,
         .path = u"\\none",
         .error = ERROR_FILE_NOT_FOUND},
        {.name = "remove in a missing folder",
         .call = Call::Remove,
         .path = u"\\none\\deeper",
         .error = ERROR_PATH_NOT_FOUND},
        {.name = "remove a file", .call = Call::Remove, .path = u"\\Plain.txt", .error = ERROR_DIRECTORY},
        {.name = "remove the root", .call = Call::Remove, .path = u"\\", .error = ERROR_ACCESS_DENIED},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SetLastError(0xdeadbeef);
        const BOOL done = row.call == Call::Create ? CreateDirectoryW(row.path.c_str(), nullptr)
                                                   : RemoveDirectoryW(row.path.c_str());
        EXPECT_FALSE(done);
        EXPECT_EQ(GetLastError(), row.error);
    }
    // The refused calls must not have emptied the full folder or replaced the file.
    EXPECT_EQ(ReadHostFile(u"\\Full\\file.txt"), "x");
    EXPECT_EQ(ReadHostFile(u"\\Plain.txt"), "plain");
}

TEST_F(DirectoryTest, FoldersAreCreatedAndRemoved)
{
    SetLastError(0xdeadbeef);
    ASSERT_TRUE(CreateDirectoryW(u"\\Empty\\New", nullptr));
    // Success leaves the last error alone, so the marker is still there.
    EXPECT_EQ(GetLastError(), 0xdeadbeefu);
    EXPECT_TRUE(std::filesystem::is_directory(root_ / "Empty" / "New"));

    // The inner folder has to go first, because a folder with content cannot be removed.
    EXPECT_TRUE(RemoveDirectoryW(u"\\EMPTY\\new"));
    EXPECT_TRUE(RemoveDirectoryW(u"\\empty"));
    EXPECT_FALSE(std::filesystem::exists(root_ / "Empty"));
}

TEST_F(DirectoryTest, DeleteFileTakesOnlyFiles)
{
    struct Row {
        const char* name;
        std::u16string path;
        DWORD error;
    };
    const Row rows[] = {
        {.name = "a folder", .path = u"\\Empty", .error = ERROR_ACCESS_DENIED},
        {.name = "the root", .path = u"\\", .error = ERROR_ACCESS_DENIED},
        {.name = "missing", .path = u"\\none.txt", .error = ERROR_FILE_NOT_FOUND},
        {.name = "missing folder", .path = u"\\none\\x.txt", .error = ERROR_PATH_NOT_FOUND},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(DeleteFileW(row.path.c_str()));
        EXPECT_EQ(GetLastError(), row.error);
    }
    // The same call does work on a file, whatever the case of its path, so the refusals above were
    // due to their targets.
    EXPECT_TRUE(DeleteFileW(u"\\FULL\\FILE.TXT"));
    EXPECT_FALSE(OnHost(u"\\Full\\file.txt"));
}

TEST_F(DirectoryTest, MoveRenamesFilesAndFolders)
{
    struct Row {
        const char* name;
        std::u16string from;
        std::u16string to;
        std::filesystem::path hostAfter;
    };
    // The rows run in order on the same tree. The first two fill Empty with Moved.txt and Inner,
    // the third renames that folder to EMPTY with its content, and the last one moves it to a path
    // that resolves to itself, which must succeed and change nothing.
    const Row rows[] = {
        {.name = "file into a folder",
         .from = u"\\plain.txt",
         .to = u"\\empty\\Moved.txt",
         .hostAfter = "Empty/Moved.txt"},
        {.name = "folder with its files",
         .from = u"\\full",
         .to = u"\\Empty\\Inner",
         .hostAfter = "Empty/Inner/file.txt"},
        {.name = "only the case of a name",
         .from = u"\\empty",
         .to = u"\\EMPTY",
         .hostAfter = "EMPTY/Moved.txt"},
        {.name = "to the same name",
         .from = u"\\EMPTY",
         .to = u"\\empty\\..\\EMPTY",
         .hostAfter = "EMPTY/Inner"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SetLastError(0xdeadbeef);
        EXPECT_TRUE(MoveFileW(row.from.c_str(), row.to.c_str()));
        // Where the host's file names are case-sensitive, this also proves that the change from
        // Empty to EMPTY reached the disk.
        EXPECT_TRUE(std::filesystem::exists(root_ / row.hostAfter));
    }
    // Everything has ended up inside the one folder, so no second entry named Empty or Full may
    // remain.
    EXPECT_EQ(FindNames(u"\\*"), std::vector<std::u16string>{u"EMPTY"});
}

TEST_F(DirectoryTest, MoveNeverReplacesOrLosesAnEntry)
{
    // Makes the target of the first row read-only. That row still expects ERROR_ALREADY_EXISTS, so
    // a plain move reports the existing name and not the lock.
    ASSERT_TRUE(SetFileAttributesW(u"\\Plain.txt", FILE_ATTRIBUTE_READONLY));
    struct Row {
        const char* name;
        std::u16string from;
        std::u16string to;
        DWORD error;
    };
    // Moving Full into "\\full\\Inner" would cut the folder off from the tree; it must be
    // recognised although the two spellings differ in case. The root cannot be moved, and the
    // state folder cannot be a target.
    const Row rows[] = {
        {.name = "onto a file",
         .from = u"\\Full\\file.txt",
         .to = u"\\plain.txt",
         .error = ERROR_ALREADY_EXISTS},
        {.name = "onto a folder", .from = u"\\Plain.txt", .to = u"\\Empty", .error = ERROR_ALREADY_EXISTS},
        {.name = "missing source", .from = u"\\none.txt", .to = u"\\x.txt", .error = ERROR_FILE_NOT_FOUND},
        {.name = "missing target folder",
         .from = u"\\Plain.txt",
         .to = u"\\none\\x.txt",
         .error = ERROR_PATH_NOT_FOUND},
        {.name = "folder into itself",
         .from = u"\\Full",
         .to = u"\\full\\Inner",
         .error = ERROR_ACCESS_DENIED},
        {.name = "the root", .from = u"\\", .to = u"\\Empty\\Root", .error = ERROR_ACCESS_DENIED},
        {.name = "onto the state folder",
         .from = u"\\Plain.txt",
         .to = u"\\.simdevice",
         .error = ERROR_ACCESS_DENIED},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(MoveFileW(row.from.c_str(), row.to.c_str()));
        EXPECT_EQ(GetLastError(), row.error);
    }
    EXPECT_EQ(ReadHostFile(u"\\Plain.txt"), "plain");
    EXPECT_EQ(ReadHostFile(u"\\Full\\file.txt"), "x");
    // Neither a lost source nor a half-made target may show up in the listing.
    EXPECT_EQ(FindNames(u"\\*"), (std::vector<std::u16string>{u"Empty", u"Full", u"Plain.txt"}));
}

TEST_F(DirectoryTest, MoveExReplacesOnlyAWritableFile)
{
    // With the flag the target takes the content of the source, and the source name is gone, so
    // this is a move and not a copy.
    EXPECT_TRUE(MoveFileExW(u"\\Full\\file.txt", u"\\plain.txt", MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(ReadHostFile(u"\\Plain.txt"), "x");
    EXPECT_FALSE(OnHost(u"\\Full\\file.txt"));

    // Full\\file.txt was used up by the move above, so the refusals get a source of their own and
    // a locked target.
    WriteHostFile(u"\\Other.txt", "other");
    WriteHostFile(u"\\Locked.txt", "locked");
    ASSERT_TRUE(SetFileAttributesW(u"\\Locked.txt", FILE_ATTRIBUTE_READONLY));
    struct Row {
        const char* name;
        std::u16string from;
        std::u16string to;
        DWORD flags;
        DWORD error;
    };
    // The flag permits replacing a writable file by a file and nothing more. A folder on either
    // side or a read-only target gives ERROR_ACCESS_DENIED, while leaving the flag out gives
    // ERROR_ALREADY_EXISTS.
    const Row rows[] = {
        {"without the flag", u"\\Other.txt", u"\\Plain.txt", 0, ERROR_ALREADY_EXISTS},
        {"onto a folder", u"\\Other.txt", u"\\Empty", MOVEFILE_REPLACE_EXISTING, ERROR_ACCESS_DENIED},
        {"a folder onto a file", u"\\Empty", u"\\Other.txt", MOVEFILE_REPLACE_EXISTING, ERROR_ACCESS_DENIED},
        {"onto a read-only file", u"\\Other.txt", u"\\Locked.txt", MOVEFILE_REPLACE_EXISTING,
         ERROR_ACCESS_DENIED},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(MoveFileExW(row.from.c_str(), row.to.c_str(), row.flags));
        EXPECT_EQ(GetLastError(), row.error);
    }
    // Source and targets must all have survived; Plain.txt holds "x" from the successful move at
    // the start.
    EXPECT_EQ(ReadHostFile(u"\\Other.txt"), "other");
    EXPECT_EQ(ReadHostFile(u"\\Locked.txt"), "locked");
    EXPECT_EQ(ReadHostFile(u"\\Plain.txt"), "x");
}

} // namespace
