/*
 * Tests the map in which ContactsDatabase keeps contacts by id, with the count of SIM contacts,
 * the search keys and the photo files that belong to its records. A record is made on its own and
 * handed to AddToMap, and RemoveFromMap gives it back. Ids below zero are store contacts and ids
 * above zero SIM contacts, so some tests repeat their steps with both signs. The map and its count
 * are static, so a count taken before a step is compared with the one after it.
 */
#include "DataTest.h"

#include "app/FileHelpers.h"
#include "platform/files/files.h"

#include <gmock/gmock.h>

#include <memory>
#include <vector>

using ::testing::ElementsAre;

namespace {

std::unique_ptr<ContactRecord> MakeContact(int32_t id, std::u16string_view lastName = {})
{
    auto record = std::make_unique<ContactRecord>();
    record->id = id;
    record->lastName = lastName;
    return record;
}

// Lists the ids in the order of the map and checks on the way that the key of an entry equals the
// id inside its record.
std::vector<int32_t> MapIds()
{
    std::vector<int32_t> ids;
    for (const auto& [id, contact] : ContactsDatabase::Contacts()) {
        EXPECT_EQ(contact->id, id);
        ids.push_back(id);
    }
    return ids;
}

} // namespace

class ContactsDatabaseTest : public DataTest {
protected:
    void SetUp() override
    {
        DataTest::SetUp();
        // Must come before the images folder is made, because ImagesFolder() is derived from the
        // data folder.
        ContactsDatabase::SetDataFolder(u"\\Data");
        CreateFolderTree(ContactsDatabase::ImagesFolder(), FolderCreation::WithParents);
    }

    // A contact whose photo file exists, read-only so that only a forced
    // delete removes it.
    std::unique_ptr<ContactRecord> WithPhoto(int32_t id, std::u16string_view fileName)
    {
        std::unique_ptr<ContactRecord> record = MakeContact(id, u"Pictured");
        record->photoFileName = fileName;
        WriteHostFile(record->PhotoPath(), "picture");
        EXPECT_TRUE(SetFileAttributesW(record->PhotoPath().c_str(), FILE_ATTRIBUTE_READONLY));
        return record;
    }
};

TEST_F(ContactsDatabaseTest, StoreContactsComeBeforeSimContacts)
{
    // The cast makes 0x80000010 the number -2147483632, so signed order puts it first. Of the six
    // ids, 3 and 1 are above zero and give the count of 2; 0 is not counted.
    for (const int32_t id : {3, -5, 1, 0, int32_t(0x80000010), -100})
        ASSERT_NE(ContactsDatabase::AddToMap(MakeContact(id)), nullptr);
    EXPECT_THAT(MapIds(), ElementsAre(int32_t(0x80000010), -100, -5, 0, 1, 3));
    EXPECT_EQ(ContactsDatabase::SimContactCount(), 2u);
}

TEST_F(ContactsDatabaseTest, AddingBuildsTheSearchKeysOfTheRecordTaken)
{
    ContactRecord* added = ContactsDatabase::AddToMap(MakeContact(2, u"Anna SIM"));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(ContactsDatabase::Contacts().at(2).get(), added);
    EXPECT_EQ(added->searchKeys[kNameKey], u"anna sim");
}

TEST_F(ContactsDatabaseTest, ASecondRecordUnderTheSameIdIsRefusedAndNotCounted)
{
    for (const int32_t id : {7, -7}) {
        SCOPED_TRACE(id);
        const size_t simCount = ContactsDatabase::SimContactCount();
        ContactRecord* first = ContactsDatabase::AddToMap(MakeContact(id, u"First"));
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(ContactsDatabase::AddToMap(MakeContact(id, u"Second")), nullptr);

        EXPECT_EQ(ContactsDatabase::Contacts().at(id).get(), first);
        EXPECT_EQ(first->lastName, u"First");
        // The id 7 raises the count by one despite two attempts, and -7 leaves it as it was.
        EXPECT_EQ(ContactsDatabase::SimContactCount(), simCount + (id > 0 ? 1 : 0));
    }
    EXPECT_THAT(MapIds(), ElementsAre(-7, 7));
}

TEST_F(ContactsDatabaseTest, RemovingAContactDeletesItsPhotoAndHandsItBack)
{
    for (const int32_t id : {4, -4}) {
        SCOPED_TRACE(id);
        ContactsDatabase::AddToMap(MakeContact(id + 1));
        ContactRecord* added = ContactsDatabase::AddToMap(WithPhoto(id, u"0000000A.dat"));
        ASSERT_NE(added, nullptr);
        // Copied now, because the removal clears photoFileName and PhotoPath() then gives an empty
        // text.
        const std::u16string photo = added->PhotoPath();
        ASSERT_TRUE(FileExists(photo));
        const size_t simCount = ContactsDatabase::SimContactCount();

        const std::unique_ptr<ContactRecord> removed = ContactsDatabase::RemoveFromMap(id);

        ASSERT_EQ(removed.get(), added);
        EXPECT_FALSE(FileExists(photo));
        EXPECT_TRUE(removed->photoFileName.empty());
        EXPECT_EQ(removed->PhotoPath(), u"");
        EXPECT_FALSE(ContactsDatabase::Contacts().contains(id));
        EXPECT_TRUE(ContactsDatabase::Contacts().contains(id + 1));
        // For 4 the count falls from 2 to 1, as 5 is in the map too; for -4 it stays at 1, the 5
        // left from the first round.
        EXPECT_EQ(ContactsDatabase::SimContactCount(), simCount - (id > 0 ? 1 : 0));

        EXPECT_EQ(ContactsDatabase::RemoveFromMap(id), nullptr);
        EXPECT_EQ(ContactsDatabase::SimContactCount(), simCount - (id > 0 ? 1 : 0));
    }
}

TEST_F(ContactsDatabaseTest, ThePhotoLivesInTheImagesFolderOfTheDataFolder)
{
    ContactRecord record;
    EXPECT_EQ(record.PhotoPath(), u"");
    record.photoFileName = u"0000002F.dat";
    EXPECT_EQ(ContactsDatabase::ImagesFolder(), u"\\Data\\images");
    EXPECT_EQ(record.PhotoPath(), u"\\Data\\images\\0000002F.dat");
}

TEST_F(ContactsDatabaseTest, DeletingAPhotoForgetsItsNameEvenWhenTheFileIsGone)
{
    // Another contact's photo in the same folder, to show that deleting a file that is not there
    // leaves its neighbour alone.
    std::unique_ptr<ContactRecord> kept = WithPhoto(-1, u"00000001.dat");
    ContactRecord record;
    record.photoFileName = u"00000002.dat";
    record.DeletePhotoFile();
    EXPECT_TRUE(record.photoFileName.empty());
    EXPECT_TRUE(FileExists(kept->PhotoPath()));
}

TEST_F(ContactsDatabaseTest, RebuildingTheSearchKeysReachesEveryContact)
{
    for (const int32_t id : {-2, -1, 1})
        ContactsDatabase::AddToMap(MakeContact(id, u"Name"));
    for (const auto& [id, contact] : ContactsDatabase::Contacts()) {
        // Emptied first, so that a key found below comes from RebuildSearchKeys. Both texts are
        // changed, so it does not matter which of them the name key is built from.
        contact->ClearSearchKeys();
        contact->lastName = u"Renamed";
        contact->fileAs = u"Renamed";
    }
    ContactsDatabase::RebuildSearchKeys();
    for (const auto& [id, contact] : ContactsDatabase::Contacts()) {
        SCOPED_TRACE(id);
        EXPECT_EQ(contact->searchKeys[kNameKey], u"renamed");
    }
}
