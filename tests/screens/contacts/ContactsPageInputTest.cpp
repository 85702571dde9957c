/*
 * Sends taps, keys, typed characters and index bar events to the contacts page and checks the
 * selection, the dialled numbers, the opened contact and the search. The fixture loads five
 * contacts whose phones differ on purpose: one number, several with a gap, or none. After loading,
 * the first contact is already selected, and several tests start from that. Results that arrive
 * later are read after a pass of the message loop.
 */
#include "screens/contacts/ContactsTabTest.h"

#include "app/SettingsFlags.h"
#include "data/ContactsListener.h"
#include "platform/device/TelephonyService.h"
#include "screens/contacts/ContactDetailsWindow.h"

#include <gmock/gmock.h>

namespace contactstab {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Records the contacts whose change is announced, and the saves.
class ChangeListener : public ContactsListener {
public:
    // Points at the database's records in the order of the announcements, so repeated changes of
    // one contact appear repeatedly.
    std::vector<ContactRecord*> changed;
    int saves = 0;
    void OnContactChanged(ContactRecord& contact) override { changed.push_back(&contact); }
    void OnContactsSaved() override { ++saves; }
};

class ContactsPageInputTest : public ContactsTabTest {
protected:
    void SetUp() override
    {
        ContactsTabTest::SetUp();
        anna_ = AddContact(u"Anna", u"0170111");
        // Ben has phones at 0, 1 and 3. The gap at 2 is there for the left key, which has to skip
        // it.
        ben_ = AddContact(u"Ben", u"0170222", [](ContactRecord& record) {
            record.SetPhone(1, u"0409876");
            record.SetPhone(3, u"0301234");
        });
        AddContact(u"Cleo");
        AddContact(u"Dan", u"0170333");
        AddContact(u"Eve", u"0170444");
        ShowContacts();
    }

    // Asks the telephony service for its calls, so a test sees the number that reached the device
    // and not what the page meant to dial.
    std::vector<std::u16string> Dialled()
    {
        platform::NetworkState network;
        device().telephony().State(network);
        std::vector<std::u16string> numbers;
        for (const platform::NetworkCall& call : network.calls)
            numbers.push_back(call.calledNumber);
        return numbers;
    }
    // Null when the top page is something other than a contact's details, which tests use to show
    // that nothing was opened.
    ContactDetailsWindow* Details() const { return dynamic_cast<ContactDetailsWindow*>(phone_->topPage()); }
    ContactRecord* Selected() const { return page().SelectedContact(); }
    // Taps the row's text. The contact must not be selected yet: a tap on the text of the selected
    // row dials its number.
    void Select(std::u16string_view name)
    {
        Tap(RowPoint(RowOf(name), false));
        ASSERT_EQ(Selected()->DisplayName(), name);
    }

    ContactRecord* anna_ = nullptr;
    ContactRecord* ben_ = nullptr;
};

TEST_F(ContactsPageInputTest, AReloadSelectsTheFirstContactWithTheSearchRowJustOutOfView)
{
    EXPECT_THAT(Rows(), ElementsAre("?", "#A", "Anna", "#B", "Ben", "#C", "Cleo", "#D", "Dan", "#E", "Eve"));
    EXPECT_EQ(Selected(), anna_);
    // The offset equals the height of the search row, so the first header sits exactly at the top
    // edge.
    EXPECT_EQ(page().scrollOffset(), kSearchHeight);
}

TEST_F(ContactsPageInputTest, ATapOnTheSelectedRowsTextDialsItsDefaultNumberAndOnItsSquareOpensTheContact)
{
    Select(u"Ben");
    EXPECT_THAT(Dialled(), IsEmpty()) << "the first tap only selects";
    Tap(RowPoint(RowOf(u"Ben"), false));
    EXPECT_THAT(Dialled(), ElementsAre(u"0170222"));
    EXPECT_EQ(Details(), nullptr);

    // Waits out the highlight of the first action before the next tap.
    Pass(PictureListScreen::kHighlightMs);
    // The second argument chooses the square of the row instead of its text.
    Tap(RowPoint(RowOf(u"Ben"), true));
    ContactDetailsWindow* details = Details();
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->contact(), ben_);
    EXPECT_EQ(details->view(), ContactDetailsWindow::View::Fields);
}

TEST_F(ContactsPageInputTest, AContactWithoutANumberDialsNothing)
{
    // Covers three ways that could dial: the selecting tap, the tap on the selected row and the
    // talk key.
    Select(u"Cleo");
    Tap(RowPoint(RowOf(u"Cleo"), false));
    page().MoveSelection(ListControl::SelectionMove::Talk);
    Pass();
    EXPECT_THAT(Dialled(), IsEmpty());
}

TEST_F(ContactsPageInputTest, WithFlag8OnlyASecondTextTapWithin400MsDials)
{
    AppSettings::Instance().SetFlag(SettingsFlag::DoubleTapActs, true);
    const POINT anna = RowPoint(RowOf(u"Anna"), false);
    Tap(anna);
    // Anna is selected from the start, so without the flag the very first tap would dial. One
    // millisecond past the limit makes the second tap too late, but it counts as the first of a
    // new pair, so the third one dials.
    Pass(PictureListScreen::kDoubleTapMs + 1);
    Tap(anna);
    EXPECT_THAT(Dialled(), IsEmpty()) << "too late after the first";
    Tap(anna);
    EXPECT_THAT(Dialled(), ElementsAre(u"0170111"));
}

TEST_F(ContactsPageInputTest, TheTalkKeyDialsAndTheRightKeyOpensTheSelectedContact)
{
    // No tap is needed before the key, since loading has selected Anna.
    page().MoveSelection(ListControl::SelectionMove::Talk);
    Pass();
    EXPECT_THAT(Dialled(), ElementsAre(u"0170111"));

    Pass(PictureListScreen::kHighlightMs);
    page().MoveSelection(ListControl::SelectionMove::Right);
    Pass();
    ASSERT_NE(Details(), nullptr);
    EXPECT_EQ(Details()->contact(), anna_);
}

TEST_F(ContactsPageInputTest, TheLeftKeyCyclesTheDefaultNumberOverTheFilledPhonesWhileRowsShowTheNumber)
{
    ChangeListener listener;
    Select(u"Ben");
    std::vector<int> defaults;
    for (int i = 0; i < 4; ++i) {
        page().MoveSelection(ListControl::SelectionMove::Left);
        defaults.push_back(ben_->defaultPhoneIndex);
    }
    // From 0 the key goes to 1, skips the empty 2 to reach 3, wraps to 0 and goes on to 1.
    EXPECT_THAT(defaults, ElementsAre(1, 3, 0, 1));
    EXPECT_THAT(listener.changed, ElementsAre(ben_, ben_, ben_, ben_)) << "every change is announced";
    EXPECT_EQ(listener.saves, 4) << "and saved";

    AppSettings::Instance().SetFlag(SettingsFlag::ShowContactNumber, false);
    page().MoveSelection(ListControl::SelectionMove::Left);
    // The value is still the one from the fourth press.
    EXPECT_EQ(ben_->defaultPhoneIndex, 1) << "without the number shown the key does nothing";

    AppSettings::Instance().SetFlag(SettingsFlag::ShowContactNumber, true);
    // Ben is selected here, so this tap selects Anna without dialling.
    Select(u"Anna");
    page().MoveSelection(ListControl::SelectionMove::Left);
    EXPECT_EQ(anna_->defaultPhoneIndex, 0) << "a single phone stays the default";
}

TEST_F(ContactsPageInputTest, UpOntoTheSearchRowTheActionKeyOnItAndATapOnItOpenTheSearch)
{
    // Three ways into the search, each run from the same starting point in the loop below.
    const std::function<void()> opens[] = {
        [&] { page().MoveSelection(ListControl::SelectionMove::Up); },
        [&] {
            page().SetSelection(0, ListControl::Search::Forward, ListControl::HeaderPull::On);
            page().MoveSelection(ListControl::SelectionMove::Action);
        },
        [&] {
            // The search row lies just above the visible rows after a load, so the list is
            // scrolled to the top before the tap can hit it.
            page().SetScrollOffset(0, ListControl::Overscroll::Denied);
            Tap(RowPoint(0, false));
        },
    };
    for (size_t i = 0; i < std::size(opens); ++i) {
        SCOPED_TRACE(i);
        // Puts the selection back on the first contact, from which a single up key reaches the
        // search row.
        page().SelectFirstRow();
        Pass();
        opens[i]();
        Pass();
        EXPECT_TRUE(page().searchMode());
        EXPECT_TRUE(page().searchText().empty());
        EXPECT_EQ(bar().visibility(), Visibility::Shown);
        EXPECT_EQ(edit().client(), static_cast<EditClient*>(&bar())) << "the edit box opens over the bar";
        EXPECT_THAT(Rows(), ElementsAre("#A", "Anna", "#B", "Ben", "#C", "Cleo", "#D", "Dan", "#E", "Eve"))
            << "without the search row";
        // Ends the search, which also brings the search row back for the next round.
        page().LeaveSearchMode();
        EXPECT_FALSE(bar().visibility() == Visibility::Shown);
    }
}

TEST_F(ContactsPageInputTest, DownFromTheLastRowAndKeysWithoutASelectionStayPut)
{
    page().SetSelection(page().itemCount() - 1, ListControl::Search::Forward, ListControl::HeaderPull::On);
    page().MoveSelection(ListControl::SelectionMove::Down);
    EXPECT_EQ(Selected()->DisplayName(), u"Eve");

    // No name, number or other field holds zz, which leaves an empty list and the index -1. The
    // keys below must cope with having no contact.
    page().SetSearchMode(true, u"zz");
    ASSERT_EQ(page().selectedIndex(), -1);
    for (const auto move : {ListControl::SelectionMove::Left, ListControl::SelectionMove::Right,
                            ListControl::SelectionMove::Talk, ListControl::SelectionMove::Up})
        page().MoveSelection(move);
    Pass();
    EXPECT_THAT(Dialled(), IsEmpty());
    EXPECT_EQ(Details(), nullptr);
}

TEST_F(ContactsPageInputTest, ATypedCharacterOpensTheSearchAndTheEditBoxNarrowsTheListAtEveryKeystroke)
{
    page().AppendSearchChar(u'b');
    Pass();
    EXPECT_EQ(page().searchText(), u"b");
    EXPECT_EQ(bar().visibility(), Visibility::Shown);
    EXPECT_THAT(Rows(), ElementsAre("#B", "Ben"));
    ASSERT_TRUE(edit().IsEditing());
    EXPECT_EQ(edit().box()->GetText(), u"b");

    // The box is open with b in it, so this character is ignored here: the text does not become
    // bx.
    page().AppendSearchChar(u'x');
    EXPECT_EQ(page().searchText(), u"b") << "characters go through the edit box while it is open";

    // Replaces the text in the box. Had c been added to b, no contact would be found.
    TypeInBox(u"c");
    EXPECT_THAT(Rows(), ElementsAre("#C", "Cleo"));
    // Emptying the text brings all contacts back but doesn't end the search, so the search row
    // stays away.
    TypeInBox(u"");
    EXPECT_THAT(Rows(), ElementsAre("#A", "Anna", "#B", "Ben", "#C", "Cleo", "#D", "Dan", "#E", "Eve"))
        << "an empty text shows all";
    EXPECT_TRUE(page().searchMode());
}

TEST_F(ContactsPageInputTest, TheIndexBarFollowsTheListUnlessPressedAndJumpsItToALetter)
{
    // The row before Ben is his group's header. Its top edge becomes the offset, so B is the group
    // at the top of the page.
    page().SetScrollOffset(page().items()[size_t(RowOf(u"Ben") - 1)].top, ListControl::Overscroll::Denied);
    Pass();
    EXPECT_EQ(index().highlighted(), u'B') << "the bar follows the list";

    page().OnPressChanged(true, 0);
    // The list now stands at the top again, but the bar keeps B because the press came first.
    page().SetScrollOffset(0, ListControl::Overscroll::Denied);
    Pass();
    EXPECT_EQ(index().highlighted(), u'B') << "the finger leads";
    // A jump names the header's row, and the selection goes to the contact below it.
    page().OnJump(RowOf(u"Eve") - 1, 0);
    EXPECT_EQ(Selected()->DisplayName(), u"Eve");
    EXPECT_EQ(page().scrollOffset(), page().contentHeight() - page().height()) << "as far as the list goes";
    Down(RowPoint(RowOf(u"Dan"), false));
    Release(RowPoint(RowOf(u"Dan"), false));
    EXPECT_EQ(Selected()->DisplayName(), u"Eve") << "a tap on the list does nothing while the bar is pressed";

    page().OnPressChanged(false, 0);
    const int header = RowOf(u"Ben") - 1;
    page().OnJump(header, 0);
    EXPECT_EQ(Selected(), ben_);
    // The header goes to the top of the page unless the list ends sooner; then the offset stops at
    // the content height less the page height.
    EXPECT_EQ(page().scrollOffset(),
              std::min(page().items()[size_t(header)].top, page().contentHeight() - page().height()));
}

} // namespace
} // namespace contactstab
