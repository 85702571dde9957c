/*
 * Tests the search of the contacts tab by driving its bar and edit box and reading back the list's
 * rows, the page's search state and painted pixels. Every test starts with the edit open and "b"
 * typed, so Ben and Bob are listed under their header. Ending the edit and ending the search are
 * separate steps: the edit can close while the bar and the narrowed list stay, whereas an empty
 * text or the clear square closes the search as well.
 */
#include "screens/contacts/ContactsTabTest.h"

#include <gmock/gmock.h>

namespace contactstab {
namespace {

using testing::ElementsAre;

// The bar open over the contacts tab with "b" typed.
class ContactsSearchBarTest : public ContactsTabTest {
protected:
    void SetUp() override
    {
        ContactsTabTest::SetUp();
        for (const char16_t* name : {u"Anna", u"Ben", u"Bob", u"Cleo"})
            AddContact(name, u"0170");
        ShowContacts();
        page().AppendSearchChar(u'b');
        Pass();
        ASSERT_EQ(bar().visibility(), Visibility::Shown);
        ASSERT_TRUE(edit().IsEditing());
    }

    // A point of the bar on the screen, from its left edge, or from its
    // right edge for a negative x.
    POINT BarPoint(int x) const
    {
        const RECT rect = bar().ScreenRect();
        return {x < 0 ? rect.right + x : rect.left + x, (rect.top + rect.bottom) / 2};
    }
    // Half the bar's height in from the right edge, the centre of a square as high as the bar:
    // with a height of 20 the point lies 10 pixels from the right.
    POINT ClearSquare() const { return BarPoint(-bar().height() / 2); }
    POINT OnList() const
    {
        const RECT rect = page().ScreenRect();
        return {rect.left + 20, rect.bottom - 10};
    }
};

TEST_F(ContactsSearchBarTest, EveryKeystrokeNarrowsTheListAndTheEditEndsByItsText)
{
    EXPECT_THAT(Rows(), ElementsAre("#B", "Ben", "Bob"));
    TypeInBox(u"bo");
    EXPECT_EQ(page().searchText(), u"bo");
    EXPECT_THAT(Rows(), ElementsAre("#B", "Bob"));

    edit().EndEdit(true);
    EXPECT_TRUE(page().searchMode()) << "with text the search stays";
    EXPECT_EQ(bar().visibility(), Visibility::Shown);
    EXPECT_THAT(Rows(), ElementsAre("#B", "Bob"));

    bar().BeginEdit();
    TypeInBox(u"");
    edit().EndEdit(true);
    EXPECT_FALSE(page().searchMode()) << "empty, it closes";
    EXPECT_NE(bar().visibility(), Visibility::Shown);
    EXPECT_EQ(Rows().front(), "?") << "the search row is back";
}

TEST_F(ContactsSearchBarTest, ReleasingOnTheClearSquareClosesTheSearchEvenWhileEditing)
{
    Down(ClearSquare());
    EXPECT_TRUE(bar().pressed());
    Release(ClearSquare());
    EXPECT_FALSE(edit().IsEditing());
    EXPECT_FALSE(page().searchMode());
    EXPECT_TRUE(page().searchText().empty());
    EXPECT_NE(bar().visibility(), Visibility::Shown);
}

TEST_F(ContactsSearchBarTest, APressInsideAndAReleaseOutsideEndsTheEditButKeepsTheSearch)
{
    Down(BarPoint(2));
    Release(OnList());
    EXPECT_FALSE(edit().IsEditing());
    EXPECT_FALSE(bar().pressed());
    EXPECT_TRUE(page().searchMode());
    EXPECT_EQ(page().searchText(), u"b");

    Tap(BarPoint(2));
    EXPECT_TRUE(edit().IsEditing()) << "a tap on the bar opens the edit again";
    EXPECT_EQ(edit().box()->GetText(), u"b");
}

TEST_F(ContactsSearchBarTest, TheClearSquareShowsOnlyWhileThereIsText)
{
    edit().EndEdit(false);
    const uint16_t clearWord = TestSkinPixel565(SkinImageId::SearchClear);
    const RECT rect = bar().ScreenRect();
    // kClearSide is 10, so the sampled pixel lies 5 in from the bar's right edge.
    const int x = rect.right - kClearSide / 2;
    const int y = (rect.top + rect.bottom) / 2;
    Paint();
    EXPECT_EQ(At(x, y), clearWord);

    page().UpdateSearchText(u"");
    Paint();
    EXPECT_NE(At(x, y), clearWord);
}

TEST_F(ContactsSearchBarTest, HiddenTheBarEndsItsOwnEditOnly)
{
    pages_->ShowPage(MainPagesWindow::CallLog);
    Pass();
    EXPECT_FALSE(edit().IsEditing());

    // Another field's box.
    ASSERT_TRUE(edit().BeginEdit(&page(), 7, u"x", {.box = {0, 0, 50, 20}, .editArea = {0, 0, 50, 20}}));
    // The edit box is shared through one manager, so a bar told to hide has to check whose edit is
    // open. This one belongs to the page, with kind 7, and must survive OnShow(false).
    bar().OnShow(false);
    EXPECT_TRUE(edit().IsEditing());
    EXPECT_EQ(edit().kind(), 7u);
}

} // namespace
} // namespace contactstab
