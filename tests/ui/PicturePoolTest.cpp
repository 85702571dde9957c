/*
 * Checks a store of pictures that keeps one file per id in a temp folder and holds the last seven
 * used in decoded form. The tests compare three views of it: the pool's own answers, the order of
 * its recently used ids, and the files on disk, which they also change behind its back. Picture
 * widths serve as identity, so a width tells whether a result came from memory or from a file.
 * Open has to come before saving and loading, since it prepares the folder.
 */
#include "UiTest.h"

#include "app/AppFolders.h"
#include "app/FileHelpers.h"
#include "app/Log.h"
#include "platform/files/files.h"
#include "ui/ImageFile.h"
#include "ui/PicturePool.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using testing::ElementsAre;

constexpr char16_t kTemp[] = u"\\Program Files\\Tolvar\\temp";
constexpr char16_t kFolder[] = u"\\Program Files\\Tolvar\\temp\\imagescon";

class PicturePoolTest : public DirectDrawUiTest {
protected:
    void SetUp() override
    {
        DirectDrawUiTest::SetUp();
        // Open is given just a folder name and places it below the temp folder set here, which is
        // why kFolder is kTemp plus "imagescon".
        SetAppFolder(kProgramFolder, u"\\Program Files\\Tolvar");
        SetAppFolder(kTempFolder, kTemp);
    }

    // A picture whose width tells it apart.
    static Image Picture(uint32_t width) { return Solid(width, 3, 0xFF204080, true); }
    static std::u16string FileOf(int id) { return std::u16string(kFolder) + u"\\" + AsText(id) + u".dat"; }
    // Widening char by char is enough because to_string yields plain ASCII digits and a minus
    // sign: -3 becomes "-3".
    static std::u16string AsText(int id)
    {
        const std::string digits = std::to_string(id);
        return std::u16string(digits.begin(), digits.end());
    }
    // Subfolders count as well as files, so a leftover folder shows up too. The iterator throws if
    // the folder is missing, so tests check for it first where that is in doubt.
    size_t FilesInFolder() const
    {
        size_t count = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(Host(kFolder)))
            ++count;
        return count;
    }
    // The order runs from the longest unused id to the latest one, so the front is the next to be
    // dropped.
    std::vector<int> Recent() const { return {pool_.recentlyUsed().begin(), pool_.recentlyUsed().end()}; }

    // Ids 1 to count saved, each picture count + id wide.
    void SaveIds(int count)
    {
        // Id 1 is 11 wide and id 8 is 18. When nothing is decoded yet, the first save also decodes
        // id 1, so it starts out in the recent list.
        for (int id = 1; id <= count; ++id)
            pool_.SavePicture(id, Picture(uint32_t(10 + id)));
    }

    PicturePool pool_;
};

// The eighth load pushes id 1 out. Its file is then replaced by a picture 40 wide, so getting 40
// and not 11 proves a fresh read, and that load in turn pushes out id 2.
TEST_F(PicturePoolTest, EightLoadsKeepTheLastSevenAndAReloadReadsTheFileAgainAndDropsTheOldest)
{
    pool_.Open(u"imagescon");
    SaveIds(8);
    for (int id = 1; id <= 8; ++id) {
        const BitmapImage* picture = pool_.LoadPicture(id);
        ASSERT_NE(picture, nullptr) << id;
        EXPECT_EQ(picture->width(), uint32_t(10 + id));
    }
    EXPECT_THAT(Recent(), ElementsAre(2, 3, 4, 5, 6, 7, 8));
    EXPECT_FALSE(pool_.IsDecoded(1));

    // What the file holds now is what the load gives.
    ASSERT_TRUE(ImageFile::Save(FileOf(1), Picture(40)));
    const BitmapImage* again = pool_.LoadPicture(1);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->width(), 40u);
    EXPECT_THAT(Recent(), ElementsAre(3, 4, 5, 6, 7, 8, 1));
    EXPECT_FALSE(pool_.IsDecoded(2));
}

// Id 1 is decoded by its save, so the order before the last load is 1, 2, 3. With its file gone,
// the picture can come from memory alone.
TEST_F(PicturePoolTest, LoadingADecodedPictureMovesItToTheRecentEndWithoutReadingTheFile)
{
    pool_.Open(u"imagescon");
    SaveIds(3);
    pool_.LoadPicture(2);
    pool_.LoadPicture(3);
    ASSERT_TRUE(DeleteFileW(FileOf(1).c_str()));

    const BitmapImage* first = pool_.LoadPicture(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->width(), 11u);
    EXPECT_THAT(Recent(), ElementsAre(2, 3, 1));
}

TEST_F(PicturePoolTest, SavingAnIdAgainReplacesItsFileAndItsDecodedPicture)
{
    pool_.Open(u"imagescon");
    pool_.SavePicture(5, Picture(20));
    // The old picture must be in memory here; otherwise the load below would read the new file
    // anyway and show nothing about replacing the decoded one.
    ASSERT_TRUE(pool_.IsDecoded(5)) << "nothing else was decoded";

    pool_.SavePicture(5, Picture(30));
    const BitmapImage* loaded = pool_.LoadPicture(5);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->width(), 30u);
    BitmapImage onDisk;
    ASSERT_TRUE(ImageFile::Load(FileOf(5), onDisk));
    EXPECT_EQ(onDisk.width(), 30u);
    EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(PicturePoolTest, ASavedPictureIsDecodedAtOnceOnlyWhileNothingElseIs)
{
    pool_.Open(u"imagescon");
    pool_.SavePicture(1, Picture(11));
    pool_.SavePicture(2, Picture(12));
    EXPECT_TRUE(pool_.IsDecoded(1));
    EXPECT_FALSE(pool_.IsDecoded(2));
    EXPECT_TRUE(pool_.HasPicture(2));
    EXPECT_THAT(Recent(), ElementsAre(1));
}

TEST_F(PicturePoolTest, OpenAndDestructionLeaveTheFolderEmptyWhateverAnEarlierRunLeftInIt)
{
    ASSERT_TRUE(CreateFolderTree(std::u16string(kFolder) + u"\\old", FolderCreation::WithParents));
    WriteHostFile(FileOf(9), "left over");
    {
        // A pool of its own, in an inner scope, lets the test look at the folder after the
        // destructor has run.
        PicturePool pool;
        pool.Open(u"imagescon");
        EXPECT_EQ(pool.folder(), kFolder);
        ASSERT_TRUE(std::filesystem::is_directory(Host(kFolder)));
        EXPECT_EQ(FilesInFolder(), 0u);
        EXPECT_FALSE(pool.HasPicture(9));
        EXPECT_EQ(pool.LoadPicture(9), nullptr);

        // Negative ids are valid and keep their sign in the file name.
        pool.SavePicture(-3, Picture(12));
        EXPECT_TRUE(std::filesystem::exists(Host(std::u16string(kFolder) + u"\\-3.dat")));
    }
    ASSERT_TRUE(std::filesystem::is_directory(Host(kFolder)));
    EXPECT_EQ(FilesInFolder(), 0u);
}

TEST_F(PicturePoolTest, AFileThatCannotBeReadGivesNullCachesNothingAndIsLogged)
{
    // The bytes of the second case contain zeros, which would end a plain literal early, so the
    // length is given: 13 bytes and then "junk" make 17. A case without bytes deletes the file
    // instead.
    const struct {
        const char* name;
        std::optional<std::string> bytes;
    } cases[] = {
        {.name = "not a packed image", .bytes = "xy"},
        {.name = "a header whose data do not inflate",
         .bytes = std::string("\x01\x02\x00\x00\x00\x02\x00\x00\x00\x04\x00\x00\x00junk", 17)},
        {.name = "no file", .bytes = std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pool_.Open(u"imagescon");
        // The log is rewritten for each case, so a warning left by the case before cannot satisfy
        // the search at the end.
        WriteHostFile(GetLogFilePath(), "");
        SaveIds(2);
        if (c.bytes)
            WriteHostFile(FileOf(2), *c.bytes);
        else
            ASSERT_TRUE(DeleteFileW(FileOf(2).c_str()));

        EXPECT_EQ(pool_.LoadPicture(2), nullptr);
        EXPECT_FALSE(pool_.IsDecoded(2));
        EXPECT_THAT(Recent(), ElementsAre(1));
        EXPECT_TRUE(pool_.HasPicture(2)) << "the id stays stored";
        EXPECT_NE(ReadHostFile(GetLogFilePath()).find("Warning: PP::LP error"), std::string::npos);
    }
}

// Id 1 is the decoded one of the two, so deleting it has to empty the recent list as well.
// Deleting id 7, which was not saved, leaves id 2 alone.
TEST_F(PicturePoolTest, DeletingAPictureForgetsItAndRemovesItsFile)
{
    pool_.Open(u"imagescon");
    SaveIds(2);
    pool_.DeletePicture(1);
    EXPECT_FALSE(pool_.HasPicture(1));
    EXPECT_FALSE(pool_.IsDecoded(1));
    EXPECT_EQ(pool_.LoadPicture(1), nullptr);
    EXPECT_FALSE(std::filesystem::exists(Host(FileOf(1))));
    EXPECT_TRUE(pool_.recentlyUsed().empty());

    pool_.DeletePicture(7);
    EXPECT_TRUE(pool_.HasPicture(2));
}

} // namespace
