/*
 * Checks how a contact's picture is saved, loaded, scaled, copied and deleted, where the picture
 * may lie in a file of the images folder or in the contact's store item. The fixture plants such
 * files, sets the free space the device reports and counts the entries of the folder, so the
 * record's own answer can be compared with the disk. Tests with store contacts add the items first
 * and call Load afterwards, because the records they look up come from the loaded map.
 */
#include "ContactsStoreTest.h"

#include "image/Image.h"
#include "platform/files/DiskSpaceSetting.h"
#include "platform/files/files.h"
#include "platform/imaging/imaging.h"
#include "support/TestPictures.h"
#include "ui/BitmapImage.h"

#include <gmock/gmock.h>

#include <memory>
#include <string>

namespace {

std::string PictureBytes(UINT width, UINT height)
{
    const std::vector<BYTE> bmp =
        MakeBmp(Pixels::Quarters(width, height, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF));
    return std::string(bmp.begin(), bmp.end());
}

Image Picture(uint32_t width, uint32_t height)
{
    Image picture;
    // No pixels are handed over: the tests that save this picture look at names, files and sizes,
    // not at colours.
    picture.SetData(width, height, nullptr, false);
    return picture;
}

} // namespace

class ContactPhotoTest : public ContactsStoreTest {
protected:
    void SetFreeSpace(platform::DiskSpaceSetting setting)
    {
        ASSERT_TRUE(platform::WriteDiskSpaceSetting(device().stateFolder(), setting));
    }
    // A photo file of the contact's own.
    void GivePhoto(ContactRecord& contact, std::u16string_view name, UINT width, UINT height)
    {
        contact.photoFileName = name;
        WriteHostFile(contact.PhotoPath(), PictureBytes(width, height));
    }
    size_t FilesInImagesFolder() const
    {
        const auto folder = Host(ContactsDatabase::ImagesFolder());
        // A default-made directory_iterator is the end of the walk, so the distance is the number
        // of entries. The folder must exist, or the constructor throws.
        return size_t(std::distance(std::filesystem::directory_iterator(folder), {}));
    }
};

TEST_F(ContactPhotoTest, SavingAPhotoNeedsMoreFreeSpaceThanThreeBytesAPixel)
{
    // Three bytes for each of 8 x 6 pixels make 144. The limit itself is refused: 145 free bytes
    // save the photo, 144 do not.
    constexpr uint64_t kNeeded = 3 * 8 * 6;
    struct Case {
        const char* name;
        platform::DiskSpaceSetting space;
        bool saved;
    };
    // 5ull << 30 is 5 GiB, a size that does not fit in 32 bits. A failing query has to count as no
    // room, not as enough.
    const Case cases[] = {
        {"one byte more", {.kind = platform::DiskSpaceSetting::Kind::Fixed, .freeBytes = kNeeded + 1}, true},
        {"exactly enough", {.kind = platform::DiskSpaceSetting::Kind::Fixed, .freeBytes = kNeeded}, false},
        {"beyond 32 bits", {.kind = platform::DiskSpaceSetting::Kind::Fixed, .freeBytes = 5ull << 30}, true},
        {"a failing query", {.kind = platform::DiskSpaceSetting::Kind::Failing}, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        SetFreeSpace(test.space);
        ContactRecord contact;
        // Counted anew in each round, because photos saved by earlier rounds stay in the folder:
        // the third case starts with one file more than the first did.
        const size_t filesBefore = FilesInImagesFolder();

        EXPECT_EQ(contact.SavePhoto(Picture(8, 6)), test.saved);

        EXPECT_EQ(contact.HasPhoto(), test.saved) << "no name without a file";
        EXPECT_EQ(FilesInImagesFolder(), filesBefore + (test.saved ? 1 : 0));
        if (test.saved) {
            EXPECT_TRUE(contact.photoFileName.view().ends_with(u".dat"));
            EXPECT_TRUE(FileExists(contact.PhotoPath()));
        }
    }
}

TEST_F(ContactPhotoTest, AnExistingPhotoIsOverwrittenUnderItsNameAndKeptWhenThereIsNoRoom)
{
    ContactRecord contact;
    GivePhoto(contact, u"own.dat", 4, 4);

    ASSERT_TRUE(contact.SavePhoto(Picture(10, 2)));
    EXPECT_EQ(contact.photoFileName.view(), u"own.dat");
    Image reread;
    ASSERT_TRUE(reread.LoadFile(contact.PhotoPath()));
    EXPECT_EQ(reread.width(), 10u);

    // A 10 x 2 picture needs more than 60 bytes, so one free byte is refused.
    SetFreeSpace({.kind = platform::DiskSpaceSetting::Kind::Fixed, .freeBytes = 1});
    EXPECT_FALSE(contact.SavePhoto(Picture(10, 2)));
    EXPECT_EQ(contact.photoFileName.view(), u"own.dat") << "the file is still there";
    EXPECT_TRUE(FileExists(contact.PhotoPath()));
}

TEST_F(ContactPhotoTest, LoadingFallsBackToTheStoresPictureOfAStoreContactOnly)
{
    const StoreItem item = AddStoreContact({Text(0x84, u"Byron"), Picture(PictureBytes(6, 4))});
    Load();
    const ContactRecord& stored = *Contact(item.id());
    ContactRecord unsaved = stored;
    // Without a record number the copy has no way to the store's picture, although everything else
    // in it equals the loaded contact.
    unsaved.storeRecordId = 0;

    platform::ComPtr<IImage> image;
    ImageInfo info{};
    ASSERT_TRUE(stored.LoadPhoto(image.Out(), info));
    EXPECT_EQ(info.Width, 6u);
    EXPECT_EQ(info.Height, 4u);
    EXPECT_FALSE(unsaved.LoadPhoto(image.Out(), info))
        << "a contact not read from the store has no picture there";
    // The pointer held the first picture before the refused call, so this also shows that a
    // failure does not leave an older picture with the caller.
    EXPECT_FALSE(image);

    ContactRecord own = stored;
    // This copy keeps its record number, so both pictures are in reach; 2 x 8 against 6 x 4 tells
    // which one was taken.
    GivePhoto(own, u"own.dat", 2, 8);
    ASSERT_TRUE(own.LoadPhoto(image.Out(), info));
    EXPECT_EQ(info.Width, 2u) << "the contact's own file comes first";
}

TEST_F(ContactPhotoTest, APhotoImageFitsOrFillsItsBoxAndFillsWhatTheCallerHolds)
{
    ContactRecord contact;
    GivePhoto(contact, u"wide.dat", 8, 4);
    struct Case {
        const char* name;
        PhotoBox box;
        uint32_t width;
        uint32_t height;
    };
    // The photo is 8 x 4 and the box 4. Fit brings the longer side down to 4, giving 4 x 2; Fill
    // lets the shorter side cover 4, which leaves 8 x 4 and reaches beyond the box.
    const Case cases[] = {
        {"fit", PhotoBox::Fit, 4, 2},
        {"fill", PhotoBox::Fill, 8, 4},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        auto bitmap = std::make_unique<BitmapImage>();
        const BitmapImage* held = bitmap.get();
        std::unique_ptr<Image> image;

        ASSERT_TRUE(contact.LoadPhotoImage(4, test.box, &bitmap, &image));

        EXPECT_EQ(bitmap.get(), held) << "the caller's bitmap is filled again";
        EXPECT_EQ(bitmap->width(), test.width);
        EXPECT_EQ(bitmap->height(), test.height);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width(), test.width);
        EXPECT_TRUE(image->IsExact565());
    }
    std::unique_ptr<BitmapImage> none;
    ContactRecord without;
    EXPECT_FALSE(without.LoadPhotoImage(4, PhotoBox::Fit, &none, nullptr));
    EXPECT_FALSE(none);
}

TEST_F(ContactPhotoTest, ACopyWithItsPhotoGetsAFileOfItsOwnAllFavouritesAndNoStoreRecord)
{
    const StoreItem item = AddStoreContact({Text(0x84, u"Byron"), Text(0x96, u"0170"), Text(0xA1, u"0999")});
    Load();
    ContactRecord& source = *ContactsDatabase::Contacts().at(item.id());
    GivePhoto(source, u"source.dat", 6, 4);
    source.notes = u"note";
    source.categories = u"Golf";
    source.birthday = 30000.0;
    source.defaultPhoneIndex = 9;
    // Slot n gets n + 1, so the values run from 1 to 10 and a copy that drops or shifts a slot
    // shows up.
    for (DWORD slot = 0; slot < DWORD(kPhoneIndexCount); ++slot)
        source.favouriteSlots[slot] = slot + 1;
    // The key and the flag are set to show that the copy does not take them over: it ends with key
    // 0 and kContactOtherChange.
    source.speedDialKeys[0] = 5;
    source.changeFlags = kContactFavouritesChanged;

    ContactRecord copy;
    copy.AssignWithPhoto(source);

    EXPECT_EQ(copy.id, source.id);
    EXPECT_EQ(copy.storeRecordId, 0u);
    EXPECT_EQ(copy.lastName.view(), u"Byron");
    EXPECT_EQ(copy.tenthPhone.view(), u"0999");
    EXPECT_EQ(copy.notes.view(), u"note");
    EXPECT_EQ(copy.categories.view(), u"Golf");
    EXPECT_EQ(copy.birthday, 30000.0);
    EXPECT_EQ(copy.defaultPhoneIndex, 9);
    EXPECT_EQ(copy.favouriteSlots, source.favouriteSlots) << "all ten slots";
    EXPECT_EQ(copy.speedDialKeys[0], 0u);
    EXPECT_EQ(copy.changeFlags, kContactOtherChange);
    ASSERT_FALSE(copy.photoFileName.empty());
    EXPECT_NE(copy.photoFileName.view(), source.photoFileName.view());
    Image photo;
    ASSERT_TRUE(photo.LoadFile(copy.PhotoPath()));
    EXPECT_EQ(photo.width(), 6u);
    EXPECT_EQ(photo.height(), 4u);
    // Deleting through the copy would take the source's photo along if the two names led to one
    // file.
    copy.DeletePhotoFile();
    EXPECT_TRUE(FileExists(source.PhotoPath())) << "the source keeps its own";
}

// A photo goes wherever it is held, the store's picture too: nothing is left
// to load, and the contact can be given a new one.
TEST_F(ContactPhotoTest, DeletingAPhotoRemovesItWhereverItIsHeld)
{
    const StoreItem storeOnly = AddStoreContact({Text(0x84, u"Byron"), Picture(PictureBytes(6, 4))});
    const StoreItem both = AddStoreContact({Text(0x84, u"Cleo"), Picture(PictureBytes(6, 4))});
    const StoreItem none = AddStoreContact({Text(0x84, u"Dora")});
    Load();
    // The map's own records, which the deletion changes.
    const auto record = [](const StoreItem& item) -> ContactRecord& {
        return *ContactsDatabase::Contacts().find(item.id())->second;
    };
    GivePhoto(record(both), u"own.dat", 2, 8);
    for (const StoreItem* item : {&storeOnly, &both}) {
        ContactRecord& contact = record(*item);
        SCOPED_TRACE(platform::ToUtf8(contact.DisplayName()));
        ASSERT_TRUE(contact.HasPhoto());
        EXPECT_TRUE(ContactsDatabase::DeletePhoto(contact));
        EXPECT_FALSE(contact.HasPhoto());
        platform::ComPtr<IImage> image;
        ImageInfo info{};
        // For the contact with both pictures, removing just the file would make LoadPhoto fall
        // back to the store's picture and succeed here.
        EXPECT_FALSE(contact.LoadPhoto(image.Out(), info));
    }
    EXPECT_EQ(FilesInImagesFolder(), 0u);
    EXPECT_TRUE(ContactsDatabase::DeletePhoto(record(none))) << "nothing to remove is no failure";
}
