/*
 * Drives the settings window by taps, menu commands and key states, then checks the option tree,
 * the list rows and the stack of pages. Open shows the first page and OpenRow goes one page
 * deeper; Top and List then refer to the newest page, so a test that needs an earlier page keeps a
 * reference to it. Effects that wait for the window's loop are read after Pass or Settle. On a
 * list page the heading is row 0, so row 1 shows child 0. The edit manager and the news items are
 * shared by the whole process, and the tests that use them put them back.
 */
#include "SettingsWindowTest.h"

#include "app/AppSettings.h"
#include "phone/KeyNavigation.h"
#include "phone/Keys.h"
#include "phone/NewsFeed.h"
#include "platform/windows/keyboard.h"
#include "screens/settings/InfoLabel.h"
#include "screens/settings/ListEntryEditor.h"
#include "support/BoundedThread.h"
#include "ui/EditControlManager.h"
#include "ui/MessageDialog.h"

namespace settingswindow {
namespace {

// Both ways of closing give the owner one answer with the whole tree, and only the accepted flag
// tells them apart.
TEST_F(SettingsWindowTest, OkAndCancelCloseTheWindowAndHandTheOwnerItsTree)
{
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "ok" : "cancel");
        // Cleared for each round, so that the count of one below covers this round's answer alone.
        owner_->answers.clear();
        Open();
        ASSERT_EQ(SettingsWindow::Current(), window_);
        CallMovingClock(
            [&] { Top().menuBar().TriggerCommand(ok ? OptionsMenuBar::Ok : OptionsMenuBar::Cancel); });
        // Checked before any pass: the answer arrives while the command runs, whereas the window
        // itself is gone only after the passes below.
        ASSERT_EQ(owner_->answers.size(), 1u);
        EXPECT_EQ(owner_->answers[0].id, SettingsWindow::kElementId);
        EXPECT_EQ(owner_->answers[0].accepted, ok);
        EXPECT_EQ(owner_->answers[0].rootId, 0);
        EXPECT_EQ(owner_->answers[0].rootChildren, 8u);
        Pass();
        Pass();
        EXPECT_EQ(owner_->popup(), nullptr);
        EXPECT_EQ(SettingsWindow::Current(), nullptr);
    }
}

// The commands follow from the item alone, so a bare tree is enough and no window is opened. Id 0
// is the root, shown as the first page; its set has Cancel and Ok where the other pages have Back.
// The empty slots are commands too and hold their place in the order. A check option such as the
// master gets no commands at all.
TEST_F(SettingsWindowTest, EveryPageKindHasItsCommands)
{
    using M = OptionsMenuBar;
    auto tree = MakeTree();
    const struct {
        int32_t id;
        std::vector<int32_t> commands;
    } cases[] = {
        {0, {M::Cancel, M::LoadOptions, M::SaveOptions, M::Ok}},
        {Id::Page, {M::Back, M::EmptyFirst, M::EmptySecond, M::EmptyThird}},
        {Id::Masks, {M::Back, M::EmptyFirst, M::EmptySecond, M::MaskMenu}},
        {Id::Templates, {M::Back, M::EmptyFirst, M::RestoreTemplates, M::TemplateMenu}},
        {Id::Order, {M::Back, M::EmptyFirst, M::MoveUp, M::MoveDown}},
        {Id::Fonts, {M::Back, M::EmptyFirst, M::EmptySecond, M::ResetAllFonts}},
        {Id::Fonts + 1, {M::Back, M::EmptyFirst, M::EmptySecond, M::ResetFont}},
        {Id::News, {M::Back, M::EmptyFirst, M::OpenLink, M::FetchNews}},
        {Id::About, {M::Back, M::EmptyFirst, M::EmptySecond}},
        {Id::Skins, {M::Back, M::EmptyFirst, M::EmptySecond, M::SkinPreview}},
        {Id::Choice, {M::Back, M::EmptyFirst, M::EmptySecond, M::EmptyThird}},
        {Id::Masks + 1, {M::Back, M::EmptyFirst, M::EmptySecond, M::EmptyThird}},
        {Id::Master, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const OptionItem* item = tree->FindById(c.id);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(OptionsMenuBar::CommandsFor(*item), c.commands);
    }
}

TEST_F(SettingsWindowTest, TheFirstPageHasNoBackAndItsLeftKeyDoesNothing)
{
    Open();
    EXPECT_EQ(MenuBar::FindItem(Top().menuBar().items(), OptionsMenuBar::Back), nullptr);
    // Kept alive to the end of the test, so that the key down, the pass while it is held and the
    // key up all go through the real key handling.
    const KeyNavigation navigation;
    Keys::OnKeyDown(VK_LEFT);
    Pass();
    Keys::OnKeyUp(VK_LEFT);
    Settle();
    // Left must neither drop the only page nor close the window, which is still the owner's popup.
    EXPECT_EQ(window_->pageCount(), 1u);
    EXPECT_EQ(owner_->popup(), window_);
}

TEST_F(SettingsWindowTest, ASecondTapOpensAPageAndBackReturns)
{
    Open();
    OptionPageWindow& page = OpenRow(1);
    EXPECT_EQ(window_->pageCount(), 2u);
    EXPECT_EQ(page.item().id(), Id::Page);
    // The window's first child is the first page, and the opened page has to name it as its
    // parent.
    EXPECT_EQ(page.parentPage(), &*static_cast<OptionPageWindow*>(window_->child(0)));
    page.menuBar().TriggerCommand(OptionsMenuBar::Back);
    Settle();
    EXPECT_EQ(window_->pageCount(), 1u);
}

// Rows of the page: heading, caption, master, dependent, caption, size,
// light, text, ring, then the two inline entries.
TEST_F(SettingsWindowTest, TapsActByKindAndRowState)
{
    Open();
    OpenRow(1);
    auto& master = static_cast<CheckOptionItem&>(*Top().item().FindById(Id::Master));
    auto& dependent = static_cast<CheckOptionItem&>(*Top().item().FindById(Id::Dependent));
    auto& light = static_cast<ChoiceOptionItem&>(*Top().item().FindById(Id::Switched));
    auto& lines = static_cast<ChoiceOptionItem&>(*Top().item().FindById(Id::Inline));
    const int masterRow = RowOf(Id::Master);
    ASSERT_EQ(masterRow, 2);

    // A first tap left of the switch only selects; the second toggles.
    TapRow(RowOf(Id::Choice), 10);
    // The page opens with the master row selected, so the tap on the size row was needed to move
    // the selection away. Without it this tap would count as the second one and toggle the switch.
    TapRow(masterRow, 10);
    EXPECT_EQ(List().selectedIndex(), masterRow);
    EXPECT_TRUE(master.on());
    TapRow(masterRow, 10);
    EXPECT_FALSE(master.on());
    // Off, the master greys its dependent, which ignores taps.
    EXPECT_FALSE(dependent.IsEnabled());
    const int dependentRow = RowOf(Id::Dependent);
    // Tapped in the right area, where an enabled switch would toggle at once, so the unchanged
    // value shows that the greyed state blocks it.
    TapRow(dependentRow, RightArea() + 5);
    EXPECT_TRUE(dependent.on());
    // The right area toggles at once, and the dependent comes back.
    TapRow(masterRow, RightArea() + 5);
    EXPECT_TRUE(master.on());
    EXPECT_TRUE(dependent.IsEnabled());
    // The same tap as before now works, which shows that the row is enabled again and not merely
    // drawn so.
    TapRow(dependentRow, RightArea() + 5);
    EXPECT_FALSE(dependent.on());

    // The switch of a switched choice toggles in the right area only.
    const int lightRow = RowOf(Id::Switched);
    TapRow(lightRow, RightArea() + 5);
    EXPECT_FALSE(light.switchOn());
    // A choice can also open a page of its own, so the count makes sure that the switch tap did
    // not do that.
    EXPECT_EQ(window_->pageCount(), 2u);

    // An inline entry becomes the choice in the right area, or when tapped
    // again.
    const int firstEntry = List().itemCount() - 2;
    EXPECT_EQ(List().rows()[size_t(firstEntry)].kind, OptionsScreen::RowKind::InlineEntry);
    // This tap only selects the second entry, so the choice stays at 0 until the next tap on the
    // same row.
    TapRow(firstEntry + 1, 10);
    EXPECT_EQ(lines.selectedIndex(), 0u);
    TapRow(firstEntry + 1, 10);
    EXPECT_EQ(lines.selectedIndex(), 1u);
    TapRow(firstEntry, RightArea() + 5);
    EXPECT_EQ(lines.selectedIndex(), 0u);
    EXPECT_EQ(window_->pageCount(), 2u);
}

TEST_F(SettingsWindowTest, AChoicePageMarksTheChoiceAndASecondTapTakesAnotherAndGoesBack)
{
    Open();
    OpenRow(1);
    auto& size = static_cast<ChoiceOptionItem&>(*Top().item().FindById(Id::Choice));
    OpenRow(RowOf(Id::Choice));
    ASSERT_EQ(&Top().item(), &size);
    // The heading is row 0: the chosen entry's row is selected.
    EXPECT_EQ(List().selectedIndex(), 2);
    // A tap on an unselected row moves the selection only: row 3 is selected while the choice
    // stays at entry 1, which is row 2.
    TapRow(3, 10);
    EXPECT_EQ(size.selectedIndex(), 1u);
    EXPECT_EQ(List().selectedIndex(), 3);
    // The right area takes an entry at once and keeps the page open. Row 1 less the heading is
    // entry 0, and the three pages are the first one, the options page and this one.
    TapRow(1, RightArea() + 5);
    EXPECT_EQ(size.selectedIndex(), 0u);
    EXPECT_EQ(List().selectedIndex(), 1);
    EXPECT_EQ(window_->pageCount(), 3u);
    TapRow(3, 10);
    EXPECT_EQ(size.selectedIndex(), 0u);
    // The second tap on row 3 takes entry 2 and also goes back, so the page count drops from three
    // to two.
    TapRow(3, 10);
    Settle();
    EXPECT_EQ(size.selectedIndex(), 2u);
    EXPECT_EQ(window_->pageCount(), 2u);
}

TEST_F(SettingsWindowTest, AChoiceWithoutSelectionOpensWithNoEntryMarked)
{
    Open();
    OpenRow(1);
    auto& size = static_cast<ChoiceOptionItem&>(*Top().item().FindById(Id::Choice));
    // With the choices emptied there is nothing to mark: the display text is empty, the page lists
    // its heading alone, and the selected row is -1 for none.
    size.SetChoices({}, 0);
    EXPECT_EQ(size.GetDisplayText(), u"");
    OpenRow(RowOf(Id::Choice));
    EXPECT_EQ(List().itemCount(), 1);
    EXPECT_EQ(List().selectedIndex(), -1);
}

TEST_F(SettingsWindowTest, TheTextRowOpensItsEditBoxAndItsClearButtonEmptiesIt)
{
    Open();
    OpenRow(1);
    auto& text = static_cast<TextOptionItem&>(*Top().item().FindById(Id::Text));
    const int row = RowOf(Id::Text);
    // At 40 the tap is well left of the clear button. The first one selects the row and the second
    // starts the edit.
    TapRow(row, 40);
    EXPECT_FALSE(EditControlManager::Instance().IsEditing());
    TapRow(row, 40);
    ASSERT_TRUE(EditControlManager::Instance().IsEditing());
    // Called as the edit box would call its client. The item has the new text at once, before the
    // edit ends.
    EditControlManager::Instance().client()->OnEditTextChanged(0, u"030");
    EXPECT_EQ(text.text(), u"030");
    EditControlManager::Instance().EndEdit(true);
    Pass();
    // Eight from the right edge hits the clear button, which acts on a single tap and must not
    // start another edit.
    TapRow(row, List().width() - 8);
    EXPECT_EQ(text.text(), u"");
    EXPECT_FALSE(EditControlManager::Instance().IsEditing());
}

TEST_F(SettingsWindowTest, LeftRightAndActionKeysAreIgnoredWhileHeld)
{
    // Reports one chosen key as held and the others as idle. The object is handed to nobody, so
    // its lifetime decides how long the window sees it.
    class HeldKeys : public NavigationKeys {
    public:
        bool AnyKeyActive() const override { return true; }
        Event EventOf(Key key) const override { return key == held ? Event::Hold : Event::None; }
        Key held = Key::Left;
    };
    Open();
    OpenRow(1);
    auto& master = static_cast<CheckOptionItem&>(*Top().item().FindById(Id::Master));
    // The master has to be selected for the test to mean anything: a key acting on the row would
    // then show as a changed switch, and one that goes back as a lost page.
    ASSERT_EQ(List().selectedIndex(), RowOf(Id::Master));
    for (const auto key :
         {NavigationKeys::Key::Left, NavigationKeys::Key::Right, NavigationKeys::Key::Action}) {
        SCOPED_TRACE(int(key));
        {
            // The inner scope ends the held key after one pass, so Settle runs without it.
            HeldKeys keys;
            keys.held = key;
            Pass();
        }
        Settle();
        EXPECT_EQ(window_->pageCount(), 2u);
        EXPECT_TRUE(master.on());
    }
}

TEST_F(SettingsWindowTest, OneActionPressOpensOnePageAndLeavesItsRowsAlone)
{
    // Answers with a press to every query during its life, so a page opened within that pass could
    // see the same press too.
    class PressedAction : public NavigationKeys {
    public:
        bool AnyKeyActive() const override { return true; }
        Event EventOf(Key key) const override { return key == Key::Action ? Event::Press : Event::None; }
    };
    Open();
    // Tapped only when another row is selected, since a tap on the selected row would open the
    // page before the key is pressed.
    if (List().selectedIndex() != RowOf(Id::Page))
        TapRow(RowOf(Id::Page), 10);
    Settle();
    {
        PressedAction keys;
        Pass();
    }
    Settle();
    ASSERT_EQ(window_->pageCount(), 2u);
    EXPECT_EQ(Top().item().id(), Id::Page);
    // The new page starts on the master switch, the very row that a press used twice would turn
    // off.
    EXPECT_EQ(List().selectedIndex(), RowOf(Id::Master));
    EXPECT_TRUE(static_cast<CheckOptionItem&>(*Top().item().FindById(Id::Master)).on())
        << "the press that opened the page switched its first row too";
}

// The answer of the page's question, as its yes button gives it.
void AnswerYes(OptionPageWindow& page)
{
    auto* dialog = dynamic_cast<MessageDialog*>(page.popup());
    ASSERT_NE(dialog, nullptr);
    // Result 1 stands for yes, and it must be set before the close that reports it. The dialog is
    // still closed as accepted for other answers, so the page has to tell them apart by this
    // number.
    dialog->SetResult(1);
    dialog->ClosePopup(PopupResult::Accepted);
}

TEST_F(SettingsWindowTest, MoveCommandsFollowTheSelectedEntry)
{
    Open();
    OpenRow(RowOf(Id::Order));
    OptionPageWindow& page = Top();
    // The first entry is selected as the page opens.
    EXPECT_EQ(List().selectedIndex(), 1);
    EXPECT_FALSE(page.IsCommandEnabled(OptionsMenuBar::MoveUp));
    EXPECT_TRUE(page.IsCommandEnabled(OptionsMenuBar::MoveDown));
    page.menuBar().TriggerCommand(OptionsMenuBar::MoveDown);
    // The entry moves from child 0 to child 1 and the selection goes with it, from row 1 to row 2.
    // A second MoveDown therefore moves the same entry again.
    EXPECT_EQ(page.item().child(1)->name(), u"First");
    EXPECT_EQ(List().selectedIndex(), 2);
    page.menuBar().TriggerCommand(OptionsMenuBar::MoveDown);
    EXPECT_EQ(page.item().child(2)->name(), u"First");
    // Child 2 is the last of the list, so only the way up is left.
    EXPECT_FALSE(page.IsCommandEnabled(OptionsMenuBar::MoveDown));
    EXPECT_TRUE(page.IsCommandEnabled(OptionsMenuBar::MoveUp));
    // The soft keys show it, and a disabled one does nothing.
    const auto disabled = [&](int32_t command) {
        return MenuBar::FindItem(page.menuBar().items(), command)->Has(MenuState::Disabled);
    };
    EXPECT_TRUE(disabled(OptionsMenuBar::MoveDown));
    EXPECT_FALSE(disabled(OptionsMenuBar::MoveUp));
    page.menuBar().TriggerCommand(OptionsMenuBar::MoveDown);
    EXPECT_EQ(page.item().child(2)->name(), u"First");
    // Selecting another row is enough to refresh the soft keys, without any move.
    TapRow(1, 10);
    EXPECT_TRUE(disabled(OptionsMenuBar::MoveUp));
    EXPECT_FALSE(disabled(OptionsMenuBar::MoveDown));
}

TEST_F(SettingsWindowTest, AnEditableListsSubMenuTellsWhatTheSelectionAllowsWhenItOpens)
{
    Open();
    OpenRow(RowOf(Id::Masks));
    OptionPageWindow& page = Top();
    // Adding opens the new entry's page, so the test goes back to reach the list. The list then
    // holds two entries with the new one, row 2, selected.
    page.RunCommand(OptionsMenuBar::AddMask);
    Settle();
    Top().GoBack();
    Settle();
    ASSERT_EQ(&Top(), &page);
    ASSERT_EQ(List().selectedIndex(), 2);
    OptionsMenuBar& bar = page.menuBar();
    MenuItem* menu = MenuBar::FindItem(bar.items(), OptionsMenuBar::MaskMenu);
    ASSERT_NE(menu, nullptr);
    // Collects the disabled commands in menu order, so the expected lists must be written in that
    // order as well.
    const auto disabled = [&] {
        std::vector<int32_t> commands;
        for (const auto& entry : menu->subItems())
            if (entry->Has(MenuState::Disabled))
                commands.push_back(entry->command());
        return commands;
    };
    const struct {
        const char* name;
        int row;
        std::vector<int32_t> disabled;
    } cases[] = {
        {.name = "last entry", .row = 2, .disabled = {OptionsMenuBar::MoveDown}},
        {.name = "first entry", .row = 1, .disabled = {OptionsMenuBar::MoveUp}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A tap on the row already selected would open the entry's page instead.
        if (List().selectedIndex() != c.row)
            TapRow(c.row, 10);
        // The states are worked out as the menu opens, so it is closed again after each case to
        // let the next opening compute them afresh.
        bar.SetOpenItem(MenuBar::Opening::Open, menu, bar.items());
        EXPECT_EQ(disabled(), c.disabled);
        bar.SetOpenItem(MenuBar::Opening::Close, menu, bar.items());
    }
    // With no entry left, only adding remains.
    while (page.item().childCount() > 0) {
        // Each round puts the question, answers yes and lets a pass remove the entry; the loop
        // ends once both are gone.
        page.RunCommand(OptionsMenuBar::DeleteEntry);
        AnswerYes(page);
        Pass();
    }
    bar.SetOpenItem(MenuBar::Opening::Open, menu, bar.items());
    EXPECT_EQ(disabled(), (std::vector<int32_t>{OptionsMenuBar::DeleteEntry, OptionsMenuBar::MoveUp,
                                                OptionsMenuBar::MoveDown}));
}

TEST_F(SettingsWindowTest, DeletingTheOnlyEntryLeavesTheHeadingAlone)
{
    Open();
    OpenRow(RowOf(Id::Masks));
    OptionPageWindow& page = Top();
    // The only entry is already selected, and it is the selection that the delete acts on.
    ASSERT_EQ(List().selectedIndex(), 1);
    page.RunCommand(OptionsMenuBar::DeleteEntry);
    auto* dialog = dynamic_cast<MessageDialog*>(page.popup());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->requestCode(), OptionPageWindow::DeleteEntry);
    EXPECT_EQ(dialog->text(), u"Delete?");
    AnswerYes(page);
    Pass();
    EXPECT_EQ(page.item().childCount(), 0u);
    // The heading is a row but not a child, so one row is left with no children. With nothing to
    // delete, the command turns itself off.
    EXPECT_EQ(List().itemCount(), 1);
    EXPECT_EQ(List().rows()[0].kind, OptionsScreen::RowKind::Heading);
    EXPECT_FALSE(page.IsCommandEnabled(OptionsMenuBar::DeleteEntry));
}

TEST_F(SettingsWindowTest, RestoringTheTemplatesLeavesExactlyTheFourDefaults)
{
    Open();
    OpenRow(RowOf(Id::Templates));
    OptionPageWindow& page = Top();
    page.RunCommand(OptionsMenuBar::AddText);
    page.RunCommand(OptionsMenuBar::AddText);
    // One template from the start and two added make three, a number that differs from the four
    // defaults.
    EXPECT_EQ(page.item().childCount(), 3u);
    page.menuBar().TriggerCommand(OptionsMenuBar::RestoreTemplates);
    AnswerYes(page);
    Pass();
    // Four and not seven: restoring replaces the three entries instead of adding to them.
    ASSERT_EQ(page.item().childCount(), 4u);
    // The defaults are single letters in order, so index 2 must read "C".
    for (size_t index = 0; index < 4; ++index)
        EXPECT_EQ(static_cast<TextOptionItem*>(page.item().child(index))->text(),
                  std::u16string(1, char16_t(u'A' + index)));
    // Four entries and the heading.
    EXPECT_EQ(List().itemCount(), 5);
}

TEST_F(SettingsWindowTest, ResettingFontsTakesTheDefaultOfEachSlot)
{
    Open();
    OpenRow(RowOf(Id::Fonts));
    OptionPageWindow& page = Top();
    page.menuBar().TriggerCommand(OptionsMenuBar::ResetAllFonts);
    AnswerYes(page);
    Pass();
    // A child's position on the font page is also its slot in the settings. The heights are
    // compared as the mark of the whole font.
    for (size_t slot = 0; slot < 2; ++slot) {
        const auto* font = static_cast<FontOptionItem*>(page.item().child(slot));
        EXPECT_EQ(font->logfont().lfHeight, AppSettings::Instance().GetDefaultFont(slot).lfHeight) << slot;
    }
}

TEST_F(SettingsWindowTest, ResettingOneFontTakesTheDefaultOfItsOwnSlotOnYesOnly)
{
    Open();
    OpenRow(RowOf(Id::Fonts));
    // Row 2 is child 1, the font of slot 1, and carries the id Fonts + 2.
    OpenRow(2);
    OptionPageWindow& page = Top();
    auto& numbers = static_cast<FontOptionItem&>(page.item());
    ASSERT_EQ(numbers.id(), Id::Fonts + 2);
    const auto& names = static_cast<const FontOptionItem&>(*page.parentPage()->item().child(0));
    const LONG original = numbers.logfont().lfHeight;
    const LONG byDefault = AppSettings::Instance().GetDefaultFont(1).lfHeight;
    // If the default equalled the present height, a reset could not be told from no reset.
    ASSERT_NE(byDefault, original);
    // The refusal comes first, because after a yes the original height is gone and an ignored
    // answer could no longer be seen.
    for (const int answer : {2, 1}) {
        SCOPED_TRACE(answer);
        page.menuBar().TriggerCommand(OptionsMenuBar::ResetFont);
        auto* dialog = dynamic_cast<MessageDialog*>(page.popup());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->requestCode(), OptionPageWindow::ResetFont);
        EXPECT_EQ(dialog->text(), u"Reset?");
        dialog->SetResult(answer);
        dialog->ClosePopup(PopupResult::Accepted);
        Pass();
        EXPECT_EQ(numbers.logfont().lfHeight, answer == 1 ? byDefault : original);
        // Both fonts start with the same height, so the one value read from the numbers font
        // serves for this check too.
        EXPECT_EQ(names.logfont().lfHeight, original) << "the other slot is left alone";
    }
}

TEST_F(SettingsWindowTest, ANewMaskEntryOpensItsPageWithTheExample)
{
    Open();
    OpenRow(RowOf(Id::Masks));
    ASSERT_EQ(List().selectedIndex(), 1);
    Top().RunCommand(OptionsMenuBar::AddMask);
    Settle();
    OptionPageWindow& entry = Top();
    ASSERT_EQ(entry.item().kind(), OptionKind::ListEntry);
    // The new entry starts from an example mask, and its value is that mask with the digits 1, 2,
    // 3 in place of the x marks.
    EXPECT_EQ(entry.item().name(), u"+1 xxx");
    EXPECT_EQ(entry.item().valueText(), u"+1 123");
    ASSERT_NE(entry.editor(), nullptr);
    ASSERT_NE(entry.editor()->label(), nullptr);
    EXPECT_EQ(entry.editor()->label()->id(), 2);
    // The entry is already in the parent's list while its page is open: one from the start and the
    // new one.
    EXPECT_EQ(entry.parentPage()->item().childCount(), 2u);
}

TEST_F(SettingsWindowTest, AnEntryOfAnOrderedListHasNoLabel)
{
    Open();
    OpenRow(RowOf(Id::Order));
    OpenRow(1);
    // The editor itself must exist, so that the missing label is a property of the ordered list
    // and not of a page without an editor.
    ASSERT_NE(Top().editor(), nullptr);
    EXPECT_EQ(Top().editor()->label(), nullptr);
}

TEST_F(SettingsWindowTest, ANewsReportFromAnotherThreadWaitsForThePagesPass)
{
    Open();
    OpenRow(RowOf(Id::News));
    OptionPageWindow& page = Top();
    // Filled before the report, which carries no item itself: the page has to fetch the news from
    // this shared list.
    NewsFeed::Items() = {{u"Title", u"Text", u"http://x"}};
    {
        // The report is made on the other thread, and the scope ends that thread's object before
        // the tree is looked at.
        BoundedThread other([&] { page.OnNewsAdded(); });
    }
    // Still empty, since the report must not touch the tree from the other thread; the page adds
    // the item in its own pass.
    EXPECT_EQ(page.item().childCount(), 0u);
    Pass();
    EXPECT_EQ(page.item().childCount(), 1u);
    // The list is shared by the process and would otherwise show up in later tests.
    NewsFeed::Items().clear();
}

} // namespace
} // namespace settingswindow
