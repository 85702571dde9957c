/*
 * Drives the phone window's pages through tab switches, taps, keys and call state, and checks
 * which page shows, where each one lies and what is painted. The tests act on the pages directly
 * or by screen points, and run a pass where the result is due only then. What the pages ask of the
 * frame ends up in the recording host, whose call flags the tests set to make the call strip come
 * and go. Databases, the call list and key slots are shared between tests, so a test that fills
 * one of them empties it again before it ends.
 */
#include "screens/phone/pages/MainPagesTest.h"

#include "app/SettingsFlags.h"
#include "data/CategoryDatabase.h"
#include "data/ContactsDatabase.h"
#include "platform/device/PimService.h"

#include "phone/CallList.h"
#include "phone/TapiLine.h"
#include "platform/device/TelephonyService.h"
#include "platform/tapi/TapiControl.h"
#include "screens/phone/incall/PhoneDialog.h"

#include "screens/contacts/ContactsPage.h"
#include "screens/contacts/ContactsSearchBar.h"
#include "screens/contacts/FavouritesPage.h"
#include "screens/phone/calllog/CallLogPage.h"
#include "screens/phone/dialpad/DialPadScreen.h"
#include "ui/IndexBar.h"
#include "ui/ScrollBar.h"

#include <array>
#include <string>

namespace mainpages {
namespace {

// Compares the four sides one by one, so a failure names the side that is off, and the text given
// says which element it belongs to.
void ExpectRect(const SkinElement& element, const RECT& expected, const char* what)
{
    const RECT& rect = element.rect();
    EXPECT_EQ(rect.left, expected.left) << what;
    EXPECT_EQ(rect.top, expected.top) << what;
    EXPECT_EQ(rect.right, expected.right) << what;
    EXPECT_EQ(rect.bottom, expected.bottom) << what;
}

bool Shown(const SkinElement& element)
{
    return element.visibility() == Visibility::Shown;
}

using MainPagesWindowTest = MainPagesTest;

// The favourites' selection serves as the sign that the pages were told: a real change moves it
// from row 3 back to row 0, while selecting the current tab leaves it at 3.
TEST_F(MainPagesWindowTest, SelectTabShowsAndActivatesOnePageAndTellsThePagesOnlyOfAChange)
{
    FavouritesPage& favourites = pages_->favouritesPage();
    // Five selectable rows are needed so that row 3 can hold the selection and row 0 can take it
    // afterwards.
    favourites.SetItems(std::vector<ListItem>(5, ListItem{.height = 20, .selectable = true}),
                        ListControl::OffsetReset::Reset, ListControl::HeaderReserve::Off);
    // The array's order is the tab numbering, so the loops can use one index both as tab and as
    // page.
    const std::array<SkinElement*, 4> tabs = {&favourites, &pages_->callLogPage(), &pages_->contactsPage(),
                                              &pages_->dialPad()};
    // Each tab in this order differs from the one before it, so each step is a change. The last is
    // 2, which makes the later SelectTab(2) the case without a change.
    for (int tab : {1, 0, 3, 2}) {
        SCOPED_TRACE(tab);
        // Set again in each round, because the switch before it has moved the selection to 0 and a
        // second reset could not be told from none.
        favourites.SetSelection(3, ListControl::Search::Forward, ListControl::HeaderPull::Off);
        pages_->SelectTab(tab);
        EXPECT_EQ(pages_->currentTab(), tab);
        for (int page = 0; page < 4; ++page) {
            EXPECT_EQ(Shown(*tabs[size_t(page)]), page == tab) << page;
            EXPECT_EQ(tabs[size_t(page)]->isActive(), page == tab) << page;
        }
        EXPECT_EQ(favourites.selectedIndex(), 0) << "the favourites heard of the change";
    }
    favourites.SetSelection(3, ListControl::Search::Forward, ListControl::HeaderPull::Off);
    pages_->SelectTab(2);
    EXPECT_EQ(favourites.selectedIndex(), 3) << "the same tab again is no change";
}

TEST_F(MainPagesWindowTest, ShowPageClosesThePopupAndTheMenusAndChangesTheTabOnlyForAnotherTab)
{
    struct Case {
        const char* name;
        int tab;
        int expected;
    };
    const Case cases[] = {
        {.name = "no tab", .tab = MainPagesWindow::kNoTab, .expected = MainPagesWindow::CallLog},
        {.name = "the current tab", .tab = MainPagesWindow::CallLog, .expected = MainPagesWindow::CallLog},
        {.name = "another tab", .tab = MainPagesWindow::DialPad, .expected = MainPagesWindow::DialPad},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The last round may have left another tab current, and both "no tab" and "the current
        // tab" are expected to end on the call log, so each round starts there.
        pages_->ShowPage(MainPagesWindow::CallLog);
        ASSERT_EQ(pages_->currentTab(), MainPagesWindow::CallLog);
        // The window owns the popup from here on. The plain pointer is kept only to compare it
        // with popup() after ShowPage and must not be followed then.
        SkinElement* popup = pages_->ShowPopup(std::make_unique<SkinElement>(99));
        MainMenuList& menu = pages_->menu();
        MenuItem& callLog = *menu.items()[1];
        // The tab gets a command of its own so that there is a menu to open. The owner is set
        // after the item is added, so that the call covers the new item too.
        MenuBar::AddItem(callLog.subItems(), std::make_unique<MenuItem>(50, MenuKind::Command, 700, 313));
        MenuBar::SetOwner(&menu, menu.items());
        menu.SetOpenItem(MenuBar::Opening::Open, &callLog, menu.items());
        ASSERT_TRUE(callLog.Has(MenuState::Open));

        pages_->ShowPage(c.tab);
        EXPECT_NE(pages_->popup(), popup) << "the popup was closed";
        EXPECT_FALSE(callLog.Has(MenuState::Open));
        EXPECT_EQ(pages_->currentTab(), c.expected);
        // Removes the command again, since the next round adds one with the same number to the
        // same tab.
        MenuBar::ClearItems(callLog.subItems());
        Pass();
    }
}

// Asking for the current tab is normally no change, but here it has work to do: the mode has
// replaced the four tabs by two commands, and the call must end the mode and bring the tabs back,
// with the dial pad's checked.
TEST_F(MainPagesWindowTest, ShowPageOfTheCurrentTabInTheInCallKeypadModeSelectsItAgainWithTheTabs)
{
    pages_->ShowPage(MainPagesWindow::DialPad);
    pages_->EnterInCallKeypadMode();
    ASSERT_TRUE(pages_->inCallKeypadMode());
    ASSERT_EQ(pages_->menu().items().size(), 2u);
    EXPECT_EQ(pages_->menu().items()[0]->command(), MainMenuList::BackToCall);

    pages_->ShowPage(MainPagesWindow::DialPad);
    EXPECT_FALSE(pages_->inCallKeypadMode());
    EXPECT_EQ(pages_->currentTab(), MainPagesWindow::DialPad);
    ASSERT_EQ(pages_->menu().items().size(), 4u);
    EXPECT_TRUE(pages_->menu().items()[3]->Has(MenuState::Checked)) << "the dial pad's tab is current";
    EXPECT_TRUE(Shown(pages_->dialPad()));
}

// On a 240 pixel screen four tabs of 60 fill the bar without a margin, so the call log's tab is
// tapped at x 90, the contacts' at 150 and the dial pad's at 210, all at y 320 - 22 = 298.
TEST_F(MainPagesWindowTest, TappingATabSwitchesThePageAndALongPressOnTheDialPadHidesTheProgram)
{
    Pass();
    Tap(TabPoint(MainPagesWindow::CallLog));
    EXPECT_EQ(pages_->currentTab(), MainPagesWindow::CallLog);
    EXPECT_TRUE(Shown(pages_->callLogPage()));
    Tap(TabPoint(MainPagesWindow::Contacts));
    EXPECT_EQ(pages_->currentTab(), MainPagesWindow::Contacts);
    EXPECT_EQ(host_.hidden, 0);

    // The finger stays down over sixty passes, which lets the long press come due. The release
    // after it must neither hide the program a second time nor change the tab.
    Down(TabPoint(MainPagesWindow::DialPad));
    for (int pass = 0; pass < 60; ++pass)
        Pass();
    Release(TabPoint(MainPagesWindow::DialPad));
    EXPECT_EQ(host_.hidden, 1);
    EXPECT_EQ(pages_->currentTab(), MainPagesWindow::DialPad) << "the dial pad stays behind";
    EXPECT_NE(PhoneWindow::Current(), nullptr) << "the program keeps running";
}

// Each case builds a fresh window, sets what stands above or beside the pages and compares all
// rectangles. With strip and call log header on the small screen, the call log starts at 30 + 24 =
// 54 while the favourites start at 30, and all pages end at 320 - 44 = 276.
TEST_F(MainPagesWindowTest, LayoutPlacesThePagesByTheStripTheHeaderTheSearchBarAndTheIndexBar)
{
    struct Case {
        const char* name;
        int width = 240;
        int height = 320;
        bool strip = false;
        bool callLogHeader = false;
        bool contactsHeader = false;
        bool search = false;
        bool index = false;
        // The index bar's margin on this screen.
        int margin = 3;
    };
    const Case cases[] = {
        {.name = "nothing above the pages"},
        {.name = "the call strip", .strip = true},
        {.name = "the call log's header under the strip", .strip = true, .callLogHeader = true},
        {.name = "a contacts header", .contactsHeader = true},
        {.name = "the search bar under the header", .contactsHeader = true, .search = true},
        {.name = "the index bar on a small screen", .index = true},
        {.name = "the index bar on a large screen", .width = 480, .height = 800, .index = true, .margin = 6},
        {.name = "a large screen without the index", .width = 480, .height = 800, .margin = 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The flag belongs to the settings, not to the window, so it carries over from case to
        // case and has to be set in each one, on or off.
        AppSettings::Instance().SetFlag(SettingsFlag::IndexBar, c.index);
        OpenScreen(c.width, c.height);
        host_.callsActive = c.strip;
        pages_->callLogPage().SetHeader(c.callLogHeader, u"Missed calls");
        pages_->contactsPage().SetHeader(c.contactsHeader, u"Family");
        pages_->contactsPage().SetSearchMode(c.search, {});
        // No pass runs between this call and the checks, so the rectangles must already be right
        // when ShowPage returns.
        pages_->ShowPage(MainPagesWindow::Contacts);

        const int w = c.width;
        const int bottom = c.height - kMenuHeight;
        const int top = c.strip ? kStripHeight : 0;
        // The bar is as wide as its strip image plus the margin: 3 + 16 = 19 on the small screen
        // and 6 + 16 = 22 on the large one.
        const int indexWidth = c.margin + kIndexStripWidth;
        EXPECT_EQ(pages_->indexBar().GetWidth(), indexWidth);
        EXPECT_EQ(pages_->stripShown(), c.strip);
        ExpectRect(pages_->menu(), {0, bottom, w, c.height}, "menu");
        ExpectRect(pages_->favouritesPage(), {0, top, w, bottom}, "favourites");
        ExpectRect(pages_->callLogPage(), {0, top + (c.callLogHeader ? kHeaderHeight : 0), w, bottom},
                   "call log");
        // Header and search bar push the contacts down one after the other. With both and no
        // strip, the search bar takes 24 to 44 and the contacts begin at 44.
        int y = top + (c.contactsHeader ? kHeaderHeight : 0);
        if (c.search) {
            ExpectRect(pages_->searchBar(), {0, y, w, y + kSearchHeight}, "search bar");
            y += kSearchHeight;
        }
        ExpectRect(pages_->contactsPage(), {0, y, w - (c.index ? indexWidth : 0), bottom}, "contacts");
        // The index bar has its place at the right edge even while hidden, but the contacts give
        // up that width only when it shows: 240 - 19 = 221 with it, the full 240 without.
        ExpectRect(pages_->indexBar(), {w - indexWidth, y, w, bottom}, "index bar");
        // The dial pad starts at 0 in every case, as it covers the strip instead of moving below
        // it.
        ExpectRect(pages_->dialPad(), {0, 0, w, bottom}, "dial pad");

        EXPECT_EQ(Shown(pages_->indexBar()), c.index);
        // The contacts have either the index bar or their scroll bar at the right, never both.
        EXPECT_EQ(Shown(pages_->contactsPage().scrollBar()), !c.index);
        EXPECT_EQ(Shown(pages_->searchBar()), c.search);
        pages_->ShowPage(MainPagesWindow::Favourites);
        EXPECT_FALSE(Shown(pages_->indexBar())) << "only on the contacts tab";
        EXPECT_FALSE(Shown(pages_->searchBar())) << "only on the contacts tab";
    }
}

// The strip needs both host flags here, an active call and more than one call, and it is a pass
// that picks up their change, in both directions.
TEST_F(MainPagesWindowTest, TheStripFollowsTheCallsAndATapInItOpensTheInCallScreenExceptOnTheDialPad)
{
    pages_->ShowPage(MainPagesWindow::Favourites);
    host_.callsActive = true;
    Pass();
    EXPECT_FALSE(pages_->stripShown()) << "one call shows no strip";
    host_.multiCall = true;
    Pass();
    ASSERT_TRUE(pages_->stripShown());
    EXPECT_EQ(pages_->favouritesPage().rect().top, kStripHeight);
    Paint();
    // The strip is painted with this skin image, so one pixel in its corner tells whether it is on
    // the screen. The same pixel must differ once the dial pad is on top.
    EXPECT_EQ(At(1, 1), TestSkinPixel565(SkinImageId::ListRowTapped));

    Tap({width_ / 2, kStripHeight / 2});
    EXPECT_EQ(host_.activated, std::vector<int>{4});
    // At y 35 the tap lands 5 pixels below the strip's 30, so the host's record must stay as it
    // was.
    Tap({width_ / 2, kStripHeight + 5});
    EXPECT_EQ(host_.activated, std::vector<int>{4}) << "below the strip";

    pages_->ShowPage(MainPagesWindow::DialPad);
    Tap({width_ / 2, kStripHeight / 2});
    EXPECT_EQ(host_.activated, std::vector<int>{4}) << "the dial pad covers the strip";
    Paint();
    EXPECT_NE(At(1, 1), TestSkinPixel565(SkinImageId::ListRowTapped));

    host_.callsActive = false;
    host_.multiCall = false;
    Pass();
    EXPECT_FALSE(pages_->stripShown());
    EXPECT_EQ(pages_->favouritesPage().rect().top, 0);
}

// The strip shows the in-call page's title, so the test takes a real incoming call through the
// line, the dialog and the pages, and looks at what is waiting to be drawn before and after.
TEST_F(MainPagesWindowTest, TheStripIsRedrawnWhenTheCallTextChanges)
{
    ASSERT_TRUE(TapiLine::Initialize(0, {.callListRefreshed = [] {},
                                         .callerNumber = [](const std::u16string&) {},
                                         .incomingCall = [](bool) {}}));
    auto dialog = std::make_unique<PhoneDialog>(calls_);
    // A plain pointer to a dialog the test owns. It has to be cleared before the dialog is
    // destroyed, or the pages could still ask a dead one for its text.
    calls_.page = dialog.get();
    pages_->ShowPage(MainPagesWindow::Favourites);
    host_.callsActive = true;
    host_.multiCall = true;
    Pass();
    ASSERT_TRUE(pages_->stripShown());
    // Tests for overlap in height only. With a strip of 30, a rectangle from 20 to 40 counts,
    // while one that starts at 30 does not.
    const auto stripDirty = [&] {
        for (const RECT& rect : DirtyRegion::Pending())
            if (rect.top < kStripHeight && rect.bottom > 0)
                return true;
        return false;
    };
    DirtyRegion::BeginPaint();
    // Process is called without a full pass, because Pass paints as well and the check is on
    // rectangles still waiting to be painted.
    pages_->Process();
    EXPECT_FALSE(stripDirty()) << "the same text is not drawn again";

    platform::CallOutcome outcome;
    ASSERT_EQ(
        device().telephony().Act({.action = platform::CallAction::Incoming, .text = u"+4930123"}, outcome),
        ERROR_SUCCESS);
    // The call reaches the program by line callbacks. Without this wait the dialog might run
    // before they arrive and still have its old title.
    ASSERT_TRUE(platform::control::WaitForLineCallbacks());
    dialog->Process();
    ASSERT_EQ(dialog->GetTitleText(), u"Incoming");
    pages_->Process();
    EXPECT_TRUE(stripDirty());

    calls_.page = nullptr;
    dialog.reset();
    TapiLine::Shutdown();
    // The list is a single shared object, so the incoming call would otherwise still be there for
    // the next test.
    CallList::Instance() = CallList();
}

// The mode survives a pass only with the dial pad current and both host flags on; each further
// case breaks one of these conditions. Ending it brings back the four tabs but does not move the
// user to another one.
TEST_F(MainPagesWindowTest, TheInCallKeypadModeEndsOnceTheDialPadNoLongerStandsOverSeveralCalls)
{
    struct Case {
        const char* name;
        int tab;
        bool callsActive;
        bool multiCall;
        bool kept;
    };
    const Case cases[] = {
        {.name = "dial pad over several calls",
         .tab = 3,
         .callsActive = true,
         .multiCall = true,
         .kept = true},
        {.name = "a single call", .tab = 3, .callsActive = true, .multiCall = false, .kept = false},
        {.name = "no calls", .tab = 3, .callsActive = false, .multiCall = true, .kept = false},
        {.name = "another tab", .tab = 0, .callsActive = true, .multiCall = true, .kept = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts away from the dial pad, so the check after EnterInCallKeypadMode shows that
        // entering the mode also switches to it.
        pages_->ShowPage(MainPagesWindow::Favourites);
        host_.callsActive = true;
        host_.multiCall = true;
        pages_->EnterInCallKeypadMode();
        ASSERT_EQ(pages_->currentTab(), MainPagesWindow::DialPad);
        // The dial pad cases skip the call, so that nothing but the host's call flags can end the
        // mode there.
        if (c.tab != MainPagesWindow::DialPad)
            pages_->SelectTab(c.tab);
        host_.callsActive = c.callsActive;
        host_.multiCall = c.multiCall;
        Pass();
        EXPECT_EQ(pages_->inCallKeypadMode(), c.kept);
        EXPECT_EQ(pages_->menu().items().size(), c.kept ? 2u : 4u);
        EXPECT_EQ(pages_->currentTab(), c.tab) << "the tab stays";
    }
}

// Press and release are checked apart: the press only changes the header's picture, and the
// release clears the filter, which removes the header and moves the list up from 24 to 0.
TEST_F(MainPagesWindowTest, AHeaderTapClearsTheContactsFilterAndShowsThePressedLookInBetween)
{
    ContactsPage& contacts = pages_->contactsPage();
    CEOID category = 0;
    // The category is put into the device's store before the database is opened, so that
    // FindByName below can find it.
    ASSERT_EQ(device().sharedPim()->AddCategory(u"Family", category), DWORD(ERROR_SUCCESS));
    ASSERT_TRUE(CategoryDatabase::Init(u"\\Data", nullptr));
    ContactsDatabase::SetReady(true);
    const ContactsFilter family{.categories = {CategoryDatabase::FindByName(u"Family")}};
    contacts.Reload(&family);
    ASSERT_EQ(contacts.headerText(), u"Family");
    pages_->ShowPage(MainPagesWindow::Contacts);
    pages_->Layout();
    ASSERT_EQ(contacts.rect().top, kHeaderHeight);
    const POINT inHeader{width_ / 2, kHeaderHeight / 2};

    Down(inHeader);
    EXPECT_TRUE(pages_->headerPressed());
    Paint();
    EXPECT_EQ(At(1, 1), TestSkinPixel565(SkinImageId::HeaderBarFirst + 1));
    EXPECT_TRUE(contacts.headerShown()) << "the press alone changes nothing";

    Release(inHeader);
    EXPECT_FALSE(pages_->headerPressed());
    EXPECT_FALSE(contacts.headerShown()) << "the filter was cleared";
    EXPECT_EQ(contacts.rect().top, 0) << "the page took the header's place";

    // The header is shown again at the same place but without text, so the point that worked
    // before must now leave it unpressed.
    contacts.SetHeader(true, u"");
    Down(inHeader);
    EXPECT_FALSE(pages_->headerPressed()) << "a header without text takes no taps";
    Release(inHeader);
    ContactsDatabase::Reset();
}

// The names come from the fixture's texts: 152 gives the first category "All", 151 the second
// "Others" and 153 the third "Callers", so the text numbers do not follow the category order.
TEST_F(MainPagesWindowTest, TheContactsPageNamesTheBuiltInCategoriesWhenShownOrRestyled)
{
    using CategoryDatabase::BuiltIn;
    for (const NotifyCode code : {NotifyCode::Shown, NotifyCode::StyleChanged}) {
        // Emptied for each code, so that the second notification has to fill the names itself and
        // cannot pass on the work of the first.
        for (const BuiltIn which : {BuiltIn::First, BuiltIn::Second, BuiltIn::Third})
            CategoryDatabase::BuiltInRecord(which).name.clear();
        pages_->contactsPage().Notify(code);
        EXPECT_EQ(CategoryDatabase::BuiltInRecord(BuiltIn::First).name, u"All");
        EXPECT_EQ(CategoryDatabase::BuiltInRecord(BuiltIn::Second).name, u"Others");
        EXPECT_EQ(CategoryDatabase::BuiltInRecord(BuiltIn::Third).name, u"Callers");
    }
}

// A digit on the favourites or the call log becomes a request to the host, recorded as 3. On the
// dial pad it makes no request, and a letter on the contacts goes into their search text.
TEST_F(MainPagesWindowTest, PhoneKeysOnTheListTabsOpenTheDialPadAndATypedCharacterSearchesTheContacts)
{
    struct Case {
        const char* name;
        int tab;
        bool typed;
        std::vector<int> activated;
        // Left out in the digit cases and so empty there, which also checks that a digit does not
        // end up in the contacts' search.
        std::u16string search;
    };
    const Case cases[] = {
        {.name = "digit on the favourites", .tab = 0, .typed = false, .activated = {3}},
        {.name = "digit on the call log", .tab = 1, .typed = false, .activated = {3}},
        {.name = "digit on the dial pad", .tab = 3, .typed = false, .activated = {}},
        {.name = "letter on the contacts", .tab = 2, .typed = true, .activated = {}, .search = u"k"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window gives each case an empty search text. The host outlives the window, so its
        // record is cleared separately.
        OpenScreen(240, 320);
        host_.activated.clear();
        pages_->ShowPage(c.tab);
        Pass();
        if (c.typed)
            Keys::OnChar(u'k');
        else
            Keys::OnChar(u'5');
        Pass();
        EXPECT_EQ(host_.activated, c.activated);
        EXPECT_EQ(pages_->contactsPage().searchText(), c.search);
        // Key slots are shared by the whole program, and a character left in one would reach the
        // next case's window.
        Keys::Reset(Keys::kAllSlots);
    }
}

} // namespace
} // namespace mainpages
