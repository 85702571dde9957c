/*
 * Opens the filter screen from the main menu and checks how taps, menu commands and dialogs on its
 * category, company and letter lists end up as the page's filter or as changes to the records.
 * Open returns the page's popup, and a test then taps at points from ListRowPoint or runs commands
 * directly, calling Pass to let time go by before it looks at the result. Dialogs and choosers are
 * popups of the filter screen, not of the page, so the screen counts as open while one is shown.
 * Records and settings are shared through global databases, so what a test needs from them is set
 * before the screen opens. A reference to the screen or its lists must not be used once the screen
 * has closed.
 */
#include "screens/contacts/ContactsPageTest.h"

#include "app/AppFolders.h"
#include "app/SettingsFlags.h"
#include "data/CategoryDatabase.h"
#include "data/CategoryListener.h"
#include "data/CategoryRecord.h"
#include "data/CompanyRecord.h"
#include "image/Image.h"
#include "platform/device/MessagingService.h"
#include "platform/files/files.h"
#include "platform/files/files.h"
#include "screens/contacts/CategoriesList.h"
#include "screens/contacts/CompaniesList.h"
#include "screens/contacts/ContactsFilterMenuBar.h"
#include "screens/contacts/ContactsFilterScreen.h"
#include "screens/contacts/FilterContactsList.h"
#include "screens/settings/FileChooserWindow.h"
#include "support/MovingClock.h"
#include "ui/MessageDialog.h"
#include "ui/Surface.h"
#include "ui/WaitCursor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace contactspage {
namespace {

using FilterCmd = ContactsFilterMenuBar::Command;

// The filter screen over two store categories and three companies, opened
// from the main menu as the user opens it.
class ContactsFilterScreenTest : public ContactsPageTest {
protected:
    // Cleo has no category and Empty has no member, so both edge cases of the categories list are
    // covered. Acme has two contacts, which shows that a company is listed once however many
    // members it has.
    void SetUp() override
    {
        ContactsPageTest::SetUp();
        // Both flags change what a tap or a drawn row does, so each test starts with them off.
        // With DoubleTapActs off, a single further tap on the selected row already applies it.
        AppSettings::Instance().SetFlag(SettingsFlag::DoubleTapActs, false);
        AppSettings::Instance().SetFlag(SettingsFlag::ShowPictures, false);
        Add({.name = u"Alice", .company = u"Acme", .categories = u"Family", .mobile = u"0301"});
        Add({.name = u"Bruno", .company = u"Bolt", .categories = u"Work"});
        Add({.name = u"Eleanor", .company = u"Acme", .categories = u"Family"});
        Add({.name = u"Cleo", .company = u"Cove"});
        Load({u"Family", u"Work", u"Empty"});
    }

    // The cast gives null when no popup or one of another type is open, and the expectation then
    // reports it. The reference is good only while the screen stays the page's popup.
    ContactsFilterScreen& Open(int32_t command)
    {
        Run(command);
        Pass();
        auto* screen = dynamic_cast<ContactsFilterScreen*>(pages_->popup());
        EXPECT_NE(screen, nullptr);
        return *screen;
    }
    // Looks the popup up afresh instead of going through the reference from Open, which may be
    // gone by then.
    bool Closed() const { return dynamic_cast<ContactsFilterScreen*>(pages_->popup()) == nullptr; }

    // Names come in row order and include the fixed rows such as All. One template serves
    // categories and companies because the entries of both hold a record with a name.
    template <class List> static std::vector<std::string> RowNames(const List& list)
    {
        std::vector<std::string> names;
        for (const auto& entry : list.entries())
            names.push_back(platform::ToUtf8(entry.record->name));
        return names;
    }
    // The order is that of the rows, not of the taps: checking Cove and then Bolt still gives
    // Bolt, Cove.
    template <class List> static std::vector<std::string> CheckedNames(const List& list)
    {
        std::vector<std::string> names;
        for (const auto& entry : list.entries())
            if (entry.checked)
                names.push_back(platform::ToUtf8(entry.record->name));
        return names;
    }
    // Takes the records of a selection or of the page's filter, which may include one that has no
    // row, such as Others.
    template <class Record> static std::vector<std::string> NamesOf(const std::vector<Record*>& records)
    {
        std::vector<std::string> names;
        for (const Record* record : records)
            names.push_back(platform::ToUtf8(record->name));
        return names;
    }
    // Gives the first row with the name. A missing name is recorded as a failure without ending
    // the test, and the caller gets -1.
    template <class List> static int IndexOfName(const List& list, std::u16string_view name)
    {
        for (size_t i = 0; i < list.entries().size(); ++i)
            if (list.entries()[i].record->name == name)
                return int(i);
        ADD_FAILURE() << platform::ToUtf8(name);
        return -1;
    }
};

TEST_F(ContactsFilterScreenTest, TheCategoriesTabListsAllFirstThenCategoriesWithMembersThenTheCallersRow)
{
    ContactsFilterScreen& screen = Open(MainMenuList::FilterCategories);
    const CategoriesList& list = screen.categoriesList();
    EXPECT_EQ(RowNames(list), (std::vector<std::string>{"All", "Family", "Work", "Callers"}))
        << "a category without members is left out";
    EXPECT_EQ(CheckedNames(list), std::vector<std::string>{"All"});
    // The callers row closes the list and has no check box, so it can never be part of a
    // selection.
    EXPECT_FALSE(list.entries().back().checkable);
    EXPECT_EQ(list.visibility(), Visibility::Shown);
    EXPECT_NE(screen.lettersList().visibility(), Visibility::Shown);
    // The companies are already filled in while the categories tab is the one shown.
    EXPECT_EQ(RowNames(screen.companiesList()), (std::vector<std::string>{"Acme", "Bolt", "Cove"}));
}

TEST_F(ContactsFilterScreenTest, CheckSequencesFollowTheAllContactsRulesAndGiveTheirSelection)
{
    const struct {
        const char* name;
        std::vector<std::u16string> taps;
        std::vector<std::string> checked;
        std::vector<std::string> selection;
    } cases[] = {
        {"nothing tapped: all contacts, no category filter", {}, {"All"}, {}},
        {"another category unchecks all", {u"Family"}, {"Family"}, {"Family"}},
        {"two categories", {u"Family", u"Work"}, {"Family", "Work"}, {"Family", "Work"}},
        {"all unchecks the others", {u"Family", u"Work", u"All"}, {"All"}, {}},
        {"nothing checked gives the category of contacts without one", {u"All"}, {}, {"Others"}},
        {"a category checked and unchecked again", {u"Family", u"Family"}, {}, {"Others"}},
        {"the callers row cannot be checked", {u"Callers"}, {"All"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The screen starts from the page's filter: none.
        Page().OnHeaderTap();
        ContactsFilterScreen& screen = Open(MainMenuList::FilterCategories);
        CategoriesList& list = screen.categoriesList();
        // Taken before the first tap, so that every tap in the sequence is compared with the same
        // starting row.
        const int selected = list.selectedIndex();
        for (const std::u16string& name : c.taps) {
            // A tap on the check box toggles without moving the selection.
            Tap(ListRowPoint(list, IndexOfName(list, name), true));
            // The callers row has no box to toggle, so the rule about the unmoved selection is
            // asked only of checkable rows.
            if (list.entries()[size_t(IndexOfName(list, name))].checkable) {
                EXPECT_EQ(list.selectedIndex(), selected);
            }
        }
        EXPECT_EQ(CheckedNames(list), c.checked);
        // Has to be read before ApplyFilter, because the list goes away with its screen.
        EXPECT_EQ(NamesOf(list.CollectSelection()), c.selection);
        // Closes the screen, so that the next case opens a new one instead of finding this one
        // still up.
        screen.ApplyFilter();
        Pass();
        EXPECT_TRUE(Closed());
    }
}

// Goes through the Done command of the menu bar instead of calling ApplyFilter, and so covers the
// way from the bar to the page's filter.
TEST_F(ContactsFilterScreenTest, DoneWithFamilyCheckedShowsItsMembersUnderItsNameAndTheHeaderTapClearsIt)
{
    ContactsFilterScreen& screen = Open(MainMenuList::FilterCategories);
    Tap(ListRowPoint(screen.categoriesList(), IndexOfName(screen.categoriesList(), u"Family"), true));
    screen.menuBar().TriggerCommand(FilterCmd::Done);
    Pass();
    ASSERT_TRUE(Closed());
    EXPECT_EQ(ShownNames(), (std::vector<std::string>{"Alice", "Eleanor"}));
    EXPECT_EQ(NamesOf(Page().filter().categories), std::vector<std::string>{"Family"});
    EXPECT_TRUE(Page().filter().companies.empty());
    // Dropping the filter brings back all four contacts, Cleo without a category among them.
    Page().OnHeaderTap();
    EXPECT_EQ(ShownNames().size(), 4u);
}

// Companies have no All row, so checking one leaves the others as they are and nothing checked
// gives an empty selection.
TEST_F(ContactsFilterScreenTest, CompaniesToggleOnTheirOwnAndTheirSelectionIsWhatIsChecked)
{
    ContactsFilterScreen& screen = Open(MainMenuList::FilterCompanies);
    CompaniesList& list = screen.companiesList();
    EXPECT_TRUE(CheckedNames(list).empty());
    EXPECT_TRUE(list.CollectSelection().empty()) << "no stand-in as the categories have";
    // Acme is tapped twice and ends unchecked, which leaves Cove and Bolt. Their members are Cleo
    // and Bruno.
    for (const char16_t* name : {u"Acme", u"Cove", u"Acme", u"Bolt"})
        Tap(ListRowPoint(list, IndexOfName(list, name), true));
    EXPECT_EQ(CheckedNames(list), (std::vector<std::string>{"Bolt", "Cove"}));
    screen.ApplyFilter();
    Pass();
    EXPECT_EQ(ShownNames(), (std::vector<std::string>{"Bruno", "Cleo"}));
}

// The gap is the time in milliseconds between the last two taps. With the flag on, 300 still
// counts as a double tap and 500 does not, so the limit lies between them.
TEST_F(ContactsFilterScreenTest, ASecondTapOnTheSelectedRowAppliesItAloneWithinTheDoubleTapTimeWhenAsked)
{
    const struct {
        const char* name;
        bool doubleTap;
        uint32_t gap;
        bool applied;
    } cases[] = {
        {"without the flag a tap on the selected row applies", false, 2000, true},
        {"with the flag a tap soon after the first applies", true, 300, true},
        {"with the flag a late second tap does not", true, 500, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppSettings::Instance().SetFlag(SettingsFlag::DoubleTapActs, c.doubleTap);
        ContactsFilterScreen& screen = Open(MainMenuList::FilterCompanies);
        CompaniesList& list = screen.companiesList();
        // With false the point lies off the check box, so the tap selects the row and leaves its
        // box alone.
        const POINT bolt = ListRowPoint(list, IndexOfName(list, u"Bolt"), false);
        Tap(bolt);
        ASSERT_EQ(list.SelectedRecord()->name, u"Bolt");
        ASSERT_FALSE(Closed()) << "selecting applies nothing";
        // With the flag on it takes three taps: the first selects the row, the second starts the
        // pair and the third, after the gap, completes it. Without the flag the tap after the gap
        // is the second and applies by itself.
        if (c.doubleTap) {
            Tap(bolt);
            ASSERT_FALSE(Closed()) << "the first tap on the selected row";
        }
        Pass(c.gap);
        Tap(bolt);
        Pass();
        EXPECT_EQ(Closed(), c.applied);
        if (c.applied) {
            EXPECT_EQ(ShownNames(), std::vector<std::string>{"Bruno"}) << "the tapped company alone";
        } else {
            // The late tap left the screen open, so it is closed here by applying what is checked.
            screen.ApplyFilter();
            Pass();
        }
    }
}

TEST_F(ContactsFilterScreenTest, ALetterTapAppliesItsLetterAfterTheDelay)
{
    ContactsFilterScreen& screen = Open(MainMenuList::FilterLetters);
    FilterContactsList& letters = screen.lettersList();
    // A row holds five cells. The initials of Alice, Bruno, Cleo and Eleanor fill four of them and
    // a 0 marks the unused fifth.
    ASSERT_EQ(letters.rows().size(), 1u);
    EXPECT_EQ(letters.rows()[0], (FilterContactsList::Row{u'A', u'B', u'C', u'E', 0}));
    const RECT rect = letters.ScreenRect();
    // Five cells share the width, so three tenths of it is the middle of the second cell. With a
    // width of 200 the cells are 40 wide and x is 60, inside the 40 to 80 of B.
    Tap({rect.left + letters.width() * 3 / 10, rect.top + kRowHeight / 2});
    EXPECT_EQ(letters.highlighted(), u'B');
    EXPECT_FALSE(Closed()) << "the tap shows first";
    // Waits just past the delay, after which a further Pass lets the screen finish closing.
    Pass(FilterContactsList::kApplyDelayMs + 10);
    Pass();
    ASSERT_TRUE(Closed());
    EXPECT_EQ(Page().letterFilter(), u'B');
    EXPECT_EQ(ShownNames(), std::vector<std::string>{"Bruno"});
}

// Which letter was hit depends on the list's width, and a width of 0 has no cell to give. The tap
// must leave neither a highlighted letter nor a delayed apply behind.
TEST_F(ContactsFilterScreenTest, ALetterTapBeforeTheListHasAWidthIsIgnored)
{
    ContactsFilterScreen screen(8, {}, {}, {u'A', u'B'}, 0);
    FilterContactsList& letters = screen.lettersList();
    // The empty rectangle is set before the Shown notification, so the list has no width from the
    // start.
    letters.SetRect({0, 0, 0, 0});
    letters.Notify(NotifyCode::Shown);
    letters.OnItemTap(0, 10, 5);
    EXPECT_EQ(letters.highlighted(), 0);
    EXPECT_FALSE(letters.tapPending());
}

TEST_F(ContactsFilterScreenTest, TheMembersSmsComposesOneMessageToTheMembersWithANumberInMemberOrder)
{
    // Replaces the contacts of SetUp. Alice has a space in her mobile number, Dora has only a work
    // number, written in parentheses, and Eleanor has none. The message is expected to carry the
    // bare digits 0301 and 0302.
    LoadOnly({{.name = u"Alice", .company = u"Acme", .mobile = u"030 1"},
              {.name = u"Dora", .company = u"Acme", .work = u"(0302)"},
              {.name = u"Eleanor", .company = u"Acme"},
              {.name = u"Bruno", .company = u"Bolt", .mobile = u"0303"}});
    ContactsFilterScreen& screen = Open(MainMenuList::FilterCompanies);
    CompaniesList& list = screen.companiesList();
    // Selects the row without a tap, so nothing is applied and no double tap is begun.
    list.SetSelection(IndexOfName(list, u"Acme"), ListControl::Search::Forward, ListControl::HeaderPull::Off);
    ASSERT_EQ(list.SelectedRecord()->name, u"Acme");
    screen.RunCommand(FilterCmd::CompanySms);
    auto* dialog = dynamic_cast<MessageDialog*>(screen.popup());
    ASSERT_NE(dialog, nullptr);
    // The request code carries the command through the dialog, so that the answer can be matched
    // to what was asked.
    EXPECT_EQ(dialog->requestCode(), FilterCmd::CompanySms);
    // Result 1 together with an accepted close stands for the answer yes. The result is set first,
    // since closing is what hands the answer on.
    dialog->SetResult(1);
    dialog->ClosePopup(PopupResult::Accepted);
    CallMovingClock([&] { Pass(); });

    std::u16string to;
    // The expected text follows the company's own member order instead of assuming that Alice
    // comes before Dora. Each recipient is a quoted name, the number in angle brackets and a
    // semicolon.
    for (const ContactRecord* member : list.SelectedRecord()->members) {
        if (member->lastName == u"Alice")
            to += u"\"Alice\" <0301>;";
        else if (member->lastName == u"Dora")
            to += u"\"Dora\" <0302>;";
    }
    std::vector<platform::ComposeRequest> requests;
    ASSERT_EQ(device().messaging().ComposeRequests(requests), DWORD(ERROR_SUCCESS));
    ASSERT_EQ(requests.size(), 1u) << "one message to all";
    EXPECT_EQ(requests[0].to, to) << "Eleanor has no number; Bruno is of another company";
    EXPECT_TRUE(requests[0].body.empty());
    // Composing the message is not a filter choice, so the screen stays open.
    EXPECT_FALSE(Closed());
}

TEST_F(ContactsFilterScreenTest, ThePictureAndRingToneCommandsFollowTheSelectedRowAndStayTappableWhenSet)
{
    // Set before the screen opens. Family keeps no sound, which gives the table one row with a
    // ring tone and one without.
    CategoryDatabase::FindByName(u"Work")->sound = u"\\Windows\\Ring.wav";
    ContactsFilterScreen& screen = Open(MainMenuList::FilterCategories);
    CategoriesList& list = screen.categoriesList();
    MenuItem* tones = MenuBar::FindItem(screen.menuBar().items(), FilterCmd::CategoryRingTone);
    MenuItem* erase = MenuBar::FindItem(screen.menuBar().items(), FilterCmd::DeleteCategory);
    ASSERT_TRUE(tones && erase);
    // The categories tab pressed again opens its commands: edit mode.
    ContactsFilterMenuBar& bar = screen.menuBar();
    // Opens the tab's own menu item, which is what puts the screen into edit mode.
    bar.SetOpenItem(MenuBar::Opening::Open, MenuBar::FindItem(bar.items(), FilterCmd::CategoriesTab),
                    bar.items());
    EXPECT_TRUE(screen.editMode());
    // In the column tones, 0 means not checked, not highlighted and also not disabled, so the
    // command stays usable on every row. Deleting is disabled for All alone.
    const struct {
        const char* name;
        const char16_t* row;
        uint32_t tones;
        bool eraseEnabled;
    } cases[] = {
        {"all contacts", u"All", 0, false},
        {"a category with a ring tone", u"Work", MenuState::Checked | MenuState::Highlighted, true},
        {"a category without", u"Family", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Selected as a tap selects, without the second tap's apply.
        list.SetSelection(IndexOfName(list, c.row), ListControl::Search::Forward,
                          ListControl::HeaderPull::Off);
        // The mask keeps just the three bits under test, so other state bits of the item cannot
        // make the comparison fail.
        EXPECT_EQ(tones->state() & (MenuState::Checked | MenuState::Highlighted | MenuState::Disabled),
                  c.tones);
        EXPECT_FALSE(tones->Has(MenuState::Covered));
        EXPECT_EQ(erase->Has(MenuState::Disabled), !c.eraseEnabled);
    }
}

TEST_F(ContactsFilterScreenTest, ARingToneThatDoesNotPlayLeavesItsPreviewStopped)
{
    // A file left on the device by another test would let the preview play and defeat the first
    // expectation.
    DeleteFileW(u"\\Windows\\Ring.wav");
    CategoryDatabase::FindByName(u"Work")->sound = u"\\Windows\\Ring.wav";
    ContactsFilterScreen& screen = Open(MainMenuList::FilterCategories);
    ContactsFilterMenuBar& bar = screen.menuBar();
    bar.SetOpenItem(MenuBar::Opening::Open, MenuBar::FindItem(bar.items(), FilterCmd::CategoriesTab),
                    bar.items());
    ASSERT_TRUE(screen.editMode());
    const POINT mark =
        ListRowPoint(screen.categoriesList(), IndexOfName(screen.categoriesList(), u"Work"), true);
    // Two taps, because a failed start that still counted as playing could be hidden by the next
    // tap stopping it.
    Tap(mark);
    Tap(mark);
    EXPECT_FALSE(screen.previewPlaying()) << "the file is not on the device";

    // Once the file exists, the next tap has to start the preview. It would stop one instead if
    // the failed attempts had left the preview marked as playing.
    WriteHostFile(u"\\Windows\\Ring.wav", "x");
    Tap(mark);
    EXPECT_TRUE(screen.previewPlaying());
}

// With a ring tone already set, the command asks whether to remove it instead of opening the
// chooser.
TEST_F(ContactsFilterScreenTest, RemovingARingToneThroughItsConfirmationClearsItAndTheRowShowsIt)
{
    CategoryRecord* work = CategoryDatabase::FindByName(u"Work");
    work->sound = u"\\Windows\\Ring.wav";
    ContactsFilterScreen& screen = Open(MainMenuList::FilterCategories);
    // The tap off the check box selects Work, and the command acts on the selected row.
    Tap(ListRowPoint(screen.categoriesList(), IndexOfName(screen.categoriesList(), u"Work"), false));
    screen.RunCommand(FilterCmd::CategoryRingTone);
    auto* dialog = dynamic_cast<MessageDialog*>(screen.popup());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->id(), ContactsFilterScreen::kConfirmationId);
    EXPECT_EQ(dialog->requestCode(), FilterCmd::CategoryRingTone);
    dialog->SetResult(1);
    dialog->ClosePopup(PopupResult::Accepted);
    Pass();
    EXPECT_TRUE(work->sound.empty());
    // The highlight of the menu item mirrors the sound of the selected category, so it has to go
    // out as soon as the sound is cleared.
    EXPECT_FALSE(MenuBar::FindItem(screen.menuBar().items(), FilterCmd::CategoryRingTone)
                     ->Has(MenuState::Highlighted));
}

// Without a picture or ring tone the commands open the chooser; what it
// chose is stored on the selected category or company, and a picture that
// cannot be stored, or a crop that gave none, is reported.
TEST_F(ContactsFilterScreenTest, TheChoosersOfPicturesAndRingTonesStoreTheirChoiceOrSayWhyNot)
{
    // Gives the captions and the failure text known words, so that the dialog at the end can be
    // compared literally.
    UseTexts(u"||582|Category||\n||583|Company||\n||604|Not stored||\n");
    SetAppFolder(kMediaFolder, u"\\Media");
    // Begin is balanced by the End in the last line of the test, so the wait cursor is on through
    // all the chooser steps.
    CallMovingClock([] { WaitCursor::Begin(); });
    ContactsFilterScreen& screen = Open(MainMenuList::FilterCategories);
    CategoriesList& categories = screen.categoriesList();
    categories.SetSelection(IndexOfName(categories, u"Family"), ListControl::Search::Forward,
                            ListControl::HeaderPull::Off);
    CategoryRecord* family = CategoryDatabase::FindByName(u"Family");
    // Sound and picture choosers of a category share one id, so the mode is what tells them apart.
    // Null is returned after a failed expectation, which is why each caller asserts the pointer
    // before using it.
    const auto chooser = [&](int id, ChooserMode mode) {
        auto* shown = dynamic_cast<FileChooserWindow*>(screen.popup());
        EXPECT_NE(shown, nullptr);
        if (shown) {
            EXPECT_EQ(shown->id(), id);
            EXPECT_EQ(shown->chooserState().mode, mode);
        }
        return shown;
    };
    // Plays the user's part: a path is chosen, the crop window opens over the chooser and is
    // accepted. A null picture stands for a crop that gave none. The chooser closes along with it,
    // so its pointer must be fetched again for the next use.
    const auto crop = [&](FileChooserWindow& pictures, std::unique_ptr<Image> picture) {
        pictures.SetChosenPath(u"\\Media\\sky.jpg");
        pictures.ShowCropWindow(std::move(picture), u"\\Media\\sky.jpg");
        pictures.popup()->ClosePopup(PopupResult::Accepted);
        Pass();
    };

    screen.RunCommand(FilterCmd::CategoryRingTone);
    FileChooserWindow* sounds = chooser(ContactsFilterScreen::kCategoryChooserId, ChooserMode::Audio);
    ASSERT_NE(sounds, nullptr);
    sounds->SetChosenPath(u"\\Media\\bell.wav");
    sounds->ClosePopup(PopupResult::Accepted);
    Pass();
    EXPECT_EQ(family->sound, u"\\Media\\bell.wav");

    screen.RunCommand(FilterCmd::CategoryPicture);
    FileChooserWindow* pictures = chooser(ContactsFilterScreen::kCategoryChooserId, ChooserMode::Pictures);
    ASSERT_NE(pictures, nullptr);
    auto picture = std::make_unique<Image>();
    picture->SetData(40, 30, nullptr, false);
    crop(*pictures, std::move(picture));
    // No popup left means both that the chooser has closed and that no failure was reported.
    EXPECT_EQ(screen.popup(), nullptr);
    EXPECT_FALSE(family->PicturePath().empty());

    // The commands for companies work on the companies list, so the tab is changed and Bolt
    // selected before the next one runs.
    screen.ShowTab(ContactsFilterScreen::Companies, true);
    CompaniesList& companies = screen.companiesList();
    companies.SetSelection(IndexOfName(companies, u"Bolt"), ListControl::Search::Forward,
                           ListControl::HeaderPull::Off);
    screen.RunCommand(FilterCmd::CompanyPicture);
    pictures = chooser(ContactsFilterScreen::kCompanyChooserId, ChooserMode::Pictures);
    ASSERT_NE(pictures, nullptr);
    // The same steps with no picture have to end in a message captioned for the company and leave
    // its picture path empty.
    crop(*pictures, nullptr);
    const auto* failure = dynamic_cast<const MessageDialog*>(screen.popup());
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->caption(), u"Company");
    EXPECT_EQ(failure->text(), u"Not stored");
    EXPECT_TRUE(companies.SelectedRecord()->PicturePath().empty());
    WaitCursor::End();
}

// Renamed categories are sorted in again between the fixed rows All and Callers. The list holds
// records by pointer, so it has to follow the notifications to stay in step with them.
TEST_F(ContactsFilterScreenTest,
       ARenamedCategoryMovesToItsNewPlaceWithTheSelectionOnItsCategoryAndLeavesWhenDeleted)
{
    ContactsFilterScreen& screen = Open(MainMenuList::FilterCategories);
    CategoriesList& list = screen.categoriesList();
    CategoryRecord* family = CategoryDatabase::FindByName(u"Family");
    CategoryRecord* work = CategoryDatabase::FindByName(u"Work");
    // Work is on row 2 here. Renaming Family to Zoo moves Work up to row 1, so a selection kept by
    // row number would end on Zoo.
    list.SetSelection(IndexOfName(list, u"Work"), ListControl::Search::Forward, ListControl::HeaderPull::Off);
    family->name = u"Zoo";
    CategoryListener::NotifyChanged(*family);
    EXPECT_EQ(RowNames(list), (std::vector<std::string>{"All", "Work", "Zoo", "Callers"}));
    // The item count belongs to the list control and the entries to the categories list, so both
    // are checked to agree after each kind of change.
    EXPECT_EQ(list.itemCount(), 4);
    EXPECT_EQ(list.SelectedRecord(), work) << "the selection stays on its category, not on its row";
    // The opposite case: the selected category itself moves, from row 2 as Zoo to row 1 as Aunts.
    list.SetSelection(IndexOfName(list, u"Zoo"), ListControl::Search::Forward, ListControl::HeaderPull::Off);
    family->name = u"Aunts";
    CategoryListener::NotifyChanged(*family);
    EXPECT_EQ(RowNames(list), (std::vector<std::string>{"All", "Aunts", "Work", "Callers"}));
    EXPECT_EQ(list.SelectedRecord(), family) << "a renamed selected category takes the selection along";
    CategoryListener::NotifyDeleted(*family);
    EXPECT_EQ(RowNames(list), (std::vector<std::string>{"All", "Work", "Callers"}))
        << "no entry is left pointing at the deleted record";
    EXPECT_EQ(list.SelectedRecord(), work) << "the row after the deleted one";
    EXPECT_EQ(list.itemCount(), 3);
}

TEST_F(ContactsFilterScreenTest, APictureCoveringItsSquareShowsOnlyWithinItsRow)
{
    AppSettings& settings = AppSettings::Instance();
    settings.SetFlag(SettingsFlag::ShowPictures, true);
    settings.SetFlag(SettingsFlag::PictureFill, true);
    // Far taller than wide: covering the square leaves it taller than the row.
    Image tall;
    // At 8 by 64 the picture is eight times as tall as wide. Scaled to cover a square of 32 it
    // would be 32 by 256, so drawing must cut it off at the row.
    tall.SetData(8, 64, nullptr, false);
    for (uint32_t y = 0; y < 64; ++y)
        for (uint32_t x = 0; x < 8; ++x)
            tall.SetPixel(x, y, 0xFFFF0000);
    ASSERT_TRUE(CategoryDatabase::FindByName(u"Family")->SetPicture(&tall));
    ContactsFilterScreen& screen = Open(MainMenuList::FilterCategories);
    CategoriesList& list = screen.categoriesList();
    Surface target;
    ASSERT_TRUE(target.Create(uint32_t(list.width()), uint32_t(list.height())));
    // Starts from a known colour, so that leftover memory cannot be taken for the picture.
    target.FillRect(0, 0, list.width(), list.height(), {});
    list.InvalidateItem(-1);
    list.Draw(target, 0, 0);
    const Surface::Pixels pixels = target.Lock();
    ASSERT_TRUE(pixels);
    // Items and entries share their index, so the row found by name also gives the drawn position.
    const ListItem& family = list.items()[size_t(IndexOfName(list, u"Family"))];
    // The surface holds 16-bit pixels, in which the opaque red set above becomes 0xF800, the five
    // red bits alone. Column 4 lies within the picture's square.
    const auto red = [&](int y) { return pixels.Row(y)[4] == 0xF800; };
    EXPECT_TRUE(red(family.top + 4)) << "the picture shows";
    EXPECT_FALSE(red(family.top - 2)) << "nor in the row above";
    EXPECT_FALSE(red(family.top + family.height + 1)) << "nor in the row below";
}

// The record itself still exists; an empty member list is enough to take its row away, the same
// rule that keeps Empty out when the screen opens.
TEST_F(ContactsFilterScreenTest, ACategoryWhoseLastMemberLeftDisappearsFromTheOpenList)
{
    ContactsFilterScreen& screen = Open(MainMenuList::FilterCategories);
    CategoryRecord* work = CategoryDatabase::FindByName(u"Work");
    work->members.clear();
    CategoryListener::NotifyChanged(*work);
    EXPECT_EQ(RowNames(screen.categoriesList()), (std::vector<std::string>{"All", "Family", "Callers"}));
}

// Only the way through is checked: after the confirmed deletion has gone over Family's members,
// the screen must still be open.
TEST_F(ContactsFilterScreenTest, DeletingACategoryWhoseMembersCannotBeFetchedSkipsThem)
{
    ContactsFilterScreen& screen = Open(MainMenuList::FilterCategories);
    CategoriesList& list = screen.categoriesList();
    Tap(ListRowPoint(list, IndexOfName(list, u"Family"), false));
    screen.RunCommand(FilterCmd::DeleteCategory);
    auto* dialog = dynamic_cast<MessageDialog*>(screen.popup());
    ASSERT_NE(dialog, nullptr);
    dialog->SetResult(1);
    dialog->ClosePopup(PopupResult::Accepted);
    Pass();
    EXPECT_FALSE(Closed());
}

} // namespace
} // namespace contactspage
