/*
 * Checks that speed dials written through the phone library's exported function end up in the
 * device's PIM store, and that the list functions used directly on that store agree. The fixture
 * loads the library and looks the function up by ordinal, as an application would, then reads the
 * results back by a separate path. The exported function answers with an HRESULT, while the list
 * functions answer with Win32 error codes.
 */
#include "platform/base/errors.h"
#include "platform/device/PimService.h"
#include "platform/loader/loader.h"
#include "platform/phone/SpeedDialList.h"
#include "platform/phone/phone.h"
#include "support/DeviceTest.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform;

namespace {

using AddSpeedDial = HRESULT (*)(DWORD, DWORD, LPCWSTR, LPCWSTR);

// Holds the loaded library and the function found in it. The pointer is usable only while the
// library stays loaded, so both last exactly as long as one test.
class SpeedDialTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        library_ = LoadLibraryW(u"phone.dll");
        ASSERT_NE(library_, 0u);
        // GetProcAddressW gives a generic function pointer. Going through void (*)() first is the
        // usual way to keep compilers from warning about a cast between unlike function types.
        add_ = reinterpret_cast<AddSpeedDial>(reinterpret_cast<void (*)()>(
            GetProcAddressW(library_, MAKEINTRESOURCEW(kPhoneAddSpeedDialOrdinal))));
        ASSERT_NE(add_, nullptr);
    }
    void TearDown() override
    {
        // Released while the device fixture still stands, in the reverse order of SetUp.
        FreeLibrary(library_);
        DeviceTest::TearDown();
    }

    // Reads the store afresh on each call and bypasses the library, so a test sees what was really
    // written.
    std::vector<SpeedDialEntry> Entries()
    {
        std::vector<SpeedDialEntry> entries;
        EXPECT_EQ(ListSpeedDials(*device().sharedPim(), entries), DWORD(ERROR_SUCCESS));
        return entries;
    }

    HMODULE library_ = 0;
    AddSpeedDial add_ = nullptr;
};

TEST_F(SpeedDialTest, TheLibraryWritesANumberUnderItsKeyInPlaceOfTheKeysEntry)
{
    ASSERT_EQ(add_(0, 5, u"Ada", u"+4420"), S_OK);
    // A null name is allowed and reads back as an empty string, unlike a null number, which is
    // refused.
    ASSERT_EQ(add_(0, 6, nullptr, u"0301234"), S_OK);
    // Key 5 is written a second time. The list must still hold two entries, with the new name and
    // number in the first place.
    ASSERT_EQ(add_(0, 5, u"Ada Byron", u"+4421"), S_OK);

    const std::vector<SpeedDialEntry> entries = Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].key, 5u);
    EXPECT_EQ(entries[0].kind, SpeedDialKind::Number);
    EXPECT_EQ(entries[0].text, u"+4421");
    EXPECT_EQ(entries[0].name, u"Ada Byron");
    EXPECT_EQ(entries[1].key, 6u);
    EXPECT_EQ(entries[1].text, u"0301234");
    EXPECT_EQ(entries[1].name, u"");
}

TEST_F(SpeedDialTest, ABadRequestIsRefusedWithANegativeStatusAndWritesNothing)
{
    struct Case {
        const char* name;
        DWORD flags;
        DWORD key;
        LPCWSTR number;
    };
    // Each case breaks one thing only, since fields left out are zero and flags of 0 are valid.
    // Keys 0 and 100 are both out of range.
    const Case cases[] = {
        {.name = "flags", .flags = 1, .key = 2, .number = u"1"},
        {.name = "key 0", .key = 0, .number = u"1"},
        {.name = "key 100", .key = 100, .number = u"1"},
        {.name = "no number", .key = 2, .number = nullptr},
        {.name = "an empty number", .key = 2, .number = u""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(add_(test.flags, test.key, u"Ada", test.number), E_INVALIDARG);
    }
    // Checked once after all cases, so a single refused request that still wrote something would
    // show here.
    EXPECT_TRUE(Entries().empty());
}

TEST_F(SpeedDialTest, TheListKeepsAContactsPhoneAndTheVoicemailAndForgetsADeletedKey)
{
    PimService& volume = *device().sharedPim();
    // Key 2 is written before key 1 and comes first in the list below, so the entries are not
    // sorted by key.
    ASSERT_EQ(WriteSpeedDial(
                  volume,
                  {.key = 2, .kind = SpeedDialKind::ContactPhone, .contact = 0x1234, .phoneProperty = 0x9E}),
              DWORD(ERROR_SUCCESS));
    ASSERT_EQ(WriteSpeedDial(volume, {.key = 1, .kind = SpeedDialKind::Voicemail, .text = u"+49171"}),
              DWORD(ERROR_SUCCESS));

    std::vector<SpeedDialEntry> entries = Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].kind, SpeedDialKind::ContactPhone);
    EXPECT_EQ(entries[0].contact, 0x1234u);
    EXPECT_EQ(entries[0].phoneProperty, 0x9Eu);
    EXPECT_EQ(entries[1].kind, SpeedDialKind::Voicemail);
    EXPECT_EQ(entries[1].text, u"+49171");

    // The first delete removes the entry and the second finds nothing, which is reported as an
    // error and leaves the voicemail entry alone.
    EXPECT_EQ(DeleteSpeedDial(volume, 2), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(DeleteSpeedDial(volume, 2), DWORD(ERROR_NOT_FOUND));
    EXPECT_EQ(Entries().size(), 1u);
    // The list function rejects key 0 by itself, so the check does not depend on going through the
    // library.
    EXPECT_EQ(WriteSpeedDial(volume, {.key = 0, .text = u"1"}), DWORD(ERROR_INVALID_PARAMETER));
}

} // namespace
