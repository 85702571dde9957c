/*
 * Tests how speed-dial keys travel between the device's list, the contacts in memory and the
 * voicemail number. Some tests hand single records straight to ContactsDatabase through Apply;
 * others write entries to the store and let Load pick them up, or change a contact and read the
 * list back with Entries. Both contacts are in the store before each test body runs, but a test
 * must call Load or Reload before it uses Byron() or King().
 */
#include "CachedContact.h"
#include "ContactsStoreTest.h"

#include "app/SystemUtils.h"
#include "data/ContactsListener.h"
#include "platform/phone/SpeedDialList.h"

#include <gmock/gmock.h>

#include <optional>
#include <vector>

using platform::SpeedDialEntry;
using platform::SpeedDialKind;
using ::testing::IsEmpty;

namespace {

using platform::CEVT_BLOB;
using platform::CEVT_I2;
using platform::CEVT_I4;
using platform::PropertyId;

// Created after Load in the tests, so that the counts cover the step under test and not the
// loading.
class ChangeCounter : public ContactsListener {
public:
    int changed = 0;
    int saved = 0;

protected:
    void OnContactChanged(ContactRecord&) override { ++changed; }
    void OnContactsSaved() override { ++saved; }
};

// A blob of little-endian words, then whatever bytes follow.
std::vector<BYTE> Blob(std::vector<DWORD> words, std::u16string_view text = {}, bool terminated = true)
{
    // Text starts at four bytes per word: after five words it is at byte 20, which is why the
    // tests put 20 in the first word.
    std::vector<BYTE> blob;
    // Lowest byte first, so 0x96 becomes 96 00 00 00.
    for (const DWORD word : words)
        for (int shift = 0; shift < 32; shift += 8)
            blob.push_back(BYTE(word >> shift));
    for (const char16_t unit : text)
        blob.insert(blob.end(), {BYTE(unit), BYTE(unit >> 8)});
    // The terminator is added even when the text is empty, so five words alone make 22 bytes. Pass
    // false where the exact length matters.
    if (terminated)
        blob.insert(blob.end(), {0, 0});
    return blob;
}

class ContactsSpeedDialTest : public ContactsStoreTest {
protected:
    void SetUp() override
    {
        // The base must run first: it logs on to the store and sets the data folder. Nothing is
        // loaded here, so a test can still write speed-dial entries for its first load to find.
        ContactsStoreTest::SetUp();
        // Contacts with a mobile, a car phone, a pager and a work fax.
        byron_ = AddStoreContact({Text(0x84, u"Byron"), Text(0x96, u"+44 20 7946 0018"), Text(0x9E, u"0777"),
                                  Text(0x9D, u"0888"), Text(0x9B, u"0999")});
        king_ = AddStoreContact({Text(0x84, u"King"), Text(0x96, u"+44 1632 960111")});
    }

    void WriteEntry(const SpeedDialEntry& entry)
    {
        // A failed ASSERT leaves this helper but not the calling test, which runs on.
        ASSERT_EQ(platform::WriteSpeedDial(store(), entry), DWORD(ERROR_SUCCESS));
    }
    std::vector<SpeedDialEntry> Entries()
    {
        std::vector<SpeedDialEntry> entries;
        EXPECT_EQ(platform::ListSpeedDials(store(), entries), DWORD(ERROR_SUCCESS));
        return entries;
    }
    // A record of the speed-dial list as the program reads it.
    void Apply(DWORD key, DWORD kind, std::vector<BYTE> blob)
    {
        // The values carry the key as property 2, the kind as 4 and the blob as 6. The blob
        // pointer refers to this function's own copy of the vector, which lives until the call
        // returns.
        CEPROPVAL values[3]{};
        values[0].propid = PropertyId(2, CEVT_I2);
        values[0].val.uiVal = WORD(key);
        values[1].propid = PropertyId(4, CEVT_I4);
        values[1].val.ulVal = kind;
        values[2].propid = PropertyId(6, CEVT_BLOB);
        values[2].val.blob = {DWORD(blob.size()), blob.empty() ? nullptr : blob.data()};
        ContactsDatabase::ApplySpeedDialRecord(values);
    }
    // Looked up again at each call, so no reference is kept across a reload. at() throws if the
    // contact is not loaded.
    ContactRecord& Byron() { return *ContactsDatabase::Contacts().at(byron_.id()); }
    ContactRecord& King() { return *ContactsDatabase::Contacts().at(king_.id()); }

    // Blobs name a contact by its record, while the contacts map is keyed by id(); the two are not
    // interchangeable.
    StoreItem byron_;
    StoreItem king_;
};

TEST_F(ContactsSpeedDialTest, AContactsPhoneUnderKeys2To9AndTheVoicemailUnderKey1AreTaken)
{
    struct Case {
        const char* name;
        DWORD key;
        DWORD kind;
        // The phone's property; 0 for the voicemail's text.
        DWORD property;
        // The phone index that takes the key; -1 for none.
        int index;
        const char16_t* voicemail = u"";
    };
    const Case cases[] = {
        {.name = "the mobile phone", .key = 2, .kind = 1, .property = 0x96, .index = 0},
        {.name = "the car phone", .key = 9, .kind = 1, .property = 0x9E, .index = 5},
        {.name = "the pager", .key = 5, .kind = 1, .property = 0x9D, .index = 6},
        {.name = "key 1", .key = 1, .kind = 1, .property = 0x96, .index = -1},
        {.name = "key 10", .key = 10, .kind = 1, .property = 0x96, .index = -1},
        {.name = "a fax", .key = 3, .kind = 1, .property = 0x9B, .index = -1},
        {.name = "an empty phone", .key = 3, .kind = 1, .property = 0x97, .index = -1},
        {.name = "the voicemail", .key = 1, .kind = 4, .index = -1, .voicemail = u"+491710000000"},
        {.name = "a voicemail entry under key 2", .key = 2, .kind = 4, .index = -1},
        {.name = "a number", .key = 4, .kind = 2, .property = 0x96, .index = -1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Starts each case from freshly loaded contacts, without the key that the case before gave
        // out.
        Reload();
        // As the speed-dial rebuild meets them, while the contacts load.
        ContactsDatabase::SetReady(false);
        // The voicemail number outlives a reset, so it has to be cleared by hand between cases.
        ContactsVoicemailNumber.Set(u"");

        // One blob serves every kind: words four and five name the contact's record and the phone,
        // and the first word, 20, leads to the text that a voicemail entry uses.
        Apply(test.key, test.kind, Blob({20, 0, 0, byron_.record, test.property}, u"+491710000000"));

        // Checks every index, so a key put in the wrong place fails too. The car phone case
        // expects 9 at index 5 and 0 everywhere else.
        for (int index = 0; index < kPhoneIndexCount; ++index) {
            SCOPED_TRACE(index);
            EXPECT_EQ(Byron().speedDialKeys[size_t(index)], index == test.index ? test.key : 0u);
            EXPECT_EQ(Byron().favouriteSlots[size_t(index)], index == test.index ? test.key : 0u);
        }
        EXPECT_EQ(ContactsVoicemailNumber.Get(), test.voicemail);
    }

    // Record 0 names no contact, though a SIM contact was read from no record.
    auto simContact = std::make_unique<ContactRecord>(ContactKind::Sim);
    simContact->id = 4;
    simContact->mobilePhone = u"0123";
    ContactRecord& sim = *ContactsDatabase::AddToMap(std::move(simContact));
    // The SIM contact has a mobile number, so key 2 would land at index 0 if a record of 0 were
    // matched to it.
    Apply(2, 1, Blob({20, 0, 0, 0, 0x96}));
    EXPECT_EQ(sim.speedDialKeys[0], 0u);
}

TEST_F(ContactsSpeedDialTest, ABlobThatDoesNotHoldWhatItIsReadForIsIgnored)
{
    Load();
    struct Case {
        const char* name;
        DWORD kind;
        std::vector<BYTE> blob;
    };
    // Built without the terminator: 20 bytes, cut to 19. With the two extra zero bytes, dropping
    // one would leave the fifth word whole.
    std::vector<BYTE> lastWordCut = Blob({20, 0, 0, byron_.record, 0x96}, {}, false);
    lastWordCut.pop_back();
    // The text cases are bounds checks. Blob({100}, "+49") has 4 + 6 + 2 = 12 bytes, so 100 lies
    // outside, and 0xFFFFFFFF plus the two bytes of a unit wraps to 1 in 32 bits.
    const Case cases[] = {
        {.name = "a phone's blob without its fifth word", .kind = 1, .blob = lastWordCut},
        {.name = "an empty blob", .kind = 1, .blob = {}},
        {.name = "a text offset past the end", .kind = 4, .blob = Blob({100}, u"+49")},
        {.name = "a text offset that wraps round", .kind = 4, .blob = Blob({0xFFFFFFFF}, u"+49")},
        {.name = "a text without its end", .kind = 4, .blob = Blob({4}, u"+49", false)},
        {.name = "a voicemail blob shorter than its first word", .kind = 4, .blob = {4, 0}},
    };
    // A value other than empty shows that a bad blob does not clear the number either.
    ContactsVoicemailNumber.Set(u"kept");
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Each kind gets a key it is accepted under, 2 for a phone and 1 for the voicemail, so the
        // blob alone can be the cause of the refusal.
        Apply(test.kind == 1 ? 2 : 1, test.kind, test.blob);
        EXPECT_EQ(Byron().speedDialKeys, (std::array<DWORD, kPhoneIndexCount>{}));
        EXPECT_EQ(ContactsVoicemailNumber.Get(), u"kept");
    }
    Apply(1, 4, Blob({4}, u"+49"));
    EXPECT_EQ(ContactsVoicemailNumber.Get(), u"+49") << "a text right after the first word";
}

TEST_F(ContactsSpeedDialTest, AContactsCacheMissingWithEveryCopyRebuildsFromTheSpeedDialList)
{
    // Written before Load, as the rebuild reads the list during loading. Property 0x9E is expected
    // at index 5 and 0x96 at index 0.
    WriteEntry(
        {.key = 2, .kind = SpeedDialKind::ContactPhone, .contact = byron_.record, .phoneProperty = 0x9E});
    WriteEntry(
        {.key = 7, .kind = SpeedDialKind::ContactPhone, .contact = king_.record, .phoneProperty = 0x96});
    WriteEntry({.key = 1, .kind = SpeedDialKind::Voicemail, .text = u"+441632960000"});

    Load();

    EXPECT_EQ(Byron().speedDialKeys[5], 2u);
    EXPECT_EQ(Byron().favouriteSlots[5], 2u);
    EXPECT_EQ(King().speedDialKeys[0], 7u);
    EXPECT_EQ(King().favouriteSlots[0], 7u);
    EXPECT_EQ(ContactsVoicemailNumber.Get(), u"+441632960000");
    EXPECT_FALSE(FileExists(ContactsDatabase::Files().contactsCache)) << "nothing is saved while loading";

    // A companion left where the file went stands in for it.
    WriteHostFile(
        ContactsDatabase::Files().contactsCacheCopy,
        ContactsCacheFile(
            8, 0,
            {{.id = byron_.id(), .lastName = u"Byron", .ringTone = u"\\copy.wav", .speedDials = {{5, 3}}}}));
    // Drops the rebuilt keys, so the next load has to take them from the copy.
    ContactsDatabase::Reset();
    Load();
    EXPECT_EQ(Byron().ringTone.view(), u"\\copy.wav");
    // The list still holds key 2 for this phone; 3 shows that the cached copy goes before the
    // list.
    EXPECT_EQ(Byron().speedDialKeys[5], 3u);

    ContactsDatabase::Reset();
    EXPECT_EQ(ContactsVoicemailNumber.Get(), u"+441632960000") << "kept across a reset";
}

TEST_F(ContactsSpeedDialTest, KeyOneAndSimContactsAreNeverWritten)
{
    Load();
    const std::vector<SpeedDialEntry> before = Entries();
    ContactRecord sim(ContactKind::Sim);
    sim.id = 3;
    sim.mobilePhone = u"0123";
    // Key 4 is within 2 to 9, so the refusal below comes from the contact being a SIM one.
    sim.speedDialKeys[0] = 4;
    Byron().speedDialKeys[0] = 1;

    EXPECT_FALSE(ContactsDatabase::UpdateSpeedDial(Byron(), true, 1));
    EXPECT_FALSE(ContactsDatabase::UpdateSpeedDial(Byron(), false, 1));
    EXPECT_FALSE(ContactsDatabase::UpdateSpeedDial(sim, true, 4));

    EXPECT_EQ(Entries().size(), before.size());
}

TEST_F(ContactsSpeedDialTest, SetSpeedDialAddsTheNumberToTheListAndTakesItAwayAgain)
{
    Load();
    ChangeCounter counter;

    Byron().SetSpeedDial(0, 5);

    std::vector<SpeedDialEntry> entries = Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].key, 5u);
    EXPECT_EQ(entries[0].kind, SpeedDialKind::Number);
    // The stored number loses the spaces of "+44 20 7946 0018".
    EXPECT_EQ(entries[0].text, u"+442079460018");
    EXPECT_EQ(entries[0].name, Byron().DisplayName());
    EXPECT_EQ(counter.changed, 1);
    EXPECT_EQ(counter.saved, 1);
    EXPECT_EQ(ContactsDatabase::LastChangedId(), byron_.id());

    // Key 0 means no key: the entry leaves the list.
    Byron().SetSpeedDial(0, 0);

    EXPECT_THAT(Entries(), IsEmpty());
    EXPECT_EQ(Byron().speedDialKeys[0], 0u);
    // The counter runs on from the first call, so this is one more change.
    EXPECT_EQ(counter.changed, 2);
}

TEST_F(ContactsSpeedDialTest, SetSpeedDialWithTheKeyItHasChangesAndSavesNothing)
{
    Load();
    // Set directly, so that neither the list nor the counter sees it.
    Byron().speedDialKeys[5] = 3;
    ChangeCounter counter;

    Byron().SetSpeedDial(5, 3);
    // An index of -1 names no phone and is ignored.
    Byron().SetSpeedDial(-1, 4);

    EXPECT_THAT(Entries(), IsEmpty());
    EXPECT_EQ(counter.changed, 0);
    EXPECT_EQ(counter.saved, 0);
    EXPECT_FALSE(FileExists(ContactsDatabase::Files().contactsCache));
}

TEST_F(ContactsSpeedDialTest, ARemovalDeletesTheFirstRecordWithTheKeyAlone)
{
    WriteEntry({.key = 4, .kind = SpeedDialKind::Number, .text = u"1"});
    // A second record of the same key, as the list's other writers may leave.
    CEOID database = StoreDatabase(u"speed dial");
    // StoreDatabase gives 0 for a name it does not find, so the lookup comes after the first entry
    // is written.
    CEOID second = 0;
    ASSERT_EQ(store().WriteRecord(
                  database, second,
                  {{.id = platform::kSpeedDialKeyProperty, .number = 4},
                   {.id = platform::kSpeedDialKindProperty, .number = 2},
                   {.id = platform::kSpeedDialBlobProperty, .bytes = Blob({20, 0, 0, 0, 0}, u"2")}}),
              DWORD(ERROR_SUCCESS));
    Load();

    EXPECT_TRUE(ContactsDatabase::UpdateSpeedDial(Byron(), false, 4));

    const std::vector<SpeedDialEntry> entries = Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].text, u"2");
    // With a list present, removing a key it lacks still succeeds; with no entries at all, as in
    // the next test, the same call returns false.
    EXPECT_TRUE(ContactsDatabase::UpdateSpeedDial(Byron(), false, 8)) << "nothing to remove";
}

TEST_F(ContactsSpeedDialTest, AnEmptySpeedDialListCannotBeFound)
{
    Load();

    EXPECT_FALSE(ContactsDatabase::FindSpeedDialDatabase());
    EXPECT_FALSE(ContactsDatabase::UpdateSpeedDial(Byron(), false, 4));
    EXPECT_FALSE(ContactsDatabase::RebuildSpeedDials());
}

} // namespace

TEST_F(ContactsSpeedDialTest, AFavouriteFromTheListPutsAStoreContactIntoTheFavouritesCategory)
{
    // An unusual name shows that the category is taken from text 155 of the language.
    LoadLanguage(u"||155|Starred||\n");
    Load();

    // The first word is 0 here, since a phone entry needs no text. The contacts stay ready after
    // Load, unlike in the table of keys above.
    Apply(3, 1, Blob({0, 0, 0, byron_.record, 0x96}));

    ASSERT_EQ(Byron().favouriteSlots[0], 3u);
    platform::PimRecord record;
    // Read back from the store, so the test covers the written record and not just the contact in
    // memory. Without a categories property the text stays empty and the check fails.
    ASSERT_EQ(store().ReadRecord(byron_.record, platform::PimRead::Whole, record), DWORD(ERROR_SUCCESS));
    std::u16string categories;
    for (const platform::PimProperty& property : record.properties) {
        if (property.id == platform::kCategoriesProperty)
            categories = property.text;
    }
    EXPECT_EQ(categories, u"Starred");
}
