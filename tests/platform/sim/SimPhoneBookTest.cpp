/*
 * Checks the SIM phone book functions against the card that the device holds. The fixture opens a
 * SIM through Open() and closes it in TearDown. Several tests also use device().sim() directly, to
 * change the card without the API or to see what was really stored. Change notifications arrive on
 * another thread through Hear(), which collects them in globals under a mutex. Further tests cover
 * a removed card, a device restart and the exports by ordinal.
 */
#include "platform/base/errors.h"
#include "platform/com/com.h"
#include "platform/device/SimService.h"
#include "platform/device/TelephonyService.h"
#include "platform/loader/loader.h"
#include "platform/sim/sim.h"
#include "support/BoundedWait.h"
#include "support/DeviceTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace platform;

namespace {

// What a SIM's callback heard, and on which thread.
struct Heard {
    DWORD code = 0;
    DWORD index = 0;
    DWORD storage = 0;
    DWORD param = 0;
    bool operator==(const Heard&) const = default;
};

// Guards the two variables below, which the callback's thread writes and the test's thread reads.
// They are global because the callback is a plain function that gets just one number from its
// owner.
std::mutex g_heardMutex;
std::vector<Heard> g_heard;
std::thread::id g_callbackThread;

// Copies the fields out during the call, so nothing depends on how long the change data stays
// valid. param is the number given to SimInitialize and tells which opened SIM was called.
void Hear(DWORD code, const void* data, DWORD dataSize, DWORD param)
{
    std::lock_guard guard(g_heardMutex);
    const auto* change = static_cast<const SIMPBECHANGE*>(data);
    g_heard.push_back({.code = code, .index = change->dwEntry, .storage = change->dwStorage, .param = param});
    EXPECT_EQ(dataSize, kSimPbeChangeSize);
    g_callbackThread = std::this_thread::get_id();
}

std::vector<Heard> HeardSoFar()
{
    std::lock_guard guard(g_heardMutex);
    return g_heard;
}

// Cuts text and number to the length of their arrays. A shorter text is followed by zeros, as the
// initialiser clears the remaining fields; one that fills its array has no terminator.
SIMPHONEBOOKENTRY Entry(std::u16string_view text, std::u16string_view number, DWORD addressType = 0)
{
    SIMPHONEBOOKENTRY entry{.cbSize = kSimPhonebookEntrySize,
                            .dwParams = SIM_PARAM_PBE_ALL,
                            .dwAddressType = addressType,
                            .dwNumPlan = SIM_NUMPLAN_TELEPHONE};
    std::copy_n(text.begin(), std::min(text.size(), MAX_LENGTH_PHONEBOOKENTRYTEXT), entry.lpszText);
    std::copy_n(number.begin(), std::min(number.size(), MAX_LENGTH_ADDRESS), entry.lpszAddress);
    return entry;
}

class SimPhoneBookTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        // The globals outlive a test, so what an earlier one heard is dropped here.
        std::lock_guard guard(g_heardMutex);
        g_heard.clear();
        g_callbackThread = {};
    }
    void TearDown() override
    {
        // The SIM is closed before the device is torn down. A test that closes it itself must set
        // sim_ to 0, or it would be closed twice.
        if (sim_)
            SimDeinitialize(sim_);
        DeviceTest::TearDown();
    }

    HSIM Open(DWORD flags = SIM_INIT_NONE, SIMCALLBACK callback = nullptr, DWORD param = 0)
    {
        // EXPECT, because ASSERT works only in functions that return void. The handle goes into
        // sim_, so a second Open() would lose the first one; the notification test keeps its
        // second SIM in a local variable.
        EXPECT_EQ(SimInitialize(flags, callback, param, &sim_), S_OK);
        return sim_;
    }

    HSIM sim_ = 0;
};

} // namespace

TEST_F(SimPhoneBookTest, EntriesAreWrittenReadAndDeletedByIndexWithHolesBetween)
{
    const HSIM sim = Open();
    DWORD used = 0xdeadbeef;
    DWORD total = 0xdeadbeef;
    ASSERT_EQ(SimGetPhonebookStatus(sim, SIM_PBSTORAGE_SIM, &used, &total), S_OK);
    EXPECT_EQ(used, 0u);
    EXPECT_EQ(total, kDefaultSimPhoneBookSize) << "a new card";

    SIMPHONEBOOKENTRY anna = Entry(u"Anna", u"+4930123", SIM_ADDRTYPE_INTERNATIONAL);
    SIMPHONEBOOKENTRY bert = Entry(u"Bert", u"0301");
    ASSERT_EQ(SimWritePhonebookEntry(sim, SIM_PBSTORAGE_SIM, 1, &anna), S_OK);
    // Index 7 leaves 2 to 6 empty, and the count of used entries is then 2, not 7.
    ASSERT_EQ(SimWritePhonebookEntry(sim, SIM_PBSTORAGE_SIM, 7, &bert), S_OK);
    ASSERT_EQ(SimGetPhonebookStatus(sim, SIM_PBSTORAGE_SIM, &used, &total), S_OK);
    EXPECT_EQ(used, 2u);

    SIMPHONEBOOKENTRY read{};
    // With all bytes set beforehand, the zeros after the text can only come from the call. This
    // overwrites cbSize too, so it must be set again.
    std::fill_n(reinterpret_cast<BYTE*>(&read), sizeof read, BYTE(0xFF));
    read.cbSize = kSimPhonebookEntrySize;
    ASSERT_EQ(SimReadPhonebookEntry(sim, SIM_PBSTORAGE_SIM, 1, &read), S_OK);
    EXPECT_EQ(read.dwParams, SIM_PARAM_PBE_ALL);
    EXPECT_EQ(std::u16string(read.lpszText), u"Anna");
    EXPECT_EQ(std::u16string(read.lpszAddress), u"+4930123");
    EXPECT_EQ(read.dwAddressType, SIM_ADDRTYPE_INTERNATIONAL);
    EXPECT_EQ(read.dwNumPlan, SIM_NUMPLAN_TELEPHONE);
    EXPECT_TRUE(std::all_of(read.lpszText + 4, std::end(read.lpszText), [](WCHAR unit) { return unit == 0; }))
        << "the rest of the text is zeroed";

    ASSERT_EQ(SimDeletePhonebookEntry(sim, SIM_PBSTORAGE_SIM, 1), S_OK);
    EXPECT_EQ(SimReadPhonebookEntry(sim, SIM_PBSTORAGE_SIM, 1, &read), SIM_E_NOTFOUND);
    ASSERT_EQ(SimReadPhonebookEntry(sim, SIM_PBSTORAGE_SIM, 7, &read), S_OK);
    EXPECT_EQ(std::u16string(read.lpszText), u"Bert");
}

TEST_F(SimPhoneBookTest, RefusedCallsSayWhyAndLeaveTheirResultsAlone)
{
    const HSIM sim = Open();
    SIMPHONEBOOKENTRY stored = Entry(u"Anna", u"1");
    ASSERT_EQ(SimWritePhonebookEntry(sim, SIM_PBSTORAGE_SIM, 3, &stored), S_OK);
    // A book of 10 makes 11 the first index past the end, while the entry at 3 stays.
    ASSERT_EQ(device().sim().SetSize(10), DWORD(ERROR_SUCCESS));
    SIMPHONEBOOKENTRY small = Entry(u"Anna", u"1");
    small.cbSize = kSimPhonebookEntrySize - 1;

    struct Case {
        const char* name;
        HSIM sim;
        DWORD location;
        DWORD index;
        SIMPHONEBOOKENTRY* entry;
        HRESULT read;
        HRESULT write;
    };
    SIMPHONEBOOKENTRY entry = Entry(u"Bert", u"2");
    // Each row gives the expected result of a read and then of a write. The order matters in the
    // first row: index 4 is empty when read, and the write fills it.
    const Case cases[] = {
        {"an empty entry", sim, SIM_PBSTORAGE_SIM, 4, &entry, SIM_E_NOTFOUND, S_OK},
        {"index 0", sim, SIM_PBSTORAGE_SIM, 0, &entry, SIM_E_INVALIDINDEX, SIM_E_INVALIDINDEX},
        {"past the phone book", sim, SIM_PBSTORAGE_SIM, 11, &entry, SIM_E_INVALIDINDEX, SIM_E_INVALIDINDEX},
        {"the first free entry", sim, SIM_PBSTORAGE_SIM, SIM_PBINDEX_FIRSTAVAILABLE, &entry,
         SIM_E_INVALIDINDEX, SIM_E_INVALIDINDEX},
        {"another storage", sim, 0x1, 3, &entry, E_INVALIDARG, E_INVALIDARG},
        {"no entry", sim, SIM_PBSTORAGE_SIM, 3, nullptr, E_INVALIDARG, E_INVALIDARG},
        {"an entry too small", sim, SIM_PBSTORAGE_SIM, 3, &small, E_INVALIDARG, E_INVALIDARG},
        {"a closed SIM", sim + 2, SIM_PBSTORAGE_SIM, 3, &entry, E_INVALIDARG, E_INVALIDARG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The read gets a record of its own, so the row's entry reaches the write unchanged. It
        // takes over cbSize, so that the size that is too small is tried on both calls.
        SIMPHONEBOOKENTRY sentinel{};
        std::fill_n(reinterpret_cast<BYTE*>(&sentinel), sizeof sentinel, BYTE(0xFF));
        sentinel.cbSize = c.entry ? c.entry->cbSize : 0;
        EXPECT_EQ(SimReadPhonebookEntry(c.sim, c.location, c.index, c.entry ? &sentinel : nullptr), c.read);
        if (FAILED(c.read)) {
            EXPECT_EQ(sentinel.lpszText[0], 0xFFFF) << "nothing written";
        }
        EXPECT_EQ(SimWritePhonebookEntry(c.sim, c.location, c.index, c.entry), c.write);
    }
    DWORD used = 0xdeadbeef;
    DWORD total = 0xdeadbeef;
    EXPECT_EQ(SimGetPhonebookStatus(sim, 0x1, &used, &total), E_INVALIDARG);
    EXPECT_EQ(SimGetPhonebookStatus(sim, SIM_PBSTORAGE_SIM, nullptr, &total), E_INVALIDARG);
    // Index 5 lies in the book but holds nothing, while 11 lies outside it, and the errors tell
    // the two apart.
    EXPECT_EQ(SimDeletePhonebookEntry(sim, SIM_PBSTORAGE_SIM, 5), SIM_E_NOTFOUND);
    EXPECT_EQ(SimDeletePhonebookEntry(sim, SIM_PBSTORAGE_SIM, 11), SIM_E_INVALIDINDEX);
    EXPECT_EQ(used, 0xdeadbeefu);
    EXPECT_EQ(total, 0xdeadbeefu);
}

TEST_F(SimPhoneBookTest, TextsFillTheirWholeArrayWithoutATerminatorAndOnlyTheNamedFieldsAreStored)
{
    const HSIM sim = Open();
    const std::u16string whole(MAX_LENGTH_PHONEBOOKENTRYTEXT, u'x');
    SIMPHONEBOOKENTRY full = Entry(whole, std::u16string(MAX_LENGTH_ADDRESS, u'1'));
    ASSERT_EQ(SimWritePhonebookEntry(sim, SIM_PBSTORAGE_SIM, 1, &full), S_OK);
    SimEntry kept;
    // Read from the device's card directly, so that a mistake in SimReadPhonebookEntry could not
    // hide one in the write.
    ASSERT_EQ(device().sim().ReadEntry(1, kept), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(kept.text, whole) << "read to the end of the array, no further";
    EXPECT_EQ(kept.number.size(), MAX_LENGTH_ADDRESS);

    SIMPHONEBOOKENTRY read{.cbSize = kSimPhonebookEntrySize};
    ASSERT_EQ(SimReadPhonebookEntry(sim, SIM_PBSTORAGE_SIM, 1, &read), S_OK);
    // The view gets its length explicitly, since no terminator follows the text. One written after
    // it would land in dwNumPlan, which the next check would show.
    EXPECT_EQ(std::u16string_view(read.lpszText, MAX_LENGTH_PHONEBOOKENTRYTEXT), whole);
    EXPECT_EQ(read.dwNumPlan, SIM_NUMPLAN_TELEPHONE) << "the number plan follows the text without a gap";

    SIMPHONEBOOKENTRY textOnly = Entry(u"Text", u"123", SIM_ADDRTYPE_INTERNATIONAL);
    // dwParams names the text alone, so the number and address type in the record are ignored and
    // the stored entry keeps the defaults for them.
    textOnly.dwParams = SIM_PARAM_PBE_TEXT;
    ASSERT_EQ(SimWritePhonebookEntry(sim, SIM_PBSTORAGE_SIM, 2, &textOnly), S_OK);
    ASSERT_EQ(device().sim().ReadEntry(2, kept), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(kept, (SimEntry{.index = 2, .text = u"Text"}));
}

TEST_F(SimPhoneBookTest, EveryChangeIsToldToTheSimsOpenedWithNotificationsOnTheSimManagersThread)
{
    Open(SIM_INIT_SIMCARD_NOTIFICATIONS, Hear, 0x1234);
    // This SIM has the same callback but another parameter, so a notification sent to it by
    // mistake would show up in the list with 0x99.
    HSIM quiet = 0;
    ASSERT_EQ(SimInitialize(SIM_INIT_NONE, Hear, 0x99, &quiet), S_OK);
    SIMPHONEBOOKENTRY entry = Entry(u"Anna", u"1");
    ASSERT_EQ(SimWritePhonebookEntry(quiet, SIM_PBSTORAGE_SIM, 5, &entry), S_OK);
    ASSERT_EQ(device().sim().WriteEntry({.index = 9, .text = u"Other"}), DWORD(ERROR_SUCCESS));
    ASSERT_EQ(SimDeletePhonebookEntry(quiet, SIM_PBSTORAGE_SIM, 5), S_OK);
    // Shrinking the book to 8 drops the entry at 9, which is reported as a deletion. Entry 5 is
    // already gone and is not reported again.
    ASSERT_EQ(device().sim().SetSize(8), DWORD(ERROR_SUCCESS));

    const std::vector<Heard> expected = {
        {SIM_NOTIFY_PBE_STORED, 5, SIM_PBSTORAGE_SIM, 0x1234},
        {SIM_NOTIFY_PBE_STORED, 9, SIM_PBSTORAGE_SIM, 0x1234},
        {SIM_NOTIFY_PBE_DELETED, 5, SIM_PBSTORAGE_SIM, 0x1234},
        {SIM_NOTIFY_PBE_DELETED, 9, SIM_PBSTORAGE_SIM, 0x1234},
    };
    // The notifications come from another thread, so the test waits for the expected number before
    // it compares.
    EXPECT_TRUE(AwaitCondition([&] { return HeardSoFar().size() >= expected.size(); }));
    EXPECT_EQ(HeardSoFar(), expected) << "the SIM opened without notifications hears nothing";
    {
        std::lock_guard guard(g_heardMutex);
        EXPECT_NE(g_callbackThread, std::this_thread::get_id());
    }

    ASSERT_EQ(SimDeinitialize(sim_), S_OK);
    sim_ = 0;
    ASSERT_EQ(SimWritePhonebookEntry(quiet, SIM_PBSTORAGE_SIM, 1, &entry), S_OK);
    EXPECT_EQ(HeardSoFar().size(), expected.size()) << "a closed SIM is told nothing more";
    EXPECT_EQ(SimDeinitialize(quiet), S_OK);
}

TEST_F(SimPhoneBookTest, ARemovedCardCannotBeReadUntilItIsBackWithItsEntries)
{
    const HSIM sim = Open();
    SIMPHONEBOOKENTRY entry = Entry(u"Anna", u"1");
    ASSERT_EQ(SimWritePhonebookEntry(sim, SIM_PBSTORAGE_SIM, 2, &entry), S_OK);
    CallOutcome outcome;
    // Puts a record on the card through the telephony service, to show below that it goes away and
    // returns with the card.
    ASSERT_EQ(device().telephony().Act(
                  {.action = CallAction::SetSimRecord, .other = 0x6F17, .value = 1, .data = {1, 2}}, outcome),
              DWORD(ERROR_SUCCESS));

    ASSERT_EQ(device().sim().SetInserted(false), DWORD(ERROR_SUCCESS));
    DWORD used = 0xdeadbeef;
    DWORD total = 0xdeadbeef;
    EXPECT_EQ(SimGetPhonebookStatus(sim, SIM_PBSTORAGE_SIM, &used, &total), SIM_E_SIMNOTINSERTED);
    EXPECT_EQ(used, 0xdeadbeefu);
    EXPECT_EQ(SimReadPhonebookEntry(sim, SIM_PBSTORAGE_SIM, 2, &entry), SIM_E_SIMNOTINSERTED);
    EXPECT_EQ(SimWritePhonebookEntry(sim, SIM_PBSTORAGE_SIM, 3, &entry), SIM_E_SIMNOTINSERTED);
    EXPECT_EQ(SimDeletePhonebookEntry(sim, SIM_PBSTORAGE_SIM, 2), SIM_E_SIMNOTINSERTED);
    SIMRECORDINFO info{.cbSize = kSimRecordInfoSize};
    EXPECT_EQ(SimGetRecordInfo(sim, 0x6F17, &info), SIM_E_SIMNOTINSERTED) << "nor its record files";

    ASSERT_EQ(device().sim().SetInserted(true), DWORD(ERROR_SUCCESS));
    ASSERT_EQ(SimGetPhonebookStatus(sim, SIM_PBSTORAGE_SIM, &used, &total), S_OK);
    // Still one entry: the write and the delete refused while the card was out changed nothing.
    EXPECT_EQ(used, 1u);
    EXPECT_EQ(SimGetRecordInfo(sim, 0x6F17, &info), S_OK);
}

TEST_F(SimPhoneBookTest, TheCardOutlivesARestartOfTheDevice)
{
    SimService& card = device().sim();
    ASSERT_EQ(card.SetSize(20), DWORD(ERROR_SUCCESS));
    ASSERT_EQ(card.WriteEntry({.index = 4, .number = u"+49", .addressType = 1, .text = u"Anna"}),
              DWORD(ERROR_SUCCESS));
    // One character over the limit. Neither this call nor the size of 0 may leave a trace, as the
    // checks after the restart expect size 20 and one entry.
    EXPECT_EQ(card.WriteEntry({.index = 5, .text = std::u16string(kSimEntryTextUnits + 1, u'x')}),
              DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(card.SetSize(0), DWORD(ERROR_INVALID_PARAMETER));
    ASSERT_EQ(card.SetInserted(false), DWORD(ERROR_SUCCESS));

    RestartDevice();
    std::vector<SimEntry> entries;
    DWORD size = 0;
    // Starts as true, so the false expected below has to come from the stored card. The next call
    // asks device() again instead of using the reference taken before the restart.
    bool inserted = true;
    ASSERT_EQ(device().sim().Card(entries, size, inserted), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(size, 20u);
    EXPECT_FALSE(inserted);
    EXPECT_EQ(entries,
              (std::vector<SimEntry>{{.index = 4, .number = u"+49", .addressType = 1, .text = u"Anna"}}));
}

TEST_F(SimPhoneBookTest, TheCellularLibraryExportsTheSimFunctionsByOrdinal)
{
    const HMODULE library = LoadLibraryW(u"cellcore.dll");
    ASSERT_NE(library, 0u);
    // MAKEINTRESOURCEW makes GetProcAddressW look up by number. Both sides are cast to one
    // function pointer type, so that functions with different signatures can be compared; nothing
    // is called through it.
    const auto address = [&](WORD ordinal) {
        return reinterpret_cast<void (*)()>(GetProcAddressW(library, MAKEINTRESOURCEW(ordinal)));
    };
    const auto function = [](auto* exported) { return reinterpret_cast<void (*)()>(exported); };
    EXPECT_EQ(address(kSimInitializeOrdinal), function(&SimInitialize));
    EXPECT_EQ(address(kSimDeinitializeOrdinal), function(&SimDeinitialize));
    EXPECT_EQ(address(kSimReadPhonebookEntryOrdinal), function(&SimReadPhonebookEntry));
    EXPECT_EQ(address(kSimGetPhonebookStatusOrdinal), function(&SimGetPhonebookStatus));
    EXPECT_EQ(address(kSimWritePhonebookEntryOrdinal), function(&SimWritePhonebookEntry));
    EXPECT_EQ(address(kSimDeletePhonebookEntryOrdinal), function(&SimDeletePhonebookEntry));
    EXPECT_EQ(address(3), nullptr);
    FreeLibrary(library);
}
