/*
 * Runs the sending of a contact as a business card from the details window to the device's
 * messaging service. The details window opens a second details window that marks fields, in a
 * panel of its own; saving there shows the contact picker, and the number picked decides where the
 * card goes. What left the device is read back from two lists of the messaging service, the
 * messages sent and the compose windows asked for. The helpers have to run in that order, since
 * each takes the window the one before it opened. The contacts belong to the database and the
 * windows to their panels, so the tests hold plain pointers to both.
 */
#include "screens/phone/pages/MainPagesTest.h"

#include "data/ContactRecord.h"
#include "data/ContactsDatabase.h"
#include "data/ContactsListener.h"
#include "platform/device/MessagingService.h"
#include "screens/contacts/ContactCardFields.h"
#include "screens/contacts/ContactCardScreen.h"
#include "screens/contacts/ContactDetailsWindow.h"
#include "screens/contacts/ContactPickerDialog.h"
#include "screens/contacts/ContactPickerList.h"
#include "screens/contacts/ContactPickerWindow.h"
#include "screens/contacts/NumberPickerList.h"
#include "screens/contacts/NumberPickerWindow.h"
#include "support/MovingClock.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace {

using namespace mainpages;
using Command = ContactCardOwner::Command;
using Mode = ContactDetailsWindow::Mode;
using View = ContactDetailsWindow::View;

// Alice's card with her e-mail left out, as Bruno's phone receives it.
constexpr char kAliceWithoutEmail[] =
    "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Archer;Alice;;;\r\nFN:Archer, Alice\r\n"
    "TEL;CELL;VOICE:0301\r\nNOTE:Tea at four\r\nEND:VCARD\r\n";

// The details window of a contact on the phone window, the window that
// chooses the fields of its card, and the contact picker behind it.
class ContactSendCardTest : public MainPagesTest {
protected:
    void SetUp() override
    {
        MainPagesTest::SetUp();
        UseTexts(u"||150|No name||\n||450|Mobile||\n||453|Work||\n||460|E-mail||\n||496|Notes||\n"
                 u"||623|Contact||\n");
        pages_->ShowPage(MainPagesWindow::Favourites);
        Pass();
        ContactsDatabase::SetReady(true);
        // The mobile number, e-mail and notes are the only things set here that a card can mark,
        // so the chooser is expected to list exactly three fields.
        alice_ = AddContact(-2, u"Alice", u"Archer", u"0301");
        alice_->email1 = u"alice@quill.example";
        alice_->notes = u"Tea at four";
        bruno_ = AddContact(-3, u"Bruno", u"Bianchi", u"0170555");
        // A second number makes the picker ask which one to use, and the test then reaches the
        // number window. Phone 0 is then 0170555 and phone 1 is 0309.
        bruno_->workPhone = u"0309";
    }
    // The screen closes before the contacts are cleared, because the windows still point at the
    // records. The flag is put back because the settings are one shared instance that outlives the
    // test.
    void TearDown() override
    {
        window_ = nullptr;
        CloseScreen();
        ContactsDatabase::ClearContacts();
        AppSettings::Instance().SetFlag(SettingsFlag::SmsInterfaceFirst, false);
        MainPagesTest::TearDown();
    }

    // Returns a pointer into the database, which takes ownership of the record; it must not be
    // used after the contacts are cleared. The file-as name is built as "Archer, Alice", the form
    // the card's FN line and the compose window's recipient are later checked against.
    ContactRecord* AddContact(int32_t id, std::u16string first, std::u16string last, std::u16string mobile)
    {
        auto record = std::make_unique<ContactRecord>();
        record->id = id;
        record->firstName = first;
        record->lastName = last;
        record->fileAs = last + u", " + first;
        record->SetPhone(0, mobile);
        record->defaultPhoneIndex = 0;
        return ContactsDatabase::AddToMap(std::move(record));
    }
    // Gives the panel's slide at most 40 passes to end. A panel that never comes to rest doesn't
    // hang the test; the checks that follow are left to notice it.
    void Settle(const ContainerPanel& panel)
    {
        for (int pass = 0; pass < 40 && panel.slide() != ContainerPanel::Slide::None; ++pass)
            Pass();
    }
    // Alice's details on the phone window, and its send-as-card command run.
    ContactDetailsWindow& OpenChooser(View view = View::Fields)
    {
        auto window =
            std::make_unique<ContactDetailsWindow>(alice_, std::vector<const CallLogEntry*>{}, view, nullptr);
        // The pointer is taken before the window is moved into the phone panel, which owns it from
        // then on.
        window_ = window.get();
        phone_->PushPage(std::move(window));
        Settle(*phone_);
        window_->RunCommand(Command::SendCard);
        Pass();
        ContactDetailsWindow* chooser = Chooser();
        EXPECT_NE(chooser, nullptr);
        return *chooser;
    }
    // The window that chooses the fields; null when none shows.
    ContactDetailsWindow* Chooser() const
    {
        // The chooser isn't the popup itself but the top page of a panel that is. A missing popup
        // and a page of another type both come out as null through the casts.
        const auto* panel = dynamic_cast<const ContainerPanel*>(window_->popup());
        return panel ? dynamic_cast<ContactDetailsWindow*>(panel->topPage()) : nullptr;
    }
    // Runs the chooser's save command, which shows the picker as the chooser's own popup. A wrong
    // popup is recorded as a failure and returned as null, because a function that returns a value
    // can't use the ASSERT macros; callers assert on the result themselves.
    ContactPickerDialog* OpenPicker(ContactDetailsWindow& chooser)
    {
        chooser.RunCommand(Command::Save);
        Pass();
        auto* picker = dynamic_cast<ContactPickerDialog*>(chooser.popup());
        EXPECT_NE(picker, nullptr);
        return picker;
    }
    // The recipient and one of its numbers chosen in the picker.
    void Pick(ContactPickerDialog& picker, const ContactRecord* recipient, int phone)
    {
        // The row is looked up by the record's address, so rows for anything else are passed over
        // and the test doesn't depend on how many rows come before the contacts.
        ContactPickerList& list = picker.window().list();
        int row = -1;
        for (int i = 0; i < list.itemCount(); ++i)
            if (list.ContactOf(i) == recipient)
                row = i;
        ASSERT_GE(row, 0);
        list.SetSelection(row, ListControl::Search::Forward, ListControl::HeaderPull::Off);
        list.ChooseSelected();
        // The number window is a page of the picker's panel, so the slide has to end before the
        // top page is read.
        Settle(picker);
        auto* numbers = dynamic_cast<NumberPickerWindow*>(picker.topPage());
        ASSERT_NE(numbers, nullptr) << "a contact with two numbers is asked which";
        const std::vector<NumberPickerList::Row>& rows = numbers->list().rows();
        // Matches the phone's index in the contact, not the position of the row: the two need not
        // agree. A phone that isn't listed leaves the selection as it was.
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].phone == phone)
                numbers->list().SetSelection(int(i), ListControl::Search::Forward,
                                             ListControl::HeaderPull::Off);
        // Choosing the number completes the send, and the tests find the chooser gone afterwards.
        // References to the picker or the chooser must not be used once this has run.
        CallMovingClock([&] {
            numbers->list().ChooseSelected();
            Pass();
        });
        Pass();
    }
    // Turns a field into the list's item index, which is what taps and the selection use. Items
    // without a field row, such as the header, have a negative row and are skipped; without that
    // test the row would be a wrong index into the rows. Gives -1 for a field that isn't listed.
    int ItemOfField(const ContactCardScreen& card, uint32_t field) const
    {
        for (int i = 0; i < card.itemCount(); ++i)
            if (card.RowOf(i) >= 0 && card.rows()[size_t(card.RowOf(i))].field == field)
                return i;
        return -1;
    }
    bool Marked(const ContactCardScreen& card, uint32_t field) const
    {
        for (const ContactCardScreen::MarkedField& entry : card.markedFields())
            if (entry.field == field)
                return entry.marked;
        // A field with no mark fails the test here; otherwise the false returned would pass for a
        // cleared mark.
        ADD_FAILURE() << "no mark of field " << field;
        return false;
    }
    std::vector<platform::OutgoingMessage> Sent()
    {
        std::vector<platform::OutgoingMessage> sent;
        EXPECT_EQ(device().messaging().Sent(sent), DWORD(ERROR_SUCCESS));
        return sent;
    }
    std::vector<platform::ComposeRequest> ComposeRequests()
    {
        // The list holds the requests of the whole test so far, not just the latest, so a test
        // that sends more than once has to count from the previous size.
        std::vector<platform::ComposeRequest> requests;
        EXPECT_EQ(device().messaging().ComposeRequests(requests), DWORD(ERROR_SUCCESS));
        return requests;
    }

    // Owned by the contacts database. The deletion test sets it to null after each round so that
    // the next one adds a new record.
    ContactRecord* alice_ = nullptr;
    ContactRecord* bruno_ = nullptr;
    // The details window under the chooser, owned by the phone panel. It is set anew each time a
    // test pushes another one.
    ContactDetailsWindow* window_ = nullptr;
};

// The bytes a business card's text carries, up to its terminator.
std::string CardBytes(const std::u16string& units)
{
    std::string bytes;
    for (const char16_t unit : units) {
        // Each 16-bit unit holds two card bytes, the low one first: 0x4542 gives "B" (0x42) and
        // then "E" (0x45). A zero in either half ends the text, so a card with an odd number of
        // bytes stops at the high half of its last unit. With no zero at all, every unit is read.
        for (const char byte : {char(unit & 0xFF), char(unit >> 8)}) {
            if (byte == 0)
                return bytes;
            bytes += byte;
        }
    }
    return bytes;
}

} // namespace

TEST_F(ContactSendCardTest, SendingAsCardOpensAChooserOverTheWindowWithEveryFieldMarked)
{
    // The command is run from both views of the details window, each with its own command number,
    // and the chooser has to show the fields view either way.
    for (const View view : {View::Fields, View::Calls}) {
        SCOPED_TRACE(int(view));
        auto window =
            std::make_unique<ContactDetailsWindow>(alice_, std::vector<const CallLogEntry*>{}, view, nullptr);
        window_ = window.get();
        phone_->PushPage(std::move(window));
        Settle(*phone_);
        window_->RunCommand(view == View::Fields ? Command::SendCard : Command::SendCardFromCalls);
        Pass();
        ContactDetailsWindow* chooser = Chooser();
        ASSERT_NE(chooser, nullptr);
        EXPECT_EQ(chooser->mode(), Mode::ChooseFields);
        EXPECT_EQ(chooser->contact(), alice_) << "the database's own record";
        EXPECT_EQ(chooser->view(), View::Fields);
        EXPECT_EQ(chooser->Title(), u"Contact");
        EXPECT_EQ(window_->visibility(), Visibility::Hidden) << "the chooser shows over the hidden window";
        // The menu's order is checked along with its commands: cancel and save stand at the ends,
        // with two empty places between them.
        std::vector<int> commands;
        for (const auto& item : chooser->menuBar()->items())
            commands.push_back(item->command());
        EXPECT_THAT(commands, testing::ElementsAre(Command::Cancel, Command::EmptyFirst, Command::EmptySecond,
                                                   Command::Save));
        EXPECT_TRUE(chooser->StateOf(Command::Cancel).enabled);
        EXPECT_TRUE(chooser->StateOf(Command::Save).enabled);
        std::vector<uint32_t> fields;
        for (const ContactCardScreen::MarkedField& entry : chooser->card()->markedFields()) {
            fields.push_back(entry.field);
            EXPECT_TRUE(entry.marked);
        }
        // Only the fields Alice has filled are listed, in the card's order; field 0 is her mobile
        // number.
        EXPECT_THAT(fields, testing::ElementsAre(0u, CardField::EmailFirst, CardField::Notes));

        chooser->RunCommand(Command::Cancel);
        Pass();
        Pass();
        EXPECT_EQ(window_->popup(), nullptr) << "cancel closes the chooser's own panel";
        EXPECT_EQ(phone_->topPage(), window_) << "the window below stays";
        // Takes the details window off without a slide, so that the next view starts from the main
        // pages again.
        phone_->PopPage(ContainerPanel::Animation::Off);
        Pass();
    }
}

// The road: Alice's e-mail left out, the card sent to Bruno's mobile.
TEST_F(ContactSendCardTest, TheCardOfTheMarkedFieldsGoesToThePickedNumberAndTheChooserCloses)
{
    ContactDetailsWindow& chooser = OpenChooser();
    ContactCardScreen& card = *chooser.card();
    const int email = ItemOfField(card, CardField::EmailFirst);
    ASSERT_GE(email, 0);
    // The last argument aims the tap at the row's mark; false would aim at its text, and the first
    // tap on the text of an unselected row only selects it.
    Tap(ListRowPoint(card, email, true));
    EXPECT_FALSE(Marked(card, CardField::EmailFirst));

    ContactPickerDialog* picker = OpenPicker(chooser);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->id(), ContactDetailsWindow::kCardRecipientPickerId);
    EXPECT_EQ(picker->mode(), ContactPickerDialog::Mode::Favourite);
    EXPECT_EQ(picker->title(), u"Choose contact");
    Pick(*picker, bruno_, 0);

    const std::vector<platform::OutgoingMessage> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].messageClass, u"IPM.SMStext.vCard");
    EXPECT_EQ(sent[0].address, u"0170555");
    // The message text packs two bytes into each unit, so it is unpacked before it is compared
    // with the plain card. The expected card has no EMAIL line, which shows that the cleared mark
    // reached the message.
    EXPECT_EQ(CardBytes(sent[0].text), kAliceWithoutEmail);
    EXPECT_TRUE(ComposeRequests().empty());
    EXPECT_EQ(Chooser(), nullptr) << "the chooser is gone";
    EXPECT_EQ(phone_->topPage(), window_);
}

TEST_F(ContactSendCardTest, CancellingThePickerClosesTheChooserAndSendsNothing)
{
    ContactDetailsWindow& chooser = OpenChooser();
    ContactPickerDialog* picker = OpenPicker(chooser);
    ASSERT_NE(picker, nullptr);
    // Cancelling the picker doesn't lead back to choosing fields: the chooser closes with it and
    // the details window is on top again.
    picker->ClosePopup(PopupResult::Cancelled);
    Pass();
    Pass();
    EXPECT_EQ(Chooser(), nullptr);
    EXPECT_EQ(phone_->topPage(), window_);
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(ComposeRequests().empty());
}

// The compose window takes the card when the settings ask for it or the
// store cannot send it: its fields, and the body in the user's code page.
TEST_F(ContactSendCardTest, TheComposeWindowTakesTheCardWhenAskedForOrWhenSendingFails)
{
    // This is the Russian locale, whose code page is 1251. The Cyrillic letters of the notes
    // become one byte each, "Чай" giving D7 E0 E9, while the cup has no place in that page and
    // becomes "?".
    device().settings().SetUserLocale(0x0419);
    alice_->notes = u"Чай в 4 ☕";
    const std::string body = "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Archer;Alice;;;\r\nFN:Archer, Alice\r\n"
                             "TEL;CELL;VOICE:0301\r\nEMAIL;PREF;INTERNET:alice@quill.example\r\n"
                             "NOTE:\xD7\xE0\xE9 \xE2 4 ?\r\nEND:VCARD\r\n";
    const struct {
        const char* name;
        bool composeFlag;
        bool submitFails;
    } cases[] = {
        {.name = "the compose flag set", .composeFlag = true},
        {.name = "the submit refused", .submitFails = true},
    };
    // The requests add up over the cases, so each case must find exactly one more than the last: 1
    // after the first, 2 after the second.
    size_t composed = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both the flag and the fault are set in every case, so nothing carries over: the first
        // case has the flag on and a working submit, the second the flag off and a submit that
        // fails.
        AppSettings::Instance().SetFlag(SettingsFlag::SmsInterfaceFirst, c.composeFlag);
        ASSERT_EQ(device().messaging().SetFault(platform::MessagingStep::Submit,
                                                c.submitFails ? DWORD(E_FAIL) : DWORD(S_OK)),
                  DWORD(ERROR_SUCCESS));
        ContactDetailsWindow& chooser = OpenChooser();
        ContactPickerDialog* picker = OpenPicker(chooser);
        ASSERT_NE(picker, nullptr);
        // Phone 1 is Bruno's work number, so the recipient has to show 0309 and not his default
        // mobile number.
        Pick(*picker, bruno_, 1);

        const std::vector<platform::ComposeRequest> requests = ComposeRequests();
        ASSERT_EQ(requests.size(), composed + 1);
        composed = requests.size();
        const platform::ComposeRequest& request = requests.back();
        EXPECT_EQ(request.source, u"MailComposeMessage");
        EXPECT_EQ(request.flags, 2u);
        EXPECT_EQ(request.to, u"\"Bianchi, Bruno\" <0309>");
        EXPECT_EQ(request.subject, u"");
        EXPECT_EQ(request.account, u"SMS");
        EXPECT_EQ(request.messageClass, u"IPM.SMStext.vCard");
        EXPECT_EQ(std::string(request.bodyBytes.begin(), request.bodyBytes.end()), body);
        EXPECT_EQ(request.attachmentCount, 0u);
        EXPECT_EQ(Chooser(), nullptr);
        phone_->PopPage(ContainerPanel::Animation::Off);
        Pass();
    }
    // Neither case leaves a sent message: the compose window takes the place of sending and
    // doesn't come on top of it.
    EXPECT_TRUE(Sent().empty());
}

// Choosing fields, a tap flips a mark and does nothing else: no call, no
// editor, no tone, and nothing closes.
TEST_F(ContactSendCardTest, TapsAndKeysOnlyFlipMarksWhileChoosing)
{
    // Gives the contact a tone that could be played, so that the check for silence means
    // something, although the chooser lists no row for it.
    alice_->ringTone = u"\\Tones\\Bells.wav";
    ContactDetailsWindow& chooser = OpenChooser();
    ContactCardScreen& card = *chooser.card();
    auto* panel = dynamic_cast<ContainerPanel*>(window_->popup());
    ASSERT_NE(panel, nullptr);
    const int mobile = ItemOfField(card, 0);
    const int notes = ItemOfField(card, CardField::Notes);
    ASSERT_GE(mobile, 0);
    ASSERT_GE(notes, 0);
    EXPECT_EQ(ItemOfField(card, CardField::RingTone), -1) << "a card carries no ring tone";

    struct Step {
        const char* name;
        std::function<void()> act;
        bool mobileMarked;
        bool notesMarked;
        int selected;
    };
    ASSERT_EQ(card.selectedIndex(), mobile) << "the first field starts selected";
    // The steps build on each other, each starting from the marks and selection the last one left.
    // Notes go from marked to cleared and back, then the mobile's mark is cleared and stays so;
    // the keys and the header tap must change nothing after that.
    const Step steps[] = {
        {"a tap on an unselected row's text selects it", [&] { Tap(ListRowPoint(card, notes, false)); }, true,
         true, notes},
        {"a tap on the selected row flips its mark", [&] { Tap(ListRowPoint(card, notes, false)); }, true,
         false, notes},
        {"and back", [&] { Tap(ListRowPoint(card, notes, false)); }, true, true, notes},
        {"a tap on another row's mark flips it and selects nothing",
         [&] { Tap(ListRowPoint(card, mobile, true)); }, false, true, notes},
        {"the talk key", [&] { Key(VK_TTALK); }, false, true, notes},
        {"the action key", [&] { Key(VK_RETURN); }, false, true, notes},
        {"the left key", [&] { Key(VK_LEFT); }, false, true, notes},
        {"a tap on the header row", [&] { Tap(ListRowPoint(card, card.FindTopItem(), false)); }, false, true,
         notes},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        Pass(400);
        EXPECT_EQ(Marked(card, 0), step.mobileMarked);
        EXPECT_EQ(Marked(card, CardField::Notes), step.notesMarked);
        EXPECT_EQ(card.selectedIndex(), step.selected);
        EXPECT_EQ(Chooser(), &chooser) << "the chooser stays";
        // An editor would be a second page in the chooser's panel, so a count of one rules it out.
        EXPECT_EQ(panel->pageCount(), 1) << "no editor";
        EXPECT_EQ(chooser.popup(), nullptr);
        EXPECT_EQ(PhoneWindow::LastDialTick(), 0u) << "no call";
        EXPECT_FALSE(card.playing());
        EXPECT_EQ(phone_->topPage(), window_);
    }
}

// The contact going while its card is being chosen: the chooser closes its
// own panel and sends nothing, and the details window pops itself.
TEST_F(ContactSendCardTest, TheContactsDeletionClosesTheChooserAndSendsNothing)
{
    // The deletion is tried with the chooser on top and again with the picker open over it; both
    // have to close everything down to the main pages.
    for (const bool pickerOpen : {false, true}) {
        SCOPED_TRACE(pickerOpen);
        // The first round ends with the pointer set to null, so the second needs a new record,
        // under another id. It has only a number, which is enough to open the chooser.
        if (!alice_)
            alice_ = AddContact(-4, u"Alice", u"Archer", u"0301");
        ContactDetailsWindow& chooser = OpenChooser();
        if (pickerOpen) {
            ASSERT_NE(OpenPicker(chooser), nullptr);
        }
        ContactsListener::NotifyDeleted(*alice_);
        // The details window leaves the phone panel with a slide, so the panel must come to rest
        // before its top page is checked.
        Settle(*phone_);
        Pass();
        Pass();
        EXPECT_EQ(phone_->topPage(), &phone_->pages()) << "the details window popped itself";
        EXPECT_TRUE(Sent().empty());
        EXPECT_TRUE(ComposeRequests().empty());
        alice_ = nullptr;
    }
}
