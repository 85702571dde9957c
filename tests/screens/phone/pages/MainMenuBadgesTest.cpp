/*
 * Checks which badges the main menu draws on its tabs and commands for missed calls and unread
 * news. A test changes a count, lets the menu or the phone take notice, runs a pass to draw, and
 * compares a corner pixel of the item with the colour of the expected skin picture. Showing the
 * call log also clears the missed count and tells the Today item.
 */
#include "screens/phone/pages/MainMenuTest.h"

#include "companion/TodayItemMessages.h"
#include "screens/contacts/FavouritesPage.h"

namespace mainpages {
namespace {

using MainMenuBadgesTest = MainMenuTest;

TEST_F(MainMenuBadgesTest, TheCallLogTabShowsTheMissedCountsOwnBadgeUpToNineAndTheManyCallsBadgeAbove)
{
    struct Case {
        DWORD count;
        // Picture number of the badge, or kNoMenuId when the tab keeps its plain look.
        int badge;
    };
    // Counts 1 to 9 have a picture each, numbered 446 plus the count, so 7 gives 453. Counts 10
    // and 11 share 456.
    const Case cases[] = {{0, kNoMenuId}, {1, 447}, {7, 453}, {9, 455}, {10, 456}, {11, 456}};
    pages_->ShowPage(MainPagesWindow::Favourites);
    Pass();
    const MenuItem& tab = Item(MainMenuList::CallLog);
    const uint16_t plain = CornerPixel(tab, true);
    ASSERT_EQ(plain, TestSkinPixel565(SkinImageId::TabItemFirst + 2));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        SetMissedCalls(c.count);
        menu().UpdateCommandUI();
        Pass();
        EXPECT_EQ(CornerPixel(tab, true), c.badge == kNoMenuId ? plain : TestSkinPixel565(uint32_t(c.badge)));
        EXPECT_EQ(MissedCalls(), c.count) << "a tab that is not current leaves the count alone";
    }
}

TEST_F(MainMenuBadgesTest, OnceTheCallLogIsCurrentItsCallsCountAsSeenAndTheBadgeGoes)
{
    standIns_.RegisterTodayItem();
    pages_->ShowPage(MainPagesWindow::Favourites);
    SetMissedCalls(7);
    menu().UpdateCommandUI();
    Pass();
    const MenuItem& tab = Item(MainMenuList::CallLog);
    ASSERT_EQ(CornerPixel(tab, true), TestSkinPixel565(453));
    // Reading the messages also empties the record, so the check below sees only what the switch
    // to the call log sent.
    Taken(standIns_.today);

    pages_->ShowPage(MainPagesWindow::CallLog);
    Pass();
    EXPECT_EQ(MissedCalls(), 0u);
    EXPECT_EQ(Taken(standIns_.today), std::vector<UINT>{kTodayCallsSeen});
    // The tab is current now and may look different from its plain state, so the test asks only
    // that neither badge is there.
    EXPECT_NE(CornerPixel(tab, true), TestSkinPixel565(453));
    EXPECT_NE(CornerPixel(tab, true), TestSkinPixel565(456));

    Pass();
    EXPECT_TRUE(Taken(standIns_.today).empty()) << "told only when there were calls to see";

    // A call missed while the log shows is seen at once.
    SetMissedCalls(2);
    menu().UpdateCommandUI();
    Pass();
    EXPECT_EQ(MissedCalls(), 0u);
    EXPECT_EQ(Taken(standIns_.today), std::vector<UINT>{kTodayCallsSeen});
}

TEST_F(MainMenuBadgesTest, NewsThatArriveMarkTheDialPadTabAndTheSettingsCommand)
{
    pages_->ShowPage(MainPagesWindow::Favourites);
    Pass();
    const MenuItem& tab = Item(MainMenuList::DialPad);
    const uint16_t plain = CornerPixel(tab, true);
    ASSERT_NE(plain, TestSkinPixel565(456));

    NewsFeed::SetUnread(3);
    phone_->OnNewsAdded();
    phone_->ProcessPrompts();
    Pass();
    EXPECT_EQ(CornerPixel(tab, true), TestSkinPixel565(456));

    OpenMenu(MainPagesWindow::DialPad);
    // The menu slides open over several passes, and the pixels are read only once it has come to
    // rest.
    for (int i = 0; i < 30; ++i)
        Pass();
    ASSERT_FALSE(menu().isSliding());
    EXPECT_EQ(CornerPixel(Item(MainMenuList::Settings), false), TestSkinPixel565(456));
    EXPECT_NE(CornerPixel(Item(MainMenuList::PhoneApplication), false), TestSkinPixel565(456))
        << "only the settings command carries it";

    // Read, the news leave the items at their next drawing.
    NewsFeed::SetUnread(0);
    menu().UpdateLayout(MenuBar::Layout::Keep);
    Pass();
    EXPECT_NE(CornerPixel(Item(MainMenuList::Settings), false), TestSkinPixel565(456));
}

} // namespace
} // namespace mainpages
