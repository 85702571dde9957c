/*
 * Exercises the favourites page as a list and as a grid of tiles: its order, inserting, moving,
 * removing, selection, taps and drawing. A favourite is one phone number of a contact, held as a
 * nonzero rank in the record's favouriteSlots at that number's index, and the page orders its
 * entries by rank. A test makes contacts with Fav or Add, calls Load so that the page picks them
 * up, acts through menu commands, taps or direct calls, and reads the result from Shown and the
 * slots. New ranks come from the counter ContactsDatabase::FavouriteOrder, which tests that check
 * them set beforehand.
 */
#include "screens/contacts/ContactsPageTest.h"

#include "app/SettingsFlags.h"
#include "data/ContactsListener.h"
#include "platform/device/TelephonyService.h"
#include "screens/common/ScreenDrawing.h"
#include "screens/contacts/ContactDetailsWindow.h"
#include "screens/contacts/ContactPickerDialog.h"
#include "screens/contacts/FavouritesPage.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <map>
#include <set>

namespace contactspage {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using Cmd = MainMenuList::Command;

// The 240-pixel test screen is not high-resolution: plain tiles of 72, three
// in a line with gaps of 6.
constexpr int kTile = FavouritesPage::kSmallTile;
// Three tiles take 216 of the 240 pixels; the 24 left over make four gaps of 6, one on each side
// and two between the tiles.
constexpr int kGap = 6;

// Which contacts are told of a change.
class TellingListener : public ContactsListener {
public:
    // Repeated contacts are kept and the order is that of the calls, so a comparison with told
    // checks who was told, how often and in which sequence.
    void OnContactChanged(ContactRecord& contact) override { told.push_back(&contact); }
    std::vector<ContactRecord*> told;
};

class FavouritesPageTest : public ContactsPageTest {
protected:
    void SetUp() override
    {
        ContactsPageTest::SetUp();
        AppSettings& settings = AppSettings::Instance();
        settings.SetFlag(SettingsFlag::FavouritesGrid, false);
        settings.SetFlag(SettingsFlag::FavouritesCaptions, false);
        settings.SetFlag(SettingsFlag::DoubleTapActs, false);
        settings.SetCoverStyle(0);
        pages_->ShowPage(MainPagesWindow::Favourites);
        Pass();
    }

    FavouritesPage& Favs() const { return pages_->favouritesPage(); }

    // A contact with a mobile and a work number; ranks of 0 leave a phone
    // without a favourite.
    ContactRecord* Fav(std::u16string name, uint32_t mobileRank, uint32_t workRank = 0)
    {
        // Both numbers are set whatever the ranks are. Index 0 is the mobile and index 1 the work
        // number, in favouriteSlots as in the phones, so Fav(u"Bert", 3, 9) yields two entries of
        // one contact, shown as "Bert" and "Bert:1".
        ContactRecord* contact = Add({.name = std::move(name), .mobile = u"0170", .work = u"0301"});
        contact->favouriteSlots[0] = mobileRank;
        contact->favouriteSlots[1] = workRank;
        return contact;
    }
    // Each favourite as the name and, for a second number of one contact,
    // the field.
    std::vector<std::string> Shown() const
    {
        std::vector<std::string> shown;
        for (const FavouritesPage::Entry& entry : Favs().favourites())
            shown.push_back(platform::ToUtf8(entry.contact->DisplayName()) +
                            (entry.field == 0 ? "" : ":" + std::to_string(entry.field)));
        return shown;
    }
    std::vector<int> RowHeights() const
    {
        std::vector<int> heights;
        for (const ListItem& item : Favs().items())
            heights.push_back(item.height);
        return heights;
    }
    void SelectPlace(int place)
    {
        const bool grid = Favs().IsGridView();
        const int columns = grid ? Favs().gridColumns() : 1;
        Favs().SetSelection(place / columns, ListControl::Search::Forward, ListControl::HeaderPull::Off);
        for (int i = 0; grid && i < columns; ++i)
            Favs().MoveSelection(ListControl::SelectionMove::Left);
        for (int i = 0; grid && i < place % columns; ++i)
            Favs().MoveSelection(ListControl::SelectionMove::Right);
        ASSERT_EQ(Favs().SelectedPlace(), place);
    }
    void UseGrid(bool grid)
    {
        AppSettings::Instance().SetFlag(SettingsFlag::FavouritesGrid, grid);
        Favs().Layout(true);
    }
    // The middle of a plain tile's place on the screen.
    POINT TilePoint(int place) const
    {
        // For place 4 on a page 240 wide with three columns, a cell is 80 wide, so x is the page's
        // left edge plus 80 plus 40. The line's top is a position in the list's content, hence the
        // scroll offset is taken off; a point computed before scrolling would be stale.
        const int columns = Favs().gridColumns();
        const ListItem& item = Favs().items()[size_t(place / columns)];
        const RECT rect = Favs().ScreenRect();
        const int cell = Favs().width() / columns;
        return {rect.left + (place % columns) * cell + cell / 2,
                rect.top + item.top - Favs().scrollOffset() + item.height / 2};
    }
    // Reads the called numbers from the telephony state, so it shows what reached the device and
    // not merely what the page asked for.
    std::vector<std::u16string> Dialled()
    {
        platform::NetworkState network;
        device().telephony().State(network);
        std::vector<std::u16string> numbers;
        for (const platform::NetworkCall& call : network.calls)
            numbers.push_back(call.calledNumber);
        return numbers;
    }
    ContactDetailsWindow* Details() const { return dynamic_cast<ContactDetailsWindow*>(phone_->topPage()); }
    // The menu's states are brought up to date first, because the answer depends on the place
    // selected at this moment.
    bool Enabled(int32_t command)
    {
        menu().UpdateCommandUI();
        return !Item(command).Has(MenuState::Disabled);
    }
};

TEST_F(FavouritesPageTest, FavouritesShowInRankOrderAndEqualRanksBothShowAndCanBeRemoved)
{
    ContactRecord* anna = Fav(u"Anna", 7);
    ContactRecord* bert = Fav(u"Bert", 3, 9);
    // Two equal ranks, as a damaged cache may hold them.
    ContactRecord* carl = Fav(u"Carl", 5);
    ContactRecord* dora = Fav(u"Dora", 5);
    Load();
    // Equal ranks go by the contact: Dora was added with the lower id.
    EXPECT_THAT(Shown(), ElementsAre("Bert", "Dora", "Carl", "Anna", "Bert:1"));

    // The place is looked up afresh for each contact, since a removal moves the later ones up:
    // Dora stands at place 1, and once she is gone Carl stands there. Removing one must clear that
    // contact's own slot although the other has the same rank.
    for (ContactRecord* removed : {dora, carl}) {
        for (int place = 0; place < int(Favs().favourites().size()); ++place)
            if (Favs().favourites()[size_t(place)].contact == removed)
                SelectPlace(place);
        Run(Cmd::RemoveFavourite);
        EXPECT_EQ(removed->favouriteSlots[0], 0u);
    }
    EXPECT_THAT(Shown(), ElementsAre("Bert", "Anna", "Bert:1"));
    (void)anna;
    (void)bert;
}

TEST_F(FavouritesPageTest, InsertingPlacesTheNewFavouriteAfterTheSelectedOneAndShiftsTheRanksBehindIt)
{
    struct Case {
        const char* name;
        int selected;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"after the first", 0, {"A", "New", "B", "C", "D", "E"}},
        {"after the second", 1, {"A", "B", "New", "C", "D", "E"}},
        {"after the last", 4, {"A", "B", "C", "D", "E", "New"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Each case starts from an empty database, because the insertion before it has changed the
        // ranks.
        ContactsDatabase::Reset();
        std::vector<ContactRecord*> five;
        uint32_t rank = 10;
        for (const char16_t* name : {u"A", u"B", u"C", u"D", u"E"})
            five.push_back(Fav(name, rank++));
        ContactRecord* added = Fav(u"New", 0);
        Load();
        // The five ranks are 10 to 14, so a counter at 20 makes a freshly drawn rank, 21, easy to
        // tell from one that was passed on.
        ContactsDatabase::FavouriteOrder() = 20;
        SelectPlace(test.selected);

        // Inserting behind B gives the new favourite C's rank 12; C takes 13 from D, and so on
        // down the order until E, with nobody behind it, takes 21. The counter therefore rises by
        // one however many entries shift.
        Favs().InsertFavourite(added, 0);
        EXPECT_THAT(Shown(), ElementsAreArray(test.shown));
        EXPECT_EQ(ContactsDatabase::FavouriteOrder(), 21u);
        if (test.selected == 1) {
            EXPECT_EQ(added->favouriteSlots[0], 12u) << "the first shifted one's old rank";
            EXPECT_EQ(five[2]->favouriteSlots[0], 13u);
            EXPECT_EQ(five[4]->favouriteSlots[0], 21u) << "the last takes the new rank";
        }
        EXPECT_EQ(Favs().SelectedPlace(), test.selected + 1);

        // Taking the same number again changes nothing.
        const std::vector<std::string> before = Shown();
        Favs().InsertFavourite(added, 0);
        EXPECT_EQ(Shown(), before);
        EXPECT_EQ(ContactsDatabase::FavouriteOrder(), 21u);
    }

    // With nothing selected the new favourite goes last.
    ContactsDatabase::Reset();
    Fav(u"A", 10);
    ContactRecord* added = Fav(u"New", 0);
    Load();
    // Emptying the list's items leaves nothing to select, so SelectedPlace is -1 while the page
    // still knows A as a favourite. The insertion has to treat -1 as "behind the last" and not use
    // it as an index.
    Favs().SetItems({}, ListControl::OffsetReset::Reset, ListControl::HeaderReserve::Off);
    ASSERT_EQ(Favs().SelectedPlace(), -1);
    Favs().InsertFavourite(added, 0);
    EXPECT_THAT(Shown(), ElementsAre("A", "New"));
}

TEST_F(FavouritesPageTest, AnIndexOutsideThePhonesLeavesTheRecordsSlotsUnchanged)
{
    ContactRecord* anna = Fav(u"Anna", 4);
    Load();
    ContactsDatabase::FavouriteOrder() = 4;
    const auto slots = anna->favouriteSlots;
    // Values on both sides of the valid range. The counter is compared too, since a refused
    // insertion must not use up a rank.
    for (const int field : {-1, 10, 11, 1000}) {
        Favs().InsertFavourite(anna, field);
        EXPECT_EQ(anna->favouriteSlots, slots) << field;
        EXPECT_EQ(ContactsDatabase::FavouriteOrder(), 4u) << field;
    }
    // A null contact has to be ignored as well, leaving the page's entries as they were.
    Favs().InsertFavourite(nullptr, 0);
    EXPECT_THAT(Shown(), ElementsAre("Anna"));
}

TEST_F(FavouritesPageTest, MovingSwapsTheNeighboursRanksTellsBothAndIsDisabledAtTheEnds)
{
    ContactRecord* anna = Fav(u"Anna", 1);
    ContactRecord* bert = Fav(u"Bert", 2);
    ContactRecord* carl = Fav(u"Carl", 3);
    Load();
    OpenMenu(MainPagesWindow::Favourites);
    for (const bool grid : {false, true}) {
        SCOPED_TRACE(grid ? "grid" : "list");
        UseGrid(grid);
        SelectPlace(0);
        EXPECT_FALSE(Enabled(Cmd::MoveFavouriteBack));
        EXPECT_TRUE(Enabled(Cmd::MoveFavouriteForward));
        SelectPlace(2);
        EXPECT_TRUE(Enabled(Cmd::MoveFavouriteBack));
        EXPECT_FALSE(Enabled(Cmd::MoveFavouriteForward));
    }
    UseGrid(false);

    SelectPlace(1);
    // Made only now, so that told holds nothing from loading or from the selections before.
    TellingListener listener;
    // Bert at place 1 trades his rank 2 for Anna's 1. The moved contact is told first and its
    // neighbour second, and the selection goes along with Bert to place 0.
    Run(Cmd::MoveFavouriteBack);
    EXPECT_THAT(Shown(), ElementsAre("Bert", "Anna", "Carl"));
    EXPECT_EQ(bert->favouriteSlots[0], 1u);
    EXPECT_EQ(anna->favouriteSlots[0], 2u);
    EXPECT_THAT(listener.told, ElementsAre(bert, anna));
    EXPECT_EQ(Favs().SelectedPlace(), 0);

    listener.told.clear();
    SelectPlace(1);
    // Place 1 is Anna by now, with rank 2. She swaps with Carl's 3, so she is told first this time
    // and the selection follows her to place 2.
    Run(Cmd::MoveFavouriteForward);
    EXPECT_THAT(Shown(), ElementsAre("Bert", "Carl", "Anna"));
    EXPECT_THAT(listener.told, ElementsAre(anna, carl));
    EXPECT_EQ(Favs().SelectedPlace(), 2);
}

TEST_F(FavouritesPageTest, ThePageFollowsChangedDeletedAndCategorisedContacts)
{
    ContactRecord* anna = Fav(u"Anna", 1, 2);
    ContactRecord* bert = Fav(u"Bert", 3);
    Load();
    ASSERT_THAT(Shown(), ElementsAre("Anna", "Anna:1", "Bert"));

    // An emptied number is no favourite any more.
    anna->SetPhone(1, u"");
    // The flag says what has changed and has to be set before the notification, which is the
    // moment the page looks at the record again.
    anna->changeFlags = kContactPhonesChanged;
    ContactsListener::NotifyChanged(*anna, 0);
    EXPECT_THAT(Shown(), ElementsAre("Anna", "Bert"));

    // A slot changed in place moves its favourite once the change is told.
    anna->favouriteSlots[0] = 9;
    // Rank 9 now lies behind Bert's 3, so the two change places.
    ContactsListener::NotifyChanged(*anna, 0);
    EXPECT_THAT(Shown(), ElementsAre("Bert", "Anna"));

    // Only the notification is sent here; the page has to drop the entry on that alone, together
    // with its row.
    ContactsListener::NotifyDeleted(*bert);
    EXPECT_THAT(Shown(), ElementsAre("Anna"));
    EXPECT_EQ(Favs().itemCount(), 1);
}

TEST_F(FavouritesPageTest, AMemberOfTheFavouritesCategoryBecomesAFavouriteOnItsDefaultNumber)
{
    UseTexts(u"||155|Favourites||\n||700|Fav||\n||701|Calls||\n||702|Contacts||\n||703|Dial||\n");
    // The category's name equals text 155 set above. Anna has only a work number, so her default
    // is index 1 and that slot gets the rank.
    ContactRecord* anna = Add({.name = u"Anna", .categories = u"Favourites", .work = u"0301"});
    ContactRecord* bert = Add({.name = u"Bert", .categories = u"Favourites"});
    ContactRecord* carl = Add({.name = u"Carl", .categories = u"Favourites", .mobile = u"0170"});
    carl->favouriteSlots[0] = 2;
    // The next rank drawn is 6. Carl's own rank 2 is kept, which is why he comes before Anna.
    ContactsDatabase::FavouriteOrder() = 5;
    Load({u"Favourites"});
    CategoryListener::NotifyReloaded();

    EXPECT_EQ(anna->favouriteSlots[1], 6u) << "the default number, with the next rank";
    EXPECT_EQ(bert->FavouriteCount(), 0) << "no default number";
    EXPECT_EQ(carl->favouriteSlots[0], 2u) << "a favourite of its own already";
    EXPECT_THAT(Shown(), ElementsAre("Carl", "Anna:1"));
}

TEST_F(FavouritesPageTest, GridLinesHoldTheTilesWithTheirGapsAndTheColumnStaysOnAFavourite)
{
    for (int i = 0; i < 7; ++i)
        Fav(std::u16string(1, char16_t(u'A' + i)), uint32_t(i + 1));
    Load();
    UseGrid(true);
    EXPECT_EQ(Favs().gridColumns(), 3);
    EXPECT_EQ(Favs().tileGap(), kGap);
    // Seven favourites fill lines of 3, 3 and 1. A line is a tile and a gap high, 72 + 6 = 78, and
    // the first and the last add half a gap at the outer edge, which makes 81, 78 and 81.
    EXPECT_THAT(RowHeights(), ElementsAre(kTile + kGap + kGap / 2, kTile + kGap, kTile + kGap + kGap / 2));

    AppSettings::Instance().SetFlag(SettingsFlag::FavouritesCaptions, true);
    Favs().Layout(true);
    const int caption = SkinImageHeight(SkinImageId::FavouriteCaption);
    EXPECT_EQ(RowHeights().front(), kTile + kGap + kGap / 2 + caption);

    // On the last line only the first tile holds a favourite.
    SelectPlace(6);
    Favs().MoveSelection(ListControl::SelectionMove::Right);
    EXPECT_EQ(Favs().gridColumn(), 0);
    // Places 7 and 8 are the empty cells beside the last favourite. TilePoint can still compute
    // them, because the line they belong to, 2, exists.
    Tap(TilePoint(7));
    Tap(TilePoint(8));
    EXPECT_EQ(Favs().SelectedPlace(), 6) << "a tap past the last favourite does nothing";
    // From place 6 in column 0, up leads to place 3. Two moves to the right reach place 5 in
    // column 2 and the third has no effect; down from there finds only column 0 filled.
    Favs().MoveSelection(ListControl::SelectionMove::Up);
    EXPECT_EQ(Favs().SelectedPlace(), 3);
    Favs().MoveSelection(ListControl::SelectionMove::Right);
    Favs().MoveSelection(ListControl::SelectionMove::Right);
    Favs().MoveSelection(ListControl::SelectionMove::Right);
    EXPECT_EQ(Favs().SelectedPlace(), 5) << "right stays within the line";
    Favs().MoveSelection(ListControl::SelectionMove::Down);
    EXPECT_EQ(Favs().SelectedPlace(), 6) << "the column moves left onto the last favourite";

    ContactsDatabase::Reset();
    Fav(u"Solo", 1);
    Load();
    UseGrid(true);
    // A single line is first and last at once, so it gets both half gaps: 72 + 6 + 3 + 3, plus the
    // caption, which is still switched on.
    EXPECT_THAT(RowHeights(), ElementsAre(kTile + caption + 2 * kGap));
}

TEST_F(FavouritesPageTest, TilesDialOnASecondTapOpenOnALongPressAndFollowTheKeys)
{
    Add({.name = u"Anna", .mobile = u"0170111"})->favouriteSlots[0] = 1;
    Add({.name = u"Bert", .mobile = u"0170222"})->favouriteSlots[0] = 2;
    Load();
    UseGrid(true);
    Tap(TilePoint(1));
    EXPECT_EQ(Favs().SelectedPlace(), 1);
    EXPECT_THAT(Dialled(), IsEmpty()) << "the first tap only selects";
    Tap(TilePoint(1));
    Pass();
    EXPECT_THAT(Dialled(), ElementsAre(u"0170222"));

    // The press takes its x relative to the page, so the page's left edge is taken off the screen
    // point.
    Favs().OnItemPress(0, TilePoint(0).x - Favs().ScreenRect().left, 10);
    Pass();
    ASSERT_NE(Details(), nullptr) << "a long press opens the tile's contact";
    EXPECT_EQ(Favs().SelectedPlace(), 0);
}

TEST_F(FavouritesPageTest, WithFlag8ATileDialsOnlyAsTheSecondTapWithin400Ms)
{
    Add({.name = u"Anna", .mobile = u"0170111"})->favouriteSlots[0] = 1;
    Load();
    UseGrid(true);
    AppSettings::Instance().SetFlag(SettingsFlag::DoubleTapActs, true);
    // The tile is already selected, which without the flag would be enough for the next tap to
    // dial. With it, the tap after the 500 ms pause only counts as a first one, and the tap that
    // follows it promptly dials.
    SelectPlace(0);
    Pass(500);
    Tap(TilePoint(0));
    Pass();
    EXPECT_THAT(Dialled(), IsEmpty()) << "too late after the first";
    Tap(TilePoint(0));
    Pass();
    EXPECT_THAT(Dialled(), ElementsAre(u"0170111"));
}

TEST_F(FavouritesPageTest, ASkinWithoutTheCoverImagesGivesOneColumnDrawnInsideThePage)
{
    // Two numbers each, so that every tile shows its number-kind badge, the
    // one thing a tile without its images still draws.
    for (int i = 0; i < 3; ++i)
        Fav(std::u16string(1, char16_t(u'A' + i)), uint32_t(2 * i + 1), uint32_t(2 * i + 2));
    Load();
    constexpr int kBadge = 8;
    // The second style's four images start at this id, so the first case leaves out ids CoverFirst
    // + 4 to CoverFirst + 7.
    const uint32_t style2 = SkinImageId::CoverFirst + 4;
    const struct {
        const char* name;
        std::set<uint32_t> missing;
        std::map<uint32_t, TestImageSize> sizes;
    } cases[] = {
        {.name = "without the cover images", .missing = {style2, style2 + 1, style2 + 2, style2 + 3}},
        {.name = "a frame wider than the page",
         .sizes = {{style2 + 1, {260, 260}}, {style2 + 2, {280, 280}}}},
    };
    // Images missing altogether and images of 260 and 280 pixels on a 240-pixel screen must both
    // end in one column. A count of 0 would be no harmless result: places are divided by it, here
    // in SelectPlace and TilePoint too. With one column, the six favourites give six lines.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestSkinOptions options{.width = 240, .height = 320, .imageSize = {8, 8}, .sizes = c.sizes};
        options.missing = c.missing;
        // A badge image is a strip of kPhoneKindFrames frames side by side, so the strip is that
        // many times 8 wide for a badge of 8 by 8.
        for (const uint32_t badge : {SkinImageId::PhoneTypeFirst, SkinImageId::PhoneTypeFirst + 1})
            options.sizes[badge] = {kPhoneKindFrames * kBadge, kBadge};
        UseSkin(options);
        AppSettings::Instance().SetCoverStyle(2);
        UseGrid(true);
        EXPECT_EQ(Favs().gridColumns(), 1);
        EXPECT_EQ(Favs().items().size(), 6u);
    }

    // Without the images every tile is a pixel wide in the middle of the
    // page: its badge, scrolled into view line by line, lies there and
    // nowhere else on the screen.
    TestSkinOptions options{.width = 240, .height = 320, .imageSize = {8, 8}, .missing = cases[0].missing};
    for (const uint32_t badge : {SkinImageId::PhoneTypeFirst, SkinImageId::PhoneTypeFirst + 1})
        options.sizes[badge] = {kPhoneKindFrames * kBadge, kBadge};
    UseSkin(options);
    UseGrid(true);
    const RECT page = Favs().ScreenRect();
    const int middle = (page.left + page.right) / 2;
    const uint16_t badges[] = {TestSkinPixel565(SkinImageId::PhoneTypeFirst),
                               TestSkinPixel565(SkinImageId::PhoneTypeFirst + 1)};
    for (size_t line = 0; line < Favs().items().size(); ++line) {
        SCOPED_TRACE(line);
        // Brings the line's top to the top of the page, as far as the list's end allows without
        // overscroll.
        Favs().SetScrollOffset(Favs().items()[line].top, ListControl::Overscroll::Denied);
        Paint();
        int inside = 0;
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                const uint16_t pixel = At(x, y);
                if (pixel != badges[0] && pixel != badges[1])
                    continue;
                // Across, a badge pixel may lie less than 16 from the middle, twice the badge's
                // width; down, it has to stay between the page's top and bottom. The whole screen
                // is searched, so a badge drawn over the header or another part is noticed.
                EXPECT_TRUE(std::abs(x - middle) < 2 * kBadge && y >= page.top && y < page.bottom)
                    << x << "," << y;
                ++inside;
            }
        }
        // One full badge is 64 pixels. Lines next to this one may be in view and add theirs, so
        // the count has no upper limit.
        EXPECT_GE(inside, kBadge * kBadge) << "at least the line's own tile";
    }

    // A tap far right still falls in the one column.
    SelectPlace(0);
    Pass();
    // Computed after the selection, because the loop above left the page scrolled. Place 0 is
    // selected already, so this single tap dials.
    POINT point = TilePoint(0);
    point.x = page.right - 2;
    Tap(point);
    Pass();
    EXPECT_THAT(Dialled(), ElementsAre(u"0170"));
}

TEST_F(FavouritesPageTest, TheGridAndCaptionSwitchesAreSavedAtOnce)
{
    Fav(u"Anna", 1);
    Load();
    Run(Cmd::GridView);
    EXPECT_TRUE(Favs().IsGridView());
    Run(Cmd::LayoutOption);
    EXPECT_TRUE(AppSettings::Instance().GetFlag(SettingsFlag::FavouritesCaptions));
    // Both switches have been used by now, so an unsaved change of either would still show here.
    EXPECT_FALSE(AppSettings::Instance().changed()) << "saved";
    Run(Cmd::AddFavourite);
    // The cast gives null for no popup as well as for one of another type, so it has to be
    // asserted before the id is read.
    const auto* picker = dynamic_cast<const ContactPickerDialog*>(pages_->popup());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->id(), FavouritesPage::kContactPickerId);
}

} // namespace
} // namespace contactspage
