/*
 * Checks the wide-character C runtime calls for opening, renaming and removing files on the
 * simulated device. Streams opened by _wfopen are then used with the ordinary stdio functions, and
 * the host file is read afterwards to see what really arrived. Failures are reported through
 * errno, whose values are coarser than the platform's last errors. Device paths ignore case, while
 * new names keep the case they were given.
 */
#include "FilesTest.h"

#include <cerrno>

namespace {

class CrtTest : public FilesTest {
protected:
    // Old.txt is the file the mode and error tables work on, and Folder serves as a rename target
    // and as something that is not a file.
    void SetUp() override
    {
        FilesTest::SetUp();
        WriteHostFile(u"\\Old.txt", "old");
        std::filesystem::create_directory(root_ / "Folder");
    }
};

TEST_F(CrtTest, ModesReadWriteAndAppendAsTheRuntimeDoes)
{
    // Each row writes its text (if any), then reads back from readFrom
    // (unless negative) and checks what the file holds once closed.
    struct Row {
        const char* name;
        std::u16string path;
        std::u16string mode;
        std::string write{};
        long readFrom = -1;
        std::string readBack{};
        std::string contentAfter;
    };
    // In the "r+b" row writing "N" replaces the first byte of "old", and reading from 1 gives
    // "ld", so the file ends as "Nld". The append rows leave "old" in place and add to its end.
    const Row rows[] = {
        {.name = "r",
         .path = u"\\old.txt",
         .mode = u"r",
         .readFrom = 0,
         .readBack = "old",
         .contentAfter = "old"},
        {.name = "rb",
         .path = u"\\OLD.TXT",
         .mode = u"rb",
         .readFrom = 0,
         .readBack = "old",
         .contentAfter = "old"},
        {.name = "rt",
         .path = u"\\old.txt",
         .mode = u"rt",
         .readFrom = 1,
         .readBack = "ld",
         .contentAfter = "old"},
        {.name = "w", .path = u"\\old.txt", .mode = u"w", .write = "new", .contentAfter = "new"},
        {.name = "wb", .path = u"\\old.txt", .mode = u"wb", .write = "new", .contentAfter = "new"},
        {.name = "a", .path = u"\\old.txt", .mode = u"a", .write = "+", .contentAfter = "old+"},
        {.name = "ab", .path = u"\\old.txt", .mode = u"ab", .write = "+", .contentAfter = "old+"},
        {.name = "a+",
         .path = u"\\old.txt",
         .mode = u"a+",
         .write = "+",
         .readFrom = 0,
         .readBack = "old+",
         .contentAfter = "old+"},
        {.name = "r+b",
         .path = u"\\old.txt",
         .mode = u"r+b",
         .write = "N",
         .readFrom = 1,
         .readBack = "ld",
         .contentAfter = "Nld"},
        {.name = "w+b",
         .path = u"\\old.txt",
         .mode = u"w+b",
         .write = "new",
         .readFrom = 0,
         .readBack = "new",
         .contentAfter = "new"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Earlier rows have changed the file, so its content is restored before each open.
        WriteHostFile(u"\\Old.txt", "old");
        FILE* stream = _wfopen(row.path.c_str(), row.mode.c_str());
        ASSERT_NE(stream, nullptr);
        if (!row.write.empty()) {
            EXPECT_EQ(fwrite(row.write.data(), 1, row.write.size(), stream), row.write.size());
        }
        if (row.readFrom >= 0) {
            // The C standard requires a repositioning call between writing and reading on the same
            // stream. For "a+" it also brings the read position back from the end to the start.
            fseek(stream, row.readFrom, SEEK_SET);
            char buffer[16] = {};
            const size_t read = fread(buffer, 1, sizeof buffer, stream);
            EXPECT_EQ(std::string(buffer, read), row.readBack);
        }
        // Written data may sit in the stream's buffer until now, so the host file is compared only
        // after closing.
        fclose(stream);
        EXPECT_EQ(ReadHostFile(u"\\Old.txt"), row.contentAfter);
    }
}

TEST_F(CrtTest, OpeningFailsWithTheRuntimesErrno)
{
    struct Row {
        const char* name;
        std::u16string path;
        std::u16string mode;
        int error;
    };
    // A missing file and a missing folder both become ENOENT, unlike the two separate last errors
    // of the platform calls. Modes that are not understood, a ccs encoding among them, give EINVAL
    // although the file exists.
    const Row rows[] = {
        {.name = "missing file", .path = u"\\none.txt", .mode = u"rb", .error = ENOENT},
        {.name = "missing folder", .path = u"\\none\\x.txt", .mode = u"wb", .error = ENOENT},
        {.name = "a folder", .path = u"\\folder", .mode = u"rb", .error = EACCES},
        {.name = "encoding", .path = u"\\old.txt", .mode = u"r, ccs=UTF-8", .error = EINVAL},
        {.name = "unknown mode", .path = u"\\old.txt", .mode = u"x", .error = EINVAL},
        {.name = "unknown flag", .path = u"\\old.txt", .mode = u"rq", .error = EINVAL},
        {.name = "empty mode", .path = u"\\old.txt", .mode = u"", .error = EINVAL},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Successful library calls need not reset errno, so it is cleared to keep an old value
        // from passing for the new one.
        errno = 0;
        EXPECT_EQ(_wfopen(row.path.c_str(), row.mode.c_str()), nullptr);
        EXPECT_EQ(errno, row.error);
    }
    EXPECT_EQ(FindNames(u"\\*"), (std::vector<std::u16string>{u"Folder", u"Old.txt"}));
}

TEST_F(CrtTest, NewFilesKeepTheirCase)
{
    // The existing folder is found in spite of its spelling and keeps its name; the new file gets
    // exactly the case written here.
    FILE* stream = _wfopen(u"\\FOLDER\\Log File.TXT", u"w");
    ASSERT_NE(stream, nullptr);
    fclose(stream);
    EXPECT_TRUE(std::filesystem::exists(root_ / "Folder" / "Log File.TXT"));
}

TEST_F(CrtTest, RemoveAndRenameReportErrno)
{
    EXPECT_EQ(_wrename(u"\\old.txt", u"\\Folder\\New.txt"), 0);
    EXPECT_EQ(ReadHostFile(u"\\Folder\\New.txt"), "old");
    // The rename took Old.txt away. Writing it again gives the next attempt a valid source, so it
    // can fail only because of the new name.
    WriteHostFile(u"\\Old.txt", "again");

    errno = 0;
    EXPECT_EQ(_wrename(u"\\old.txt", u"\\folder\\new.txt"), -1);
    EXPECT_EQ(errno, EACCES) << "an existing new name";
    errno = 0;
    EXPECT_EQ(_wrename(u"\\none.txt", u"\\x.txt"), -1);
    EXPECT_EQ(errno, ENOENT);

    // Must come before the last check below: it empties Folder, so _wremove refuses it there for
    // being a folder and not for having content.
    EXPECT_EQ(_wremove(u"\\FOLDER\\NEW.TXT"), 0);
    EXPECT_FALSE(OnHost(u"\\Folder\\New.txt"));
    errno = 0;
    EXPECT_EQ(_wremove(u"\\Folder\\New.txt"), -1);
    EXPECT_EQ(errno, ENOENT);
    errno = 0;
    EXPECT_EQ(_wremove(u"\\Folder"), -1);
    EXPECT_EQ(errno, EACCES);
}

} // namespace
