// The contact field windows over a card: their item trees, and what the
// card writes into the record when a window ends with Done.
#include "screens/contacts/ContactCardTest.h"

#include "app/AppSettings.h"
#include "screens/contacts/AccountChooser.h"
#include "screens/contacts/ContactFieldList.h"
#include "screens/contacts/ContactFieldTrees.h"
#include "screens/contacts/ContactFieldWindow.h"
#include "screens/settings/CheckOptionItem.h"
#include "screens/settings/ChoiceOptionItem.h"
#include "screens/settings/TextOptionItem.h"
#include "support/MovingClock.h"
#include "ui/ContainerPanel.h"
#include "ui/EditControlManager.h"

#include <functional>

namespace {

using namespace contactcard;
using namespace CardField;
using Mode = ContactCardOwner::Mode;

// The page under the field windows: it hands a finished window to the card,
// as the details window does.
class CardPage : public Screen {
public:
    // Takes the pointer by reference because SetUp builds this page before Show has opened a card.
    // A copy taken here would keep the value from before that.
    explicit CardPage(ContactCardScreen*& card) : Screen(-1), card_(card) {}
    void OnPageClosing(Screen* above) override
    {
        // The cast gives null for a page of another kind. finished() then tells a window ended
        // with Done from one that was only popped, and only the first is applied to the card.
        auto* window = dynamic_cast<ContactFieldWindow*>(above);
        if (window && window->finished() && card_)
            card_->ApplyFieldWindow(*window);
    }

private:
    ContactCardScreen*& card_;
};

// Lists the direct children in their order and does not descend into them, so comparing the result
// with a vector checks the order of the items as well as their presence.
std::vector<int32_t> ChildIds(const OptionItem& root)
{
    std::vector<int32_t> ids;
    for (size_t i = 0; i < root.childCount(); ++i)
        ids.push_back(root.child(i)->id());
    return ids;
}

// The entries' ids of a choice, and the selected one's.
std::pair<std::vector<int32_t>, int32_t> Choices(OptionItem& root, int32_t id)
{
    // If the id is absent or belongs to another kind of item, the pointer is null and the result
    // is an empty list with 0, so the caller's comparison fails instead of the test crashing.
    auto* choice = dynamic_cast<ChoiceOptionItem*>(root.FindById(id));
    if (!choice)
        return {};
    // The choice knows its selection as a position; the child at that position gives the id, which
    // for a type choice is the field's number.
    return {ChildIds(*choice), choice->child(choice->selectedIndex())->id()};
}

// The item must exist, since the pointer is dereferenced unchecked. An item of another kind makes
// the reference cast throw std::bad_cast.
std::u16string TextOf(OptionItem& root, int32_t id)
{
    return dynamic_cast<TextOptionItem&>(*root.FindById(id)).text();
}

// A case whose card selects no field row afterwards.
constexpr uint32_t kNoRow = 99;

// Changes the item in the window's tree. The record follows only through a later step, Finish or
// WriteNamePart, which the tests call themselves.
void SetText(OptionItem& root, int32_t id, std::u16string_view text)
{
    dynamic_cast<TextOptionItem&>(*root.FindById(id)).SetText(text);
}

// Finds the entry by field number because positions and numbers drift apart once filled fields are
// left out: among the entries 1, 2, 3, 4, 6 the field 6 stands at index 4. If no entry has the
// field, the selection stays as it was.
void ChooseType(OptionItem& root, int32_t id, uint32_t field)
{
    auto& choice = dynamic_cast<ChoiceOptionItem&>(*root.FindById(id));
    for (uint32_t i = 0; i < choice.childCount(); ++i)
        if (choice.child(i)->id() == int32_t(field))
            choice.SetSelectedIndex(i);
}

// Stacks the field windows in a real panel above a CardPage, with the card taken from the base
// fixture. A test calls Show, opens a window through the card, edits the tree under Top() and ends
// the window. The record in contact_ then shows what was written.
class ContactFieldWindowTest : public ContactCardTest {
protected:
    void SetUp() override
    {
        ContactCardTest::SetUp();
        panel_ = Place(std::make_unique<ContainerPanel>(-1));
        // The bottom page, which makes the page count 1 while no field window is open and 2 with
        // one open.
        panel_->PushPage(std::make_unique<CardPage>(card_));
        owner_.panel_ = panel_;
        owner_.mode_ = Mode::EditContact;
        // The settings are a singleton and outlast a test, so the value is set here and put back
        // in TearDown. Tests that need the choice of a file-as text switch it to 1 before they
        // open the window.
        AppSettings::Instance().SetFileAsAllContacts(0);
    }
    // The slide of a window that ended runs to its end.
    void Settle()
    {
        // The clock moves before Process runs, so that each pass finds a whole slide time gone by.
        for (int pass = 0; pass < 8; ++pass) {
            Advance(ContainerPanel::kSlideMs);
            panel_->Process();
        }
    }
    void TearDown() override
    {
        AppSettings::Instance().SetFileAsAllContacts(0);
        ContactCardTest::TearDown();
    }

    // Takes the record over into contact_, while the owner holds just a pointer to it. That
    // pointer has to be renewed before Open, or the card would be opened on the previous record. A
    // test may call this repeatedly to change contacts.
    void Show(std::unique_ptr<ContactRecord> contact)
    {
        contact_ = std::move(contact);
        owner_.contact_ = contact_.get();
        Open();
        // The card stands under the panel's windows, as its window does: the
        // taps meant for them do not reach it.
        card_->SetActive(false);
    }
    // Throws std::bad_cast when the top page is something other than a field window, for instance
    // the CardPage, so a window that failed to open cannot go unnoticed.
    ContactFieldWindow& Top() const { return dynamic_cast<ContactFieldWindow&>(*panel_->topPage()); }

    // Not owned here: Place took the unique_ptr and handed back this plain pointer.
    ContainerPanel* panel_ = nullptr;
    std::unique_ptr<ContactRecord> contact_;
};

TEST_F(ContactFieldWindowTest, PhoneTypesOfferTheEmptyFieldsAndTheEditedOne)
{
    // Fields 0, 1 and 5 are filled and 1 is the one being edited.
    Show(MakeContact({0, 1, 5}));
    Select(1);
    card_->OpenPhoneWindow(false);
    EXPECT_EQ(ChildIds(Top().root()), (std::vector<int32_t>{23, 0, 24}));
    EXPECT_EQ(Top().root().id(), 22);
    const auto [entries, selected] = Choices(Top().root(), FieldOption::PhoneType);
    // Of the ten phone fields, 0 and 5 are taken and drop out. Field 1 is filled too but stays, as
    // it is the one in the window, which leaves eight entries.
    EXPECT_EQ(entries, (std::vector<int32_t>{1, 2, 3, 4, 6, 7, 8, 9}));
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(Top().root().name(), u"Work");
    EXPECT_EQ(TextOf(Top().root(), FieldOption::PhoneText), card_->SelectedRowText());

    // With all ten fields filled there is no free type to move to, so the edited field 3 is the
    // only entry.
    Show(MakeContact({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    Select(3);
    card_->OpenPhoneWindow(false);
    EXPECT_EQ(Choices(Top().root(), FieldOption::PhoneType).first, (std::vector<int32_t>{3}));
}

TEST_F(ContactFieldWindowTest, SimPhoneWindowHasNoTypeAndItsNameWindowIsAText)
{
    Show(MakeContact({0}, ContactKind::Sim));
    Select(0);
    card_->OpenPhoneWindow(false);
    EXPECT_EQ(ChildIds(Top().root()), (std::vector<int32_t>{23}));
    SetText(Top().root(), FieldOption::PhoneText, u"0401");
    Top().Finish();
    // The number is in the record as soon as Finish returns, before the window has slid out.
    EXPECT_EQ(contact_->GetPhone(0), u"0401");
    // Lets the ended phone window leave the panel before the name window is opened over the same
    // page.
    Settle();

    card_->OpenNameWindow();
    EXPECT_EQ(ChildIds(Top().root()), (std::vector<int32_t>{32}));
    SetText(Top().root(), FieldOption::Text, u"Baker");
    Top().Finish();
    // A SIM contact's name is one text, and all of it goes into the last name.
    EXPECT_EQ(contact_->lastName, u"Baker");
    EXPECT_FALSE(card_->nameWindowPending());
}

TEST_F(ContactFieldWindowTest, NameTreeHasTheFileAsChoiceOnlyWhenEachContactChoosesIt)
{
    // Runs with the setting at 0, as SetUp left it.
    auto contact = MakeContact({});
    contact->firstName = u"Ann";
    Show(std::move(contact));
    card_->OpenNameWindow();
    EXPECT_EQ(ChildIds(Top().root()), (std::vector<int32_t>{3, 2, 4, 0, 6, 7, 8}));
    EXPECT_EQ(Top().fileAsChoice(), nullptr);

    // The first name window is still open here. The tree belongs to the window, so the new setting
    // shows in the second window opened on top of it.
    AppSettings::Instance().SetFileAsAllContacts(1);
    contact_->nickname = u"Annie";
    card_->OpenNameWindow();
    // Two things changed since the first tree, the setting and the nickname. Together they add
    // item 5 after the first three and the items 0 and 9 at the end.
    EXPECT_EQ(ChildIds(Top().root()), (std::vector<int32_t>{3, 2, 4, 5, 0, 6, 7, 8, 0, 9}));
    ASSERT_NE(Top().fileAsChoice(), nullptr);
    EXPECT_GT(Top().fileAsChoice()->childCount(), 1u);
}

TEST_F(ContactFieldWindowTest, NamePartsAreWrittenThroughAndDoneStoresTheFileAsText)
{
    // Has to come before the window opens, because fileAsChoice() is null in a tree built with the
    // setting at 0.
    AppSettings::Instance().SetFileAsAllContacts(1);
    Show(MakeContact({0}));
    card_->OpenNameWindow();
    ContactFieldWindow& window = Top();
    ChoiceOptionItem* fileAs = window.fileAsChoice();
    ASSERT_NE(fileAs, nullptr);
    fileAs->SetSelectedIndex(0);
    SetText(window.root(), FieldOption::GivenName, u"Ann");
    // SetText alone leaves the record untouched; this call passes on the old and the new text. The
    // old one matters: here it is empty, which is the case that sends the file-as choice back to
    // its first entry.
    window.WriteNamePart(FieldOption::GivenName, u"", u"Ann");
    EXPECT_EQ(contact_->firstName, u"Ann");
    // A part that went from empty to filled selects the first entry anew.
    EXPECT_EQ(fileAs->selectedIndex(), 0u);
    ASSERT_GT(fileAs->childCount(), 1u);
    // Moves off the first entry, since otherwise keeping the place and starting anew would both
    // end at index 0 and look the same.
    fileAs->SetSelectedIndex(1);
    SetText(window.root(), FieldOption::GivenName, u"Anna");
    window.WriteNamePart(FieldOption::GivenName, u"Ann", u"Anna");
    EXPECT_EQ(contact_->firstName, u"Anna");
    // A part that only changed keeps the place.
    EXPECT_EQ(fileAs->selectedIndex(), 1u);
    // The position was kept but the entries were made again from the new name, so the text at
    // index 1 now contains Anna.
    const std::u16string chosen = fileAs->GetDisplayText();
    EXPECT_NE(chosen.find(u"Anna"), std::u16string::npos);
    // The file-as text is in the record before Done. The same check after Finish shows that ending
    // the window leaves it unchanged.
    EXPECT_EQ(contact_->fileAs, chosen);
    window.Finish();
    EXPECT_EQ(contact_->fileAs, chosen);
    EXPECT_FALSE(card_->nameWindowPending());
}

TEST_F(ContactFieldWindowTest, CancelledWindowChangesNothing)
{
    Show(MakeContact({1}));
    Select(1);
    // A copy, so that the comparison at the end does not depend on the record itself.
    const std::u16string before = contact_->GetPhone(1);
    card_->OpenPhoneWindow(false);
    SetText(Top().root(), FieldOption::PhoneText, u"999");
    // Back slides the window out without Done: the page below takes
    // nothing from it.
    panel_->PopPage(ContainerPanel::Animation::Off);
    EXPECT_EQ(contact_->GetPhone(1), before);
}

// One row of the table below. The filled fields are put into a fresh contact, the row of the given
// field is selected, then open, edit and check run in that order around Finish.
struct ApplyCase {
    const char* name;
    std::vector<uint32_t> filled;
    uint32_t field;
    // Handed to Select: true selects the field as one to be added, which is how cases for a field
    // that is still empty begin.
    bool add;
    std::function<void(ContactCardScreen&)> open;
    std::function<void(OptionItem&)> edit;
    std::function<void(const ContactRecord&)> check;
    // The field the card selects afterwards.
    uint32_t selected;
};

TEST_F(ContactFieldWindowTest, DoneWritesTheWindowIntoTheRecordAndKeepsThePlace)
{
    const std::vector<ApplyCase> cases = {
        {"same phone type, unchanged number",
         {1, 3},
         1,
         false,
         [](auto& c) { c.OpenPhoneWindow(false); },
         [](OptionItem&) {},
         [](const ContactRecord& r) { EXPECT_EQ(r.workPhone, u"030123451"); },
         1},
        {"same phone type, new number",
         {1, 3},
         1,
         false,
         [](auto& c) { c.OpenPhoneWindow(false); },
         [](OptionItem& w) { SetText(w, FieldOption::PhoneText, u"0777"); },
         [](const ContactRecord& r) { EXPECT_EQ(r.workPhone, u"0777"); },
         1},
        {"same phone type, emptied number",
         {1, 3},
         1,
         false,
         [](auto& c) { c.OpenPhoneWindow(false); },
         [](OptionItem& w) { SetText(w, FieldOption::PhoneText, u""); },
         [](const ContactRecord& r) { EXPECT_EQ(r.workPhone, u"030123451"); },
         1},
        {"another phone type",
         {1, 3},
         1,
         false,
         [](auto& c) { c.OpenPhoneWindow(false); },
         [](OptionItem& w) { ChooseType(w, FieldOption::PhoneType, 5); },
         [](const ContactRecord& r) {
             // Choosing another type moves the number: field 1 is emptied, field 5 takes the
             // unchanged text, and the card's selection follows to 5.
             EXPECT_TRUE(r.workPhone.empty());
             EXPECT_EQ(r.carPhone, u"030123451");
         },
         5},
        {"added phone",
         {0},
         1,
         true,
         [](auto& c) { c.OpenPhoneWindow(true); },
         [](OptionItem& w) { SetText(w, FieldOption::PhoneText, u"0555"); },
         [](const ContactRecord& r) { EXPECT_EQ(r.workPhone, u"0555"); },
         1},
        {"IM address moved with an empty text",
         {10},
         10,
         false,
         [](auto& c) { c.OpenSecondaryWindow(false); },
         [](OptionItem& w) {
             // Text and type change in the same window. Unlike the emptied phone number of the
             // same type, which leaves the old number in place, an empty text together with a new
             // type does clear the old field.
             SetText(w, FieldOption::SecondaryText, u"");
             ChooseType(w, FieldOption::SecondaryType, 12);
         },
         [](const ContactRecord& r) {
             // Neither the source 10 nor the target 12 holds a text afterwards, so there is no row
             // left to select and the case uses kNoRow.
             EXPECT_TRUE(r.secondaryText1.empty());
             EXPECT_TRUE(r.secondaryText3.empty());
         },
         kNoRow},
        {"e-mail changed and moved",
         {13},
         13,
         false,
         [](auto& c) { c.OpenEmailWindow(false); },
         [](OptionItem& w) {
             // Both edits are applied by one Done: the new text lands in field 14 and field 13 is
             // emptied, with the old text in neither.
             SetText(w, FieldOption::EmailText, u"a@b.example");
             ChooseType(w, FieldOption::EmailType, 14);
         },
         [](const ContactRecord& r) {
             EXPECT_TRUE(r.email1.empty());
             EXPECT_EQ(r.email2, u"a@b.example");
         },
         14},
        {"address moved to another block",
         {17},
         17,
         false,
         [](auto& c) { c.OpenAddressWindow(false); },
         [](OptionItem& w) { ChooseType(w, FieldOption::AddressType, 19); },
         [](const ContactRecord& r) {
             // No text was edited, so the block moves as a whole, the city along with the street.
             // The filler's letter shows where it came from: counting from A as 0, field 17 is R
             // and field 18 is S.
             EXPECT_TRUE(r.workStreet.empty());
             EXPECT_EQ(r.postalStreet, u"Text R");
             EXPECT_EQ(r.postalCity, u"Springfield");
         },
         19},
        {"address unchanged",
         {18},
         18,
         false,
         [](auto& c) { c.OpenAddressWindow(false); },
         [](OptionItem&) {},
         [](const ContactRecord& r) { EXPECT_EQ(r.homeStreet, u"Text S"); },
         18},
        {"categories joined",
         {},
         25,
         true,
         [](auto& c) { c.OpenCategoriesWindow(); },
         [](OptionItem& w) {
             // Leaves out only the second of the three names, so the joined text has to skip the
             // gap: Work and Friends with a comma and a space between them.
             for (size_t i = 0; i < w.childCount(); ++i)
                 dynamic_cast<CheckOptionItem&>(*w.child(i)).SetOn(i != 1);
         },
         [](const ContactRecord& r) { EXPECT_EQ(r.categories, u"Work, Friends"); },
         25},
        {"web page text",
         {16},
         16,
         false,
         [](auto& c) { c.OpenTextFieldWindow(u"Web page", c.SelectedRowText(), false); },
         [](OptionItem& w) { SetText(w, FieldOption::Text, u"example.org"); },
         [](const ContactRecord& r) { EXPECT_EQ(r.webPage, u"example.org"); },
         16},
    };
    // The panel and the owner are shared by the cases, so each one brings its own contact and must
    // leave the panel with only the CardPage.
    for (const ApplyCase& test : cases) {
        SCOPED_TRACE(test.name);
        auto contact = MakeContact({});
        for (const uint32_t field : test.filled)
            Fill(*contact, field);
        Show(std::move(contact));
        // Set before test.open, because the categories window makes its check items from these
        // names. The other cases ignore them.
        owner_.categoryNames_ = {u"Work", u"Home", u"Friends"};
        Select(test.field, test.add);
        test.open(*card_);
        // Stops the test here if no window opened, since Top() below would throw on the CardPage.
        ASSERT_EQ(panel_->pageCount(), 2u);
        test.edit(Top().root());
        Top().Finish();
        // Checked straight after Finish, ahead of Settle: the writing does not wait for the slide.
        test.check(*contact_);
        if (test.selected != kNoRow) {
            EXPECT_EQ(SelectedField(), test.selected);
        }
        Settle();
        ASSERT_EQ(panel_->pageCount(), 1u);
    }
}

TEST_F(ContactFieldWindowTest, PendingAddedFieldTakesTheTextOnlyWhenThereIsOne)
{
    Show(MakeContact({0}));
    // The argument is a position in the card's list of further fields and not a field number: 3
    // opens Manager and 0, further down, opens WorkFax.
    card_->AddMoreField(3);
    EXPECT_EQ(card_->pendingField(), int(Manager));
    EXPECT_EQ(Top().kind(), ContactFieldWindow::Kind::AddText);
    Top().Finish();
    // Done with an empty text adds nothing, but it still ends the pending state, which goes back
    // to -1.
    EXPECT_TRUE(contact_->manager.empty());
    EXPECT_EQ(card_->pendingField(), -1);
    Settle();

    card_->AddMoreField(0);
    SetText(Top().root(), FieldOption::Text, u"0301");
    Top().Finish();
    EXPECT_EQ(contact_->workFax, u"0301");
    EXPECT_EQ(SelectedField(), WorkFax);
}

TEST_F(ContactFieldWindowTest, NewCategoryIsAppendedCheckedAndSelected)
{
    Show(MakeContact({}));
    owner_.categoryNames_ = {u"Work"};
    card_->OpenCategoriesWindow();
    ContactFieldWindow& categories = Top();
    categories.NewEntry();
    // Three pages are now stacked: the CardPage, the categories window and the window for the new
    // name.
    ASSERT_EQ(panel_->pageCount(), 3u);
    Top().Finish();
    // Done without a name adds no item and leaves the one that was there.
    EXPECT_EQ(categories.root().childCount(), 1u);

    categories.NewEntry();
    SetText(Top().root(), FieldOption::NewCategoryText, u"Golf");
    Top().Finish();
    ASSERT_EQ(categories.root().childCount(), 2u);
    const auto& added = dynamic_cast<const CheckOptionItem&>(*categories.root().child(1));
    EXPECT_EQ(added.name(), u"Golf");
    EXPECT_TRUE(added.on());
    // The new name reaches the owner's list when its own window ends, without waiting for Done in
    // the categories window underneath.
    EXPECT_EQ(owner_.categoryNames_, (std::vector<std::u16string>{u"Work", u"Golf"}));
    EXPECT_EQ(categories.list().selectedIndex(), categories.list().itemCount() - 1);
}

// Tapping the clear button of a filled text empties it at once; the edit
// box opens only over the selected row.
TEST_F(ContactFieldWindowTest, ClearButtonEmptiesTheTextWithoutOpeningTheEditBox)
{
    Show(MakeContact({16}));
    Select(16);
    card_->OpenTextFieldWindow(u"Web page", card_->SelectedRowText(), false);
    // The tap below uses screen coordinates, so the window must have finished sliding in.
    Settle();
    ContactFieldWindow& window = Top();
    const ContactFieldList& list = window.list();
    ASSERT_EQ(list.itemCount(), 2);
    // The list has one item ahead of the tree's children, so child 0 is item 1. The same shift by
    // one applies wherever these tests go between list and tree.
    const ListItem& row = list.items()[1];
    ASSERT_NE(list.selectedIndex(), -1);
    // Two pixels from the right edge and halfway down the row, which lies on the clear button.
    Tap(POINT{width_ - 2, row.top + row.height / 2});
    EXPECT_EQ(TextOf(window.root(), FieldOption::Text), u"");
    EXPECT_FALSE(EditControlManager::Instance().IsEditing());
    EXPECT_EQ(contact_->webPage, u"Text Q") << "the record waits for Done";
}

// A selected row tapped again looks pressed until 300 ms after the tap, on
// the device's clock; a check item toggles on that tap.
TEST_F(ContactFieldWindowTest, TappedSelectedRowLooksPressedFor300Ms)
{
    Show(MakeContact({}));
    owner_.categoryNames_ = {u"Work", u"Home"};
    Select(25, true);
    card_->OpenCategoriesWindow();
    Settle();
    ContactFieldList& list = Top().list();
    // Item 2 is the second category, child 1 of the tree.
    const ListItem& home = list.items()[2];
    const POINT point{width_ / 2, home.top + home.height / 2};
    // The first tap only moves the selection to the row; the item stays off and the row does not
    // look pressed.
    Tap(point);
    ASSERT_EQ(list.selectedIndex(), 2);
    EXPECT_FALSE(list.IsPressed(2));
    const auto& check = dynamic_cast<const CheckOptionItem&>(*Top().root().child(1));
    EXPECT_FALSE(check.on());
    Tap(point);
    EXPECT_TRUE(check.on());
    EXPECT_TRUE(list.IsPressed(2));
    // Brackets the limit: the first wait stops two passes short of kPressedMs with the row still
    // pressed, and the second makes up the full time, after which it is released.
    Pass(ContactFieldList::kPressedMs - 2 * kPassMs);
    EXPECT_TRUE(list.IsPressed(2));
    Pass(2 * kPassMs);
    EXPECT_FALSE(list.IsPressed(2));
}

TEST_F(ContactFieldWindowTest, AccountChooserStartsOnTheFirstOwnAccount)
{
    // ActiveSync does not count as an own account. A chooser appears for the lists of three but
    // not for the list of two, and if ActiveSync is the only name, it opens without a chosen
    // account.
    const struct {
        std::vector<std::u16string> accounts;
        bool offered;
        std::optional<std::u16string> preselected;
    } cases[] = {
        {{u"ActiveSync", u"Work"}, false, std::nullopt},
        {{u"ActiveSync", u"Work", u"Home"}, true, u"Work"},
        {{u"Home", u"ActiveSync", u"Work"}, true, u"Home"},
        {{u"ActiveSync", u"ActiveSync", u"ActiveSync"}, true, std::nullopt},
    };
    for (const auto& c : cases) {
        std::unique_ptr<ContactFieldWindow> chooser = MakeAccountChooser(c.accounts);
        // A null chooser is the expected answer for a list that is not offered, so the pointer is
        // compared before it is used.
        ASSERT_EQ(chooser != nullptr, c.offered);
        if (!chooser)
            continue;
        EXPECT_EQ(chooser->id(), ContactFieldWindow::kChoiceListId);
        EXPECT_EQ(chooser->root().name(), u"Choose account");
        EXPECT_EQ(chooser->root().childCount(), c.accounts.size());
        EXPECT_EQ(ChosenAccount(*chooser), c.preselected);
        const int row = chooser->list().selectedIndex();
        if (c.preselected) {
            // List row back to tree child: with ActiveSync, Work, Home the preselected Work is
            // child 1 and therefore row 2.
            EXPECT_EQ(chooser->root().child(size_t(row - 1))->name(), *c.preselected);
        }
    }
}

// The chooser shown as a popup: a tap on another entry selects it, a second
// tap closes the list accepted with that account; cancel closes it without.
TEST_F(ContactFieldWindowTest, AccountChooserClosesAcceptedOnTheSecondTapOfAnEntry)
{
    // Records how the popup ended. The chosen account is read inside the callback, while the popup
    // is at hand as its argument.
    struct Owner : SkinElement {
        Owner() : SkinElement(-1) {}
        void OnMessageOk(SkinElement* popup) override { accepted = ChosenAccount(*popup); }
        void OnMessageCancel(SkinElement*) override { cancelled = true; }
        std::optional<std::u16string> accepted;
        bool cancelled = false;
    };
    Owner* owner = Place(std::make_unique<Owner>());
    ContactFieldWindow* chooser = owner->ShowPopup(MakeAccountChooser({u"ActiveSync", u"Work", u"Home"}));
    Pass();
    // Home is child 2 of the tree and so item 3 of the list.
    const ListItem& home = chooser->list().items()[3];
    const POINT point{width_ / 2, home.top + home.height / 2};
    Tap(point);
    EXPECT_FALSE(owner->accepted);
    EXPECT_EQ(ChosenAccount(*chooser), u"Home");
    // Closing waits on the device's clock.
    CallMovingClock([&] { Tap(point); });
    EXPECT_EQ(owner->accepted, u"Home");

    // A second chooser for the other way out. The accepted value from the first is still set, so
    // only the cancelled flag is checked after it.
    chooser = owner->ShowPopup(MakeAccountChooser({u"ActiveSync", u"Work", u"Home"}));
    Pass();
    CallMovingClock([&] { chooser->Close(false); });
    EXPECT_TRUE(owner->cancelled);
}

} // namespace
