// The details window as the contact editor: a new contact of the store or
// the SIM saved or refused, and a stored contact edited in a copy whose
// cancel leaves the contact and its photo file as they were.
#include "screens/phone/pages/MainPagesTest.h"

#include "app/FileHelpers.h"
#include "data/ContactRecord.h"
#include "data/ContactsDatabase.h"
#include "data/ContactsListener.h"
#include "data/Poom.h"
#include "platform/com/com.h"
#include "platform/device/PimService.h"
#include "platform/device/PimVolumeLayout.h"
#include "platform/device/SimService.h"
#include "screens/contacts/ContactCardFields.h"
#include "screens/contacts/ContactCardScreen.h"
#include "screens/contacts/ContactDetailsWindow.h"
#include "ui/ContainerPanel.h"
#include "ui/MenuItem.h"
#include "ui/MessageDialog.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace {

using namespace mainpages;
using Command = ContactCardOwner::Command;
using Mode = ContactCardOwner::Mode;
using View = ContactDetailsWindow::View;

// Opens real contact editors through the details window, drives them with the same commands their
// menu bars send, and checks what is left in the contact map, the PIM store, the SIM and the photo
// folder. The fixture prepares texts, database and folders; its helpers then find the editor in
// the owner's popup panel and answer the message boxes it raises. Commands take effect across
// message passes, so a test runs a command, passes, and then looks at the popup again. Tests that
// write to the store first start COM and log on to Poom, and undo both at the end.
class HeardContacts : public ContactsListener {
public:
    // Keeps the id instead of the record, so that a test can look the contact up in the database's
    // map and check what is held there.
    void OnContactAdded(ContactRecord& contact) override { added.push_back(contact.id); }
    std::vector<int32_t> added;
};

class ContactEditorTest : public MainPagesTest {
protected:
    // The base class comes first because it supplies pages_. The data folder is set before the
    // images folder is asked for, and the images folder is created with its parents so that a test
    // can put a photo file there.
    void SetUp() override
    {
        MainPagesTest::SetUp();
        // Each entry is a text id followed by its text. The tests compare some of them literally:
        // 82 and 83 are the caption and text of the SIM refusal, 602 the title of a new store
        // contact's editor.
        UseTexts(u"||82|SIM||\n||83|Not written||\n||450|Mobile||\n||451|Home||\n||581|Delete contact||\n"
                 u"||605|Delete this picture?||\n||602|New contact||\n||603|New SIM contact||\n"
                 u"||622|Edit contact||\n");
        pages_->ShowPage(MainPagesWindow::Favourites);
        Pass();
        ContactsDatabase::SetReady(true);
        ContactsDatabase::SetDataFolder(u"\\Data");
        CreateFolderTree(ContactsDatabase::ImagesFolder(), FolderCreation::WithParents);
    }
    // The windows go before the contacts: they hold plain pointers to records the database map
    // owns, and clearing the map first would leave those pointers dangling while the screen
    // closes.
    void TearDown() override
    {
        CloseScreen();
        ContactsDatabase::ClearContacts();
        MainPagesTest::TearDown();
    }
    // Passes messages until the panel's slide has ended. The limit of 40 keeps a slide that does
    // not end from hanging the run; reaching it fails nothing here, so the checks that follow have
    // to notice.
    void Settle(ContainerPanel& panel)
    {
        for (int pass = 0; pass < 40 && panel.slide() != ContainerPanel::Slide::None; ++pass)
            Pass();
    }
    // Puts a record straight into the database's map without a save, so the test using it needs no
    // store logon. Phone slot 0 is the mobile number and slot 3 the home number. The map owns the
    // record; the returned pointer holds until the contacts are cleared.
    ContactRecord* AddContact(int32_t id, std::u16string mobile, std::u16string home)
    {
        auto record = std::make_unique<ContactRecord>();
        record->id = id;
        record->lastName = u"Archer";
        record->fileAs = u"Archer";
        record->SetPhone(0, mobile);
        record->SetPhone(3, home);
        return ContactsDatabase::AddToMap(std::move(record));
    }
    // The editor is the top page of a container panel that is itself the owner's popup. No popup,
    // a popup of another kind or another page on top gives null, which callers assert against
    // before using the result.
    ContactDetailsWindow* EditorOver(SkinElement& owner)
    {
        auto* panel = dynamic_cast<ContainerPanel*>(owner.popup());
        return panel ? dynamic_cast<ContactDetailsWindow*>(panel->topPage()) : nullptr;
    }
    std::vector<int> BarCommands(ContactDetailsWindow& editor)
    {
        std::vector<int> commands;
        for (const auto& item : editor.menuBar()->items())
            commands.push_back(item->command());
        return commands;
    }
    // The result is set before the popup closes, so that it is in place when the owner handles the
    // closing. The tests pass 1 to confirm a deletion and 0 to dismiss a plain message. A failed
    // assertion leaves just this helper, and the calling test goes on.
    void Answer(SkinElement& owner, int button)
    {
        auto* dialog = dynamic_cast<MessageDialog*>(owner.popup());
        ASSERT_NE(dialog, nullptr);
        dialog->SetResult(button);
        dialog->ClosePopup(PopupResult::Accepted);
        Pass();
    }
};

// A photo file that does not open as a picture stays the stored contact's
// own: neither deleting the photo in the editor nor cancelling the edit
// deletes it. The card comes back at the place it was left.
TEST_F(ContactEditorTest, ACancelledEditLeavesTheStoredContactAndAPhotoFileThatIsNoPicture)
{
    ContactRecord* contact = AddContact(-2, u"030111", u"030222");
    contact->photoFileName = u"broken.jpg";
    WriteHostFile(contact->PhotoPath(), "not a picture");
    auto owned = std::make_unique<ContactDetailsWindow>(contact, std::vector<const CallLogEntry*>{},
                                                        View::Fields, nullptr);
    // The reference is taken before ownership moves to the panel. It stays good because the move
    // hands over the pointer and leaves the window where it is.
    ContactDetailsWindow& window = *owned;
    phone_->PushPage(std::move(owned));
    Settle(*phone_);
    ContactCardScreen& card = *window.card();
    // Items and rows are numbered separately, and an item without a row gives a negative RowOf,
    // which must be ruled out before the cast to size_t makes it a huge index. Field 3 is the home
    // number, chosen so that the editor has a definite place to open on.
    for (int i = 0; i < card.itemCount(); ++i)
        if (card.RowOf(i) >= 0 && card.rows()[size_t(card.RowOf(i))].field == 3)
            card.SetSelection(i, ListControl::Search::Forward, ListControl::HeaderPull::Off);

    window.RunCommand(Command::Edit);
    Pass();
    ContactDetailsWindow* editor = EditorOver(window);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->mode(), Mode::EditContact);
    EXPECT_EQ(editor->storedContact(), contact);
    ASSERT_NE(editor->contact(), contact) << "the editor works on a copy";
    EXPECT_EQ(editor->card()->rows()[size_t(editor->card()->SelectedRowIndex())].field, 3u)
        << "the editor opens on the card's place";

    // Moves the editor's selection by item. The field it lands on is read back instead of assumed,
    // and kept in a local because the editor is gone by the time the card is compared with it.
    editor->card()->SetSelection(editor->card()->FindTopItem() + 2, ListControl::Search::Forward,
                                 ListControl::HeaderPull::Off);
    const uint32_t editorField = editor->card()->rows()[size_t(editor->card()->SelectedRowIndex())].field;
    // Gives the cancel something to discard: the copy now has 0999 while the stored contact must
    // still have 030222 at the end.
    editor->contact()->SetPhone(3, u"0999");
    // With a photo set, this command asks before deleting. Answering 1 clears the photo in the
    // copy, and the file must outlive that because the stored contact still names it.
    editor->RunCommand(Command::Photo);
    Answer(*editor, 1);
    EXPECT_FALSE(editor->contact()->HasPhoto());
    EXPECT_TRUE(FileExists(contact->PhotoPath())) << "the copy shared the stored contact's file";

    editor->RunCommand(Command::Cancel);
    Pass();
    EXPECT_EQ(window.popup(), nullptr);
    EXPECT_TRUE(FileExists(contact->PhotoPath()));
    EXPECT_EQ(std::u16string(contact->photoFileName), u"broken.jpg");
    EXPECT_EQ(contact->GetPhone(3), u"030222");
    EXPECT_EQ(card.rows()[size_t(card.SelectedRowIndex())].field, editorField)
        << "the card takes the editor's place";
}

// Saving an edit writes the stored contact's changed fields and nothing
// else: a number changed and a field removed, the other fields as they
// were. The viewing card below shows the saved values.
TEST_F(ContactEditorTest, SavingAnEditWritesOnlyTheChangedFieldsAndTheCardShowsThem)
{
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    ASSERT_TRUE(Poom::Logon());
    ContactRecord made;
    made.lastName = u"Archer";
    made.fileAs = u"Archer";
    made.SetPhone(0, u"030111");
    made.SetPhone(3, u"030222");
    made.manager = u"Beatrice Bell";
    std::u16string noPhoto;
    ASSERT_TRUE(ContactsDatabase::SaveContact(made, nullptr, noPhoto));
    // The save gave the record its id, which is the key to the database's own copy. The window has
    // to show that copy, not the local one, for the edit to reach the stored contact.
    ContactRecord* contact = ContactsDatabase::Contacts().at(made.id).get();
    auto owned = std::make_unique<ContactDetailsWindow>(contact, std::vector<const CallLogEntry*>{},
                                                        View::Fields, nullptr);
    ContactDetailsWindow& window = *owned;
    phone_->PushPage(std::move(owned));
    Settle(*phone_);
    platform::PimService& store = *device().sharedPim();
    std::vector<platform::PimWrite> writes;
    ASSERT_EQ(store.Writes(writes), DWORD(ERROR_SUCCESS));
    // The first save has already left its mark in the store's list of writes, so the edit is
    // judged by the growth: if there was one write before, there must be exactly two after.
    const size_t before = writes.size();

    window.RunCommand(Command::Edit);
    Pass();
    ContactDetailsWindow* editor = EditorOver(window);
    ASSERT_NE(editor, nullptr);
    editor->contact()->SetPhone(3, u"030999");
    ContactCardScreen& editing = *editor->card();
    for (int i = 0; i < editing.itemCount(); ++i)
        if (editing.RowOf(i) >= 0 && editing.rows()[size_t(editing.RowOf(i))].field == CardField::Manager)
            editing.SetSelection(i, ListControl::Search::Forward, ListControl::HeaderPull::Off);
    // Removing acts on the selected row, so this makes sure the loop above really found the
    // manager before the command runs.
    ASSERT_EQ(editing.rows()[size_t(editing.SelectedRowIndex())].field, CardField::Manager);
    editor->RunCommand(Command::RemoveField);
    Answer(*editor, 1);
    editor->RunCommand(Command::Save);
    Pass();
    EXPECT_EQ(window.popup(), nullptr);

    writes.clear();
    ASSERT_EQ(store.Writes(writes), DWORD(ERROR_SUCCESS));
    ASSERT_EQ(writes.size(), before + 1) << "one write";
    const platform::PimWrite& write = writes.back();
    EXPECT_EQ(int32_t(write.item), contact->id);
    std::vector<std::pair<DWORD, std::u16string>> written;
    for (const platform::PimProperty& property : write.properties)
        written.emplace_back(property.id, property.text);
    // The order counts here as well as the content. A removed field is written as an empty text
    // rather than left out, since leaving it out would keep the old manager in the store.
    EXPECT_THAT(written,
                ::testing::ElementsAre(
                    std::pair{platform::PropertyId(0x99, platform::CEVT_LPWSTR), std::u16string(u"030999")},
                    std::pair{platform::PropertyId(0x8D, platform::CEVT_LPWSTR), std::u16string()}))
        << "the home number and the emptied manager";

    std::vector<std::pair<uint32_t, std::u16string>> shown;
    for (const ContactCardScreen::CardRow& row : window.card()->rows())
        shown.emplace_back(row.field, row.text);
    // The emptied manager has no row any more, the untouched mobile number keeps its row, and the
    // home number shows its new value.
    EXPECT_THAT(shown, ::testing::ElementsAre(std::pair{0u, std::u16string(u"030111")},
                                              std::pair{3u, std::u16string(u"030999")}));
    Poom::Logoff();
    CoUninitialize();
}

// A SIM contact's editor has only the number and the ring tone, and no
// add or remove items. A full SIM refuses it: the message shows and the
// editor stays with its values; with room it is written.
TEST_F(ContactEditorTest, ASimContactTheSimRefusesStaysInItsEditorWithItsValues)
{
    platform::SimService& sim = device().sim();
    // One slot, taken by Sue in the next line, makes the SIM full, so a further contact has
    // nowhere to go.
    ASSERT_EQ(sim.SetSize(1), DWORD(ERROR_SUCCESS));
    ASSERT_EQ(sim.WriteEntry({.index = 1, .number = u"0170", .text = u"Sue"}), DWORD(ERROR_SUCCESS));
    // The second argument chooses the kind of contact: 0 gives a SIM contact here, while -1 gives
    // one of the store in the test below. The space in the number is dropped, so 0171 234 becomes
    // 0171234.
    ContactDetailsWindow::EditNewContact(*pages_, 0, u"0171 234");
    Pass();
    ContactDetailsWindow* editor = EditorOver(*pages_);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->contact()->IsSim());
    // Two empty commands hold the middle places where a store contact's editor has its add and
    // remove items.
    EXPECT_EQ(BarCommands(*editor),
              (std::vector<int>{Command::Cancel, Command::EmptyFirst, Command::EmptySecond, Command::Save}));
    std::vector<uint32_t> fields;
    for (const ContactCardScreen::CardRow& row : editor->card()->rows())
        fields.push_back(row.field);
    EXPECT_EQ(fields, (std::vector<uint32_t>{CardField::PhoneFirst, CardField::RingTone}));
    editor->contact()->lastName = u"Tom";

    editor->RunCommand(Command::Save);
    // The message is looked for without a message pass, as the refusal is raised while the command
    // runs.
    auto* refused = dynamic_cast<MessageDialog*>(editor->popup());
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->caption(), u"SIM");
    EXPECT_EQ(refused->text(), u"Not written");
    EXPECT_EQ(EditorOver(*pages_), editor) << "the editor stays open";
    EXPECT_EQ(std::u16string(editor->contact()->lastName), u"Tom");
    EXPECT_EQ(std::u16string(editor->contact()->mobilePhone), u"0171234");
    Answer(*editor, 0);

    ASSERT_EQ(sim.SetSize(5), DWORD(ERROR_SUCCESS));
    editor->RunCommand(Command::Save);
    Pass();
    EXPECT_EQ(pages_->popup(), nullptr);
    platform::SimEntry entry;
    // Sue still has index 1, so the new entry is expected in the next free slot, index 2.
    ASSERT_EQ(sim.ReadEntry(2, entry), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(entry.text, u"Tom");
    EXPECT_EQ(entry.number, u"0171234");
}

// A new contact of the store: its editor offers adding and removing
// fields, and saving writes it to the store and announces it once.
TEST_F(ContactEditorTest, ANewStoreContactIsSavedAndAnnouncedOnce)
{
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    ASSERT_TRUE(Poom::Logon());
    // Made before the save so that it is there to hear the announcement.
    HeardContacts heard;
    ContactDetailsWindow::EditNewContact(*pages_, -1, u"030 4455");
    Pass();
    ContactDetailsWindow* editor = EditorOver(*pages_);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->Title(), u"New contact");
    EXPECT_EQ(BarCommands(*editor),
              (std::vector<int>{Command::Cancel, Command::AddField, Command::RemoveField, Command::Save}));
    EXPECT_TRUE(editor->StateOf(Command::AddField).enabled);
    editor->contact()->firstName = u"Nina";
    editor->contact()->SetPhone(3, u"0305566");

    editor->RunCommand(Command::Save);
    Pass();
    EXPECT_EQ(pages_->popup(), nullptr);
    ASSERT_EQ(heard.added.size(), 1u);
    // The announced id must already be a key of the map, since at() throws for an unknown one.
    // Slot 0 below comes from the number the editor was opened with, its space removed, and slot 3
    // from the edit.
    const ContactRecord& saved = *ContactsDatabase::Contacts().at(heard.added.front());
    EXPECT_EQ(std::u16string(saved.firstName), u"Nina");
    EXPECT_EQ(saved.GetPhone(0), u"0304455");
    EXPECT_EQ(saved.GetPhone(3), u"0305566");
    Poom::Logoff();
    CoUninitialize();
}

} // namespace
