/*
 * Exercises the contacts and appointments object model from both ends: items are made, changed and
 * saved through COM, then checked through the model again and in the raw records of the device's
 * volume. A fixture starts COM and logs on before each test, and its helpers turn item types and
 * ids into IItem pointers and find databases and records. The usual path is NewItem, SetProps,
 * Saved, then ItemOf for the model's view and FirstRecord with Find for the store's. Changes count
 * as stored only after Save, so each check of the store follows one.
 */
#include "support/DeviceTest.h"

#include "platform/base/errors.h"
#include "platform/com/ComPtr.h"
#include "platform/device/PimService.h"
#include "platform/device/PimVolumeLayout.h"
#include "platform/files/files.h"
#include "platform/kernel/handles.h"
#include "platform/objectstore/objectstore.h"
#include "platform/pim/pim.h"
#include "platform/windows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::ComPtr;
using platform::PimProperties;
using platform::PimProperty;

// The low word of a property id gives the type of its value and so the union member to fill: 001F
// goes with lpwstr, 0040 with filetime and 000B with boolVal. The high word tells the properties
// apart.
constexpr DWORD kFirstName = 0x0082001F;
constexpr DWORD kLastName = 0x0084001F;
constexpr DWORD kMobile = 0x0096001F;
constexpr DWORD kBirthday = 0x00F00040;
constexpr DWORD kStoreFlag = 0x101C000B;

// The value borrows the text and does not copy it, so the text must outlive the SetProps call; the
// callers pass literals. The cast is there because lpwstr points to non-const characters.
CEPROPVAL Text(DWORD id, const char16_t* text)
{
    CEPROPVAL value{.propid = id};
    value.val.lpwstr = const_cast<LPWSTR>(text);
    return value;
}

class ObjectModelTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        // COM has to be running before the application object can be created, and the log-on needs
        // that object. A failed assertion here keeps the test body from running.
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        ASSERT_EQ(CoCreateInstance(CLSID_Application, nullptr, CLSCTX_INPROC_SERVER, IID_IPOutlookApp,
                                   application_.OutVoid()),
                  S_OK);
        ASSERT_EQ(application_->Logon(0), S_OK);
    }
    void TearDown() override
    {
        // The pointer is released while COM is still up; left to the fixture's destructor, the
        // release would come after CoUninitialize.
        application_ = {};
        CoUninitialize();
        DeviceTest::TearDown();
    }

    platform::PimService& volume() { return *device().sharedPim(); }
    // Looks the database up by name in a fresh list from the volume. Returns 0 when no database
    // has the name, which callers pass on unchecked, so a missing database shows up as a failed
    // seek or open later.
    CEOID Database(std::u16string_view name)
    {
        std::vector<platform::PimDatabase> databases;
        EXPECT_EQ(volume().Databases(databases), DWORD(ERROR_SUCCESS));
        for (const platform::PimDatabase& database : databases) {
            if (database.name == name)
                return database.oid;
        }
        return 0;
    }
    // CreateItem hands out an IDispatch, so the IItem interface is asked for separately. The
    // expectations do not stop the helper: a failed creation would leave made empty for the next
    // call.
    ComPtr<IItem> NewItem(int type)
    {
        ComPtr<IDispatch> made;
        EXPECT_EQ(application_->CreateItem(type, made.Out()), S_OK);
        ComPtr<IItem> item;
        EXPECT_EQ(made->QueryInterface(IID_IItem, item.OutVoid()), S_OK);
        return item;
    }
    // An id that finds nothing gives an empty pointer and no test failure, because several tests
    // use exactly that as their answer. A found object that lacks IItem does fail the test.
    ComPtr<IItem> ItemOf(LONG id)
    {
        ComPtr<IDispatch> found;
        if (application_->GetItemFromOid(id, found.Out()) != S_OK)
            return {};
        ComPtr<IItem> item;
        EXPECT_EQ(found->QueryInterface(IID_IItem, item.OutVoid()), S_OK);
        return item;
    }
    // Saves first and asks for the id second, since an item has the id 0 until it is saved.
    LONG Saved(ComPtr<IItem>& item)
    {
        EXPECT_EQ(item->Save(), S_OK);
        LONG id = 0;
        EXPECT_EQ(item->get_Oid(&id), S_OK);
        return id;
    }
    // The first record of a database, as a program reads it from the store.
    platform::PimRecord FirstRecord(CEOID database)
    {
        // Seeks to the beginning of the database and reads whatever record is there. That is the
        // record under test only because the tests that call this put a single item into the
        // database.
        platform::PimRecord record;
        CEOID first = 0;
        EXPECT_EQ(volume().Seek(database, 0, CEDB_SEEK_BEGINNING, 0, first), DWORD(ERROR_SUCCESS));
        EXPECT_EQ(volume().ReadRecord(first, platform::PimRead::Raw, record), DWORD(ERROR_SUCCESS));
        return record;
    }
    int ContactCount()
    {
        ComPtr<IFolder> folder;
        EXPECT_EQ(application_->GetDefaultFolder(olFolderContacts, folder.Out()), S_OK);
        ComPtr<IPOutlookItemCollection> items;
        EXPECT_EQ(folder->get_Items(items.Out()), S_OK);
        // Starts at -1 so that a count that was never written cannot pass for an empty folder.
        int count = -1;
        EXPECT_EQ(items->get_Count(&count), S_OK);
        return count;
    }

    ComPtr<IPOutlookApp> application_;
};

// Returns a pointer into the given list, valid only as long as the list is, or null when the id is
// absent. Tests keep the record in a local variable for that reason.
const PimProperty* Find(const PimProperties& properties, DWORD id)
{
    for (const PimProperty& property : properties) {
        if (property.id == id)
            return &property;
    }
    return nullptr;
}

} // namespace

TEST_F(ObjectModelTest, ASavedContactReadsBackFromTheStoreUnderAnIdOfItsOwn)
{
    EXPECT_EQ(ContactCount(), 0);
    ComPtr<IItem> contact = NewItem(olContactItem);
    CEPROPVAL values[] = {Text(kFirstName, u"Ada"),
                          Text(kLastName, u"Byron"),
                          Text(kMobile, u"+44 20 7946 0000"),
                          {.propid = kBirthday},
                          {.propid = kStoreFlag}};
    // The low half comes first in a FILETIME, so these two parts read back below as the single
    // number 0x01C0000012345678.
    values[3].val.filetime = {0x12345678, 0x01C00000};
    values[4].val.boolVal = TRUE;
    ASSERT_EQ(contact->SetProps(0, WORD(std::size(values)), values), S_OK);
    // Any value but 0 would do: the check that follows must see the call write the 0 of an unsaved
    // item.
    LONG unsaved = -1;
    EXPECT_EQ(contact->get_Oid(&unsaved), S_OK);
    EXPECT_EQ(unsaved, 0);
    const LONG id = Saved(contact);
    EXPECT_LT(id, 0) << "an item id has its high bit set";
    EXPECT_EQ(ContactCount(), 1);

    const platform::PimRecord record = FirstRecord(Database(u"contacts"));
    const PimProperty* number = Find(record.properties, platform::kItemNumberProperty);
    ASSERT_NE(number, nullptr);
    // The store keeps the bare item number, and the model's id is that number with kItemIdBit
    // added. The sum is taken in DWORD because the id is negative as a LONG.
    EXPECT_EQ(DWORD(number->number) + platform::kItemIdBit, DWORD(id));
    EXPECT_NE(record.oid, DWORD(id));
    EXPECT_NE(record.oid, DWORD(number->number))
        << "record ids and item numbers come from different counters";
    ASSERT_NE(Find(record.properties, kLastName), nullptr);
    EXPECT_EQ(Find(record.properties, kLastName)->text, u"Byron");
    EXPECT_EQ(Find(record.properties, kMobile)->text, u"+44 20 7946 0000");
    EXPECT_EQ(Find(record.properties, kBirthday)->number, 0x01C0000012345678ull);
    EXPECT_EQ(Find(record.properties, kStoreFlag)->number, 1u);

    EXPECT_TRUE(ItemOf(id)) << "the item is found by its id";
    EXPECT_FALSE(ItemOf(LONG(record.oid))) << "a record id is no item id";
    EXPECT_FALSE(ItemOf(LONG(number->number))) << "nor is the bare item number";
    // This number has the high bit of an item id but belongs to no item, so the bit alone is not
    // enough to find one.
    EXPECT_FALSE(ItemOf(LONG(0x80FFFFFF)));
}

TEST_F(ObjectModelTest, PropertiesAreReadIntoTheCallersBuffer)
{
    ComPtr<IItem> contact = NewItem(olContactItem);
    CEPROPVAL name = Text(platform::kNotesProperty, u"a note longer than a small buffer holds");
    ASSERT_EQ(contact->SetProps(0, 1, &name), S_OK);
    const LONG id = Saved(contact);
    ComPtr<IItem> found = ItemOf(id);
    ASSERT_TRUE(found);

    const CEPROPID ids[] = {platform::kNotesProperty, platform::kCategoriesProperty};
    // The note has 39 characters, 80 bytes with its terminator, so 24 bytes cannot hold even the
    // text. The 0xFF filling shows whether a refused call wrote into the buffer.
    std::vector<BYTE> small(24, 0xFF);
    auto* values = reinterpret_cast<CEPROPVAL*>(small.data());
    ULONG size = ULONG(small.size());
    // The code is the HRESULT form of ERROR_INSUFFICIENT_BUFFER. The call puts the size it needs
    // into size, which the second attempt builds on.
    EXPECT_EQ(found->GetProps(ids, 0, 2, &values, &size, 0), HRESULT(0x8007007Au));
    EXPECT_GT(size, small.size());
    EXPECT_EQ(small[0], 0xFF);

    std::vector<BYTE> enough(size + 16);
    // Both the pointer and the size are passed by address, so they are set anew for the larger
    // buffer. The size given is the whole buffer, 16 bytes more than was asked for.
    values = reinterpret_cast<CEPROPVAL*>(enough.data());
    size = ULONG(enough.size());
    ASSERT_EQ(found->GetProps(ids, 0, 2, &values, &size, 0), S_OK);
    EXPECT_EQ(values[0].propid, platform::kNotesProperty);
    EXPECT_EQ(values[0].wFlags & CEDB_PROPNOTFOUND, 0);
    EXPECT_EQ(std::u16string(values[0].val.lpwstr), u"a note longer than a small buffer holds");
    EXPECT_EQ(values[1].propid, platform::kCategoriesProperty);
    // A missing property does not fail the call: GetProps still returns S_OK and keeps the
    // property's place in the array, so callers must look at the flag before they use the value.
    EXPECT_NE(values[1].wFlags & CEDB_PROPNOTFOUND, 0) << "a property the item lacks is flagged";
}

TEST_F(ObjectModelTest, ThePictureStreamRoundTripsAndEmptiesAtSizeZero)
{
    ComPtr<IItem> contact = NewItem(olContactItem);
    const LONG id = Saved(contact);
    const std::vector<uint8_t> picture = {0xFF, 0xD8, 0xFF, 0xE0, 1, 2, 3, 4, 5};
    {
        // Bytes go from Write through the stream's Commit to the item's Save, in that order. The
        // block releases the stream before the picture is read back.
        ComPtr<IStream> stream;
        ASSERT_EQ(contact->OpenProperty(platform::kPictureProperty, STGM_READWRITE, stream.Out()), S_OK);
        ULONG written = 0;
        ASSERT_EQ(stream->Write(picture.data(), ULONG(picture.size()), &written), S_OK);
        ASSERT_EQ(stream->Commit(0), S_OK);
        ASSERT_EQ(contact->Save(), S_OK);
    }
    // Fetches the item anew by its id each time, so the bytes come from what was saved and not
    // from the item object that wrote them. The length is taken from Stat, and an empty picture
    // skips Read, as there is nothing to fetch.
    auto readBack = [&] {
        ComPtr<IItem> found = ItemOf(id);
        ComPtr<IStream> stream;
        EXPECT_EQ(found->OpenProperty(platform::kPictureProperty, STGM_READ, stream.Out()), S_OK);
        STATSTG stat{};
        EXPECT_EQ(stream->Stat(&stat, STATFLAG_NONAME), S_OK);
        std::vector<uint8_t> bytes(size_t(stat.cbSize.QuadPart));
        ULONG read = 0;
        if (!bytes.empty()) {
            EXPECT_EQ(stream->Read(bytes.data(), ULONG(bytes.size()), &read), S_OK);
        }
        ULONG refused = 7;
        EXPECT_EQ(stream->Write("x", 1, &refused), STG_E_ACCESSDENIED) << "a stream opened for reading";
        return bytes;
    };
    EXPECT_EQ(readBack(), picture);

    const platform::PimRecord record = FirstRecord(Database(u"contacts"));
    const PimProperty* stored = Find(record.properties, platform::kPictureProperty);
    // The picture must also be visible as a property of the raw record, not just through
    // OpenProperty.
    ASSERT_NE(stored, nullptr) << "the contacts recognition looks for the picture";

    ComPtr<IItem> found = ItemOf(id);
    ComPtr<IStream> stream;
    ASSERT_EQ(found->OpenProperty(platform::kPictureProperty, STGM_READWRITE, stream.Out()), S_OK);
    // Size zero empties the picture without removing the property through the item. It needs the
    // same Commit and Save as a write, and readBack must then still be able to open the stream.
    ASSERT_EQ(stream->SetSize({}), S_OK);
    ASSERT_EQ(stream->Commit(0), S_OK);
    ASSERT_EQ(found->Save(), S_OK);
    EXPECT_TRUE(readBack().empty());
}

TEST_F(ObjectModelTest, ANewCategoryIsCreatedAndAnnouncedBeforeTheContactsChange)
{
    const WNDCLASSW windowClass{.lpfnWndProc = DefWindowProcW, .lpszClassName = u"ModelWatcher"};
    ASSERT_NE(RegisterClassW(&windowClass), 0);
    // One window receives the notifications of both databases, so the order of its messages is the
    // order of changes across them.
    const HWND window = CreateWindowExW(0, u"ModelWatcher", u"", 0, 0, 0, 10, 10, 0, 0, 0, nullptr);
    CEGUID guid{};
    // Mounting fills in the guid that both open calls need to name the volume.
    ASSERT_TRUE(CeMountDBVolEx(&guid, u"\\pim.vol", nullptr, OPEN_EXISTING));
    // With CEDB_EXNOTIFICATION each message carries a pointer to a CENOTIFICATION, which the
    // receiver has to free.
    CENOTIFYREQUEST request{.dwSize = CENOTIFYREQUEST_SIZE, .hwnd = window, .dwFlags = CEDB_EXNOTIFICATION};
    CEOID contacts = Database(u"contacts");
    CEOID categories = Database(u"categories");
    // The databases are opened by object id with no name. The handles must stay open while the
    // items are saved, since the notification request belongs to them.
    const HANDLE watchContacts = CeOpenDatabaseInSession(0, &guid, &contacts, nullptr, nullptr, 0, &request);
    const HANDLE watchCategories =
        CeOpenDatabaseInSession(0, &guid, &categories, nullptr, nullptr, 0, &request);
    ASSERT_NE(watchContacts, INVALID_HANDLE_VALUE);
    ASSERT_NE(watchCategories, INVALID_HANDLE_VALUE);

    ComPtr<IItem> contact = NewItem(olContactItem);
    ASSERT_EQ(contact->AddCategory(u"Family"), S_OK);
    const LONG id = Saved(contact);
    ComPtr<IItem> found = ItemOf(id);
    // The reloaded item already has the category, so adding it again reports S_FALSE and changes
    // nothing.
    EXPECT_EQ(found->AddCategory(u"Family"), S_FALSE);
    ASSERT_EQ(found->AddCategory(u"Work"), S_OK);
    ASSERT_EQ(found->Save(), S_OK);
    ASSERT_EQ(found->RemoveCategory(u"Family"), S_OK);
    ASSERT_EQ(found->Save(), S_OK);

    std::vector<std::pair<UINT, CEOID>> heard;
    MSG message{};
    // Empties the window's queue of this one message. The type and the parent database are copied
    // out before the notification is freed.
    while (PeekMessageW(&message, window, WM_DBNOTIFICATION, WM_DBNOTIFICATION, PM_REMOVE)) {
        auto* notification = reinterpret_cast<CENOTIFICATION*>(message.lParam);
        heard.emplace_back(notification->uType, notification->oidParent);
        EXPECT_TRUE(CeFreeNotification(&request, notification));
    }
    // In turn: Family is created, then the contact that uses it; Work is created, then the contact
    // changes; the removal of Family changes the contact only. A program that hears of a contact
    // can thus already find its category.
    EXPECT_EQ(heard, (std::vector<std::pair<UINT, CEOID>>{{DB_CEOID_CREATED, categories},
                                                          {DB_CEOID_CREATED, contacts},
                                                          {DB_CEOID_CREATED, categories},
                                                          {DB_CEOID_CHANGED, contacts},
                                                          {DB_CEOID_CHANGED, contacts}}));

    const platform::PimRecord record = FirstRecord(contacts);
    EXPECT_EQ(Find(record.properties, platform::kCategoriesProperty)->text, u"Work");
    std::vector<std::u16string> names;
    // The first pass seeks to the beginning, the later ones move one record on from the current
    // position. The variable at takes the id of the record found, and a failed seek past the last
    // record ends the loop.
    for (CEOID at = 0; volume().Seek(categories, at, at ? CEDB_SEEK_CURRENT : CEDB_SEEK_BEGINNING, at ? 1 : 0,
                                     at) == ERROR_SUCCESS;) {
        platform::PimRecord category;
        ASSERT_EQ(volume().ReadRecord(at, platform::PimRead::Raw, category), DWORD(ERROR_SUCCESS));
        ASSERT_NE(Find(category.properties, platform::kCategoryIdProperty), nullptr);
        names.push_back(Find(category.properties, platform::kCategoryNameProperty)->text);
    }
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Family", u"Work"})) << "removing a category keeps it";
    CloseHandle(watchContacts);
    CloseHandle(watchCategories);
    DestroyWindow(window);
}

TEST_F(ObjectModelTest, AnAppointmentWhoseEditorDeclinesCanBeDeleted)
{
    // The answer is set before the item is displayed; Display returns this same 1 further down.
    ASSERT_EQ(volume().SetEditorAnswer(1), DWORD(ERROR_SUCCESS));
    ComPtr<IItem> appointment = NewItem(olAppointmentItem);
    constexpr DWORD kSubject = 0x0037001F;
    constexpr DWORD kStart = 0x004D0005;
    CEPROPVAL values[] = {Text(kSubject, u"Call back"), {.propid = kStart}};
    // A variant date counts days, and the fraction is the time of day: 0.625 of 24 hours is 15:00.
    values[1].val.dblVal = 46027.625; // 2026-01-05 15:00
    ASSERT_EQ(appointment->SetProps(0, 2, values), S_OK);
    const LONG id = Saved(appointment);
    ComPtr<IItem> found = ItemOf(id);
    ASSERT_TRUE(found);

    const platform::PimRecord record = FirstRecord(Database(u"appointments"));
    // The same property under another type: the low word 0005 of the double that was set has
    // become 0040 in the store.
    const PimProperty* start = Find(record.properties, 0x004D0040);
    ASSERT_NE(start, nullptr) << "a variant date is stored as a FILETIME";
    // FILETIME counts units of 100 nanoseconds, so 6 hours are 6 * 3600 * 10000000 = 216000000000
    // of them past the device's default start time.
    EXPECT_EQ(start->number, platform::Device::kDefaultStartTime + 6ull * 3600 * 10000000);

    EXPECT_EQ(found->Display(0), HRESULT(1));
    // Declining the editor leaves the saved item in place, so the program has to delete it itself,
    // after which its id finds nothing.
    EXPECT_EQ(found->Delete(), S_OK);
    EXPECT_FALSE(ItemOf(id));
    EXPECT_EQ(ContactCount(), 0);
}

TEST_F(ObjectModelTest, TheWriteLogKeepsEachItemsPropertyListsInOrder)
{
    ComPtr<IItem> contact = NewItem(olContactItem);
    CEPROPVAL first[] = {Text(kLastName, u"Byron"), Text(kFirstName, u"Ada")};
    ASSERT_EQ(contact->SetProps(0, 2, first), S_OK);
    const LONG id = Saved(contact);
    CEPROPVAL second = Text(kLastName, u"Lovelace");
    // The same item object is used again after its first save, with one property only, to see what
    // the second log entry takes over from the first.
    ASSERT_EQ(contact->SetProps(0, 1, &second), S_OK);
    ASSERT_EQ(contact->Save(), S_OK);

    std::vector<platform::PimWrite> writes;
    ASSERT_EQ(volume().Writes(writes), DWORD(ERROR_SUCCESS));
    // Each save makes one entry. The second holds just the property set since the first save, and
    // the first keeps the order of the array passed in, last name before first name.
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].item, DWORD(id));
    ASSERT_EQ(writes[0].properties.size(), 2u);
    EXPECT_EQ(writes[0].properties[0].id, kLastName);
    EXPECT_EQ(writes[0].properties[1].text, u"Ada");
    ASSERT_EQ(writes[1].properties.size(), 1u);
    EXPECT_EQ(writes[1].properties[0].text, u"Lovelace");
}
