/*
 * Checks how the contacts page follows changes of the contacts, categories and companies it shows.
 * The first fixture calls the listeners directly on the page of the main window, so the effect can
 * be checked on the next line. The second lets devicectl change the store and pumps window
 * messages until the page has caught up. Both compare the rows as text, with "?" for the search
 * row; as letter headers are off, contacts begin at row 1. Records are put in the map and loaded
 * before the page can list them, and the filters hold pointers to category or company records that
 * exist only after that load.
 */
#include "data/StoreLinkTest.h"
#include "screens/contacts/ContactsPageTest.h"

#include "screens/TestTabPageHost.h"
#include "support/TestPictures.h"

#include "app/SettingsFlags.h"
#include "companion/TodayItemMessages.h"
#include "data/CategoriesDbNotifier.h"
#include "data/CategoryListener.h"
#include "data/CompanyListener.h"
#include "data/ContactsDbNotifier.h"
#include "image/Image.h"

#include <gmock/gmock.h>

#include <fstream>
#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace contactspage {
namespace {

// A picture of a single colour. SetData gets no source pixels, so the loops write each of the 16
// by 16.
Image Square(uint32_t argb)
{
    Image image;
    image.SetData(16, 16, nullptr, false);
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 0; x < 16; ++x)
            image.SetPixel(x, y, argb);
    return image;
}

class ContactsPageNotifyTest : public ContactsPageTest {
protected:
    void SetUp() override
    {
        ContactsPageTest::SetUp();
        // Has to follow the base SetUp, which turns the letter headers on; with them the row
        // numbers used below would shift.
        AppSettings::Instance().SetFlag(SettingsFlag::LetterHeaders, false);
    }
    // A change as the store announces one: the flags say what changed.
    static void Change(ContactRecord& contact, DWORD flags, DWORD notifyFlag = 1)
    {
        // The flags stay on the record until the next Change overwrites them. notifyFlag travels
        // beside them: in the rename test 1 leaves the selection on its row, while 0 moves it to
        // the changed contact.
        contact.changeFlags = flags;
        ContactsListener::NotifyChanged(contact, notifyFlag);
    }
};

TEST_F(ContactsPageNotifyTest, ShownOrRestyledThePageTakesTheMatchLengthAndTheOverlayFontAndReloads)
{
    ContactRecord* anna = Add({.name = u"Anna"});
    ASSERT_TRUE(anna->SavePhoto(Square(0xFF2040A0)));
    for (const NotifyCode code : {NotifyCode::Shown, NotifyCode::StyleChanged}) {
        SCOPED_TRACE(int(code));
        // Each code gets its own length, so StyleChanged cannot pass on the 8 that Shown left
        // behind.
        AppSettings::Instance().SetCallIdMatch(code == NotifyCode::Shown ? 8 : 9);
        Page().Notify(code);
        EXPECT_EQ(PhoneNumber::MatchLength(), code == NotifyCode::Shown ? 8u : 9u);
        // Add has only filled the map and nothing has marked it ready, so not even the search row
        // is there.
        EXPECT_EQ(Rows(), std::vector<std::string>{}) << "nothing while the contacts load";
        EXPECT_FALSE(Page().pictures().HasPicture(anna->id)) << "the map is still being filled";
    }
    Load();
    // Load has already announced a reload, which may have read the photo. With the pool emptied,
    // the picture found below can only come from this Notify.
    Page().pictures().Clear();
    Page().Notify(NotifyCode::Shown);
    EXPECT_THAT(Rows(), ElementsAre("?", "Anna"));
    EXPECT_TRUE(Page().pictures().HasPicture(anna->id));
}

TEST_F(ContactsPageNotifyTest, ContactChangesMoveOnlyTheirOwnRowsAndKeepTheListWhereItWas)
{
    ContactRecord* anna = Add({.name = u"Anna"});
    ContactRecord* bert = Add({.name = u"Bert", .company = u"Bolt"});
    Add({.name = u"Carl"});
    Load();
    // Selects by Bert's company, Bolt. The company records are built by CompanyDatabase::Init
    // inside Load, so the lookup has to come after it.
    const ContactsFilter golfers{.companies = {CompanyDatabase::FindForContact(*bert)}};
    ASSERT_NE(golfers.companies.front(), nullptr);

    // A new contact is sorted in and, with no start-up prompt waiting,
    // selected.
    ContactRecord* dora = Add({.name = u"Dora"});
    // Add only puts the record into the map; the page hears of it through this call.
    ContactsListener::NotifyAdded(*dora);
    EXPECT_THAT(Rows(), ElementsAre("?", "Anna", "Bert", "Carl", "Dora"));
    EXPECT_EQ(Page().SelectedContact(), dora);

    // A new name moves the row; the selection stays on the row it was on
    // unless the change named the contact.
    Select(bert);
    anna->lastName = u"Zoe";
    anna->fileAs = u"Zoe";
    Change(*anna, kContactNameChanged);
    EXPECT_THAT(Rows(), ElementsAre("?", "Bert", "Carl", "Dora", "Zoe"));
    // Bert was on row 2. With Anna moved to the end as Zoe, row 2 holds Carl: the index is kept,
    // not the contact.
    EXPECT_EQ(Page().selectedIndex(), 2);
    anna->lastName = u"Abel";
    anna->fileAs = u"Abel";
    anna->RebuildSearchKeys();
    // The 0 makes the page follow the contact, from row 4 as Zoe to row 1 as Abel.
    Change(*anna, kContactNameChanged, 0);
    EXPECT_THAT(Rows(), ElementsAre("?", "Abel", "Bert", "Carl", "Dora"));
    EXPECT_EQ(Page().SelectedContact(), anna) << "the change named it";

    // Under a filter a changed contact leaves or joins the list.
    Page().Reload(&golfers);
    EXPECT_THAT(Rows(), ElementsAre("?", "Bert"));
    // Anna has no company, so she fails the company filter before and after the change.
    Change(*anna, kContactCategoriesChanged);
    EXPECT_THAT(Rows(), ElementsAre("?", "Bert")) << "neither shown before nor now";

    // A deleted contact's row goes.
    Page().OnHeaderTap();
    // The map gives up ownership here, but the page still holds the plain pointer. Keeping the
    // record in removed lets the listener read it and lets the last check look for its address.
    std::unique_ptr<ContactRecord> removed = ContactsDatabase::RemoveFromMap(dora->id);
    ContactsListener::NotifyDeleted(*removed);
    EXPECT_THAT(Rows(), ElementsAre("?", "Abel", "Bert", "Carl"));
    EXPECT_FALSE(Page().shownContacts().contains(removed.get()));
}

TEST_F(ContactsPageNotifyTest, APhotoChangeReloadsThatPictureAndAFavouriteChangeNothing)
{
    ContactRecord* anna = Add({.name = u"Anna", .mobile = u"0301"});
    Add({.name = u"Bert"});
    Load();
    ASSERT_FALSE(Page().pictures().HasPicture(anna->id));
    ASSERT_TRUE(anna->SavePhoto(Square(0xFFC02020)));
    const std::vector<std::string> rows = Rows();

    anna->favouriteSlots[0] = 3;
    // The photo file is already on disk, so if this change reloaded pictures, Anna's would turn up
    // in the pool.
    Change(*anna, kContactFavouritesChanged, 0);
    EXPECT_FALSE(Page().pictures().HasPicture(anna->id)) << "a favourite alone loads nothing";
    EXPECT_EQ(Rows(), rows);

    Change(*anna, kContactOtherChange);
    EXPECT_TRUE(Page().pictures().HasPicture(anna->id));
    EXPECT_EQ(Rows(), rows);

    anna->DeletePhotoFile();
    // The same flag as before now finds no file, so the reload has to drop the old picture and not
    // keep it.
    Change(*anna, kContactOtherChange);
    EXPECT_FALSE(Page().pictures().HasPicture(anna->id)) << "a photo that is gone leaves the pool";
}

TEST_F(ContactsPageNotifyTest, ADeletedCategoryOrCompanyLeavesTheFilterAndAChangedOneRenamesTheCaption)
{
    Add({.name = u"Anna", .company = u"Acme", .categories = u"Golf"});
    Add({.name = u"Bert", .company = u"Bolt", .categories = u"Chess"});
    Load({u"Golf", u"Chess"});
    CategoryRecord* golf = CategoryDatabase::FindByName(u"Golf");
    CategoryRecord* chess = CategoryDatabase::FindByName(u"Chess");
    ASSERT_NE(golf, nullptr);
    ASSERT_NE(chess, nullptr);

    const ContactsFilter categories{.categories = {golf, chess}};
    Page().Reload(&categories);
    // The filter points at this very record, so only the caption's text is out of date and has to
    // be put together again.
    golf->name = u"Golfers";
    CategoryListener::NotifyChanged(*golf);
    EXPECT_EQ(Page().headerText(), u"Golfers, Chess");
    // One of two categories goes, so the filter stays active with Golfers alone and Bert, who is
    // in Chess, drops out.
    CategoryListener::NotifyDeleted(*chess);
    EXPECT_THAT(Page().filter().categories, ElementsAre(golf));
    EXPECT_THAT(Rows(), ElementsAre("?", "Anna"));
    EXPECT_EQ(Page().headerText(), u"Golfers");

    // Row 0 is the search row, so row 1 is Anna under the filter still in force.
    CompanyRecord* acme = CompanyDatabase::FindForContact(*Page().ContactOf(1));
    ASSERT_NE(acme, nullptr);
    const ContactsFilter companies{.companies = {acme}};
    Page().Reload(&companies);
    EXPECT_THAT(Rows(), ElementsAre("?", "Anna"));
    // This was the filter's only entry. An empty filter counts as none, so Bert comes back too.
    CompanyListener::NotifyDeleted(*acme);
    EXPECT_TRUE(Page().filter().companies.empty());
    EXPECT_FALSE(Page().filterActive());
    EXPECT_THAT(Rows(), ElementsAre("?", "Anna", "Bert"));
}

TEST_F(ContactsPageNotifyTest, TheTabAndThePageShownAgainSelectTheFirstContactAndSavedContactsReachTheToday)
{
    Add({.name = u"Anna"});
    Add({.name = u"Bert"});
    // Without more rows than fit, the list could not scroll far enough to hide the search row, and
    // the offset checked below would be out of reach.
    AddPageOfPeople();
    Load();
    // Starts away from row 1, so that the return to the first contact can be seen.
    Page().SetSelection(2, ListControl::Search::Forward, ListControl::HeaderPull::Off);
    Page().OnTabChanged(true);
    EXPECT_EQ(Page().selectedIndex(), 1);
    EXPECT_EQ(Page().scrollOffset(), mainpages::kSearchHeight);

    Page().SetSearchMode(true, u"b");
    Page().OnTabChanged(true);
    EXPECT_EQ(Page().selectedIndex(), 0) << "the first row of the search";
    Page().Reset();
    EXPECT_FALSE(Page().searchMode());
    EXPECT_EQ(Page().selectedIndex(), 1);

    standIns_.RegisterTodayItem();
    // Empties what has arrived so far, so that the check below sees only what SaveCache sends.
    mainpages::Taken(standIns_.today);
    ContactsDatabase::SaveCache();
    EXPECT_THAT(mainpages::Taken(standIns_.today), ElementsAre(kTodayContactsChanged));
}

// The contacts page of a program on a running device while devicectl,
// another process of the device, changes the store: the page stands alone,
// with rows of 30 pixels and no group headers, over the contacts as the
// loading thread read them.
class ContactsPageLinkTest : public StoreLinkTest {
protected:
    void SetUp() override
    {
        StoreLinkTest::SetUp();
        UpdateScreenMetrics();
        CreateDirectoryW(u"\\skins", nullptr);
        TestSkinOptions options{.imageSize = {8, 8}};
        // These override the 8 by 8 default. The list row's height has to be kRowHeight, since the
        // scroll offsets below are counted in it.
        options.sizes = {{SkinImageId::ListRow, {8, kRowHeight}},
                         {SkinImageId::SearchField, {24, mainpages::kSearchHeight}},
                         {SkinImageId::PictureFrame, {24, 24}}};
        ASSERT_TRUE(WriteTestSkin(u"\\skins\\Link.qlt", options));
        ASSERT_TRUE(skin_.Load(u"\\skins", u"qlt", u"Link"));
        // The skin is shared by pointer and belongs to this fixture, so TearDown has to clear it
        // before skin_ is destroyed.
        SkinElement::SetSkin(&skin_);
        AppSettings& settings = AppSettings::Instance();
        settings.SetFlag(SettingsFlag::LetterHeaders, false);
        settings.SetFlag(SettingsFlag::SimContacts, true);
        CompanyDatabase::Clear();
        contacts_.Start(window_);
        categories_.Start(window_);
    }
    void TearDown() override
    {
        // The page goes first, while the notifiers, the company records and the skin it was built
        // over are still in place.
        page_.reset();
        categories_.Close();
        contacts_.Close();
        CompanyDatabase::Clear();
        SkinElement::SetSkin(nullptr);
        StoreLinkTest::TearDown();
    }

    // The store's contacts read as the program starts, shown on a page of
    // room for five rows.
    void StartPage()
    {
        // Called directly instead of on a thread of its own, so the load is over when it returns.
        ContactsDatabase::InitThreadProc(nullptr);
        ASSERT_TRUE(ContactsDatabase::IsReady());
        page_ = std::make_unique<ContactsPage>(AppSettings::Instance(), host_);
        page_->Resize(240, mainpages::kSearchHeight + 5 * kRowHeight);
        // The page was made after the load, so the reload is announced again for it to fill its
        // rows.
        ContactsListener::NotifyReloaded();
    }
    // Adds a contact of that last name with devicectl; its id as printed.
    std::string AddContact(const std::string& last, const std::vector<std::string>& more = {})
    {
        std::vector<std::string> command = {"contact", "add", "last=" + last};
        command.insert(command.end(), more.begin(), more.end());
        return Run(command);
    }
    // Ids are printed in hexadecimal and may have the top bit set. For example 80000001 reads as
    // 2147483649, too large for a signed parse, and the cast turns it into -2147483647.
    static int32_t IdOf(const std::string& printed) { return int32_t(std::stoul(printed, nullptr, 16)); }

    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        for (int i = 0; i < page_->itemCount(); ++i) {
            const ContactRecord* contact = page_->ContactOf(i);
            // With the headers off, the search row is the one row without a contact.
            rows.push_back(contact ? platform::ToUtf8(contact->DisplayName()) : "?");
        }
        return rows;
    }
    bool AwaitRows(const std::vector<std::string>& rows)
    {
        // Changes made by devicectl arrive through the notifiers started on window_, so messages
        // have to be pumped before the rows can match.
        return PumpMessagesUntil([&] { return Rows() == rows; });
    }

    // page_ is declared last and so destroyed first, before the host, notifiers and skin, even if
    // TearDown did not get to reset it.
    AppSkin skin_;
    ContactsDbNotifier contacts_;
    CategoriesDbNotifier categories_;
    TestTabPageHost host_;
    std::unique_ptr<ContactsPage> page_;
};

TEST_F(ContactsPageLinkTest, DevicectlsChangesInsertResortAndRemoveRowsWithoutAFullReload)
{
    ASSERT_EQ(Devicectl({"category", "add", "Golf"}).first, 0);
    for (const char* name : {"Cole", "Dunn", "Egan", "Ford", "Gray", "Hale", "Ives", "Juno", "Kerr"})
        AddContact(name);
    // An ASSERT inside StartPage leaves only that function. The wrapper ends the test as well,
    // before it can use a page_ that was never made.
    ASSERT_NO_FATAL_FAILURE(StartPage());
    std::vector<std::string> rows = {"?",    "Cole", "Dunn", "Egan", "Ford",
                                     "Gray", "Hale", "Ives", "Juno", "Kerr"};
    ASSERT_EQ(Rows(), rows);

    // A reload would select the first contact with the search row just out
    // of view; the page here was left elsewhere.
    page_->SetSelection(5, ListControl::Search::Forward, ListControl::HeaderPull::Off);
    page_->SetScrollOffset(2 * kRowHeight, ListControl::Overscroll::Denied);

    const std::string abel = AddContact("Abel");
    rows.insert(rows.begin() + 1, "Abel");
    ASSERT_TRUE(AwaitRows(rows));
    EXPECT_EQ(page_->SelectedContact()->DisplayName(), u"Abel") << "a new contact is shown";
    // Showing Abel moved the selection, so the starting position is set again; row 5 is now Ford,
    // one further down than before.
    page_->SetSelection(5, ListControl::Search::Forward, ListControl::HeaderPull::Off);
    page_->SetScrollOffset(2 * kRowHeight, ListControl::Overscroll::Denied);

    Run({"contact", "set", abel, "last=Zorn", "fileas=Zorn"});
    rows.erase(rows.begin() + 1);
    rows.push_back("Zorn");
    ASSERT_TRUE(AwaitRows(rows));
    // Abel left row 1 for the end, so row 5 passes from Ford to Gray. A full reload would have
    // gone back to row 1.
    EXPECT_EQ(page_->selectedIndex(), 5) << "the selection stays on its row";
    EXPECT_EQ(page_->scrollOffset(), 2 * kRowHeight);

    Run({"contact", "del", abel});
    rows.pop_back();
    ASSERT_TRUE(AwaitRows(rows));
    // Zorn was the last row, below the selection, so nothing above it shifts.
    EXPECT_EQ(page_->selectedIndex(), 5);
    EXPECT_EQ(page_->scrollOffset(), 2 * kRowHeight);
}

TEST_F(ContactsPageLinkTest,
       APhotoFromDevicectlReloadsThatPictureAndDeleteSelectedRemovesTheRowThroughTheStore)
{
    ASSERT_EQ(Devicectl({"category", "add", "Golf"}).first, 0);
    const std::string anna = AddContact("Anna");
    AddContact("Bert");
    ASSERT_NO_FATAL_FAILURE(StartPage());
    ASSERT_EQ(Rows(), (std::vector<std::string>{"?", "Anna", "Bert"}));
    ASSERT_FALSE(page_->pictures().HasPicture(IdOf(anna)));

    const std::filesystem::path picture = root_ / "anna.png";
    const std::vector<BYTE> png =
        MakePng(Pixels::Quarters(8, 8, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF), PngKind::Rgb);
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before devicectl reads it.
    std::ofstream(picture, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
    Run({"contact", "set", anna, "picture=" + picture.string()});
    // A new photo leaves the row texts as they were, so AwaitRows could not tell when it has
    // arrived; the wait is on the picture pool.
    EXPECT_TRUE(PumpMessagesUntil([&] { return page_->pictures().HasPicture(IdOf(anna)); }));

    page_->SetSelection(1, ListControl::Search::Forward, ListControl::HeaderPull::Off);
    // Makes sure that the deletion below hits Anna and not a neighbour.
    ASSERT_EQ(page_->SelectedContact()->id, IdOf(anna));
    page_->DeleteSelected();
    // The row goes once the store's change has come back as messages, hence the wait.
    EXPECT_TRUE(AwaitRows({"?", "Bert"}));
    EXPECT_FALSE(page_->pictures().HasPicture(IdOf(anna)));
    EXPECT_THAT(Run({"contact", "list"}), ::testing::HasSubstr("Bert"));
}

TEST_F(ContactsPageLinkTest, ACategoryDeletedWithDevicectlLeavesTheFilter)
{
    AddContact("Anna", {"categories=Golf"});
    AddContact("Bert", {"categories=Chess"});
    ASSERT_NO_FATAL_FAILURE(StartPage());
    // Looked up after StartPage, because the category records have to be loaded first.
    CategoryRecord* golf = CategoryDatabase::FindByName(u"Golf");
    ASSERT_NE(golf, nullptr);
    const ContactsFilter filter{.categories = {golf}};
    page_->Reload(&filter);
    ASSERT_EQ(Rows(), (std::vector<std::string>{"?", "Anna"}));
    ASSERT_EQ(page_->headerText(), u"Golf");

    ASSERT_EQ(Devicectl({"category", "del", "Golf"}).first, 0);
    // Golf was the filter's only entry, so its deletion ends the filter and brings Bert back. Once
    // these rows are there, the filter can be checked without further waiting.
    EXPECT_TRUE(AwaitRows({"?", "Anna", "Bert"}));
    EXPECT_TRUE(page_->filter().categories.empty());
    EXPECT_FALSE(page_->filterActive());
}

} // namespace
} // namespace contactspage
