#include "app/FileHelpers.h"
#include "app/LanguageTable.h"
#include "platform/files/files.h"
#include "support/DeviceTest.h"

#include <gmock/gmock.h>

#include <set>
#include <thread>

using ::testing::ElementsAre;
using ::testing::Field;

namespace {

auto Entry(bool folder, std::u16string name)
{
    return AllOf(Field(&FolderEntry::folder, folder), Field(&FolderEntry::name, name));
}

} // namespace

using FileHelpersTest = DeviceTest;

TEST_F(FileHelpersTest, ExistenceCoversFilesFoldersAndWildcards)
{
    WriteHostFile(u"\\data\\calls.dat", "x");
    EXPECT_TRUE(FileExists(u"\\data\\calls.dat"));
    EXPECT_TRUE(FileExists(u"\\DATA\\Calls.dat"));
    EXPECT_TRUE(PathExists(u"\\data"));
    EXPECT_TRUE(FileExists(u"\\data\\*.dat"));
    EXPECT_FALSE(FileExists(u"\\data\\*.qlt"));
    EXPECT_FALSE(FileExists(u"\\missing\\calls.dat"));
}

TEST_F(FileHelpersTest, ForcedDeleteAndCopyGoThroughReadOnlyFiles)
{
    WriteHostFile(u"\\a.txt", "new");
    WriteHostFile(u"\\b.txt", "old");
    ASSERT_TRUE(SetFileAttributesW(u"\\b.txt", FILE_ATTRIBUTE_READONLY));
    EXPECT_TRUE(CopyFileWithProgress(u"\\a.txt", u"\\b.txt"));
    EXPECT_EQ(ReadHostFile(u"\\b.txt"), "new");

    ASSERT_TRUE(SetFileAttributesW(u"\\b.txt", FILE_ATTRIBUTE_READONLY));
    EXPECT_TRUE(DeleteFileForced(u"\\b.txt"));
    EXPECT_FALSE(FileExists(u"\\b.txt"));
    EXPECT_FALSE(DeleteFileForced(u"\\b.txt"));
    EXPECT_FALSE(CopyFileWithProgress(u"\\missing.txt", u"\\c.txt"));
}

TEST_F(FileHelpersTest, SizeTextPicksItsUnitAbove1000)
{
    WriteUtf16File(u"\\lang\\1033.lng",
                   u"\xFEFF||161|B||\n||162|KB||\n||163|MB||\n||164|GB||\n||165|Size:||\n");
    ASSERT_TRUE(LoadLanguageFile(u"\\lang\\1033.lng"));

    struct Case {
        const char* name;
        size_t bytes;
        std::u16string text;
    };
    const Case cases[] = {
        {.name = "1000 bytes", .bytes = 1000, .text = u"Size: 1000 B"},
        {.name = "1010 bytes", .bytes = 1010, .text = u"Size: 0 KB"},
        {.name = "5,000,000 bytes", .bytes = 5000000, .text = u"Size: 4.8 MB"},
        {.name = "empty", .bytes = 0, .text = u"Size: 0 B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteHostFile(u"\\file.bin", std::string(c.bytes, 'x'));
        EXPECT_EQ(FormatFileSizeText(u"\\file.bin"), c.text);
    }
    EXPECT_EQ(FormatFileSizeText(u"\\missing.bin"), u"Size: 0 B");
}

TEST_F(FileHelpersTest, FileSizeComesFromTheDirectoryEntry)
{
    WriteHostFile(u"\\Folder\\file.bin", std::string(1234, 'x'));
    EXPECT_EQ(FileSizeOf(u"\\Folder\\file.bin"), 1234u);
    EXPECT_EQ(FileSizeOf(u"\\Folder"), 0u) << "a folder has no size of its own";
    EXPECT_EQ(FileSizeOf(u"\\Folder\\missing.bin"), 0u);
}

TEST_F(FileHelpersTest, UniqueNamesAreNeverHandedOutTwice)
{
    WriteHostFile(u"\\pics\\keep", "");
    std::set<std::u16string> names;
    for (int i = 0; i < 20; ++i) {
        const std::u16string name = MakeUniqueFileName(u"\\pics");
        ASSERT_EQ(name.size(), std::u16string(u"\\pics\\12345678.dat").size());
        EXPECT_TRUE(name.starts_with(u"\\pics\\"));
        EXPECT_TRUE(name.ends_with(u".dat"));
        EXPECT_TRUE(names.insert(name).second);
    }
    std::set<std::u16string> fromThreads[2];
    std::thread a([&] {
        for (int i = 0; i < 100; ++i)
            fromThreads[0].insert(MakeUniqueFileName(u"\\pics"));
    });
    std::thread b([&] {
        for (int i = 0; i < 100; ++i)
            fromThreads[1].insert(MakeUniqueFileName(u"\\pics"));
    });
    a.join();
    b.join();
    for (const auto& name : fromThreads[0])
        EXPECT_FALSE(fromThreads[1].contains(name));
}

TEST_F(FileHelpersTest, UniqueNameSkipsExistingFilesAndRefusesOverlongFolders)
{
    const std::u16string first = MakeUniqueFileName(u"\\pics");
    WriteHostFile(u"\\pics\\placeholder", "");
    const std::u16string second = MakeUniqueFileName(u"\\pics");
    EXPECT_NE(first, second);

    EXPECT_EQ(MakeUniqueFileName(u"\\" + std::u16string(250, u'f')), u"");
}

TEST_F(FileHelpersTest, FolderTreeIsCreatedWithItsParents)
{
    EXPECT_TRUE(CreateFolderTree(u"\\a\\b\\c", FolderCreation::WithParents));
    EXPECT_TRUE(PathExists(u"\\a\\b\\c"));
    EXPECT_FALSE(CreateFolderTree(u"\\a\\b\\c", FolderCreation::WithParents));
    EXPECT_FALSE(CreateFolderTree(u"\\x\\y", FolderCreation::Single));
    EXPECT_FALSE(PathExists(u"\\x"));
}

TEST_F(FileHelpersTest, FolderTreeIsDeletedWithReadOnlyFilesButNeverTheRoot)
{
    WriteHostFile(u"\\tree\\a.txt", "a");
    WriteHostFile(u"\\tree\\sub\\b.txt", "b");
    WriteHostFile(u"\\keep.txt", "k");
    ASSERT_TRUE(SetFileAttributesW(u"\\tree\\sub\\b.txt", FILE_ATTRIBUTE_READONLY));

    EXPECT_FALSE(DeleteFolderTree(u"\\"));
    EXPECT_FALSE(DeleteFolderTree(u""));
    EXPECT_TRUE(FileExists(u"\\tree\\a.txt"));

    EXPECT_TRUE(DeleteFolderTree(u"\\tree"));
    EXPECT_FALSE(PathExists(u"\\tree"));
    EXPECT_TRUE(FileExists(u"\\keep.txt"));
    EXPECT_FALSE(DeleteFolderTree(u"\\tree"));
}

TEST_F(FileHelpersTest, ListingMarksFoldersAndCountingSkipsThem)
{
    WriteHostFile(u"\\skins\\b.qlt", "");
    WriteHostFile(u"\\skins\\a.qlt", "");
    WriteHostFile(u"\\skins\\notes.txt", "");
    WriteHostFile(u"\\skins\\old\\c.qlt", "");
    WriteHostFile(u"\\skins\\old\\deeper\\d.qlt", "");

    std::vector<FolderEntry> list = {{true, u"stale"}};
    ListFolder(u"\\skins", list, u"*.qlt");
    EXPECT_THAT(list, ElementsAre(Entry(false, u"a.qlt"), Entry(false, u"b.qlt")));

    ListFolder(u"\\skins", list, u"*.*");
    EXPECT_THAT(list, ElementsAre(Entry(false, u"a.qlt"), Entry(false, u"b.qlt"), Entry(false, u"notes.txt"),
                                  Entry(true, u"old")));

    ListFolder(u"\\missing", list, u"*.*");
    EXPECT_TRUE(list.empty());

    EXPECT_EQ(CountFilesInTree(u"\\skins"), 5u);
}

TEST_F(FileHelpersTest, StorageCardFolderIsTheFirstInsertedCard)
{
    EXPECT_EQ(GetStorageCardFolder(), u"");
    std::filesystem::create_directories(Host(u"\\SD Card"));
    device().SetStorageCards({u"Missing Card", u"SD Card"});
    EXPECT_EQ(GetStorageCardFolder(), u"\\SD Card");
}
