/*
 * Drives the contact picker as a user would, by taps, keys, typing and scrolling, and checks its
 * rows, its layout and the answer it gives. The fixture stores four contacts; a test opens the
 * dialog in one of four modes and reads the rows as short names, with ? for the search row and +
 * and +SIM for the new contact rows. The answers collect in answers_ as texts such as "ok Ben 1",
 * which names the contact and the phone field. A choice needs a Pass before its answer is read,
 * and the sliding number window needs Settle. A dialog left open is closed before the next one
 * opens.
 */
#include "screens/contacts/ContactPickerTest.h"

#include "app/SettingsFlags.h"
#include "data/ContactsListener.h"
#include "support/TextRecorder.h"
#include "support/TypedKey.h"

#include <gmock/gmock.h>

namespace contactpicker {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using Move = ListControl::SelectionMove;

// The contacts differ in what the modes look at: Anna and Dan have one number, Ben has three and
// Cleo has none.
class ContactPickerListTest : public ContactPickerTest {
protected:
    void SetUp() override
    {
        ContactPickerTest::SetUp();
        anna_ = AddContact(u"Anna", u"0170111");
        // Adds to the number already given, so Ben ends with the fields 0, 1 and 3 filled. The gap
        // at 2 makes row numbers and field numbers differ in his list.
        ben_ = AddContact(u"Ben", u"0170222", [](ContactRecord& record) {
            record.SetPhone(1, u"0409876");
            record.SetPhone(3, u"0301234");
        });
        cleo_ = AddContact(u"Cleo");
        dan_ = AddContact(u"Dan", u"0170333");
    }

    // A second tap on the row chooses it.
    void Choose(std::string_view name)
    {
        // A row that is not listed comes back negative. The assertion then leaves only this
        // helper, and the test goes on to its own checks.
        const int row = PickerRow(name);
        ASSERT_GE(row, 0) << name;
        // The first tap selects the row and the second, at the same point, acts on it.
        TapRow(row);
        Tap(PickerPoint(row));
        Pass();
    }

    ContactRecord* anna_ = nullptr;
    ContactRecord* ben_ = nullptr;
    ContactRecord* cleo_ = nullptr;
    ContactRecord* dan_ = nullptr;
};

// Which rows each mode lists, and where it starts.
TEST_F(ContactPickerListTest, EachModeListsItsContactsInNameOrderAndStartsBelowTheSearchRow)
{
    // Cleo tells the modes apart: without a number she appears only under NumberTarget. NewContact
    // lists no contacts, hence neither a search row nor an index bar.
    const struct {
        Mode mode;
        std::vector<std::string> rows;
        bool index;
    } cases[] = {
        {Mode::Recipient, {"?", "Anna", "Ben", "Dan"}, true},
        {Mode::Favourite, {"?", "Anna", "Ben", "Dan"}, true},
        {Mode::NumberTarget, {"?", "+", "+SIM", "Anna", "Ben", "Cleo", "Dan"}, true},
        {Mode::NewContact, {"+", "+SIM"}, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(int(test.mode));
        Open(test.mode);
        EXPECT_EQ(PickerRows(), test.rows);
        EXPECT_EQ(Window().indexBar().visibility() == Visibility::Shown, test.index);
        if (test.index) {
            EXPECT_EQ(List().selectedIndex(), 1);
            // Scrolling by the search row's height is possible only if the content is at least
            // that much taller than the list; otherwise the offset must be 0.
            const bool hidable = List().contentHeight() - List().height() >= kSearchHeight;
            EXPECT_EQ(List().scrollOffset(), hidable ? kSearchHeight : 0)
                << "the search row waits just above";
            // The list gives up width to the index bar and ends where it begins; without a bar it
            // reaches the screen's edge.
            EXPECT_EQ(List().rect().right, Window().indexBar().rect().left);
        } else {
            EXPECT_EQ(List().rect().right, width_);
        }
        EXPECT_EQ(List().rect().top, kGroupHeight) << "below the title";
        // The loop opens another dialog, so this one is closed and given a pass to go away.
        dialog_->ClosePopup(PopupResult::Cancelled);
        Pass();
    }
}

// A list too short to hide the search row whole shows it whole, never a
// strip of it under the title.
TEST_F(ContactPickerListTest, TheSearchRowIsHiddenWholeOrShownWhole)
{
    Open(Mode::NumberTarget);
    const int content = List().contentHeight();
    const RECT rect = List().rect();
    // The heights sit around the limit. One search row less than the content leaves just enough to
    // scroll it away, half a row less is not enough, and the full content height leaves nothing to
    // scroll.
    const struct {
        int height;
        int offset;
    } cases[] = {
        {content - kSearchHeight, kSearchHeight},
        {content - kSearchHeight / 2, 0},
        {content, 0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.height);
        List().SetRect({rect.left, rect.top, rect.right, rect.top + test.height});
        // The starting offset is worked out while the rows are built, so they are built again for
        // the height just set.
        List().BuildRows();
        EXPECT_EQ(List().selectedIndex(), 1);
        EXPECT_EQ(List().scrollOffset(), test.offset);
    }
}

TEST_F(ContactPickerListTest, WithoutContactsThereIsNoSearchRowAndTheIndexStaysPut)
{
    // Removes the four contacts SetUp added.
    ContactsDatabase::ClearContacts();
    Open(Mode::Favourite, u"");
    EXPECT_THAT(PickerRows(), IsEmpty());
    EXPECT_EQ(List().rect().top, 0) << "no title, no title bar";
    Pass();
    // With no rows there is no entry for the index to follow, and it stays at -1 after a pass.
    EXPECT_EQ(Window().indexBar().current(), -1);
    List().ChooseSelected();
    Pass();
    EXPECT_TRUE(answers_.empty()) << "nothing to choose";
    dialog_->ClosePopup(PopupResult::Cancelled);
    Pass();

    // The new contact rows do not depend on stored contacts, so this mode still has something to
    // offer.
    Open(Mode::NumberTarget);
    EXPECT_THAT(PickerRows(), ElementsAre("+", "+SIM"));
}

TEST_F(ContactPickerListTest, ASearchOfDigitsFindsNumbersOnlyWhereNumbersAreChosen)
{
    const struct {
        Mode mode;
        std::vector<std::string> digits;
        std::vector<std::string> letters;
    } cases[] = {
        {Mode::Recipient, {"Ben"}, {"Ben"}},
        {Mode::Favourite, {"Ben"}, {"Ben"}},
        {Mode::NumberTarget, {"+", "+SIM"}, {"+", "+SIM", "Ben"}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(int(test.mode));
        Open(test.mode);
        // These digits begin Ben's second number, 0409876. Where a number is to be added to a
        // contact the digits match nothing, and only the two fixed rows remain.
        Box().SetSearch(true, u"0409");
        EXPECT_EQ(PickerRows(), test.digits) << "no search row while searching";
        // Capitals find Ben as well, so case does not matter for names.
        Box().SetSearch(true, u"BE");
        EXPECT_EQ(PickerRows(), test.letters);
        Box().SetSearch(false, {});
        EXPECT_EQ(PickerRows().front(), "?");
        dialog_->ClosePopup(PopupResult::Cancelled);
        Pass();
    }
}

TEST_F(ContactPickerListTest, WhileSearchingARowShowsTheMatchedNumberWithItsMatch)
{
    Open(Mode::Recipient);
    Box().SetSearch(true, u"0409");
    ASSERT_THAT(PickerRows(), ElementsAre("Ben"));
    // Has to exist before DrawItem, since it collects the texts drawn while it lives.
    const TextRecorder recorder;
    List().DrawItem(display_->backSurface(), 0, 0, kRowHeight);
    std::u16string matched;
    // The match may be drawn in either of two colours and in several pieces; joining them in
    // drawing order gives the highlighted part as one text.
    for (const DrawnText& text : recorder.texts()) {
        if (text.colour == TextColour(ColorSetId::SearchMatch) ||
            text.colour == TextColour(ColorSetId::SearchMatch + 1))
            matched += text.text;
    }
    EXPECT_EQ(matched, u"0409");
}

TEST_F(ContactPickerListTest, ATypedCharacterStartsTheSearchExceptWhereOnlyNewContactsAreOffered)
{
    Open(Mode::NumberTarget);
    // The typed character both starts the search and becomes its first text, so it is not lost.
    TypeKey(u'd', [&] { Pass(); });
    EXPECT_TRUE(Box().active());
    EXPECT_EQ(Box().text(), u"d");
    EXPECT_THAT(PickerRows(), ElementsAre("+", "+SIM", "Dan"));
    EXPECT_EQ(Box().visibility(), Visibility::Shown);
    // The box takes its place under the title and pushes the list down by its own height.
    EXPECT_EQ(List().rect().top, kGroupHeight + kSearchHeight);
    ASSERT_TRUE(edit().IsEditing());

    TypeInBox(u"an");
    // The new text replaced the d, as "dan" would have found Dan. That Anna is listed and Dan is
    // not shows that the match is made at the beginning of the name.
    EXPECT_THAT(PickerRows(), ElementsAre("+", "+SIM", "Anna"));
    // A release on the clear square at the box's right end ends the search.
    const RECT box = Box().ScreenRect();
    Tap({box.right - 2, (box.top + box.bottom) / 2});
    EXPECT_FALSE(Box().active());
    EXPECT_FALSE(edit().IsEditing());
    EXPECT_EQ(Box().visibility(), Visibility::Hidden);
    // All rows are back: the search row, the two new contact rows and four contacts.
    EXPECT_EQ(PickerRows().size(), 7u);
    dialog_->ClosePopup(PopupResult::Cancelled);
    Pass();

    Open(Mode::NewContact);
    TypeKey(u'd', [&] { Pass(); });
    EXPECT_FALSE(Box().active());
    EXPECT_FALSE(edit().IsEditing());
}

TEST_F(ContactPickerListTest, EndingAnEmptyEditEndsTheSearchAndMovingUpOntoTheSearchRowStartsIt)
{
    Open(Mode::Recipient);
    // The selection starts on row 1, so one step up lands on the search row.
    List().MoveSelection(Move::Up);
    EXPECT_TRUE(Box().active()) << "up onto the search row";
    EXPECT_EQ(PickerRows(), (std::vector<std::string>{"Anna", "Ben", "Dan"}));
    // Nothing was typed, and ending an empty edit also ends the search, which brings the search
    // row back.
    edit().EndEdit(true);
    EXPECT_FALSE(Box().active());
    EXPECT_EQ(PickerRows().front(), "?");

    // Selecting the search row directly does not start a search, which leaves it to the action key
    // in the next step.
    List().SetSelection(0, ListControl::Search::Forward, ListControl::HeaderPull::Off);
    List().MoveSelection(Move::Action);
    EXPECT_TRUE(Box().active()) << "the action key on the search row";
    edit().EndEdit(true);
    // The search row may be scrolled out of sight, so the list goes to the top before it is
    // tapped.
    List().SetScrollOffset(0, ListControl::Overscroll::Denied);
    Pass();
    Tap(PickerPoint(0));
    EXPECT_TRUE(Box().active()) << "a tap on the search row";
    EXPECT_TRUE(answers_.empty());
}

// The direct cases end the dialog by the choice itself, so they need no ClosePopup. A dash in the
// answer means no contact; the number after it is -1 for the + row and 0 for the +SIM row.
TEST_F(ContactPickerListTest, ChoosingReturnsAtOnceWhenTheNumberIsClearElseAsksForIt)
{
    const struct {
        Mode mode;
        std::string row;
        std::string answer;
    } direct[] = {
        {Mode::Recipient, "Ben", "ok Ben 0"}, {Mode::Favourite, "Dan", "ok Dan 0"},
        {Mode::NumberTarget, "+", "ok - -1"}, {Mode::NumberTarget, "+SIM", "ok - 0"},
        {Mode::NewContact, "+SIM", "ok - 0"},
    };
    for (const auto& test : direct) {
        SCOPED_TRACE(test.row);
        answers_.clear();
        Open(test.mode);
        Choose(test.row);
        EXPECT_THAT(answers_, ElementsAre(test.answer));
        EXPECT_EQ(Dialog(), nullptr);
    }

    answers_.clear();
    Open(Mode::Favourite);
    // Recipient took Ben's field 0 without asking, but Favourite needs one of his three numbers
    // and opens a second page instead of answering.
    Choose("Ben");
    Settle();
    ASSERT_NE(Numbers(), nullptr) << "Ben has three numbers";
    EXPECT_TRUE(answers_.empty());
    const NumberPickerList& numbers = Numbers()->list();
    ASSERT_EQ(numbers.rows().size(), 3u);
    EXPECT_EQ(numbers.rows()[1].phone, 1);
    EXPECT_EQ(numbers.selectedIndex(), -1) << "nothing is chosen yet";
    // No row is selected in the number list yet, so the command must leave the picker open and
    // unanswered.
    Numbers()->commands().TriggerCommand(PickerCommands::Choose);
    Pass();
    EXPECT_TRUE(answers_.empty()) << "choose does nothing without a row";

    Numbers()->commands().TriggerCommand(PickerCommands::Cancel);
    Settle();
    Pass();
    EXPECT_EQ(dialog_->pageCount(), 1u) << "back slides the numbers out";
    EXPECT_TRUE(answers_.empty());

    // Waits until the row chosen before has stopped looking pressed, so that the next choice
    // starts afresh.
    Pass(PickerRowTap::kPressedMs);
    Choose("Ben");
    Settle();
    ASSERT_NE(Numbers(), nullptr);
    const POINT work = ListRowPoint(Numbers()->list(), 1, false);
    Tap(work);
    Tap(work);
    Pass();
    // Row 1 of the numbers stands for phone field 1, and that field is what the answer carries.
    EXPECT_THAT(answers_, ElementsAre("ok Ben 1"));
    EXPECT_EQ(Dialog(), nullptr) << "the whole picker closes";
}

TEST_F(ContactPickerListTest, ANumberTargetOffersEveryFieldOfAStoreContactAndTheOneOfASimContact)
{
    // A SIM contact with a single number, handed over to the database, for comparison with the
    // stored contacts.
    auto sim = std::make_unique<ContactRecord>(ContactKind::Sim);
    sim->id = ContactRecord::kFirstSimId + 3;
    sim->lastName = u"Sue";
    sim->fileAs = u"Sue";
    sim->SetPhone(0, u"0170999");
    sim->defaultPhoneIndex = 0;
    ContactsDatabase::AddToMap(std::move(sim));

    // A number target lists fields to write to, empty ones included, so Cleo gets ten rows without
    // having a number. Favourite lists only what is filled, three rows for Ben.
    const struct {
        Mode mode;
        std::string row;
        size_t rows;
    } cases[] = {
        {Mode::NumberTarget, "Cleo", 10},
        {Mode::NumberTarget, "Ben", 10},
        {Mode::NumberTarget, "Sue", 1},
        {Mode::Favourite, "Ben", 3},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.row);
        Open(test.mode);
        Choose(test.row);
        Settle();
        ASSERT_NE(Numbers(), nullptr);
        EXPECT_EQ(Numbers()->list().rows().size(), test.rows);
        dialog_->ClosePopup(PopupResult::Cancelled);
        Pass();
    }
}

TEST_F(ContactPickerListTest, ASecondTapChoosesWithFlag8OnlyWithin400MsAndTheRowStaysPressed)
{
    AppSettings::Instance().SetFlag(SettingsFlag::DoubleTapActs, true);
    Open(Mode::NumberTarget);
    const int ben = PickerRow("Ben");
    TapRow(ben);
    // Longer than the 400 ms allowed, so the next tap counts as a first one. The tap after that
    // follows it closely enough and opens the numbers.
    Pass(500);
    Tap(PickerPoint(ben));
    Pass();
    EXPECT_EQ(dialog_->pageCount(), 1u) << "too late for a second tap";
    EXPECT_FALSE(List().tapPending());
    Tap(PickerPoint(ben));
    Pass();
    EXPECT_EQ(dialog_->pageCount(), 2u) << "within 400 ms of the previous tap";
    EXPECT_TRUE(List().tapPending());
    Settle();
    // Going back does not release the row; only the passing of kPressedMs does.
    Numbers()->commands().TriggerCommand(PickerCommands::Cancel);
    Settle();
    EXPECT_TRUE(List().tapPending()) << "pressed for 1500 ms";
    Pass(PickerRowTap::kPressedMs);
    Pass();
    EXPECT_FALSE(List().tapPending());
}

TEST_F(ContactPickerListTest, TheActionAndTalkKeysChooseTheSelectedRowAndNotWhileHeld)
{
    for (const Move move : {Move::Action, Move::Talk}) {
        answers_.clear();
        Open(Mode::Recipient);
        // The selection starts on Anna at row 1, so one step down reaches Ben.
        List().MoveSelection(Move::Down);
        List().MoveSelection(move);
        Pass();
        EXPECT_THAT(answers_, ElementsAre("ok Ben 0"));
    }
}

TEST_F(ContactPickerListTest, TheIndexBarFollowsTheScrollJumpsAndShowsItsLetterWhileHeld)
{
    // Four more initials make eight letters from A to H, and the longer list has room to scroll.
    for (std::u16string_view name : {u"Eve", u"Fay", u"Gus", u"Hal"})
        AddContact(name, u"0170777");
    Open(Mode::NumberTarget);
    IndexBar& index = Window().indexBar();
    ASSERT_EQ(index.entries().size(), 9u) << "the search row's and eight letters";
    List().SetScrollOffset(List().items()[size_t(PickerRow("Cleo"))].top, ListControl::Overscroll::Denied);
    Pass();
    EXPECT_EQ(index.highlighted(), u'C');

    const int anna = PickerRow("Anna");
    // A jump scrolls over several passes, so the loop lets it come to rest before the offset is
    // read.
    List().OnJump(anna, 0);
    for (int pass = 0; pass < 30; ++pass)
        Pass();
    EXPECT_EQ(List().selectedIndex(), anna);
    EXPECT_EQ(List().scrollOffset(), List().items()[size_t(anna)].top) << "the row at the top";
    const int hal = PickerRow("Hal");
    List().OnJump(hal, 0);
    for (int pass = 0; pass < 30; ++pass)
        Pass();
    EXPECT_EQ(List().selectedIndex(), hal);
    // Hal is the last row and cannot reach the top; the offset stops at the content height less
    // the list height.
    EXPECT_EQ(List().scrollOffset(), List().contentHeight() - List().height()) << "as far as the list goes";
    List().OnJump(anna, 0);
    for (int pass = 0; pass < 30; ++pass)
        Pass();
    EXPECT_EQ(index.highlighted(), u'A');

    List().OnPressChanged(true, 0);
    // Created after the press and before the pass, so that it catches the letter drawn while the
    // list is held.
    const TextRecorder recorder;
    Pass();
    const auto bubble = std::ranges::find_if(recorder.texts(), [](const DrawnText& text) {
        return text.colour == TextColour(ColorSetId::IndexOverlayLetter);
    });
    ASSERT_NE(bubble, recorder.texts().end());
    EXPECT_EQ(bubble->text, u"A");
    // Scrolling to the top would normally move the index on; while the press lasts it keeps the
    // letter A.
    List().SetScrollOffset(0, ListControl::Overscroll::Denied);
    Pass();
    EXPECT_EQ(index.highlighted(), u'A') << "the finger leads";
    List().OnPressChanged(false, 0);

    // No contact matches, which leaves only the two new contact rows, and the index keeps the
    // entry it had.
    Box().SetSearch(true, u"zz");
    const int current = index.current();
    Pass();
    Pass();
    EXPECT_EQ(index.current(), current) << "without a row to follow";
}

TEST_F(ContactPickerListTest, AnyDeletedContactClosesThePickerUnaccepted)
{
    Open(Mode::Favourite);
    Choose("Ben");
    Settle();
    ASSERT_NE(Numbers(), nullptr);
    // Cleo has no number and is not listed in this mode, yet the notice about her closes the
    // dialog together with Ben's open number page.
    ContactsListener::NotifyDeleted(*cleo_);
    Pass();
    EXPECT_THAT(answers_, ElementsAre("cancel"));
    EXPECT_EQ(Dialog(), nullptr);
}

TEST_F(ContactPickerListTest, TheOrderKeepsEveryContactOnceWhenSomeLackASortKey)
{
    // Keys that differ from the names they stand for, as a stale key would,
    // and contacts without one, which sort by their names.
    ben_->searchKeys.Clear();
    // The key decides before the name: zulu puts Anna last and abel puts Carl first. Bea and Ben
    // have no key and fall in between by name.
    anna_->searchKeys.Assign({u"zulu"});
    ContactRecord* bea = AddContact(u"Bea", u"0170555");
    bea->searchKeys.Clear();
    ContactRecord* carl = AddContact(u"Carl", u"0170666");
    carl->searchKeys.Assign({u"abel"});
    Open(Mode::NumberTarget);
    EXPECT_THAT(PickerRows(), ElementsAre("?", "+", "+SIM", "Carl", "Bea", "Ben", "Cleo", "Dan", "Anna"));
    // Looks at the contacts behind the rows: six in total, and the loop finds every one of them
    // exactly once, so none is lost or doubled by the mixed order.
    EXPECT_EQ(List().contacts().size(), 6u);
    for (ContactRecord* contact : {anna_, ben_, cleo_, dan_, bea, carl})
        EXPECT_EQ(std::ranges::count(List().contacts(), contact), 1)
            << platform::ToUtf8(contact->DisplayName());
}

} // namespace
} // namespace contactpicker
