/*
 * Runs the dial pad's commands from the outside: held and tapped keys, a picked contact, log and
 * contact notifications, the clipboard, SMS templates and appointments. A test typically puts
 * calls and contacts into the shared databases, lets the field settle on the newest call with
 * ResetField or types over it with SetNumber, gives the command, and reads back the number, call
 * and contact shown. Typed text hides the call, so an empty number together with a call entry
 * means that the log is showing. Commands that open a popup leave it on the pages, and it has to
 * be cancelled before the next step.
 */
#include "screens/phone/calllog/CallHistory.h"
#include "screens/phone/dialpad/DialPadTest.h"

#include "app/SystemUtils.h"
#include "data/CallLogListener.h"
#include "data/ContactsListener.h"
#include "data/PhoneNumber.h"
#include "data/Poom.h"
#include "platform/device/PimService.h"
#include "platform/device/PimVolumeLayout.h"
#include "platform/device/SoundService.h"
#include "platform/pim/PimAvailability.h"
#include "screens/contacts/ContactDetailsWindow.h"
#include "screens/contacts/ContactPickerDialog.h"
#include "screens/phone/sms/SmsTemplatesWindow.h"
#include "support/BoundedWait.h"
#include "support/MovingClock.h"
#include "ui/ContainerPanel.h"

#include <functional>
#include <string>
#include <vector>

using namespace platform;

namespace mainpages {
namespace {

using enum DialKeyButton::KeyId;

class DialPadCommandsTest : public DialPadTest {
protected:
    void SetUp() override
    {
        DialPadTest::SetUp();
        ContactsDatabase::SetReady(true);
        // The history is announced only once loaded: it is loaded with one
        // call older than any a test adds.
        callhistory::LoadHistory(*device().sharedPim(),
                                 {{.number = u"+1555000", .start = 120000000000000000ull}});
    }
    void TearDown() override
    {
        // The ready flag is static and outlives the fixture, so it is cleared here and does not
        // carry over into the next test.
        ContactsDatabase::SetReady(false);
        DialPadTest::TearDown();
    }
    // The picker waits for the user: it is cancelled, and the pages show
    // again.
    void CancelPopup()
    {
        // Without a popup this does nothing, so it may also follow a case where no picker opened.
        if (SkinElement* popup = pages_->popup())
            popup->ClosePopup(PopupResult::Cancelled);
    }
};

TEST_F(DialPadCommandsTest, HeldHashHandsTheTypedOrShownNumberToThePicker)
{
    AppSettings::Instance().SetVolume(1);
    AddCall(u"040-9876", CallKind::Missed, 100);
    dialPad().ResetField();
    struct Case {
        const char* name;
        std::u16string typed;
        // The picker's title, empty for no picker; the number then.
        std::u16string title;
        // What the field holds after release. It is empty for the shown call, because that number
        // was never typed.
        std::u16string number;
    };
    // In the last case the field already holds kMaxNumberLength digits, so the "#" finds no room.
    // No picker is expected, and all the 5s must remain: taking off a last character regardless
    // would lose one of the user's own.
    const Case cases[] = {
        {.name = "a typed number", .typed = u"0301234", .title = u"0301234", .number = u"0301234"},
        {.name = "nothing typed: the shown call's number", .title = u"040-9876"},
        {.name = "at the field's end the user's last character stays",
         .typed = std::u16string(DialPadScreen::kMaxNumberLength, u'5'),
         .number = std::u16string(DialPadScreen::kMaxNumberLength, u'5')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.typed.empty())
            dialPad().SetNumber(c.typed);
        Down(KeyPoint(Hash));
        // The key is still down while this waits, so the picker must come from the hold and not
        // from the release.
        const ContactPickerDialog* picker = AwaitPicker(800);
        if (c.title.empty()) {
            EXPECT_EQ(picker, nullptr);
        } else {
            ASSERT_NE(picker, nullptr);
            EXPECT_EQ(WavePlayer::StartedAt(), 0u) << "the held tone stopped";
            EXPECT_EQ(picker->id(), 10);
            EXPECT_EQ(picker->mode(), ContactPickerDialog::Mode::NumberTarget);
            // The expected title goes through the same formatter, so the check does not depend on
            // how the number is grouped.
            EXPECT_EQ(picker->title(), PhoneNumber::Format(c.title, PhoneNumber::FormatMode::Whole));
        }
        LetGo(Hash);
        CancelPopup();
        Pass();
        EXPECT_EQ(dialPad().number(), c.number) << "the \"#\" is gone";
        // Emptying the field brings the shown call back, which a case with nothing typed relies
        // on.
        dialPad().SetNumber(u"");
    }
}

TEST_F(DialPadCommandsTest, TheAddToContactKeyOffersANumberOnlyWhileNoContactShows)
{
    // Anna's number equals that of the call added next, so the reset field shows both the call and
    // her.
    ContactRecord* anna = AddPerson(-5, u"Anna", u"+49301111", u"");
    AddCall(u"+49301111", CallKind::Incoming, 100);
    dialPad().ResetField();
    ASSERT_EQ(dialPad().contact(), anna);
    TapKey(DialKeyButton::AddContact);
    EXPECT_EQ(pages_->popup(), nullptr) << "the number is Anna's already";

    // The typed 7 replaces the shown call and matches no contact, so the same key now opens the
    // picker.
    TapKey(7);
    TapKey(DialKeyButton::AddContact);
    const auto* picker = dynamic_cast<const ContactPickerDialog*>(pages_->popup());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->title(), u"7");
}

TEST_F(DialPadCommandsTest, APickedContactReceivesTheNumberAndANewContactStartsWithIt)
{
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    ASSERT_TRUE(Poom::Logon());
    PimService& store = *device().sharedPim();
    DWORD item = 0;
    CEOID record = 0;
    // The item is saved first because the record in memory must carry the store's id, which comes
    // back in item; the picked number is later written to the store.
    ASSERT_EQ(
        store.SaveItem(kContactItem, item, record, {{.id = PropertyId(0x84, CEVT_LPWSTR), .text = u"Carla"}}),
        DWORD(ERROR_SUCCESS));
    ContactRecord* carla = AddPerson(int32_t(item), u"Carla", u"", u"");
    dialPad().SetNumber(u"0301234");

    dialPad().OnNumberTargetPicked(carla, 3);
    std::vector<PimWrite> writes;
    ASSERT_EQ(store.Writes(writes), DWORD(ERROR_SUCCESS));
    ASSERT_FALSE(writes.empty());
    // A single property shows that only the phone field is written, not the whole contact again.
    ASSERT_EQ(writes.back().properties.size(), 1u);
    EXPECT_EQ(writes.back().properties[0].id, PropertyId(kPhoneIndexFields[3].storeProperty, CEVT_LPWSTR));
    EXPECT_EQ(writes.back().properties[0].text, u"0301234") << "in the home phone the picker chose";

    dialPad().SetNumber(u"030 12-34");
    // A null contact asks for a new one, and the field decides its kind: 0 gives a SIM contact, 2
    // one that is not. Either way the number lands in the mobile phone, without its separators.
    for (const int field : {0, 2}) {
        SCOPED_TRACE(field);
        dialPad().OnNumberTargetPicked(nullptr, field);
        const auto* panel = dynamic_cast<const ContainerPanel*>(pages_->popup());
        ASSERT_NE(panel, nullptr);
        const auto* details = dynamic_cast<const ContactDetailsWindow*>(panel->topPage());
        ASSERT_NE(details, nullptr);
        EXPECT_EQ(details->mode(), ContactDetailsWindow::Mode::NewContact);
        EXPECT_EQ(std::u16string(details->contact()->mobilePhone), u"0301234");
        EXPECT_EQ(details->contact()->IsSim(), field == 0);
        CancelPopup();
    }
    // Undone in reverse order: the session ends before COM, on which it rests, is closed.
    Poom::Logoff();
    CoUninitialize();
}

TEST_F(DialPadCommandsTest, TheFieldFollowsNewDeletedAndReloadedCallsAndChangedContacts)
{
    // Anna holds the newest call's number and nobody holds the older one's, so the contact shown
    // tells which call the field is on.
    const CallLogEntry* older = AddCall(u"+4940111", CallKind::Incoming, 100);
    const CallLogEntry* newest = AddCall(u"+49302222", CallKind::Missed, 200);
    ContactRecord* anna = AddPerson(-5, u"Anna", u"+49301111", u"+49302222");
    struct Case {
        const char* name;
        std::u16string typed;
        std::function<void()> change;
        std::u16string number;
        const CallLogEntry* call;
        // The shown contact's name; empty for none.
        std::u16string contact;
    };
    const Case cases[] = {
        {.name = "a new call shows at once, in place of a typed number",
         .typed = u"55",
         .change = [&] { CallLogListener::NotifyAdded(*older); },
         .call = older},
        {.name = "a deleted call that the field shows gives way to the log's first call",
         .change =
             [&] {
                 // The older call is announced first so that the deletion hits the call on show;
                 // for any other call the fallback would not be tested.
                 CallLogListener::NotifyAdded(*older);
                 CallLogListener::NotifyDeleted(*older);
             },
         .call = newest,
         .contact = u"Anna"},
        {.name = "a contact that appears for the typed number clears the field",
         .typed = u"+4940777",
         .change = [&] { ContactsListener::NotifyAdded(*AddPerson(-3, u"Carl", u"+4940777", u"")); },
         .contact = u"Carl"},
        {.name = "the shown contact that no longer has the call's number is dropped",
         .change =
             [&] {
                 anna->SetPhone(1, u"+49309999");
                 ContactsListener::NotifyChanged(*anna, 1);
             },
         .call = newest},
        {.name = "calls reloaded reset the field",
         .typed = u"12",
         .change = [&] { CallLogListener::NotifyReloaded(); },
         .call = newest,
         .contact = u"Anna"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One case takes this number away from Anna. It is restored, and the search keys rebuilt,
        // before ResetField looks up the contact; otherwise the following case would start without
        // her.
        anna->SetPhone(1, u"+49302222");
        ContactsDatabase::RebuildSearchKeys();
        dialPad().ResetField();
        ASSERT_EQ(dialPad().contact(), anna);
        if (!c.typed.empty())
            dialPad().SetNumber(c.typed);
        c.change();
        EXPECT_EQ(dialPad().number(), c.number);
        EXPECT_EQ(dialPad().callEntry(), c.call);
        // Compared by name because Carl is created only when his case runs, so the table could
        // hold no pointer to him.
        EXPECT_EQ(dialPad().contact() ? dialPad().contact()->DisplayName() : std::u16string(), c.contact);
    }
}

TEST_F(DialPadCommandsTest, CopyAndPasteGoThroughTheClipboardWithDialableCharactersOnly)
{
    const CallLogEntry* call = AddCall(u"+49 30 1111", CallKind::Missed, 100);
    dialPad().ResetField();
    EXPECT_TRUE(dialPad().HasNumber()) << "the shown call";
    dialPad().CopyNumber();
    std::u16string copied;
    ASSERT_TRUE(SystemUtils::GetClipboardText(copied));
    EXPECT_EQ(copied, u"+49301111");

    struct Case {
        const char* name;
        std::u16string typed;
        std::u16string clipboard;
        bool canPaste;
        std::u16string number;
    };
    // Two places stay free, so of the pasted 2345 only 23 fits.
    const std::u16string nearlyFull(DialPadScreen::kMaxNumberLength - 2, u'1');
    const Case cases[] = {
        {.name = "separators are left out",
         .typed = u"0",
         .clipboard = u"(030) 12-34 56",
         .canPaste = true,
         .number = u"0030123456"},
        {.name = "never beyond the field's length",
         .typed = nearlyFull,
         .clipboard = u"2345",
         .canPaste = true,
         .number = nearlyFull + u"23"},
        {.name = "nothing dialable: nothing pasted", .typed = u"9", .clipboard = u"call me", .number = u"9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialPad().SetNumber(c.typed);
        ASSERT_TRUE(SystemUtils::SetClipboardText(c.clipboard));
        EXPECT_EQ(dialPad().CanPaste(), c.canPaste);
        // Called even where CanPaste is false, to show that the paste itself then leaves the typed
        // 9 alone.
        dialPad().PasteNumber();
        EXPECT_EQ(dialPad().number(), c.number);
    }

    dialPad().SetNumber(u"");
    ASSERT_EQ(dialPad().callEntry(), call);
    // The fixture's own older call has to go too, or the field would fall back to it. The first
    // entry is fetched anew each time, since each deletion changes the list.
    while (!CallLogDatabase::Calls().empty())
        ASSERT_TRUE(CallLogDatabase::DeleteCall(CallLogDatabase::Calls().begin()->get()));
    EXPECT_EQ(dialPad().callEntry(), nullptr);
    EXPECT_FALSE(dialPad().HasNumber()) << "nothing typed, no call shown";
}

TEST_F(DialPadCommandsTest, TheSmsTemplatesAndANewAppointmentTakeTheTargetsNumberAndName)
{
    AddPerson(-5, u"Anna", u"+49301111", u"");
    AddCall(u"+49301111", CallKind::Incoming, 100);
    dialPad().ResetField();

    dialPad().OpenSmsTemplates();
    const auto* templates = dynamic_cast<const SmsTemplatesWindow*>(pages_->popup());
    ASSERT_NE(templates, nullptr);
    EXPECT_EQ(templates->mode(), SmsTemplatesWindow::Mode::General);
    EXPECT_EQ(templates->number(), u"+49301111");
    EXPECT_EQ(templates->name(), u"Anna");
    CancelPopup();

    PimService& store = *device().sharedPim();
    ASSERT_EQ(store.SetEditorAnswer(0), DWORD(ERROR_SUCCESS));
    std::vector<PimWrite> writes;
    ASSERT_EQ(store.Writes(writes), DWORD(ERROR_SUCCESS));
    // The store may already hold writes, so their count is taken before the command, and the entry
    // at that index is the first one the command made.
    const size_t before = writes.size();
    CallMovingClock([&] { dialPad().CreateAppointment(); });
    // The write need not be there when the command returns, so the list is read again until it
    // grows.
    ASSERT_TRUE(AwaitCondition([&] {
        store.Writes(writes);
        return writes.size() > before;
    }));
    const PimProperties& appointment = writes[before].properties;
    // Further properties may follow; only the first two, name and then number, are fixed here.
    ASSERT_GE(appointment.size(), 2u);
    EXPECT_EQ(appointment[0].text, u"Anna");
    EXPECT_EQ(appointment[1].text, u"+49301111");
}

} // namespace
} // namespace mainpages
