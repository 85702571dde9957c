/*
 * Runs the details window of a contact, or of the calls of a number, as a page on the phone
 * window, with the contacts and the call log behind it. The fixture puts records into both
 * databases and pushes the window; the tests then run commands and look at the window, the
 * records, the clipboard and the device's stores. Changes to the databases reach the window
 * through the listeners, which a test sometimes notifies itself. Popups are answered by closing
 * them with a result, and slides and popup answers need further passes of the message loop before
 * their effect is checked. The window points at records it does not own, so it has to go before
 * they do.
 */
#include "screens/phone/calllog/CallHistory.h"
#include "screens/phone/pages/MainPagesTest.h"

#include "app/AppFolders.h"
#include "app/FileHelpers.h"
#include "app/Resources.h"
#include "app/SystemUtils.h"
#include "data/CallLogDatabase.h"
#include "data/CallLogEntry.h"
#include "data/CallLogListener.h"
#include "data/ContactRecord.h"
#include "data/ContactsDatabase.h"
#include "data/ContactsListener.h"
#include "data/Poom.h"
#include "image/Image.h"
#include "platform/device/PimService.h"
#include "platform/device/SimService.h"
#include "platform/files/DiskSpaceSetting.h"
#include "screens/contacts/ContactCardFields.h"
#include "screens/contacts/ContactCardScreen.h"
#include "screens/contacts/ContactDetailsWindow.h"
#include "screens/contacts/ContactFieldTrees.h"
#include "screens/contacts/ContactFieldWindow.h"
#include "screens/contacts/ContactPickerDialog.h"
#include "screens/contacts/ContactPickerList.h"
#include "screens/contacts/ContactPickerWindow.h"
#include "screens/contacts/NumberPickerList.h"
#include "screens/contacts/NumberPickerWindow.h"
#include "screens/settings/FileChooserWindow.h"
#include "screens/settings/TextOptionItem.h"
#include "support/BoundedWait.h"
#include "support/MovingClock.h"
#include "support/TestSkin.h"
#include "ui/MenuBar.h"
#include "ui/MenuItem.h"
#include "ui/MessageDialog.h"
#include "ui/WaitCursor.h"

#include <gmock/gmock.h>

#include <functional>

#include <string>
#include <vector>

namespace {

using namespace mainpages;
using Command = ContactCardOwner::Command;
using View = ContactDetailsWindow::View;

// window_ only points at the page; the phone window owns it from PushPage on. After a test has
// closed the window the pointer is stale until the next Open or TearDown.
class ContactDetailsWindowTest : public MainPagesTest {
protected:
    void SetUp() override
    {
        MainPagesTest::SetUp();
        // Labels 450 and 460 also appear in the appointment texts, and 581 and 609 in the delete
        // confirmation, so a changed wording here must be changed in those tests too.
        UseTexts(u"||450|Mobile||\n||451|Home||\n||453|Work||\n||460|E-mail||\n||580|Delete calls||\n"
                 u"||581|Delete contact||\n||607|Delete?||\n||608|Delete all?||\n||609|Delete contact?||\n");
        pages_->ShowPage(MainPagesWindow::Favourites);
        Pass();
        // A loaded history, which tells its listeners of every change; its
        // one call is nobody's here.
        callhistory::LoadHistory(*device().sharedPim(),
                                 {{.number = u"0777", .start = callhistory::At(-30, 9)}});
        // A fatal failure in SetUp keeps the test body from running, so no test works on a log
        // that did not load.
        ASSERT_TRUE(CallLogDatabase::IsLoaded());
        // Ready contacts tell their listeners too.
        ContactsDatabase::SetReady(true);
    }
    void TearDown() override
    {
        // The order matters: the screen closes while the contacts still exist, as the window holds
        // a plain pointer to its record. Only then are the contacts cleared and the base class
        // taken down.
        window_ = nullptr;
        CloseScreen();
        ContactsDatabase::ClearContacts();
        MainPagesTest::TearDown();
    }

    // Phone 0 is the mobile number and phone 3 the home number, the same numbers Select takes as
    // fields. The mobile number is the default. The database owns the record and the caller gets a
    // plain pointer. A test that wants the listeners told calls ContactsListener itself.
    ContactRecord* AddContact(int32_t id, std::u16string mobile, std::u16string home = {})
    {
        auto record = std::make_unique<ContactRecord>();
        record->id = id;
        record->lastName = u"Archer";
        record->fileAs = u"Archer";
        record->SetPhone(0, mobile);
        record->SetPhone(3, home);
        record->defaultPhoneIndex = 0;
        return ContactsDatabase::AddToMap(std::move(record));
    }
    // A call of the history, minutes after a fixed start, told to the
    // listeners as the log tells a new call.
    const CallLogEntry* AddCall(std::u16string number, uint64_t minute, bool announce = false)
    {
        auto entry = std::make_unique<CallLogEntry>();
        entry->Number = std::move(number);
        entry->Kind = CallKind::Incoming;
        // The time counts in units of 100 nanoseconds, so a minute is 60 x 10,000,000 =
        // 600,000,000 of them; minute 5 lies 3,000,000,000 after the start. The next line splits
        // the sum into its low and high 32 bits, low half first.
        const uint64_t ticks = 134140680000000000ull + minute * 600000000ull;
        entry->StartTime = {DWORD(ticks), DWORD(ticks >> 32)};
        entry->EndTime = entry->StartTime;
        // With the duplicate check off, calls that resemble each other are not turned away for
        // that. The log takes the entry over, so only the returned pointer may be used from here
        // on, and it is tested for null before the listeners are told.
        const CallLogEntry* listed =
            CallLogDatabase::AddCall(std::move(entry), CallLogDatabase::DuplicateCheck::Off);
        if (announce && listed)
            CallLogListener::NotifyAdded(*listed);
        return listed;
    }
    // The window pushed on the phone window, as the pages push it, and the
    // slide done.
    ContactDetailsWindow& Open(ContactRecord* contact, std::vector<const CallLogEntry*> calls, View view)
    {
        // The calls must come newest first, since the front one is passed as the newest. It is
        // read before the vector is moved from; afterwards there would be nothing reliable left to
        // read.
        const CallLogEntry* newest = calls.empty() ? nullptr : calls.front();
        auto window = std::make_unique<ContactDetailsWindow>(contact, std::move(calls), view, newest);
        window_ = window.get();
        phone_->PushPage(std::move(window));
        Settle();
        return *window_;
    }
    // Runs the message loop until the slide has ended. The limit of 40 passes keeps a slide that
    // never ends from hanging the run; the checks after it then have to notice.
    void Settle()
    {
        for (int pass = 0; pass < 40 && phone_->slide() != ContainerPanel::Slide::None; ++pass)
            Pass();
    }
    // One page is the main pages, the second the details window, so a count of 2 means the window
    // is still there.
    bool Open() const { return phone_->pageCount() == 2; }
    void Select(uint32_t field)
    {
        ContactCardScreen& card = *window_->card();
        // Items without a row, such as headers, give a negative index and are passed over before
        // rows() is read. A missing field is reported as a failure, but the test carries on with
        // the old selection.
        for (int i = 0; i < card.itemCount(); ++i) {
            const int row = card.RowOf(i);
            if (row >= 0 && card.rows()[size_t(row)].field == field) {
                card.SetSelection(i, ListControl::Search::Forward, ListControl::HeaderPull::On);
                return;
            }
        }
        ADD_FAILURE() << "no row of field " << field;
    }
    // Answers the confirmation the window shows with its first button.
    void Accept()
    {
        // The id check makes sure that the popup is the window's own confirmation. The result is
        // set before the popup closes, and the pass afterwards lets the window act on it. A failed
        // ASSERT leaves only this helper, not the test that called it.
        auto* dialog = dynamic_cast<MessageDialog*>(window_->popup());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->id(), ContactDetailsWindow::kConfirmationId);
        dialog->SetResult(1);
        dialog->ClosePopup(PopupResult::Accepted);
        Pass();
    }
    std::u16string Clipboard()
    {
        std::u16string text;
        SystemUtils::GetClipboardText(text);
        return text;
    }

    ContactDetailsWindow* window_ = nullptr;
};

// Which commands a window offers, by what it holds and what is selected.
TEST_F(ContactDetailsWindowTest, CommandStatesFollowTheContactItsCallsAndTheSelectedRow)
{
    ContactRecord* two = AddContact(-2, u"030111", u"030222");
    const CallLogEntry* call = AddCall(u"030111", 1);
    struct Case {
        const char* name;
        ContactRecord* contact;
        bool calls;
        View view;
        // The field selected; -1 for the first row.
        int field;
        std::vector<Command> enabled;
    };
    // The lists differ where the state counts. ShowCalls, CallAppointment and CopyNewestNumber
    // appear in the two cases with calls. DefaultNumber appears only in the second, where the home
    // number is selected while the mobile one is the default. SaveNumber and the two commands that
    // delete calls appear only in the third.
    const Case cases[] = {
        {"contact without calls, mobile",
         two,
         false,
         View::Fields,
         0,
         {Command::Close, Command::Cancel, Command::Save, Command::Message, Command::ShowFields,
          Command::Edit, Command::DeleteContact, Command::SendCard, Command::SendCardFromCalls,
          Command::ContactAppointment, Command::Photo, Command::RingTone, Command::CopyValue,
          Command::Favourite}},
        {"contact with calls, home",
         two,
         true,
         View::Fields,
         3,
         {Command::Close, Command::Cancel, Command::Save, Command::Message, Command::ShowCalls,
          Command::ShowFields, Command::Edit, Command::DeleteContact, Command::SendCard,
          Command::SendCardFromCalls, Command::ContactAppointment, Command::CallAppointment,
          Command::CopyNewestNumber, Command::Photo, Command::RingTone, Command::DefaultNumber,
          Command::CopyValue, Command::Favourite}},
        {"calls of a number",
         nullptr,
         true,
         View::Calls,
         -1,
         {Command::Close, Command::Cancel, Command::Save, Command::Message, Command::ShowCalls, Command::Edit,
          Command::DeleteContact, Command::SaveNumber, Command::DeleteCall, Command::DeleteAllCalls,
          Command::CallAppointment, Command::CopyNewestNumber, Command::Photo, Command::RingTone,
          Command::CopyValue, Command::Favourite}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ContactDetailsWindow& window = Open(
            c.contact, c.calls ? std::vector<const CallLogEntry*>{call} : std::vector<const CallLogEntry*>{},
            c.view);
        if (c.field >= 0)
            Select(uint32_t(c.field));
        std::vector<Command> enabled;
        // Walks the command numbers from Close to Save, so a command numbered outside that span is
        // not checked. The comparison ignores order, but a command missing from the list fails it
        // just as an extra one does.
        for (int command = Command::Close; command <= Command::Save; ++command)
            if (window.StateOf(command).enabled)
                enabled.push_back(Command(command));
        EXPECT_THAT(enabled, testing::UnorderedElementsAreArray(c.enabled));
        // Goes back to the main pages, so that the next case pushes its window from the same
        // starting point.
        phone_->ShowPage(MainPagesWindow::Favourites);
        Pass();
    }
    // A slot other than 0 marks the phone as a favourite; slot 0 of the array belongs to the
    // mobile number selected below.
    two->favouriteSlots[0] = 3;
    ContactDetailsWindow& window = Open(two, {}, View::Fields);
    Select(0);
    EXPECT_TRUE(window.StateOf(Command::Favourite).checked);
    EXPECT_FALSE(window.StateOf(Command::DefaultNumber).enabled) << "already the default";
}

// The window keeps up with the log: a new call of the contact comes first,
// a deleted one goes, and the newest call is the list's first again.
TEST_F(ContactDetailsWindowTest, CallsComeAndGoAndTheNewestIsAlwaysTheFirst)
{
    ContactRecord* contact = AddContact(-2, u"030111");
    const CallLogEntry* older = AddCall(u"030111", 1);
    ContactDetailsWindow& window = Open(contact, {older}, View::Calls);
    // Announced, since the window is already open and learns of the call only through the
    // listener. The call after it has a number the contact does not have and must not enter the
    // list.
    const CallLogEntry* newer = AddCall(u"030111", 5, true);
    AddCall(u"0309999", 6, true);
    EXPECT_EQ(window.calls(), (std::vector<const CallLogEntry*>{newer, older}));
    EXPECT_EQ(window.call(), newer);

    // The test sends no notification here: deleting through the database is enough for the window
    // to drop the call.
    ASSERT_TRUE(CallLogDatabase::DeleteCall(newer));
    EXPECT_EQ(window.calls(), (std::vector<const CallLogEntry*>{older}));
    EXPECT_EQ(window.call(), older) << "the deleted call is not kept as the newest";
    window.RunCommand(Command::CopyNewestNumber);
    EXPECT_EQ(Clipboard(), u"030111");

    // The last call going while the calls show closes the window.
    ASSERT_TRUE(CallLogDatabase::DeleteCall(older));
    // The window leaves with a slide, so the pages are counted only after it has ended.
    Settle();
    EXPECT_FALSE(Open());
}

// The counterpart of the test before: the fields still have something to show without calls, so
// the window stays, with no newest call and with the command for the calls disabled.
TEST_F(ContactDetailsWindowTest, TheLastCallGoingWhileTheFieldsShowKeepsTheWindow)
{
    ContactRecord* contact = AddContact(-2, u"030111");
    const CallLogEntry* call = AddCall(u"030111", 1);
    ContactDetailsWindow& window = Open(contact, {call}, View::Fields);
    ASSERT_TRUE(CallLogDatabase::DeleteCall(call));
    Settle();
    EXPECT_TRUE(Open());
    EXPECT_EQ(window.call(), nullptr);
    EXPECT_FALSE(window.StateOf(Command::ShowCalls).enabled);
}

// A field window pushed over the window hands it its result only when it
// ends with Done: going back leaves the contact as it was.
TEST_F(ContactDetailsWindowTest, AFieldWindowChangesTheContactOnlyThroughDone)
{
    ContactRecord* contact = AddContact(-2, u"030111", u"030333");
    ContactDetailsWindow& window = Open(contact, {}, View::Fields);
    // The selected row decides which number the field window edits, so the selection comes before
    // OpenPhoneWindow.
    Select(3);
    window.card()->OpenPhoneWindow(false);
    Settle();
    auto* field = dynamic_cast<ContactFieldWindow*>(phone_->topPage());
    ASSERT_NE(field, nullptr);
    dynamic_cast<TextOptionItem&>(*field->root().FindById(FieldOption::PhoneText)).SetText(u"0999");
    // Popping the page stands for going back. The text typed above is lost with the page, and the
    // contact keeps 030333.
    phone_->PopPage(ContainerPanel::Animation::On);
    Settle();
    EXPECT_EQ(contact->GetPhone(3), u"030333");

    window.card()->OpenPhoneWindow(false);
    Settle();
    field = dynamic_cast<ContactFieldWindow*>(phone_->topPage());
    ASSERT_NE(field, nullptr);
    dynamic_cast<TextOptionItem&>(*field->root().FindById(FieldOption::PhoneText)).SetText(u"0999");
    // Finish is the path that hands the result over. The checks below cover the record, the card's
    // row and the return to the details window.
    field->Finish();
    Settle();
    EXPECT_EQ(contact->GetPhone(3), u"0999");
    EXPECT_EQ(window.card()->SelectedRowText(), u"0999");
    EXPECT_EQ(phone_->topPage(), &window);
}

// Calls of a number without a contact: a contact with that number added
// later is taken at once, and its deletion closes the fields.
TEST_F(ContactDetailsWindowTest, ANumberAdoptsItsNewContactAndTheContactsDeletionClosesTheFields)
{
    const CallLogEntry* call = AddCall(u"030555", 1);
    ContactDetailsWindow& window = Open(nullptr, {call}, View::Calls);
    // A contact with another number comes first, to show that the window goes by the number and
    // does not take whichever contact is added next.
    ContactRecord* other = AddContact(-3, u"030444");
    ContactsListener::NotifyAdded(*other);
    EXPECT_EQ(window.contact(), nullptr);
    ContactRecord* owner = AddContact(-4, u"030555");
    ContactsListener::NotifyAdded(*owner);
    EXPECT_EQ(window.contact(), owner);
    EXPECT_TRUE(window.StateOf(Command::ShowFields).enabled);

    window.RunCommand(Command::ShowFields);
    EXPECT_EQ(window.view(), View::Fields);
    // Only the listeners are told; the test does not take the record out of the database, and
    // TearDown clears it. The call is still in the window, yet the window closes because the
    // fields are in view.
    ContactsListener::NotifyDeleted(*owner);
    Settle();
    EXPECT_FALSE(Open());
}

// The delete commands ask first and act on the first button.
TEST_F(ContactDetailsWindowTest, DeletingTheSelectedCallOrAllCallsAsksFirst)
{
    ContactRecord* contact = AddContact(-2, u"030111");
    // Minutes 3, 2 and 1 give the newest-first order that Open expects.
    const CallLogEntry* first = AddCall(u"030111", 3);
    const CallLogEntry* second = AddCall(u"030111", 2);
    const CallLogEntry* third = AddCall(u"030111", 1);
    ContactDetailsWindow& window = Open(contact, {first, second, third}, View::Calls);
    // Items 0 and 1 come before the calls, so the three calls are items 2, 3 and 4, and item 3 is
    // the second call.
    window.card()->SetSelection(3, ListControl::Search::Forward, ListControl::HeaderPull::On);
    window.RunCommand(Command::DeleteCall);
    EXPECT_EQ(window.calls().size(), 3u) << "nothing goes before the answer";
    Accept();
    EXPECT_EQ(window.calls(), (std::vector<const CallLogEntry*>{first, third}));

    window.RunCommand(Command::DeleteAllCalls);
    Accept();
    Settle();
    EXPECT_FALSE(Open());
    // The log held four calls, the one from SetUp and the three here. One went with the first
    // command and two with the second, which leaves the call of 0777.
    EXPECT_EQ(CallLogDatabase::Calls().size(), 1u) << "only the calls of the window went";
}

// Copying a value: a number loses its spacing, an e-mail address stays
// whole. The default number and the favourite follow the selected phone.
TEST_F(ContactDetailsWindowTest, RowCommandsCopySetTheDefaultAndMarkAFavourite)
{
    ContactRecord* contact = AddContact(-2, u"030111", u"030 222-3");
    // The plus sign, the digit and the letters would suffer if the address were treated as a phone
    // number, so a wrong path shows in the copied text.
    contact->email1 = u"archer+1@example.org";
    ContactDetailsWindow& window = Open(contact, {}, View::Fields);
    Select(3);
    window.RunCommand(Command::CopyValue);
    EXPECT_EQ(Clipboard(), u"0302223");
    window.RunCommand(Command::DefaultNumber);
    EXPECT_EQ(contact->defaultPhoneIndex, 3);
    // The command works as a switch: the first run gives phone 3 a slot other than 0, the second
    // sets it back to 0.
    window.RunCommand(Command::Favourite);
    EXPECT_NE(contact->favouriteSlots[3], 0u);
    window.RunCommand(Command::Favourite);
    EXPECT_EQ(contact->favouriteSlots[3], 0u);

    Select(CardField::EmailFirst);
    window.RunCommand(Command::CopyValue);
    EXPECT_EQ(Clipboard(), u"archer+1@example.org");
}

// The action key switches between the fields and the calls.
TEST_F(ContactDetailsWindowTest, TheViewCommandsRebuildTheCardAndTheMenu)
{
    ContactRecord* contact = AddContact(-2, u"030111");
    const CallLogEntry* call = AddCall(u"030111", 1);
    ContactDetailsWindow& window = Open(contact, {call}, View::Fields);
    // As its soft key runs it: the bar that runs the command gets new items.
    window.menuBar()->TriggerCommand(Command::ShowCalls);
    EXPECT_EQ(window.view(), View::Calls);
    EXPECT_EQ(window.card()->view(), View::Calls);
    // The menu offers the view that is not showing: ShowFields while the calls show, ShowCalls
    // while the fields do. Finding the item proves that the bar's items were rebuilt along with
    // the card.
    EXPECT_NE(MenuBar::FindItem(window.menuBar()->items(), Command::ShowFields), nullptr);
    window.menuBar()->TriggerCommand(Command::ShowFields);
    Pass();
    EXPECT_EQ(window.card()->view(), View::Fields);
    EXPECT_NE(MenuBar::FindItem(window.menuBar()->items(), Command::ShowCalls), nullptr);
}

// The soft key's second image is its pressed background: the more menu,
// which covers the key, leaves the key's own image where it stands.
TEST_F(ContactDetailsWindowTest, TheOpenMoreMenuLeavesTheBackKeysImage)
{
    ContactDetailsWindow& window = Open(AddContact(-2, u"030111"), {}, View::Fields);
    MenuBar& bar = *window.menuBar();
    const MenuItem* back = MenuBar::FindItem(bar.items(), Command::Close);
    ASSERT_NE(back, nullptr);
    bar.SetOpenItem(MenuBar::Opening::Open, MenuBar::FindItem(bar.items(), Command::FieldsMore), bar.items());
    // The pixel can be judged only once the menu has stopped moving, and the key must then be
    // marked as covered, or the test would prove nothing. The number of passes is limited, as in
    // Settle.
    for (int pass = 0; pass < 40 && bar.isSliding(); ++pass)
        Pass();
    ASSERT_TRUE(back->Has(MenuState::Covered));
    Paint();
    const RECT screen = bar.ScreenRect();
    const MenuItem::Cell& cell = back->cell();
    const int x = int(screen.left) + cell.x + 1;
    // The cell counts from the strip at the bottom of the bar, so the position is taken from the
    // bottom edge and not from the top of the bar. With a bottom of 320, a strip of 24 and a cell
    // at 0, y is 320 - 24 + 0 + 1 = 297, one pixel inside the key.
    const int y = int(screen.bottom) - bar.barThickness() + cell.y + 1;
    EXPECT_EQ(At(x, y), TestSkinPixel565(SkinImageId::StatisticsBackKey));
}

// The appointments carry the contact's name and, from the fields, the
// default number then the selected field on its own line; from the calls,
// the selected call's number.
TEST_F(ContactDetailsWindowTest, AppointmentsCarryTheNameAndTheNumbersOrFieldOfTheSelection)
{
    // COM has to be ready before the logon, and the end of the test undoes both in reverse order.
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    ASSERT_TRUE(Poom::Logon());
    platform::PimService& store = *device().sharedPim();
    ASSERT_EQ(store.SetEditorAnswer(0), DWORD(ERROR_SUCCESS));
    ContactRecord* contact = AddContact(-2, u"030111", u"030222");
    contact->firstName = u"Alice";
    contact->email1 = u"alice@example.org";
    const CallLogEntry* call = AddCall(u"030 222", 1);
    // Runs a command and returns the first two texts of the first write it adds to the store: the
    // name and the numbers or field. The write may come after the command has returned, so the
    // helper waits until the list has grown. If nothing arrives, or the write has fewer than two
    // properties, it returns an empty pair, which fails the comparison instead of reading past the
    // end.
    const auto appointment = [&](const std::function<void()>& command) {
        std::vector<platform::PimWrite> writes;
        store.Writes(writes);
        const size_t before = writes.size();
        CallMovingClock(command);
        EXPECT_TRUE(AwaitCondition([&] {
            store.Writes(writes);
            return writes.size() > before;
        }));
        return writes.size() > before && writes[before].properties.size() >= 2
                   ? std::pair{writes[before].properties[0].text, writes[before].properties[1].text}
                   : std::pair<std::u16string, std::u16string>{};
    };
    ContactDetailsWindow& window = Open(contact, {call}, View::Fields);
    // The e-mail row is not the default number, so the text has two lines: the mobile number
    // first, then the selected address, each with its label.
    Select(CardField::EmailFirst);
    EXPECT_EQ(appointment([&] { window.RunCommand(Command::ContactAppointment); }),
              (std::pair<std::u16string, std::u16string>{contact->DisplayName(),
                                                         u"Mobile: 030111\r\nE-mail: alice@example.org"}));
    Select(0);
    EXPECT_EQ(appointment([&] { window.RunCommand(Command::ContactAppointment); }).second, u"Mobile: 030111")
        << "the selected number is the default one";
    window.RunCommand(Command::ShowCalls);
    // The only call is item 2, after the two items that come before the calls. Its number was
    // logged as "030 222", and the appointment has it without the space.
    window.card()->SetSelection(2, ListControl::Search::Forward, ListControl::HeaderPull::On);
    EXPECT_EQ(appointment([&] { window.RunCommand(Command::CallAppointment); }).second, u"030222");
    Poom::Logoff();
    CoUninitialize();
}

// Hidden under another page, the window stops its ring tone's preview.
TEST_F(ContactDetailsWindowTest, HidingTheWindowStopsThePreview)
{
    ContactRecord* contact = AddContact(-2, u"030111");
    contact->ringTone = u"\\Windows\\Ring.wav";
    // The file is put in place before the preview starts. Its content is a single letter, as the
    // test looks only at whether the card counts as playing.
    WriteHostFile(u"\\Windows\\Ring.wav", "x");
    ContactDetailsWindow& window = Open(contact, {}, View::Fields);
    Select(CardField::RingTone);
    window.card()->StartPreview();
    ASSERT_TRUE(window.card()->playing());
    // Called directly in place of pushing another page, so the stop can be checked without waiting
    // for a slide.
    window.OnShow(false);
    EXPECT_FALSE(window.card()->playing());
}

// Deleting the contact asks first, in the words of the contacts' own
// delete. The photo and ring tone commands show what the contact has.
TEST_F(ContactDetailsWindowTest, DeletingTheContactAsksFirstAndThePhotoAndRingToneShowAsChecked)
{
    ContactRecord* contact = AddContact(-2, u"030111");
    ContactDetailsWindow& window = Open(contact, {}, View::Fields);
    EXPECT_FALSE(window.StateOf(Command::Photo).checked);
    EXPECT_FALSE(window.StateOf(Command::RingTone).checked);
    // The record is changed with no word to the listeners, and the next StateOf already shows it:
    // the check mark is worked out from the contact when asked.
    contact->ringTone = u"\\Windows\\Ring.wav";
    EXPECT_TRUE(window.StateOf(Command::RingTone).checked);

    window.RunCommand(Command::DeleteContact);
    const auto* dialog = dynamic_cast<const MessageDialog*>(window.popup());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->id(), ContactDetailsWindow::kConfirmationId);
    // The dialog carries the command it asks about. Several commands share the one confirmation
    // id, so this code tells their answers apart.
    EXPECT_EQ(dialog->requestCode(), Command::DeleteContact);
    EXPECT_EQ(dialog->caption(), u"Delete contact");
    EXPECT_EQ(dialog->text(), u"Delete contact?");
    EXPECT_TRUE(ContactsDatabase::Contacts().contains(-2)) << "nothing goes before the answer";
}

// The photo command without a photo and the ring-tone command open the
// chooser; what it chose is stored, and a photo that cannot be (too little
// room) is reported and leaves the contact without one.
TEST_F(ContactDetailsWindowTest, ThePhotoAndRingToneChoosersStoreTheirChoiceOrSayWhyNot)
{
    UseTexts(u"||581|Delete contact||\n||604|Not stored||\n");
    SetAppFolder(kMediaFolder, u"\\Media");
    ContactsDatabase::SetDataFolder(u"\\Data");
    CreateFolderTree(ContactsDatabase::ImagesFolder(), FolderCreation::WithParents);
    // The photo is written through the imaging component.
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    CallMovingClock([] { WaitCursor::Begin(); });
    ContactRecord* contact = AddContact(-2, u"030111");
    ContactDetailsWindow& window = Open(contact, {}, View::Fields);
    // Returns the popup as a chooser, or null when it is something else. It uses EXPECT because an
    // ASSERT cannot stand in a function that returns a value, so the callers test the pointer
    // themselves.
    const auto chooser = [&](ChooserMode mode) {
        auto* shown = dynamic_cast<FileChooserWindow*>(window.popup());
        EXPECT_NE(shown, nullptr);
        if (shown) {
            EXPECT_EQ(shown->id(), ContactDetailsWindow::kFileChooserId);
            EXPECT_EQ(shown->chooserState().mode, mode);
        }
        return shown;
    };
    // Goes through the whole photo choice: the command opens the chooser, a picture of 40 x 30 is
    // put into the crop window above it, and accepting the crop completes the choice. The last
    // pass lets the window store the photo or report that it could not.
    const auto choosePhoto = [&] {
        window.RunCommand(Command::Photo);
        FileChooserWindow* photos = chooser(ChooserMode::Pictures);
        ASSERT_NE(photos, nullptr);
        auto picture = std::make_unique<Image>();
        picture->SetData(40, 30, nullptr, false);
        photos->SetChosenPath(u"\\Media\\face.jpg");
        photos->ShowCropWindow(std::move(picture), u"\\Media\\face.jpg");
        photos->popup()->ClosePopup(PopupResult::Accepted);
        Pass();
    };

    window.RunCommand(Command::RingTone);
    FileChooserWindow* sounds = chooser(ChooserMode::Audio);
    ASSERT_NE(sounds, nullptr);
    // The test writes no bell.wav; the chosen path alone ends up in the contact.
    sounds->SetChosenPath(u"\\Media\\bell.wav");
    sounds->ClosePopup(PopupResult::Accepted);
    Pass();
    EXPECT_EQ(contact->ringTone, u"\\Media\\bell.wav");

    // Fixes the free space at 0, so that storing the photo fails. The default setting written
    // further down lifts this, and the same steps then succeed.
    ASSERT_TRUE(platform::WriteDiskSpaceSetting(device().stateFolder(),
                                                {platform::DiskSpaceSetting::Kind::Fixed, 0}));
    choosePhoto();
    const auto* failure = dynamic_cast<MessageDialog*>(window.popup());
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->caption(), u"Delete contact");
    EXPECT_EQ(failure->text(), u"Not stored");
    EXPECT_FALSE(contact->HasPhoto());
    // The failure message must be closed before the second try, since the window's popup is then
    // expected to be the chooser again.
    window.popup()->ClosePopup(PopupResult::Accepted);
    Pass();

    ASSERT_TRUE(platform::WriteDiskSpaceSetting(device().stateFolder(), {}));
    choosePhoto();
    EXPECT_EQ(window.popup(), nullptr);
    EXPECT_TRUE(contact->HasPhoto());
    WaitCursor::End();
    CoUninitialize();
}

// The calls of a number of no contact save it through the contact picker:
// into the chosen contact's chosen field, or a new contact of the store or
// the SIM by the new-contact row chosen.
TEST_F(ContactDetailsWindowTest, SaveNumberOffersThePickerAndTheChoiceTakesTheNewestCallsNumber)
{
    // Index 4 on the SIM becomes the contact's id once the phone book is read, which is how the
    // record is found two lines further on.
    ASSERT_EQ(device().sim().WriteEntry({.index = 4, .number = u"0170", .text = u"Sue"}),
              DWORD(ERROR_SUCCESS));
    ContactsDatabase::ReadSimPhoneBook(nullptr);
    ContactRecord* sue = ContactsDatabase::Contacts().at(4).get();
    const CallLogEntry* call = AddCall(u"0409876", 1);
    ContactDetailsWindow& window = Open(nullptr, {call}, View::Calls);
    // The pass gives the picker time to appear. As the lambda returns the picker, it can only
    // record a failure; the callers stop on null.
    const auto openPicker = [&] {
        window.RunCommand(Command::SaveNumber);
        Pass();
        auto* picker = dynamic_cast<ContactPickerDialog*>(window.popup());
        EXPECT_NE(picker, nullptr);
        return picker;
    };

    // Both new-contact rows lead to an editor in a panel of its own, with the number already in
    // the mobile field. They differ in the kind of contact being made.
    for (const auto kind :
         {ContactPickerDialog::RowKind::NewContact, ContactPickerDialog::RowKind::NewSimContact}) {
        ContactPickerDialog* picker = openPicker();
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->id(), ContactDetailsWindow::kNumberTargetPickerId);
        EXPECT_EQ(picker->mode(), ContactPickerDialog::Mode::NumberTarget);
        EXPECT_EQ(picker->title(), PhoneNumber::Format(u"0409876", PhoneNumber::FormatMode::Whole));
        picker->Choose(kind, nullptr);
        Pass();
        const auto* panel = dynamic_cast<const ContainerPanel*>(window.popup());
        ASSERT_NE(panel, nullptr);
        const auto* editor = dynamic_cast<const ContactDetailsWindow*>(panel->topPage());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->mode(), ContactDetailsWindow::Mode::NewContact);
        EXPECT_EQ(editor->contact()->IsSim(), kind == ContactPickerDialog::RowKind::NewSimContact);
        EXPECT_EQ(std::u16string(editor->contact()->mobilePhone), u"0409876");
        // Takes the editor away without saving, so the window still has no contact and the next
        // round can open the picker again.
        window.RemoveChild(window.popup());
    }

    ContactPickerDialog* picker = openPicker();
    ASSERT_NE(picker, nullptr);
    // This time the choice goes through the list itself. Items 1 and 2 are the new-contact rows,
    // so the first contact is item 3.
    ContactPickerList& list = picker->window().list();
    EXPECT_EQ(list.KindOf(1), ContactPickerDialog::RowKind::NewContact);
    EXPECT_EQ(list.KindOf(2), ContactPickerDialog::RowKind::NewSimContact);
    ASSERT_EQ(list.ContactOf(3), sue);
    list.SetSelection(3, ListControl::Search::Forward, ListControl::HeaderPull::Off);
    list.ChooseSelected();
    // Choosing a contact slides in the page with its numbers; topPage is read after that slide has
    // ended.
    for (int pass = 0; pass < 40 && picker->slide() != ContainerPanel::Slide::None; ++pass)
        Pass();
    auto* numbers = dynamic_cast<NumberPickerWindow*>(picker->topPage());
    ASSERT_NE(numbers, nullptr);
    ASSERT_EQ(numbers->list().rows().size(), 1u) << "a SIM contact has one number";
    numbers->list().SetSelection(0, ListControl::Search::Forward, ListControl::HeaderPull::Off);
    numbers->list().ChooseSelected();
    Pass();
    EXPECT_EQ(window.popup(), nullptr);
    // Read back from the SIM, to show that the choice reached the card and not just the record in
    // memory: entry 4 held 0170 and now holds 0409876.
    platform::SimEntry entry;
    ASSERT_EQ(device().sim().ReadEntry(4, entry), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(entry.number, u"0409876");
    EXPECT_EQ(window.contact(), sue) << "the window takes the contact that has the number now";
}

} // namespace
