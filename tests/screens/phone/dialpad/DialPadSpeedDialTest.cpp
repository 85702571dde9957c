/*
 * Checks speed dialling on the dial pad: holding a digit to dial, the mode in which keys are given
 * to contacts and taken away, and the marks on the keys. A key is recorded in three places that
 * have to agree: the contact's speedDialKeys, the pad's slots and the platform's list. Tests
 * change one of them through the pad or a listener call and read the others back. The fixture
 * announces a reload after it has set the contacts' keys, so the pad's slots start out filled.
 */
#include "screens/phone/dialpad/DialPadTest.h"

#include "app/SystemUtils.h"
#include "data/ContactsListener.h"
#include "platform/device/SoundService.h"
#include "platform/phone/SpeedDialList.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace platform;

namespace mainpages {
namespace {

using enum DialKeyButton::KeyId;

// Contacts that are loaded, as the speed-dial keys and the platform's list
// need them to be: Anna has key 5 on her work phone, Berta no key.
class DialPadSpeedDialTest : public DialPadTest {
protected:
    void SetUp() override
    {
        DialPadTest::SetUp();
        ContactsDatabase::SetReady(true);
        anna_ = AddPerson(-10, u"Anna", u"+49301111", u"+49302222");
        // The array runs parallel to the contact's phones: index 1 is the second number,
        // +49302222, and the value is the key.
        anna_->speedDialKeys[1] = 5;
        berta_ = AddPerson(-5, u"Berta", u"+49403333", u"");
        ContactsListener::NotifyReloaded();
    }
    void TearDown() override
    {
        // Readiness and the voicemail number outlive the fixture, so they are cleared before the
        // base class shuts down.
        ContactsDatabase::SetReady(false);
        ContactsVoicemailNumber.Set(u"");
        DialPadTest::TearDown();
    }

    std::u16string LastDialled()
    {
        NetworkState network;
        device().telephony().State(network);
        return network.calls.empty() ? std::u16string() : network.calls.back().calledNumber;
    }
    void HangUp()
    {
        CallOutcome outcome;
        device().telephony().Act({.action = CallAction::Hangup}, outcome);
        // The passes let the pad take in the end of the call before the next case begins.
        for (int pass = 0; pass < 5; ++pass)
            Pass();
    }
    // The platform's speed-dial entry of a key, nothing when it has none.
    std::optional<SpeedDialEntry> PlatformEntry(DWORD key)
    {
        std::vector<SpeedDialEntry> entries;
        // EXPECT is used because ASSERT returns without a value, which does not compile in a
        // function that has a result.
        EXPECT_EQ(ListSpeedDials(*device().sharedPim(), entries), DWORD(ERROR_SUCCESS));
        for (const SpeedDialEntry& entry : entries)
            if (entry.key == key)
                return entry;
        return std::nullopt;
    }
    void PutOnPlatform(DWORD key, const std::u16string& number)
    {
        ASSERT_EQ(WriteSpeedDial(*device().sharedPim(), {.key = key, .text = number}), DWORD(ERROR_SUCCESS));
    }
    ContactRecord* anna_ = nullptr;
    ContactRecord* berta_ = nullptr;
};

TEST_F(DialPadSpeedDialTest, AHeldDigitOnAnEmptyFieldDialsItsSpeedDialOrTheVoicemailAndOnlyThen)
{
    ContactsVoicemailNumber.Set(u"+49171000");
    struct Case {
        const char* name;
        std::u16string typed;
        int key;
        // What was dialled, empty for nothing; what the field then holds.
        std::u16string dialled;
        std::u16string number;
        bool showsAnna = false;
    };
    const Case cases[] = {
        {.name = "the key's contact, on the phone that has the key",
         .key = 5,
         .dialled = u"+49302222",
         .showsAnna = true},
        {.name = "after other digits it only types", .typed = u"12", .key = 5, .number = u"125"},
        {.name = "key 1 without a contact: the voicemail, left in the field",
         .key = 1,
         .dialled = u"+49171000",
         .number = u"+49171000"},
        {.name = "a free key 2 to 9 does nothing more", .key = 7, .number = u"7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialPad().SetNumber(c.typed);
        const uint64_t before = CallsPlaced();
        // The same hold of 750 ms dials in two of the cases and only types in the others: 12 and a
        // held 5 give 125.
        HoldKey(c.key, 750);
        LetGo(c.key);
        Pass();
        // Earlier cases have placed calls of their own, so only the growth since the hold is
        // compared.
        EXPECT_EQ(CallsPlaced(), before + (c.dialled.empty() ? 0 : 1));
        if (!c.dialled.empty()) {
            EXPECT_EQ(LastDialled(), c.dialled);
        }
        EXPECT_EQ(dialPad().number(), c.number);
        EXPECT_EQ(dialPad().contact(), c.showsAnna ? anna_ : nullptr);
        if (c.showsAnna) {
            EXPECT_EQ(dialPad().phoneIndex(), 1);
        }
        HangUp();
        dialPad().SetNumber(u"");
        // Waits out the call key's lock, so that the next case's hold is free to dial.
        Pass(DialPadScreen::kCallKeyLockMs);
    }
}

TEST_F(DialPadSpeedDialTest, InTheModeKeysShowTheirContactAndAFreeKeyAsksForOne)
{
    AppSettings::Instance().SetVolume(0);
    std::vector<ToneRequest> tones;
    ASSERT_EQ(device().sounds().Tones(tones), DWORD(ERROR_SUCCESS));
    // The service's list may already hold tones, so its length is compared before and after the
    // test.
    const size_t tonesBefore = tones.size();
    dialPad().SetSpeedDialMode(true);

    Down(KeyPoint(5));
    Pass();
    EXPECT_EQ(dialPad().contact(), anna_);
    EXPECT_EQ(dialPad().phoneIndex(), 1) << "the phone with the key";
    EXPECT_EQ(dialPad().speedDialKey(), 5);
    Release(KeyPoint(5));
    Pass();
    EXPECT_EQ(pages_->popup(), nullptr) << "a held key opens no picker";
    EXPECT_EQ(dialPad().number(), u"") << "nothing typed";

    // A free key: nobody shows, and its release asks for a contact.
    dialPad().SetSpeedDialMode(false);
    // Entering the mode afresh empties the field, so the missing contact below is the work of key
    // 4 and not a leftover from key 5.
    dialPad().SetSpeedDialMode(true);
    Down(KeyPoint(4));
    Pass();
    EXPECT_EQ(dialPad().contact(), nullptr);
    Up(KeyPoint(4));
    const ContactPickerDialog* picker = AwaitPicker(4 * kPassMs);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->id(), 11);
    EXPECT_EQ(picker->mode(), ContactPickerDialog::Mode::Favourite);
    EXPECT_EQ(picker->title(), u"Speed dial: 4");
    EXPECT_EQ(dialPad().speedDialKey(), 4);
    // Cancelled, the picker leaves the key no longer pending.
    pages_->popup()->ClosePopup(PopupResult::Cancelled);
    // Once the cancelled picker has been dealt with, speedDialKey() is 0 again, which means that
    // no key waits for a contact.
    for (int pass = 0; pass < 4; ++pass)
        Pass();
    EXPECT_EQ(pages_->popup(), nullptr);
    EXPECT_EQ(dialPad().speedDialKey(), 0);

    ASSERT_EQ(device().sounds().Tones(tones), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(tones.size(), tonesBefore) << "no feedback";
    EXPECT_EQ(dialPad().number(), u"");
}

TEST_F(DialPadSpeedDialTest, TheModeNamesItselfInTheEmptyFieldAndMarksSitOnTheRoundKeys)
{
    const uint16_t title = TestSkinColorSet(ColorSetId::DialHintText)[0].To565();
    const RECT screen = dialPad().ScreenRect();
    const RECT local = dialPad().FieldRect();
    const RECT field{screen.left + local.left, screen.top + local.top, screen.left + local.right,
                     screen.top + local.bottom};
    auto titleInk = [&] {
        // The box starts inside out, left at the field's right edge and right just before its left
        // one, so the first hit sets all four sides. Without a hit left stays greater than right,
        // which is how the caller sees that no title was drawn.
        RECT ink{field.right, field.bottom, field.left - 1, field.top - 1};
        for (int y = int(field.top); y < int(field.bottom); ++y)
            for (int x = int(field.left); x < int(field.right); ++x)
                if (At(x, y) == title)
                    ink = {std::min(ink.left, LONG(x)), std::min(ink.top, LONG(y)),
                           std::max(ink.right, LONG(x)), std::max(ink.bottom, LONG(y))};
        return ink;
    };
    struct Case {
        const char* name;
        bool mode;
        bool shown;
    };
    // The case with the mode on has to come last: the checks after the loop need the mode and the
    // title's box it leaves behind.
    const Case cases[] = {
        {.name = "out of the mode the empty field stays empty", .mode = false, .shown = false},
        {.name = "in the mode it names the mode", .mode = true, .shown = true},
    };
    RECT titled{};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialPad().SetSpeedDialMode(c.mode);
        Paint();
        const RECT ink = titleInk();
        ASSERT_EQ(ink.left <= ink.right, c.shown);
        if (c.shown) {
            titled = ink;
            EXPECT_NEAR(ink.left - field.left, field.right - ink.right, 4) << "centred across";
            EXPECT_NEAR(ink.top - field.top, field.bottom - ink.bottom, 4) << "centred down";
        }
    }

    // A key's contact replaces the title (the photo's frame may share its
    // colour, so only the title's own place is read).
    Down(KeyPoint(5));
    Pass();
    Paint();
    const RECT contactInk = titleInk();
    // Holds when the two boxes are apart on at least one side.
    EXPECT_TRUE(contactInk.right < titled.left || contactInk.left > titled.right ||
                contactInk.top > titled.bottom || contactInk.bottom < titled.top);
    Release(KeyPoint(5));
    Pass();
    Paint();

    // The keys are 60 x 40 cells: the mark is on the corner of the round
    // face's 40 x 40 square, not out in the cell's corner.
    for (const auto& [key, image] :
         {std::pair{5, SkinImageId::SpeedDialTaken}, {2, SkinImageId::SpeedDialFree}}) {
        SCOPED_TRACE(key);
        const RECT cell = dialPad().key(key).ScreenRect();
        const uint16_t mark = TestSkinPixel565(uint32_t(image));
        // The 40 wide face sits in the middle of the 60 wide cell, in columns 10 to 49, so its
        // right end is at 50 - 1. The second sample, column 42 and row 7, is the opposite corner
        // of an 8 x 8 square; column 59, the cell's own corner, must not show the mark.
        EXPECT_EQ(At(int(cell.left) + 50 - 1, int(cell.top)), mark);
        EXPECT_EQ(At(int(cell.left) + 50 - 8, int(cell.top) + 7), mark);
        EXPECT_NE(At(int(cell.right) - 1, int(cell.top)), mark);
    }
}

TEST_F(DialPadSpeedDialTest, APickedContactTakesTheKeyAndAReleaseOnTheFieldTakesItAway)
{
    const CallLogEntry* newest = AddCall(u"+4940999", CallKind::Missed, 100);
    dialPad().SetSpeedDialMode(true);
    EXPECT_EQ(dialPad().callEntry(), nullptr) << "the mode starts on an empty field";

    // The picker for key 4 accepted with Berta's mobile.
    dialPad().SetSpeedDialKey(4);
    // One pick has to reach all three records, the contact, the pad's slot and the platform's
    // list, and end the wait for key 4.
    dialPad().OnSpeedDialPicked(berta_, 0);
    EXPECT_EQ(berta_->speedDialKeys[0], 4u);
    EXPECT_EQ(dialPad().speedDialSlot(4), berta_);
    EXPECT_EQ(dialPad().speedDialKey(), 0);
    const std::optional<SpeedDialEntry> added = PlatformEntry(4);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->text, u"+49403333");

    // Anna's key 5 was set only on her record, so the platform gets its entry here; without it the
    // later check that the entry is gone would prove nothing.
    PutOnPlatform(5, u"+49302222");
    Down(KeyPoint(5));
    Release(KeyPoint(5));
    ASSERT_EQ(dialPad().contact(), anna_);
    const RECT field = dialPad().FieldRect();
    const RECT screen = dialPad().ScreenRect();
    Tap({screen.left + (field.left + field.right) / 2, screen.top + (field.top + field.bottom) / 2});
    EXPECT_EQ(anna_->speedDialKeys[1], 0u);
    EXPECT_EQ(dialPad().speedDialSlot(5), nullptr);
    EXPECT_EQ(dialPad().contact(), nullptr);
    EXPECT_EQ(dialPad().phoneIndex(), -1);
    EXPECT_FALSE(PlatformEntry(5)) << "the platform's list follows";

    dialPad().SetSpeedDialMode(false);
    EXPECT_FALSE(dialPad().speedDialMode());
    EXPECT_EQ(dialPad().callEntry(), newest) << "the field is reset";
}

TEST_F(DialPadSpeedDialTest, TheLaterOfTwoContactsHoldsAKeyAndAChangedContactCannotTakeAHeldOne)
{
    // The map is in id order: Anna (-10) before Berta (-5).
    anna_->speedDialKeys[0] = 6;
    // Both contacts now claim key 6. Filling the slots in map order lets Berta replace Anna there,
    // while key 5 on Anna's other phone is untouched.
    berta_->speedDialKeys[0] = 6;
    ContactsListener::NotifyReloaded();
    EXPECT_EQ(dialPad().speedDialSlot(6), berta_);
    EXPECT_EQ(dialPad().speedDialSlot(5), anna_);

    struct Case {
        const char* name;
        bool ready;
        bool platformKeeps;
    };
    const Case cases[] = {
        {.name = "loaded: the platform's list loses the key", .ready = true, .platformKeeps = false},
        {.name = "loading: the platform's list is left alone", .ready = false, .platformKeeps = true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The conflict is set up anew for each case, because the change notice clears Anna's claim
        // and, when the contacts are loaded, the platform's entry too.
        anna_->speedDialKeys[0] = 6;
        PutOnPlatform(6, u"+49301111");
        ContactsDatabase::SetReady(c.ready);
        dialPad().OnContactChanged(*anna_);
        ContactsDatabase::SetReady(true);
        EXPECT_EQ(anna_->speedDialKeys[0], 0u) << "Anna loses the key Berta holds";
        EXPECT_EQ(anna_->speedDialKeys[1], 5u) << "but keeps her own";
        EXPECT_EQ(dialPad().speedDialSlot(6), berta_);
        EXPECT_EQ(dialPad().speedDialSlot(5), anna_);
        EXPECT_EQ(PlatformEntry(6).has_value(), c.platformKeeps);
    }

    // The returned pointer keeps the record alive outside the map while the notice passes a
    // reference to it. Key 6 then has no owner, as Anna's claim was cleared above.
    const std::unique_ptr<ContactRecord> gone = ContactsDatabase::RemoveFromMap(berta_->id);
    ContactsListener::NotifyDeleted(*gone);
    EXPECT_EQ(dialPad().speedDialSlot(6), nullptr) << "a deleted contact leaves every slot";
}

} // namespace
} // namespace mainpages
