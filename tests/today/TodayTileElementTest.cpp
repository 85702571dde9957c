/*
 * Tests the recent calls and favourites elements of the Today item as they really are, together
 * with a window that plays the main program. A hold or tap on a cell makes the element ask that
 * window for the calls or read the favourites cache, and then fill a grid of tiles or open a page
 * of the program instead. The window's procedure records the messages and can write the calls file
 * while the element waits for its answer. Tests therefore set onTodayCalls_ before they open the
 * panel.
 */
#include "TodayItemFixture.h"
#include "support/BoundedWait.h"
#include "support/TestPictures.h"

#include "app/AppFolders.h"
#include "app/AppSettings.h"
#include "app/FileWriter.h"
#include "app/RegistryHelpers.h"
#include "app/Resources.h"
#include "companion/MainWindowIdentity.h"
#include "companion/TodayItemMessages.h"
#include "data/ContactsDatabase.h"
#include "data/PhoneNumber.h"
#include "data/RecentCallRecord.h"
#include "platform/device/Device.h"
#include "platform/device/TelephonyService.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/process.h"
#include "platform/registry/registry.h"
#include "platform/shell/ShellNotificationStore.h"
#include "platform/windows/message.h"
#include "today/FavouritesElement.h"
#include "today/MissedCallWatch.h"
#include "today/RecentCallsElement.h"
#include "today/TodaySelection.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr char16_t kTileMissedCallClass[] = u"{A877D660-239C-47A7-9304-0D347F580408}";
constexpr char16_t kDataFolder[] = u"\\Program Files\\Tolvar\\data";
constexpr char16_t kRecentCallsFile[] = u"\\Program Files\\Tolvar\\data\\qltcaldb.qdb";
constexpr int kTileBadgeSize = 16;

// Writes the file field by field: version, count, then for each call its kind, number, text, first
// name, contact id and photo path. Nothing in the file names the fields, so their order has to
// match the reader's.
void WriteRecentCalls(DWORD version, const std::vector<RecentCallRecord>& calls)
{
    FileWriter writer(FileBuffering::Buffered);
    ASSERT_TRUE(writer.Open(kRecentCallsFile));
    writer.WriteU32(version);
    writer.WriteU32(DWORD(calls.size()));
    for (const RecentCallRecord& call : calls) {
        writer.WriteU32(call.kind);
        writer.WriteString(call.number);
        writer.WriteString(call.displayText);
        writer.WriteString(call.firstName);
        writer.WriteU32(call.contactId);
        writer.WriteString(call.photoPath);
    }
    ASSERT_TRUE(writer.Close());
}

// The item with the real element kinds and a stand-in main window, which
// records the messages it is sent and answers kMessageTodayCalls with what
// the test says.
class TodayTileElementTest : public TodayItemTest {
protected:
    void SetUp() override
    {
        TodayItemTest::SetUp();
        // Both are static because a window procedure has no test object to work on, so they
        // outlive a test and are reset here.
        received_.clear();
        onTodayCalls_ = [] {};
        // Takes the scripted elements out, so that the item builds its real ones.
        item().SetElementFactory(nullptr);
        TestSkinOptions options = SkinOptions();
        // These cell pictures get the full size of a cell, so that a pixel read near a cell's
        // corner falls on them.
        for (const int cell : {SkinImageId::TodayRecentCalls, SkinImageId::TodayRecentCalls + 1,
                               SkinImageId::TodayFavouritesOpen})
            options.sizes[uint32_t(cell)] = {kCellWidth, kBarHeight};
        // Thirteen badge pictures in a row, all given the same small square.
        for (int badge = 0; badge < 13; ++badge)
            options.sizes[uint32_t(SkinImageId::TodayCallKindFirst + badge)] = {kTileBadgeSize,
                                                                                kTileBadgeSize};
        options.sizes[SkinImageId::TodayTilePressed] = {kTileHeight, kTileHeight};
        WriteSkin(options);
        std::filesystem::create_directories(Host(kDataFolder));
    }
    void TearDown() override
    {
        // The contacts are static data too, and would otherwise be carried into the next test.
        ContactsDatabase::Reset();
        TodayItemTest::TearDown();
    }

    HWND CreateMainWindow()
    {
        const WNDCLASSW windowClass{.lpfnWndProc = MainProcedure, .lpszClassName = u"QLTolvar"};
        // Registering the same class twice fails, so a test may create this window once.
        EXPECT_NE(RegisterClassW(&windowClass), 0);
        return CreateWindowExW(0, u"QLTolvar", u"Tolvar", 0, 0, 0, 10, 10, 0, 0, 0, nullptr);
    }
    static LRESULT MainProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        // Recorded before the callback runs, and limited to the program's own range, so the
        // system's messages for the window do not show up in received_.
        if (message >= kMainWindowMessageFirst && message <= kMainWindowMessageLast)
            received_.push_back(message);
        // Runs before the procedure returns, so a file written by the callback is there when the
        // element's request comes back.
        if (message == kMessageTodayCalls)
            onTodayCalls_();
        return DefWindowProcW(window, message, wParam, lParam);
    }

    // Starts the item with one element of the kind, and the main window.
    void StartWith(DWORD kind)
    {
        // The item reads its list when it starts, so the kind is saved first.
        SaveSettings({kind});
        ASSERT_NE(StartItem(), 0u);
        CreateMainWindow();
    }
    // The cast to a reference throws when the element is not a tile element, so a wrong kind ends
    // the test instead of giving a null pointer.
    TodayTileElement& Element() { return dynamic_cast<TodayTileElement&>(*item().elements().at(0)); }
    // The panel or page is opened by the timer within Pump; the release at the end lifts the
    // finger again.
    void Hold()
    {
        TapDown(CellCentre(0));
        AdvanceClock(kTodayHoldPeriod);
        Pump();
        TapUp(CellCentre(0));
    }
    POINT TileCentre(size_t place)
    {
        // The tiles exist once the panel has been measured; before that, at() throws.
        const RECT& rect = Element().grid().tiles().at(place).rect;
        return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }
    // What the network was asked to dial by this process.
    std::vector<std::u16string> Dialled()
    {
        std::vector<platform::CallOrder> requests;
        device().telephony().Requests(requests);
        std::vector<std::u16string> numbers;
        for (const platform::CallOrder& order : requests) {
            // The list of requests can hold those of other processes and other actions, so both
            // are filtered out.
            if (order.process == GetCurrentProcessId() && order.action == platform::CallAction::Dial)
                numbers.push_back(order.text);
        }
        return numbers;
    }

    // The 5-6-5 pixel the item paints at the cell's top right corner.
    uint16_t CellCorner()
    {
        const RECT& cell = item().elements().at(0)->GetCell();
        // Two pixels in from the right and two down, where a count badge of the cell is drawn;
        // without a badge the cell's own picture shows.
        return PaintedPixel(480, kBarHeight, {cell.right - 2, cell.top + 2},
                            [this](HDC dc) { item().elements().at(0)->Paint(dc); });
    }

    // Writes the favourites cache as the main program keeps it.
    static void SaveFavourites(std::vector<std::unique_ptr<ContactRecord>> contacts)
    {
        // The contacts are built in this process, saved to the cache and dropped again, so the
        // element can get them only by reading the file.
        ContactsDatabase::Reset();
        ContactsDatabase::SetDataFolder(kDataFolder);
        for (auto& contact : contacts)
            ContactsDatabase::AddToMap(std::move(contact));
        ContactsDatabase::SetReady(true);
        ContactsDatabase::SaveCache();
        ContactsDatabase::Reset();
    }
    static std::unique_ptr<ContactRecord> Contact(int32_t id, std::u16string_view first,
                                                  std::u16string_view last,
                                                  std::vector<std::pair<int, DWORD>> favourites)
    {
        auto contact = std::make_unique<ContactRecord>();
        contact->id = id;
        contact->firstName = first;
        contact->lastName = last;
        for (const auto& [phone, rank] : favourites) {
            // The number is made from the id and the phone's index: id -3 and phone 1 give
            // +155502031. It stays a number for ids from -1 to -9 and indexes from 0 to 9.
            contact->SetPhone(phone, u"+1555020" + std::u16string(1, char16_t(u'0' + (-id))) +
                                         std::u16string(1, char16_t(u'0' + phone)));
            // The rank orders the favourites, lowest first; a phone not listed gets none.
            contact->favouriteSlots[size_t(phone)] = rank;
        }
        return contact;
    }
    // Measures the favourites' panel as an opening does.
    size_t MeasuredFavourites()
    {
        // Measures directly, without opening, into an empty rectangle at the bar's lower edge that
        // is as wide as the screen.
        Element().MeasurePanel(0, 1000, {0, kBarHeight, 480, kBarHeight});
        return Element().grid().tiles().size();
    }

    static inline std::vector<UINT> received_;
    static inline std::function<void()> onTodayCalls_;
};

} // namespace

TEST_F(TodayTileElementTest, AFileOfAnotherVersionIsDeletedAndTheCallLogPageOpensInstead)
{
    StartWith(kTodayRecentCalls);
    // The other tests write version 2. The callback does nothing here, so the request leaves this
    // file of version 3 in place for the element to find.
    WriteRecentCalls(3, {{.kind = 0, .number = u"+15550100", .displayText = u"Archer"}});
    Hold();
    EXPECT_EQ(received_, (std::vector<UINT>{kMessageTodayCalls, kMainWindowOpenPage + kCallLogPageOffset}))
        << "the page's message after the request";
    EXPECT_FALSE(std::filesystem::exists(Host(kRecentCallsFile)));
    // The selection is given up as well, or the item would go on as if the cell were open.
    EXPECT_EQ(GetTodaySelection().kind, 0u) << "no panel";
    EXPECT_EQ(ItemRect().bottom - ItemRect().top, kBarHeight);
}

TEST_F(TodayTileElementTest, OpeningTheRecentCallsShowsTheCallsAndATapDialsWhileThePanelStaysOpen)
{
    StartWith(kTodayRecentCalls);
    // Four colours, 64 by 64. The tile's picture is expected to be kTileHeight - 8 wide, so the
    // photo is scaled and not taken over as it is.
    const std::vector<BYTE> photo =
        MakePng(Pixels::Quarters(64, 64, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF), PngKind::Rgb);
    WriteHostFile(u"\\photo.png", std::string(photo.begin(), photo.end()));
    // The calls are written when the element asks for them, so the panel can show them only if the
    // file is read after the request.
    onTodayCalls_ = [] {
        WriteRecentCalls(2, {{.kind = 0,
                              .number = u"+15550100",
                              .displayText = u"Archer",
                              .firstName = u"Alice",
                              .photoPath = u"\\photo.png"},
                             {.kind = 2, .number = u"+15550150", .displayText = u""},
                             {.kind = 1, .number = u"5550199", .displayText = u"555 0199"}});
    };
    Hold();
    // The request alone: a second message would mean that the page was opened too.
    EXPECT_EQ(received_, std::vector<UINT>{kMessageTodayCalls});
    ASSERT_EQ(GetTodaySelection().state, TodayPanelState::OpenBelow);
    // The tiles' single row and 2 more for the panel's two edges.
    EXPECT_EQ(ItemRect().bottom - ItemRect().top, kBarHeight + kTileHeight + 2) << "one row of three";
    const std::vector<TodayTile>& tiles = Element().grid().tiles();
    ASSERT_EQ(tiles.size(), 3u);
    ASSERT_NE(tiles[0].picture, nullptr);
    EXPECT_EQ(tiles[0].picture->width(), uint32_t(kTileHeight - 8));
    EXPECT_EQ(tiles[0].kind, 0u);
    // The first call has a text and a first name and fills two lines; the second has neither and
    // falls back to its number on one.
    EXPECT_TRUE(tiles[0].twoLines);
    EXPECT_EQ(tiles[1].upper, PhoneNumber::Format(u"+15550150", PhoneNumber::FormatMode::Whole))
        << "a contact without names shows its number";
    EXPECT_FALSE(tiles[1].twoLines);
    EXPECT_EQ(tiles[2].upper, u"555 0199");
    EXPECT_EQ(tiles[2].picture, nullptr);

    // The number dialled is the one from the file, not the formatted text the tile shows.
    Tap(TileCentre(1));
    EXPECT_EQ(Dialled(), std::vector<std::u16string>{u"+15550150"});
    EXPECT_EQ(GetTodaySelection().state, TodayPanelState::OpenBelow) << "the panel stays open";
    EXPECT_EQ(Element().grid().pressed(), -1);
    // The finger goes down on one tile and up on another, so the count of dialled numbers stays at
    // the 1 from the tap before.
    TapDown(TileCentre(0));
    TapUp(TileCentre(2));
    EXPECT_EQ(Dialled().size(), 1u) << "a release on another tile dials nothing";
}

// A caller who gave no number reads as the call log shows him; a text of the
// file or a number, however bare, keeps its place.
TEST_F(TodayTileElementTest, ACallWithoutNumberOrNamesShowsTheCallLogsTextForIt)
{
    // The texts are taken from this file, so it is written before the item starts.
    WriteUtf16File(u"\\Program Files\\Tolvar\\lang\\1033.lng", u"||154|Unknown number||");
    StartWith(kTodayRecentCalls);
    onTodayCalls_ = [] {
        // One row for each thing that can be missing. Nothing given shows text 154, a lone text or
        // number shows itself, and a lone first name keeps two lines with the upper one empty.
        WriteRecentCalls(2, {{.kind = 0},
                             {.kind = 0, .displayText = u"Reception"},
                             {.kind = 0, .firstName = u"Alice"},
                             {.kind = 1, .number = u"5550199"}});
    };
    Hold();
    ASSERT_EQ(GetTodaySelection().state, TodayPanelState::OpenBelow);
    const std::vector<TodayTile>& tiles = Element().grid().tiles();
    // Must stop the test when it fails, as the loop below uses the place of a tile as an index
    // into expected.
    ASSERT_EQ(tiles.size(), 4u);
    const struct {
        std::u16string upper;
        bool twoLines;
    } expected[] = {
        {.upper = u"Unknown number", .twoLines = false},
        {.upper = u"Reception", .twoLines = false},
        {.upper = u"", .twoLines = true},
        {.upper = PhoneNumber::Format(u"5550199", PhoneNumber::FormatMode::Whole), .twoLines = false},
    };
    for (size_t place = 0; place < tiles.size(); ++place) {
        SCOPED_TRACE(place);
        EXPECT_EQ(tiles[place].upper, expected[place].upper);
        EXPECT_EQ(tiles[place].twoLines, expected[place].twoLines);
    }
    Tap(TileCentre(0));
    EXPECT_TRUE(Dialled().empty()) << "the text is no number to dial";
}

TEST_F(TodayTileElementTest, OpeningTheRecentCallsClearsAPendingMissedCallCountAndTheBadgeGoes)
{
    SetMissedCalls(3);
    StartWith(kTodayRecentCalls);
    // The badge for a count n is picture n - 1 of the row, so 3 calls show the one at + 2.
    EXPECT_EQ(CellCorner(), TestSkinPixel565(SkinImageId::CountBadgeFirst + 2));
    SetMissedCalls(12);
    // The change reaches the watch on its own time, so the test waits for it before it looks at
    // the cell.
    EXPECT_TRUE(AwaitCondition([] { return MissedCallWatch::Count() == 12; }))
        << "the watch hears the new count";
    // Counts from ten up share the last picture: 12 shows the one at + 9 and not at + 11.
    EXPECT_EQ(CellCorner(), TestSkinPixel565(SkinImageId::CountBadgeFirst + 9));
    ASSERT_EQ(platform::ShellNotificationStore(device().registry())
                  .Add({.classId = kTileMissedCallClass, .id = 1, .title = u"t", .text = u"x"}),
              ERROR_SUCCESS);
    onTodayCalls_ = [] { WriteRecentCalls(2, {{.kind = 0, .number = u"+15550100"}}); };
    Hold();
    ASSERT_TRUE(GetTodaySelection().IsPanelOpen());
    EXPECT_EQ(MissedCallsStored(), 0u);
    // Removing the notification a second time is the check: it can be missing only because the
    // opening has taken it away.
    EXPECT_EQ(platform::ShellNotificationStore(device().registry()).Remove(kTileMissedCallClass, 1),
              DWORD(ERROR_FILE_NOT_FOUND))
        << "the missed-call notification is gone";
    // The open cell shows the picture after the closed one.
    EXPECT_EQ(CellCorner(), TestSkinPixel565(SkinImageId::TodayRecentCalls + 1))
        << "no badge over the open cell";
}

TEST_F(TodayTileElementTest, FlagsNineteenAndTwentyChooseWhetherATapOrAHoldOpensThePanel)
{
    // Places in the cases follow this list: 0 is the favourites, 1 the recent calls.
    SaveSettings({kTodayFavourites, kTodayRecentCalls});
    ASSERT_NE(StartItem(), 0u);
    struct Case {
        size_t place;
        size_t flag;
        bool on;
        bool tap;
        bool hold;
    };
    const Case cases[] = {{0, SettingsFlag::TodayFavouritesPanelOnTap, true, true, false},
                          {0, SettingsFlag::TodayFavouritesPanelOnTap, false, false, true},
                          {1, SettingsFlag::TodayRecentCallsPanelOnTap, true, true, false},
                          {1, SettingsFlag::TodayRecentCallsPanelOnTap, false, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flag " << c.flag << (c.on ? " on" : " off"));
        // The item is not started again in between, so an element has to look at the flag each
        // time it is asked. Tap and hold are opposites: one of them opens the panel in either
        // setting.
        AppSettings::Instance().SetFlag(c.flag, c.on);
        TodayElement& element = *item().elements().at(c.place);
        EXPECT_EQ(element.HasPanel(PanelRequest::Tap), c.tap);
        EXPECT_EQ(element.HasPanel(PanelRequest::Hold), c.hold);
    }
}

TEST_F(TodayTileElementTest, FavouritesGoBySlotThenScanOrderWithATilePerFavouriteNumber)
{
    std::vector<std::unique_ptr<ContactRecord>> contacts;
    // Bob has two favourite numbers and Cy none, so three contacts with favourites give four
    // tiles.
    contacts.push_back(Contact(-3, u"Bob", u"Brown", {{0, 2}, {1, 1}}));
    contacts.push_back(Contact(-2, u"Ann", u"", {{3, 2}}));
    contacts.push_back(Contact(-1, u"", u"", {{0, 1}}));
    contacts.push_back(Contact(-4, u"Cy", u"Cole", {}));
    // The numbers are copied out now, because the contacts are moved away by the call below.
    const std::u16string bobWork = contacts[0]->GetPhone(1);
    const std::u16string bobFirst = contacts[0]->GetPhone(0);
    const std::u16string ann = contacts[1]->GetPhone(3);
    const std::u16string nameless = contacts[2]->GetPhone(0);
    SaveFavourites(std::move(contacts));
    StartWith(kTodayFavourites);

    ASSERT_EQ(MeasuredFavourites(), 4u);
    const std::vector<TodayTile>& tiles = Element().grid().tiles();
    // Map order puts -3 before -1; both rank 1, so -3's work phone leads.
    EXPECT_EQ(tiles[0].number, bobWork);
    EXPECT_EQ(tiles[1].number, nameless);
    // Rank 2 follows in the same map order: -3 with his other phone, then -2.
    EXPECT_EQ(tiles[2].number, bobFirst);
    EXPECT_EQ(tiles[3].number, ann);
    EXPECT_TRUE(tiles[0].twoLines);
    EXPECT_EQ(tiles[0].upper, u"Brown");
    EXPECT_EQ(tiles[0].lower, u"Bob");
    EXPECT_FALSE(tiles[1].twoLines);
    EXPECT_EQ(tiles[1].upper, nameless) << "a store contact without names shows its number";
    EXPECT_FALSE(tiles[3].twoLines);
    // With one name there is a single line, and it takes the upper place even when the name is a
    // first name.
    EXPECT_EQ(tiles[3].upper, u"Ann");
    EXPECT_TRUE(ContactsDatabase::Contacts().empty()) << "the contacts are released";
}

TEST_F(TodayTileElementTest, FavouritesAreReadAtTheFirstOpeningAndAgainOnlyAfterAContactsChange)
{
    std::vector<std::unique_ptr<ContactRecord>> contacts;
    contacts.push_back(Contact(-1, u"Ann", u"Archer", {{0, 1}}));
    SaveFavourites(std::move(contacts));
    StartWith(kTodayFavourites);
    ASSERT_EQ(MeasuredFavourites(), 1u);

    // The vector has been moved from; clear() gives it a known, empty state before it is filled
    // again.
    contacts.clear();
    contacts.push_back(Contact(-1, u"Ann", u"Archer", {{0, 1}, {1, 2}}));
    SaveFavourites(std::move(contacts));
    // The cache now holds two favourites, so a count of 1 shows that the file was not read again.
    EXPECT_EQ(MeasuredFavourites(), 1u) << "kept from the first opening";
    SendMessageW(window_, kTodayCallsSeen, 0, 0);
    EXPECT_EQ(MeasuredFavourites(), 1u) << "the calls seen are not a contacts change";
    // The message only marks the favourites as out of date as far as this test can see; the new
    // count shows at the next measuring.
    SendMessageW(window_, kTodayContactsChanged, 0, 0);
    EXPECT_EQ(MeasuredFavourites(), 2u);
}

TEST_F(TodayTileElementTest, WithoutFavouritesATapOpensTheFavouritesPageInstead)
{
    // No cache is written, so the element finds no favourites and has nothing to fill a panel
    // with.
    StartWith(kTodayFavourites);
    Tap(CellCentre(0));
    // Favourites come from the cache, so no request for calls goes before the page's message.
    EXPECT_EQ(received_, std::vector<UINT>{kMainWindowOpenPage + kFavouritesPageOffset});
    EXPECT_EQ(GetTodaySelection().kind, 0u);
    EXPECT_EQ(ItemRect().bottom - ItemRect().top, kBarHeight);
}

TEST_F(TodayTileElementTest, ASkinWithoutTheTileOpensThePageWithoutAskingForTheCalls)
{
    TestSkinOptions options = SkinOptions();
    options.missing.insert(SkinImageId::TodayTile);
    // Written before StartWith, since the skin is loaded as the item starts.
    WriteSkin(options);
    StartWith(kTodayRecentCalls);
    // A good file is at hand, so the missing tile is the one reason for the page to open.
    WriteRecentCalls(2, {{.kind = 0, .number = u"+15550100"}});
    Hold();
    EXPECT_EQ(received_, std::vector<UINT>{kMainWindowOpenPage + kCallLogPageOffset})
        << "no division by the missing tile's size";
    EXPECT_EQ(GetTodaySelection().kind, 0u);
}
