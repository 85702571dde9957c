#include "FileListTest.h"

#include "phone/Keys.h"
#include "platform/imaging/imaging.h"
#include "platform/windows/keyboard.h"
#include "support/TestPictures.h"

#include <algorithm>
#include <cstdio>

namespace filelist {
namespace {

constexpr uint32_t kRed = 0xFFFF0000;

class FileListThumbnailsTest : public FileListTest {
protected:
    // p000.jpg, p001.jpg, ...: small solid pictures, listed in that order.
    void Pictures(int count)
    {
        const std::string photo = JpegOf(Solid(16, 12, 0xFF2060A0));
        for (int i = 0; i < count; ++i)
            File(PictureName(i), photo);
    }
    static std::u16string PictureName(int picture)
    {
        char name[16];
        std::snprintf(name, sizeof name, "p%03d.jpg", picture);
        return std::u16string(kMedia) + u"\\" +
               std::u16string(name, name + std::char_traits<char>::length(name));
    }
    static Pixels Solid(UINT width, UINT height, uint32_t colour)
    {
        return {width, height, std::vector<uint32_t>(size_t(width) * height, colour)};
    }
    static std::string JpegOf(const Pixels& pixels)
    {
        const std::vector<BYTE> bytes = MakeJpeg(pixels);
        return {bytes.begin(), bytes.end()};
    }

    std::vector<bool> Held() const
    {
        std::vector<bool> held;
        for (int picture = 0; picture < list_->fileCount(); ++picture)
            held.push_back(list_->thumbnail(picture) != nullptr);
        return held;
    }

    struct Change {
        std::vector<int> made;
        std::vector<int> evicted;
    };
    // What the passes made and evicted, in order; each pass may make at
    // most one thumbnail and evict at most one.
    Change Passes(int count)
    {
        Change change;
        std::vector<bool> before = Held();
        for (int pass = 0; pass < count; ++pass) {
            Pass();
            const std::vector<bool> after = Held();
            int made = 0;
            int evicted = 0;
            for (size_t picture = 0; picture < after.size(); ++picture) {
                if (after[picture] && !before[picture]) {
                    change.made.push_back(int(picture));
                    ++made;
                } else if (!after[picture] && before[picture]) {
                    change.evicted.push_back(int(picture));
                    ++evicted;
                }
            }
            EXPECT_LE(made, 1) << "pass " << pass;
            EXPECT_LE(evicted, 1) << "pass " << pass;
            before = after;
        }
        return change;
    }

    // A timed scroll by distance, passed through until the list stands.
    // Nothing is made or evicted on the way.
    void ScrollTo(int offset)
    {
        const int loaded = list_->loadedThumbnails();
        const std::vector<bool> held = Held();
        list_->ScrollBy(offset - list_->scrollOffset(), 300);
        for (int pass = 0; pass < 100 && list_->IsMoving(); ++pass) {
            Pass();
            EXPECT_EQ(list_->loadedThumbnails(), loaded);
        }
        ASSERT_FALSE(list_->IsMoving());
        EXPECT_EQ(Held(), held);
        ASSERT_EQ(list_->scrollOffset(), offset);
    }

    static std::vector<int> Range(int first, int last)
    {
        std::vector<int> range;
        for (int picture = first; picture <= last; ++picture)
            range.push_back(picture);
        return range;
    }
};

// 240 x 320: 72-pixel cells in three columns with 6-pixel gaps; the first
// picture row is 81 pixels high and the others 78, so four rows, twelve
// cells, fit the screen at rest on top.
TEST_F(FileListThumbnailsTest, AtRestTheVisibleCellsComeFirstThenAlternatelyAboveAndBelow)
{
    Pictures(100);
    Open(ChooserMode::Pictures, 240, 320);
    ASSERT_EQ(list_->screenful(), 12);
    EXPECT_EQ(list_->thumbnailCapacity(), 48);

    Change change = Passes(40);
    EXPECT_EQ(change.made, Range(0, 23));
    EXPECT_TRUE(change.evicted.empty());

    // Row 10 on top shows pictures 30 to 41; a screenful each way reaches
    // 18 and 53, and those already made are not made again.
    ScrollTo(81 + 9 * 78);
    change = Passes(40);
    std::vector<int> expected = Range(30, 41);
    for (const int picture : {29, 42, 28, 43, 27, 44, 26, 45, 25, 46, 24, 47, 48, 49, 50, 51, 52, 53})
        expected.push_back(picture);
    EXPECT_EQ(change.made, expected);
}

TEST_F(FileListThumbnailsTest, NothingIsDecodedWhileTheListIsTouchedOrAKeyIsDown)
{
    Pictures(30);
    Open(ChooserMode::Pictures, 240, 320);
    Passes(3);
    const int loaded = list_->loadedThumbnails();
    ASSERT_GT(loaded, 0);

    Down({100, 100});
    for (int pass = 0; pass < 20; ++pass)
        Pass();
    EXPECT_EQ(list_->loadedThumbnails(), loaded);
    Up({100, 100});
    Pass();
    EXPECT_EQ(list_->loadedThumbnails(), loaded);

    keybd_event(VK_RIGHT, 0, 0, 0);
    Keys::OnKeyDown(VK_RIGHT);
    for (int pass = 0; pass < 20; ++pass)
        Pass();
    EXPECT_EQ(list_->loadedThumbnails(), loaded);
    keybd_event(VK_RIGHT, 0, KEYEVENTF_KEYUP, 0);
    Keys::OnKeyUp(VK_RIGHT);

    // The first still pass queues the visible cells again; making goes on
    // from the next.
    const Change change = Passes(10);
    EXPECT_FALSE(change.made.empty());
    EXPECT_EQ(list_->loadedThumbnails(), loaded + int(change.made.size()));
}

TEST_F(FileListThumbnailsTest, AboveFourScreenfulsTheFarthestAreEvictedFirst)
{
    Pictures(100);
    Open(ChooserMode::Pictures, 240, 320);
    Passes(40);
    ASSERT_EQ(list_->loadedThumbnails(), 24);

    // 30 more are made next to 41..53: six past the 48 held must go, the
    // farthest from the visible rows first.
    ScrollTo(81 + 9 * 78);
    const Change change = Passes(60);
    EXPECT_EQ(change.made.size(), 30u);
    EXPECT_EQ(change.evicted, Range(0, 5));
    EXPECT_EQ(list_->loadedThumbnails(), 48);
    for (int picture = 6; picture <= 53; ++picture)
        EXPECT_NE(list_->thumbnail(picture), nullptr) << picture;
}

TEST_F(FileListThumbnailsTest, AScreenLowerThanACellKeepsARowOfCellsAScreenful)
{
    Pictures(9);
    // 60 pixels high: not one cell and gap, yet a row of three is shown.
    OpenScreen(240, 60);
    // A skin is drawn for the screen's shorter side across.
    UseSkin({.width = 60, .height = 240});
    owner_.state = {ChooserMode::Pictures, 0, u"jpg;"};
    list_ = Place(std::make_unique<FileListControl>(owner_));
    list_->Notify(NotifyCode::Shown);
    EXPECT_EQ(list_->screenful(), 3);
    EXPECT_EQ(list_->thumbnailCapacity(), 12);
    EXPECT_EQ(Passes(10).made, Range(0, 5));

    ScrollTo(list_->contentHeight() - list_->height());
    const Change change = Passes(10);
    EXPECT_EQ(change.made, Range(6, 8));
    EXPECT_TRUE(change.evicted.empty());
    EXPECT_EQ(list_->loadedThumbnails(), 9);
}

TEST_F(FileListThumbnailsTest, ACorruptPictureIsTriedOnceAndShowsItsNameUntilTheFolderIsShownAgain)
{
    // A wide picture is made 70 x 35 and drawn in the middle of its cell.
    File(u"\\Program Files\\Media\\a.jpg", JpegOf(Solid(140, 70, kRed)));
    File(u"\\Program Files\\Media\\b.jpg", "not a picture");
    File(u"\\Program Files\\Media\\c.jpg", JpegOf(Solid(140, 70, kRed)));
    Open(ChooserMode::Pictures, 240, 320);
    EXPECT_EQ(Passes(10).made, (std::vector<int>{0, 2}));
    EXPECT_EQ(list_->failedPictures(), std::set<int>{1});

    Paint();
    const int top = list_->gap();
    const int centreY = top + list_->cellSize() / 2;
    const auto centreX = [&](int column) {
        return list_->gap() + column * (list_->cellSize() + list_->gap()) + list_->cellSize() / 2;
    };
    constexpr uint16_t kRed565 = 0xF800;
    EXPECT_EQ(At(centreX(0), centreY), kRed565);
    EXPECT_NE(At(centreX(0), top + 8), kRed565);
    EXPECT_NE(At(centreX(1), centreY), kRed565);
    EXPECT_EQ(At(centreX(2), centreY), kRed565);

    // Mended on the disk, it is still not tried while the folder stays.
    File(u"\\Program Files\\Media\\b.jpg", JpegOf(Solid(140, 70, kRed)));
    Tap({centreX(2), centreY});
    Passes(10);
    EXPECT_EQ(list_->thumbnail(1), nullptr);

    list_->ShowFolder(std::u16string(kMedia));
    EXPECT_TRUE(list_->failedPictures().empty());
    EXPECT_EQ(Passes(10).made, (std::vector<int>{0, 1, 2}));
}

} // namespace
} // namespace filelist
