/*
 * Checks what saving a contact does to the store's items, the SIM card, the map of loaded
 * contacts, the cache file and the listeners. The fixture opens a window whose procedure hands the
 * store's change reports on, and those reports wait in the message queue until a test calls Pump.
 * That separates what a save does at once from what follows when the store reports back. NewWrites
 * reads the store's write log from where the last call stopped, so helpers that prepare contacts
 * call it to hide their own writes. Tests keep references to the map's contacts and edit copies,
 * since a save writes the difference between the two.
 */
#include "ContactsStoreTest.h"

#include "VariantDate.h"
#include "data/ContactsDbNotifier.h"
#include "data/ContactsListener.h"
#include "platform/device/SimService.h"
#include "platform/pim/PimAvailability.h"
#include "platform/sim/sim.h"
#include "platform/windows.h"
#include "support/TestPictures.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

namespace {

struct HeardSave {
    std::string what;
    int32_t id = 0;
    bool operator==(const HeardSave&) const = default;
};

// Tests register nothing by hand: a SaveHearing hears from the moment it is declared. They declare
// it after Stored and OnCard, so that the loading done there is not in its list.
class SaveHearing : public ContactsListener {
public:
    void OnContactAdded(ContactRecord& contact) override { heard.push_back({"added", contact.id}); }
    void OnContactChanged(ContactRecord& contact) override { heard.push_back({"changed", contact.id}); }
    std::vector<HeardSave> heard;
};

LRESULT SaveWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Other messages must reach DefWindowProcW, among them those sent while the window is created:
    // answering WM_NCCREATE with 0 would make CreateWindowExW fail.
    if (message != WM_DBNOTIFICATION)
        return DefWindowProcW(window, message, wParam, lParam);
    DbChangeListener::DispatchAll(reinterpret_cast<const CENOTIFICATION*>(lParam));
    return 0;
}

// A property as the write log shows it, for comparing lists.
struct Written {
    DWORD id = 0;
    std::u16string text;
    uint64_t number = 0;
    bool operator==(const Written&) const = default;
    // GoogleTest finds this by argument-dependent lookup and uses it when lists differ. std::dec
    // is needed because std::hex stays in force on the stream.
    friend void PrintTo(const Written& written, std::ostream* out)
    {
        *out << std::hex << "0x" << written.id << " \"" << platform::ToUtf8(written.text) << "\" " << std::dec
             << written.number;
    }
};

Written TextWritten(WORD number, std::u16string_view text)
{
    return {platform::PropertyId(number, platform::CEVT_LPWSTR), std::u16string(text)};
}

uint64_t FileTimeOf(WORD year, WORD month, WORD day)
{
    // The time fields stay zero, so this is midnight of the day, and SystemTimeToFileTime does not
    // shift it to another time zone. A date written with an offset of even an hour would not
    // match.
    const SYSTEMTIME time{.wYear = year, .wMonth = month, .wDay = day};
    FILETIME file{};
    SystemTimeToFileTime(&time, &file);
    return FileTimeToU64(file);
}

} // namespace

class ContactSaveTest : public ContactsStoreTest {
protected:
    void SetUp() override
    {
        ContactsStoreTest::SetUp();
        const WNDCLASSW windowClass{.lpfnWndProc = SaveWindowProcedure, .lpszClassName = u"SaveMain"};
        ASSERT_NE(RegisterClassW(&windowClass), 0);
        window_ = CreateWindowExW(0, u"SaveMain", u"", 0, 0, 0, 10, 10, 0, 0, 0, nullptr);
        ASSERT_NE(window_, 0u);
        notifier_.Start(window_);
    }
    void TearDown() override
    {
        // Closed while the window it was started with still exists; the whole order is the reverse
        // of SetUp.
        notifier_.Close();
        DestroyWindow(window_);
        ContactsStoreTest::TearDown();
    }

    void Pump()
    {
        MSG message{};
        // PeekMessageW returns at once when the queue is empty, where GetMessageW would wait.
        // Messages posted by a handler meanwhile are dispatched too.
        while (PeekMessageW(&message, 0, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
    }

    // The writes the store logged since the last call.
    std::vector<platform::PimWrite> NewWrites()
    {
        std::vector<platform::PimWrite> writes;
        EXPECT_EQ(store().Writes(writes), DWORD(ERROR_SUCCESS));
        // The log comes back whole. With 3 writes seen and 5 in the log, the last 2 are returned
        // and seen_ becomes 5. std::min keeps the start within the list if the log is shorter than
        // before.
        std::vector<platform::PimWrite> fresh(writes.begin() + std::ptrdiff_t(std::min(seen_, writes.size())),
                                              writes.end());
        seen_ = writes.size();
        return fresh;
    }
    static std::vector<Written> Listed(const platform::PimWrite& write)
    {
        std::vector<Written> listed;
        for (const platform::PimProperty& property : write.properties)
            listed.push_back({property.id, property.text, property.number});
        return listed;
    }

    // The picture the store holds for the item; empty when it has none.
    std::vector<uint8_t> StorePicture(int32_t id)
    {
        DWORD type = 0;
        CEOID record = 0;
        platform::PimRecord read;
        // FindItem must come first, as it fills the record that ReadRecord asks for. An unknown
        // item, a failed read and an item without a picture give the same empty result, so a test
        // that expects no picture has to know that the item exists.
        if (store().FindItem(DWORD(id), type, record) != ERROR_SUCCESS ||
            store().ReadRecord(record, platform::PimRead::Whole, read) != ERROR_SUCCESS)
            return {};
        for (const platform::PimProperty& property : read.properties)
            if (property.id == platform::kPictureProperty)
                return property.bytes;
        return {};
    }
    DWORD ContactCount()
    {
        DWORD count = 0;
        EXPECT_EQ(store().ItemCount(platform::kContactItem, count), DWORD(ERROR_SUCCESS));
        return count;
    }
    // A map contact of the store, loaded as at start.
    ContactRecord& Stored(const platform::PimProperties& properties)
    {
        const StoreItem item = AddStoreContact(properties);
        Load();
        // Drops the writes made by adding the contact, so that the next NewWrites shows just the
        // save under test.
        NewWrites();
        return *ContactsDatabase::Contacts().at(item.id());
    }
    // A SIM contact of the map, read from the card as at start.
    ContactRecord& OnCard(DWORD index, std::u16string_view name, std::u16string_view number)
    {
        EXPECT_EQ(device().sim().WriteEntry(
                      {.index = index, .number = std::u16string(number), .text = std::u16string(name)}),
                  DWORD(ERROR_SUCCESS));
        // Load is skipped when contacts were loaded before, as by Stored in the ring tone test,
        // which still holds a reference into the map.
        if (!ContactsDatabase::IsReady())
            Load();
        ContactsDatabase::ReadSimPhoneBook(nullptr);
        NewWrites();
        // A SIM contact is found under its card index, so index 3 is contact 3 in the map and in
        // what the listeners hear.
        return *ContactsDatabase::Contacts().at(int32_t(index));
    }
    platform::SimEntry CardEntry(DWORD index)
    {
        platform::SimEntry entry;
        EXPECT_EQ(device().sim().ReadEntry(index, entry), DWORD(ERROR_SUCCESS));
        return entry;
    }
    void WritePhotoFile(std::u16string_view name)
    {
        const std::vector<BYTE> bmp =
            MakeBmp(Pixels::Quarters(8, 6, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF));
        WriteHostFile(ContactsDatabase::ImagesFolder() + u"\\" + std::u16string(name),
                      std::string(bmp.begin(), bmp.end()));
    }

    HWND window_ = 0;
    ContactsDbNotifier notifier_;
    size_t seen_ = 0;
};

TEST_F(ContactSaveTest, ANewContactListsItsSetFieldsInTheStoresOrderWithDatesAsFileTimes)
{
    Load();
    NewWrites();
    struct Case {
        const char* name;
        std::function<void(ContactRecord&)> fill;
        std::vector<Written> expected;
    };
    // The expected order is the store's own, neither the order of assignment nor that of the
    // numbers: 0x101D comes before 0x85, and the dates are last. The second case sets its fields
    // in a mixed order, with storeText101 first, to show this. Fields left empty are not listed.
    const Case cases[] = {
        {.name = "only a last name",
         .fill = [](ContactRecord& contact) { contact.lastName = u"Byron"; },
         .expected = {TextWritten(0x84, u"Byron")}},
        {.name = "fields from all over the record",
         .fill =
             [](ContactRecord& contact) {
                 contact.storeText101 = u"x";
                 contact.ringTone = u"\\ring.wav";
                 contact.notes = u"note";
                 contact.suffix = u"Jr.";
                 contact.categories = u"Golf";
                 contact.workFax = u"555";
                 contact.mobilePhone = u"0170";
                 contact.company = u"Acme";
                 contact.fileAs = u"Lovelace, Ada";
                 contact.birthday = VariantDate(1980, 3, 5);
                 contact.anniversary = VariantDate(2001, 6, 30);
             },
         .expected = {TextWritten(0x80, u"Lovelace, Ada"),
                      TextWritten(0x8A, u"Acme"),
                      TextWritten(0x96, u"0170"),
                      TextWritten(0x9B, u"555"),
                      TextWritten(0x101D, u"Golf"),
                      TextWritten(0x85, u"Jr."),
                      TextWritten(0x101F, u"note"),
                      TextWritten(0xA8, u"\\ring.wav"),
                      TextWritten(0x101, u"x"),
                      {platform::PropertyId(0xF0, platform::CEVT_FILETIME), u"", FileTimeOf(1980, 3, 5)},
                      {platform::PropertyId(0xF1, platform::CEVT_FILETIME), u"", FileTimeOf(2001, 6, 30)}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ContactRecord edited;
        test.fill(edited);
        std::u16string oldPhoto;

        ASSERT_TRUE(ContactsDatabase::SaveContact(edited, nullptr, oldPhoto));

        const auto writes = NewWrites();
        ASSERT_EQ(writes.size(), 1u);
        EXPECT_EQ(int32_t(writes[0].item), edited.id) << "the copy takes the new item's id";
        EXPECT_THAT(Listed(writes[0]), ::testing::ElementsAreArray(test.expected));
    }
}

TEST_F(ContactSaveTest, AnExistingContactListsOnlyWhatChangedAndAnEmptiedTextAsEmpty)
{
    ContactRecord& stored = Stored({Text(0x84, u"Byron"), Text(0x8A, u"Acme"), Text(0x96, u"0170")});
    ContactRecord edited = stored;
    // Clearing is a change like another: the store is sent 0x8A with an empty text, since leaving
    // it out would keep the old company there. The last name and mobile number are unchanged and
    // stay out of the list.
    edited.company.clear();
    edited.workPhone = u"0301";
    std::u16string oldPhoto;

    ASSERT_TRUE(ContactsDatabase::SaveContact(edited, &stored, oldPhoto));

    const auto writes = NewWrites();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(int32_t(writes[0].item), stored.id);
    EXPECT_THAT(Listed(writes[0]), ElementsAre(TextWritten(0x8A, u""), TextWritten(0x97, u"0301")));
    EXPECT_EQ(stored.company.view(), u"") << "the map contact follows at once";
    EXPECT_EQ(stored.workPhone.view(), u"0301");
}

TEST_F(ContactSaveTest, NothingToWriteLeavesTheStoreTheMapAndTheListenersAlone)
{
    ContactRecord& stored = Stored({Text(0x84, u"Byron")});
    SaveHearing listener;
    ContactRecord unchanged = stored;
    std::u16string oldPhoto;

    // False means that nothing was written, for an unchanged copy as well as for a new contact
    // with no field set.
    EXPECT_FALSE(ContactsDatabase::SaveContact(unchanged, &stored, oldPhoto));
    ContactRecord empty;
    EXPECT_FALSE(ContactsDatabase::SaveContact(empty, nullptr, oldPhoto));

    EXPECT_THAT(NewWrites(), IsEmpty());
    EXPECT_EQ(ContactCount(), 1u) << "the empty new contact left no item";
    EXPECT_EQ(empty.id, 0);
    EXPECT_THAT(listener.heard, IsEmpty());
    EXPECT_FALSE(FileExists(ContactsDatabase::Files().contactsCache));
}

TEST_F(ContactSaveTest, TheMapTheCachesAndTheListenersFollowAtOnceAndTheStoresReportAddsNoSecondContact)
{
    ContactRecord& stored = Stored({Text(0x84, u"Byron")});
    SaveHearing listener;
    ContactRecord edited;
    edited.lastName = u"Lovelace";
    edited.mobilePhone = u"0170";
    std::u16string oldPhoto;

    ASSERT_TRUE(ContactsDatabase::SaveContact(edited, nullptr, oldPhoto));

    ASSERT_NE(Contact(edited.id), nullptr);
    // The map holds a record of its own, so the caller's copy may go away after the save.
    EXPECT_NE(Contact(edited.id), &edited);
    EXPECT_EQ(Contact(edited.id)->lastName.view(), u"Lovelace");
    EXPECT_EQ(ContactsDatabase::FindByNumber(u"0170"), Contact(edited.id)) << "its search keys are built";
    EXPECT_EQ(ContactsDatabase::LastChangedId(), edited.id);
    EXPECT_TRUE(FileExists(ContactsDatabase::Files().contactsCache));

    ContactRecord changed = stored;
    changed.firstName = u"George";
    ASSERT_TRUE(ContactsDatabase::SaveContact(changed, &stored, oldPhoto));
    EXPECT_EQ(stored.firstName.view(), u"George");
    EXPECT_EQ(ContactsDatabase::LastChangedId(), stored.id);
    EXPECT_THAT(listener.heard, ElementsAre(HeardSave{"added", edited.id}, HeardSave{"changed", stored.id}));

    // The list is emptied so that the checks after Pump see just what the reports cause. The store
    // reports the new item too, and it must be matched to the contact already in the map: the
    // count stays 2 and no second "added" is heard.
    listener.heard.clear();
    Pump();
    EXPECT_EQ(ContactsDatabase::Contacts().size(), 2u);
    EXPECT_NE(Contact(edited.id)->storeRecordId, 0u) << "the report gives the new contact its record";
    EXPECT_THAT(listener.heard, Not(::testing::Contains(HeardSave{"added", edited.id})));
}

TEST_F(ContactSaveTest, APhotoGoesIntoThePictureStreamAndRemovingItEmptiesTheStream)
{
    ContactRecord& stored = Stored({Text(0x84, u"Byron")});
    WritePhotoFile(u"new.dat");
    ContactRecord edited = stored;
    edited.photoFileName = u"new.dat";
    std::u16string oldPhoto;

    ASSERT_TRUE(ContactsDatabase::SaveContact(edited, &stored, oldPhoto));

    const std::vector<uint8_t> picture = StorePicture(stored.id);
    ASSERT_THAT(picture, Not(IsEmpty()));
    platform::ComPtr<IImage> image;
    ImageInfo info{};
    // With the file name gone, LoadPhoto has to fall back to the store's picture; otherwise it
    // would read the file and prove nothing about the stream.
    stored.photoFileName.clear();
    ASSERT_TRUE(stored.LoadPhoto(image.Out(), info)) << "the store's picture reads as a picture";
    EXPECT_EQ(info.Width, 8u);
    EXPECT_EQ(info.Height, 6u);

    // The copy equals the map contact, both without a file name, so the old path in oldPhoto is
    // what tells SaveContact that a photo was taken away. An unchanged copy with an empty oldPhoto
    // writes nothing, as an earlier test shows.
    ContactRecord removed = stored;
    oldPhoto = u"\\Data\\images\\new.dat";
    ASSERT_TRUE(ContactsDatabase::SaveContact(removed, &stored, oldPhoto));
    EXPECT_THAT(StorePicture(stored.id), IsEmpty());

    ContactRecord fresh;
    fresh.lastName = u"Fresh";
    ASSERT_TRUE(ContactsDatabase::SaveContact(fresh, nullptr, oldPhoto));
    EXPECT_THAT(StorePicture(fresh.id), IsEmpty()) << "a new contact without a photo leaves the stream alone";
}

TEST_F(ContactSaveTest, AnObjectModelThatCannotStartOrAnUnknownItemWritesNothing)
{
    ContactRecord& stored = Stored({Text(0x84, u"Byron")});
    ContactRecord edited = stored;
    edited.lastName = u"Changed";
    // Filled beforehand to show that a failed save clears it too and leaves the caller no old path
    // to act on.
    std::u16string oldPhoto = u"old";

    ASSERT_TRUE(
        platform::WritePimAvailability(device().stateFolder(), platform::PimAvailability::LogonFails));
    EXPECT_FALSE(ContactsDatabase::SaveContact(edited, &stored, oldPhoto));
    EXPECT_THAT(Log(), HasSubstr("> POOM initialize - failed!"));
    EXPECT_TRUE(oldPhoto.empty());

    // The object model must work again here, or the second save would fail for the first reason
    // and the unknown id would go untested.
    ASSERT_TRUE(platform::WritePimAvailability(device().stateFolder(), platform::PimAvailability::Available));
    edited.id = int32_t(platform::kItemIdBit | 0x7777);
    EXPECT_FALSE(ContactsDatabase::SaveContact(edited, &stored, oldPhoto));
    EXPECT_THAT(Log(), HasSubstr("!! CNC failed."));

    // NewWrites was last called in Stored, so this covers both failed saves.
    EXPECT_THAT(NewWrites(), IsEmpty());
    EXPECT_EQ(stored.lastName.view(), u"Byron");
}

TEST_F(ContactSaveTest, AStoreContactsNumberGoesToItsItemAndTheStoresReportBringsItIntoTheMap)
{
    ContactRecord& stored = Stored({Text(0x84, u"Byron"), Text(0x96, u"0170")});

    // Unlike SaveContact, this does not touch the record in the map: the number goes to the store
    // item, and the field is filled when Pump dispatches the report. Code that needs the new
    // number before that has to set the field itself.
    stored.SavePhoneNumber(5, u"0301");

    const auto writes = NewWrites();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_THAT(Listed(writes[0]), ElementsAre(TextWritten(0x9E, u"0301")))
        << "phone index 5 is the car phone";
    EXPECT_TRUE(stored.carPhone.empty()) << "the field is the caller's";
    Pump();
    EXPECT_EQ(stored.carPhone.view(), u"0301");
}

TEST_F(ContactSaveTest, ASimContactsNumberRewritesItsEntryWithTheAddressTypeAndRefreshesTheContact)
{
    struct Case {
        const char* name;
        std::u16string typed;
        std::u16string stored;
        DWORD addressType;
    };
    // Typed punctuation is removed before the number goes to the card: "+49 (30) 123" becomes
    // "+4930123" and "030-123" becomes "030123". The address type follows the leading plus,
    // international with it and unknown without.
    const Case cases[] = {
        {"international", u"+49 (30) 123", u"+4930123", SIM_ADDRTYPE_INTERNATIONAL},
        {"national", u"030-123", u"030123", SIM_ADDRTYPE_UNKNOWN},
    };
    // The same reference is read in both rounds, so the refresh has to update the map's contact in
    // place.
    ContactRecord& contact = OnCard(3, u"Anna", u"0170");
    SaveHearing listener;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        listener.heard.clear();

        contact.SavePhoneNumber(0, test.typed);

        // The whole entry is compared, so the name on the card must survive the rewrite of the
        // number.
        EXPECT_EQ(CardEntry(3),
                  (platform::SimEntry{
                      .index = 3, .number = test.stored, .addressType = test.addressType, .text = u"Anna"}));
        EXPECT_EQ(contact.mobilePhone.view(), test.stored) << "read again from the card";
        EXPECT_THAT(listener.heard, ElementsAre(HeardSave{"changed", 3}));
    }
    EXPECT_THAT(NewWrites(), IsEmpty());
}

TEST_F(ContactSaveTest, ARingToneWrittenBackReachesTheStoreItemOrIsAnnouncedForASimContact)
{
    ContactRecord& stored = Stored({Text(0x84, u"Byron")});
    ContactRecord& sim = OnCard(2, u"Anna", u"0170");
    SaveHearing listener;

    stored.SetRingTone(u"\\unsaved.wav", WriteBack::No);
    EXPECT_EQ(stored.ringTone.view(), u"\\unsaved.wav");
    EXPECT_THAT(NewWrites(), IsEmpty());
    EXPECT_FALSE(FileExists(ContactsDatabase::Files().contactsCache));

    stored.SetRingTone(u"\\ring.wav", WriteBack::Yes);
    const auto writes = NewWrites();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(int32_t(writes[0].item), stored.id);
    EXPECT_THAT(Listed(writes[0]), ElementsAre(TextWritten(0xA8, u"\\ring.wav")));
    EXPECT_EQ(ContactsDatabase::LastChangedId(), stored.id);
    EXPECT_TRUE(FileExists(ContactsDatabase::Files().contactsCache));
    EXPECT_THAT(listener.heard, IsEmpty()) << "the store's report announces it";

    // The file is deleted so that finding it again can be put down to the SIM contact's change and
    // not to the one before.
    ASSERT_TRUE(DeleteFileW(ContactsDatabase::Files().contactsCache.c_str()));
    sim.SetRingTone({}, WriteBack::Yes);
    EXPECT_TRUE(sim.ringTone.empty());
    // No store report follows for a SIM contact, so the change has to be announced directly,
    // without a Pump.
    EXPECT_THAT(listener.heard, ElementsAre(HeardSave{"changed", 2}));
    EXPECT_EQ(ContactsDatabase::LastChangedId(), 2);
    EXPECT_TRUE(FileExists(ContactsDatabase::Files().contactsCache));
    EXPECT_THAT(NewWrites(), IsEmpty());
}
