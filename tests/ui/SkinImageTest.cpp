/*
 * Checks how an AppSkin hands out images: decoding them on first use, queueing them for release,
 * trimming them, and holding pinned ones for an owner. The fixture loads one small skin, and tests
 * start with its slots empty. An ask fills a slot and queues the number, and TrimImageCache takes
 * numbers off the front and empties their slots. A pinned image asked for with an owner stays out
 * of the queue until that owner releases it. Drawn pixels are compared with a colour made from the
 * image number and tint.
 */
#include "SkinTest.h"

#include "ui/AppSkin.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <vector>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

class SkinImageTest : public SkinTest {
protected:
    void SetUp() override
    {
        SkinTest::SetUp();
        WriteSkin(u"Cobalt", {.imageSize = {.width = 3, .height = 2}, .withAlpha = {12}});
        ASSERT_TRUE(Load(skin_, u"Cobalt"));
    }
    void TearDown() override
    {
        // Closed by hand because a member outlives TearDown, so its own destructor would run only
        // after the base fixture had been taken down.
        skin_.Close();
        SkinTest::TearDown();
    }

    // The 5-6-5 word the image draws at its top left onto black.
    uint16_t DrawnPixel(const BitmapImage& image)
    {
        const auto surface = MakeSurface(4, 4, 0);
        image.Draw(*surface, 0, 0);
        return At(*surface, 0, 0);
    }

    AppSkin skin_;
    // The two owners are told apart by address. Both hold 0, so a comparison by value would take
    // them for one owner and the release tests would fail.
    const int ownerA_ = 0;
    const int ownerB_ = 0;
};

} // namespace

TEST_F(SkinImageTest, AnImageIsDecodedFromTheFileWhenFirstAskedFor)
{
    ASSERT_FALSE(skin_.IsImageDecoded(9));

    const BitmapImage* image = skin_.GetImage(9);
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(skin_.IsImageDecoded(9));
    EXPECT_FALSE(skin_.IsImageDecoded(10));
    EXPECT_EQ(image->width(), 3u);
    EXPECT_EQ(image->height(), 2u);
    EXPECT_EQ(image->pixelCopy(), nullptr);
    EXPECT_EQ(DrawnPixel(*image), TestSkinPixel565(9));

    const BitmapImage* withAlpha = skin_.GetImage(12);
    ASSERT_NE(withAlpha, nullptr);
    ASSERT_NE(withAlpha->pixelCopy(), nullptr);
    EXPECT_EQ(withAlpha->pixelCopy()->Pixel(2, 1) >> 24, kTestSkinAlpha);
}

TEST_F(SkinImageTest, EachAskForAnImageQueuesItAndATrimFreesTwoEntries)
{
    const BitmapImage* first = skin_.GetImage(9);
    EXPECT_EQ(skin_.GetImage(9), first);
    skin_.GetImage(10);
    skin_.GetImage(11);
    // The queue takes one entry for each ask, not for each image, so the second ask for 9 adds
    // another 9.
    EXPECT_THAT(skin_.releaseQueue(), ElementsAre(9, 9, 10, 11));

    // The second entry of 9 finds its slot empty already.
    skin_.TrimImageCache();
    EXPECT_FALSE(skin_.IsImageDecoded(9));
    EXPECT_TRUE(skin_.IsImageDecoded(10));
    EXPECT_THAT(skin_.releaseQueue(), ElementsAre(10, 11));

    skin_.TrimImageCache();
    EXPECT_FALSE(skin_.IsImageDecoded(10));
    EXPECT_FALSE(skin_.IsImageDecoded(11));
    EXPECT_THAT(skin_.releaseQueue(), IsEmpty());

    skin_.TrimImageCache();
    const BitmapImage* again = skin_.GetImage(9);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(DrawnPixel(*again), TestSkinPixel565(9));
}

TEST_F(SkinImageTest, AnImageIsDecodedOncePerLoadHoweverOftenItLeavesItsSlot)
{
    // As a page switch does: the pages' images are asked for, drawn, trimmed
    // out of their slots by the passes, and asked for again on the way back.
    const std::vector<uint32_t> page{9, 10, 11, 12};
    // Each visit queues four entries, which two trims clear. The decode count has to stay at 4
    // through the three visits although each one starts with empty slots, so an empty slot does
    // not mean a new decode.
    for (int visit = 0; visit < 3; ++visit) {
        for (const uint32_t number : page) {
            const BitmapImage* image = skin_.GetImage(number);
            ASSERT_NE(image, nullptr);
            // Image 12 has alpha and blends with the black surface, so its pixel is not compared
            // with the plain colour.
            if (number != 12) {
                EXPECT_EQ(DrawnPixel(*image), TestSkinPixel565(number));
            }
        }
        while (!skin_.releaseQueue().empty())
            skin_.TrimImageCache();
        EXPECT_FALSE(skin_.IsImageDecoded(9));
        EXPECT_EQ(skin_.decodeCount(), page.size()) << "visit " << visit;
    }

    // A dropped image and a new load decode again.
    skin_.ReleaseImage(9);
    ASSERT_NE(skin_.GetImage(9), nullptr);
    EXPECT_EQ(skin_.decodeCount(), page.size() + 1);
    skin_.Close();
    ASSERT_TRUE(Load(skin_, u"Cobalt"));
    EXPECT_EQ(skin_.decodeCount(), 0u);
    ASSERT_NE(skin_.GetImage(9), nullptr);
    EXPECT_EQ(skin_.decodeCount(), 1u);
}

TEST_F(SkinImageTest, ThePinnedImagesAreTheListedOnesWithinTheImageTable)
{
    EXPECT_THAT(AppSkin::PinnedImages(),
                ElementsAre(89, 113, 90, 103, 102, 104, 107, 115, 116, 117, 133, 134, 135, 136, 137, 138, 139,
                            140, 141, 142, 143, 144, 145, 146, 147, 170, 191, 555, 556, 553, 554, 132, 484,
                            485, 148, 149));
    for (uint32_t number = 0; number < skin_.imageCount(); ++number) {
        const bool listed =
            std::ranges::find(AppSkin::PinnedImages(), number) != AppSkin::PinnedImages().end();
        ASSERT_EQ(skin_.IsPinned(number), listed) << number;
    }

    WriteSkin(u"Aged", {.version = 1210});
    WriteSkin(u"Quillent Default", {});
    ASSERT_TRUE(Load(skin_, u"Aged"));
    EXPECT_TRUE(skin_.IsPinned(SkinImageId::CallerPhoto));
    // An old skin's own table ends at image 482, and pinning is judged within it: DatePickerFrame
    // is pinned in a current skin but not here. PinnedMark is not pinned in the parent either.
    EXPECT_FALSE(skin_.IsPinned(SkinImageId::DatePickerFrame));
    EXPECT_FALSE(skin_.IsPinned(SkinImageId::PinnedMark));
    EXPECT_FALSE(skin_.parent()->IsPinned(SkinImageId::PinnedMark));
}

TEST_F(SkinImageTest, APinnedImageStaysDecodedUntilItsOwnerReleasesIt)
{
    const uint32_t pinned = SkinImageId::ListRow;
    ASSERT_NE(skin_.GetImage(pinned, &ownerA_), nullptr);
    EXPECT_THAT(skin_.releaseQueue(), IsEmpty());

    // Held by one owner, it is left alone by the others.
    ASSERT_NE(skin_.GetImage(pinned, &ownerB_), nullptr);
    // The second ask returned the image but left the binding with ownerA_, so releasing for
    // ownerB_ or for a null owner must not queue it. The trim would empty the slot if either had.
    skin_.ReleaseControlImages(&ownerB_);
    skin_.ReleaseControlImages(nullptr);
    skin_.TrimImageCache();
    EXPECT_TRUE(skin_.IsImageDecoded(pinned));
    EXPECT_THAT(skin_.releaseQueue(), IsEmpty());

    skin_.ReleaseControlImages(&ownerA_);
    EXPECT_THAT(skin_.releaseQueue(), ElementsAre(pinned));
    skin_.TrimImageCache();
    EXPECT_FALSE(skin_.IsImageDecoded(pinned));

    // Free again, it is bound to the next owner that asks.
    ASSERT_NE(skin_.GetImage(pinned, &ownerB_), nullptr);
    skin_.ReleaseControlImages(&ownerA_);
    EXPECT_THAT(skin_.releaseQueue(), IsEmpty());
}

TEST_F(SkinImageTest, AReleasedPinnedImageLeavesTheQueueAgainWhenAnOwnerAsksForIt)
{
    const uint32_t pinned = SkinImageId::DatePickerFrame;
    skin_.GetImage(9);
    ASSERT_NE(skin_.GetImage(pinned, &ownerA_), nullptr);
    skin_.ReleaseControlImages(&ownerA_);
    skin_.GetImage(10);
    // The first release ended the binding, so this second one finds nothing to release and adds no
    // entry. A duplicate would show up behind 10.
    skin_.ReleaseControlImages(&ownerA_);
    EXPECT_THAT(skin_.releaseQueue(), ElementsAre(9, pinned, 10));

    ASSERT_NE(skin_.GetImage(pinned, &ownerB_), nullptr);
    // Had the entry stayed, the two-entry trim below would take 9 and the pinned image while
    // ownerB_ holds it.
    EXPECT_THAT(skin_.releaseQueue(), ElementsAre(9, 10));
    skin_.TrimImageCache();
    EXPECT_TRUE(skin_.IsImageDecoded(pinned));
}

TEST_F(SkinImageTest, AnOldSkinsImagesAreQueuedAndTrimmedInTheSkinTheyComeFrom)
{
    WriteSkin(u"Aged", {.version = 1210, .tint = 1});
    WriteSkin(u"Quillent Default", {.tint = 2});
    ASSERT_TRUE(Load(skin_, u"Aged"));

    // 482 is the last number the old skin has itself and 483 the first that comes from its parent.
    // The tints 1 and 2 show which file the pixels came from.
    const BitmapImage* own = skin_.GetImage(482);
    const BitmapImage* borrowed = skin_.GetImage(483);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(borrowed, nullptr);
    EXPECT_EQ(DrawnPixel(*own), TestSkinPixel565(482, 1));
    EXPECT_EQ(DrawnPixel(*borrowed), TestSkinPixel565(483, 2));
    EXPECT_THAT(skin_.releaseQueue(), ElementsAre(482));
    EXPECT_THAT(skin_.parent()->releaseQueue(), ElementsAre(483));

    // One call on the child trims the parent's queue too; each holds one entry.
    skin_.TrimImageCache();
    EXPECT_FALSE(skin_.IsImageDecoded(482));
    EXPECT_FALSE(skin_.IsImageDecoded(483));
}

TEST_F(SkinImageTest, AnImageThatDoesNotDecodeIsLoggedOnceAndNotTriedAgainUntilTheNextLoad)
{
    // Image offsets start at byte 32, four bytes each, so the entry for image 9 is at 32 + 36 =
    // 68.
    const uint32_t offset = FileU32(u"Cobalt", 32 + 4 * 9);
    // The zlib stream behind the image's 13-byte header.
    std::string bytes = ReadHostFile(SkinPath(u"Cobalt"));
    // A zero first byte names compression method 0 where zlib requires 8, so inflating fails,
    // while the image's offset and 13-byte header stay as they were.
    bytes[offset + 13] = '\x00';
    bytes[offset + 14] = '\x00';
    WriteHostFile(SkinPath(u"Cobalt"), bytes);
    // Loading a file that is already loaded keeps its state, so the skin is closed first to make
    // the next call a real load.
    skin_.Close();
    ASSERT_TRUE(Load(skin_, u"Cobalt"));
    ASSERT_TRUE(skin_.HasImage(9));

    EXPECT_EQ(skin_.GetImage(9), nullptr);
    EXPECT_EQ(skin_.GetImage(9), nullptr);
    EXPECT_EQ(Count(Log(), "Warning: Image 9 is empty\n"), 1u);
    EXPECT_THAT(skin_.releaseQueue(), IsEmpty());
    EXPECT_NE(skin_.GetImage(10), nullptr);

    skin_.Close();
    ASSERT_TRUE(Load(skin_, u"Cobalt"));
    EXPECT_EQ(skin_.GetImage(9), nullptr);
    EXPECT_EQ(Count(Log(), "Warning: Image 9 is empty\n"), 2u);
}

TEST_F(SkinImageTest, AnImageTheSkinDoesNotHaveIsNullWithoutAWarning)
{
    WriteSkin(u"Sparse", {.missing = {9}});
    ASSERT_TRUE(Load(skin_, u"Sparse"));

    EXPECT_EQ(skin_.GetImage(9), nullptr);
    EXPECT_THAT(skin_.releaseQueue(), IsEmpty());
    EXPECT_THAT(Log(), Not(HasSubstr("is empty")));
}

TEST_F(SkinImageTest, AMagentaPlaceholderStandsInWhileTheSkinFileIsGone)
{
    ASSERT_TRUE(std::filesystem::remove(Host(SkinPath(u"Cobalt"))));

    const BitmapImage* first = skin_.GetImage(9);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->width(), 1u);
    EXPECT_EQ(first->height(), 1u);
    // 0xF81F is full red and blue with no green in 5-6-5: 31, 0, 31.
    EXPECT_EQ(DrawnPixel(*first), 0xF81F);
    EXPECT_EQ(skin_.GetImage(10), first);
    EXPECT_THAT(skin_.releaseQueue(), ElementsAre(9, 10));

    // Trimming empties the slots but keeps the placeholder, which the skin
    // frees once when it closes.
    skin_.TrimImageCache();
    EXPECT_FALSE(skin_.IsImageDecoded(9));
    EXPECT_EQ(skin_.GetImage(11), first);
    EXPECT_EQ(DrawnPixel(*first), 0xF81F);
}

TEST_F(SkinImageTest, TheImagesOfALoadDecodeFromOneReadingOfTheSkinFile)
{
    // This ask is what brings the file's bytes into memory, so image 10 still decodes after the
    // file is deleted and image 9 has been trimmed.
    ASSERT_NE(skin_.GetImage(9), nullptr);
    ASSERT_TRUE(std::filesystem::remove(Host(SkinPath(u"Cobalt"))));
    skin_.TrimImageCache();

    const BitmapImage* image = skin_.GetImage(10);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width(), 3u);
    EXPECT_EQ(DrawnPixel(*image), TestSkinPixel565(10));
    EXPECT_EQ(skin_.decodeCount(), 2u);
}

TEST_F(SkinImageTest, AReleasedImageIsDroppedAndDecodedAgainOnItsNextUseButAPinnedOneStays)
{
    skin_.GetImage(9);
    skin_.GetImage(10);
    skin_.GetImage(9);
    skin_.ReleaseImage(9);
    EXPECT_FALSE(skin_.IsImageDecoded(9));
    // Both entries of 9 are gone, not just the first, so a later trim has no stale number to act
    // on.
    EXPECT_THAT(skin_.releaseQueue(), ElementsAre(10)) << "nothing left to free later";
    const BitmapImage* again = skin_.GetImage(9);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(DrawnPixel(*again), TestSkinPixel565(9));

    skin_.GetImage(SkinImageId::ListRow, &ownerA_);
    skin_.ReleaseImage(SkinImageId::ListRow);
    EXPECT_TRUE(skin_.IsImageDecoded(SkinImageId::ListRow)) << "its control may still draw it";
    skin_.ReleaseImage(11);
    skin_.ReleaseImage(uint32_t(skin_.imageCount()));
    EXPECT_FALSE(skin_.IsImageDecoded(11));
}
