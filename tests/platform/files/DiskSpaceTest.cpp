#include "FilesTest.h"

#include "platform/device/Device.h"
#include "platform/files/DiskSpaceSetting.h"

#include <cstdio>
#include <string>

namespace {

using platform::DiskSpaceSetting;

class DiskSpaceTest : public FilesTest {
protected:
    void SetUp() override
    {
        FilesTest::SetUp();
        std::filesystem::create_directory(root_ / "Pictures");
        WriteHostFile(u"\\note.txt", "note");
    }

    void Set(DiskSpaceSetting setting)
    {
        ASSERT_TRUE(platform::WriteDiskSpaceSetting(device().stateFolder(), setting));
    }
};

TEST_F(DiskSpaceTest, ReportsTheHostVolumeUnlessTheDeviceSaysOtherwise)
{
    ULARGE_INTEGER available{}, total{}, free{};
    ASSERT_TRUE(GetDiskFreeSpaceExW(u"\\Pictures", &available, &total, &free));
    const auto host = std::filesystem::space(root_);
    EXPECT_EQ(total.QuadPart, host.capacity);
    EXPECT_EQ(available.QuadPart, free.QuadPart);
    EXPECT_GT(free.QuadPart, 0u);

    Set({DiskSpaceSetting::Kind::Fixed, 5000});
    ASSERT_TRUE(GetDiskFreeSpaceExW(nullptr, &available, nullptr, &free));
    EXPECT_EQ(available.QuadPart, 5000u);
    EXPECT_EQ(free.QuadPart, 5000u);

    // A figure larger than the host's volume still leaves total >= free.
    Set({DiskSpaceSetting::Kind::Fixed, host.capacity + 1});
    ASSERT_TRUE(GetDiskFreeSpaceExW(u"\\", nullptr, &total, &free));
    EXPECT_EQ(total.QuadPart, host.capacity + 1);

    Set({});
    ASSERT_TRUE(GetDiskFreeSpaceExW(u"\\", nullptr, nullptr, &free));
    EXPECT_NE(free.QuadPart, host.capacity + 1);
}

TEST_F(DiskSpaceTest, FailsWithTheReasonAndLeavesTheOutputs)
{
    struct Row {
        const char* name;
        const char16_t* folder;
        bool failing;
        DWORD error;
    };
    const Row rows[] = {
        {"missing folder", u"\\None", false, ERROR_PATH_NOT_FOUND},
        {"missing parent", u"\\None\\Deeper", false, ERROR_PATH_NOT_FOUND},
        {"a file", u"\\note.txt", false, ERROR_DIRECTORY},
        {"failing storage", u"\\Pictures", true, ERROR_NOT_READY},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Set(row.failing ? DiskSpaceSetting{DiskSpaceSetting::Kind::Failing, 0} : DiskSpaceSetting{});
        ULARGE_INTEGER free{7};
        SetLastError(0);
        EXPECT_FALSE(GetDiskFreeSpaceExW(row.folder, nullptr, nullptr, &free));
        EXPECT_EQ(GetLastError(), row.error);
        EXPECT_EQ(free.QuadPart, 7u);
    }
}

TEST_F(DiskSpaceTest, OnAFullDiskNoWriteReachesAFileAndNothingElseChanges)
{
    Set({DiskSpaceSetting::Kind::Full, 0});
    ULARGE_INTEGER free{7};
    ASSERT_TRUE(GetDiskFreeSpaceExW(u"\\", nullptr, nullptr, &free));
    EXPECT_EQ(free.QuadPart, 0u);

    const HANDLE file =
        CreateFileW(u"\\note.txt", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, 0);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0xdeadbeef;
    SetLastError(0);
    EXPECT_FALSE(WriteFile(file, "more", 4, &written, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_DISK_FULL));
    EXPECT_EQ(written, 0xdeadbeefu);
    char read[8] = {};
    DWORD got = 0;
    EXPECT_TRUE(ReadFile(file, read, sizeof read, &got, nullptr));
    EXPECT_EQ(std::string(read, got), "note");
    CloseHandle(file);

    // The runtime's streams open, read and seek, but what they write fails
    // when it is flushed.
    FILE* stream = _wfopen(u"\\note.txt", u"r+b");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(std::fread(read, 1, 4, stream), 4u);
    EXPECT_EQ(std::fseek(stream, 0, SEEK_SET), 0);
    std::fwrite("over", 1, 4, stream);
    EXPECT_NE(std::fclose(stream), 0);
    EXPECT_EQ(ReadHostFile(u"\\note.txt"), "note");
    // Without the stream's buffer, the write itself fails.
    stream = _wfopen(u"\\note.txt", u"r+b");
    ASSERT_NE(stream, nullptr);
    ASSERT_EQ(std::setvbuf(stream, nullptr, _IONBF, 0), 0);
    EXPECT_EQ(std::fwrite("over", 1, 4, stream), 0u);
    EXPECT_TRUE(std::ferror(stream));
    std::fclose(stream);
    EXPECT_EQ(ReadHostFile(u"\\note.txt"), "note");

    Set({});
    stream = _wfopen(u"\\note.txt", u"ab");
    ASSERT_NE(stream, nullptr);
    std::fwrite("!", 1, 1, stream);
    EXPECT_EQ(std::fclose(stream), 0);
    EXPECT_EQ(ReadHostFile(u"\\note.txt"), "note!");
}

TEST(DiskSpaceSettingText, ReadsBackWhatItWrites)
{
    for (const char* text : {"host", "failing", "full", "0", "18446744073709551615"})
        EXPECT_EQ(platform::DiskSpaceSettingText(platform::DiskSpaceSettingNamed(text).value()), text);
    for (const char* text : {"", "-1", "12k", "18446744073709551616", "Host"})
        EXPECT_FALSE(platform::DiskSpaceSettingNamed(text).has_value()) << text;
}

} // namespace
