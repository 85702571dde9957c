/*
 * Tests the call-log page on its own, in a test host without a phone window: how it turns the
 * history into rows and day headers, paints them, and follows calls and contacts as they come and
 * go. A test usually loads a labelled history, sets the three list flags and calls Reload. Rows
 * and Kinds then turn the page's state into short strings, so that ABC means one row holding the
 * calls A, B and C, newest first. New calls and changed contacts reach the page through the
 * listeners.
 */
#include "CallHistory.h"
#include "screens/TestTabPageHost.h"
#include "screens/phone/calllog/CallHistory.h"

#include "support/ScreenTest.h"
#include "support/TestSkin.h"
#include "support/TextRecorder.h"

#include "app/AppFolders.h"
#include "app/AppSettings.h"
#include "app/DateTime.h"
#include "app/Resources.h"
#include "app/TickCounter.h"
#include "data/CallLogListener.h"
#include "data/ContactsListener.h"
#include "data/NameFormat.h"
#include "data/PhoneNumber.h"
#include "phone/PhoneControl.h"
#include "platform/registry/registry.h"
#include "screens/contacts/ContactDetailsWindow.h"
#include "screens/contacts/ContactPickerDialog.h"
#include "screens/phone/calllog/CallLogPage.h"
#include "ui/ContainerPanel.h"
#include "ui/MenuBar.h"
#include "ui/MenuItem.h"
#include "ui/PicturePool.h"

#include <gmock/gmock.h>

#include <optional>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace callhistory;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

constexpr int kWidth = 240;
// The page has room for a 20-pixel header and two 40-pixel rows, far less than the eight calls
// need ungrouped, so the list can scroll.
constexpr int kPageHeight = 100;
constexpr int kRowHeight = 40;
constexpr int kHeaderHeight = 20;

// The history every test starts from, by label; Ann's phone is 030 1234567.
const std::map<char, Call> kHistory = {
    {'A', {CallKind::Missed, u"0301234567", At(0, 11)}},
    {'B', {CallKind::Missed, u"030/123 4567", At(0, 10, 30)}},
    {'C', {CallKind::Incoming, u"0301234567", At(0, 10)}},
    {'D', {CallKind::Outgoing, u"040-9876", At(0, 9)}},
    {'E', {CallKind::Missed, u"", At(0, 8)}},
    {'F', {CallKind::Missed, u"040 9876", At(-1, 20)}},
    {'G', {CallKind::Outgoing, u"0301234567", At(-1, 19)}},
    {'H', {CallKind::Missed, u"", At(-1, 18), u"Private"}},
};

// A day header whose every row has a colour of its own: red 8 x the row.
Image RowBands(uint32_t width, uint32_t height)
{
    Image image;
    image.SetData(width, height, nullptr, false);
    // Red 8 x y becomes y in the five red bits of a 565 pixel: row 5 has red 40, and 40 / 8 is 5.
    // This holds up to row 31, as 8 x 32 no longer fits in the colour's byte.
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            image.SetPixel(x, y, 0xFF000000u | (y * 8) << 16);
    return image;
}

// The 565 word of a RowBands row, with the row number in the top five bits: row 5 is 5 << 11, or
// 0x2800. A painted pixel thus tells which line of the header image it came from.
uint16_t BandWord(int row)
{
    return uint16_t(row << 11);
}

class CallLogPageTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        OpenScreen(kWidth, 320);
        SetClock();
        UpdateTicks();

        UseTexts(u"||100|Today||\n||101|Yesterday||\n||104|Monday||\n"
                 u"||113|Older||\n||150|(No name)||\n||154|Unknown number||\n");
        ContactRecord::SetFileAsAllContacts(NameFormat::FileAs);
        // Without patterns a number is shown as it was written, which the expected row texts count
        // on.
        PhoneNumber::SetPatterns({});
        ContactsDatabase::Reset();
        ContactsDatabase::SetReady(true);

        // The row images are flat colours derived from their image numbers, so one pixel tells
        // which image was painted, while the header is banded to show also which part of it is in
        // view.
        UseSkin({.width = kWidth, .height = 320, .imageSize = {8, 8}}, [](SkinContent& content) {
            for (const int number :
                 {SkinImageId::ListRow, SkinImageId::ListRowSelected, SkinImageId::ListRowTapped})
                content.images[uint32_t(number)] = Solid(8, kRowHeight, number);
            content.images[SkinImageId::GroupHeader] = RowBands(8, kHeaderHeight);
        });

        // Pictures stay off until a test supplies a pool through host_ and turns them on.
        settings_.SetFlag(SettingsFlag::ShowPictures, false);
        page_ = root_->AddChild(std::make_unique<CallLogPage>(settings_, host_));
        page_->SetRect({0, 0, kWidth, kPageHeight});
        page_->Notify(NotifyCode::StyleLoaded);
    }

    void TearDown() override
    {
        // The tree owns the page, whose rows point at contacts and which works on settings_ and
        // host_, so it goes before the shared images, the screen and the contacts.
        root_.reset();
        PictureListScreen::ReleaseSharedImages();
        CloseScreen();
        ContactsDatabase::Reset();
        ScreenTest::TearDown();
    }

    static Image Solid(uint32_t width, uint32_t height, int number)
    {
        Image image;
        image.SetData(width, height, nullptr, false);
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x)
                image.SetPixel(x, y, TestSkinPixel(uint32_t(number)));
        return image;
    }

    // Fills the history with the calls of the given labels; the tests follow it with Reload before
    // they look at the rows. A label missing from kHistory throws from at().
    void Load(std::string_view labels = "ABCDEFGH")
    {
        std::vector<Call> calls;
        for (const char label : labels)
            calls.push_back(kHistory.at(label));
        LoadHistory(*device().sharedPim(), calls);
    }

    // Writes the flags straight into settings_, not through the page's toggles, so the tests call
    // Reload afterwards to have the rows rebuilt.
    void SetFlags(bool group, bool split, bool missedOnly)
    {
        settings_.SetFlag(SettingsFlag::CallLogGroupCalls, group);
        settings_.SetFlag(SettingsFlag::CallLogSplitByDay, split);
        settings_.SetFlag(SettingsFlag::CallLogMissedOnly, missedOnly);
    }

    // A label for a listed call.
    static char Label(const CallLogEntry* entry)
    {
        // Entries are recognised by identity: a label's start time finds its listed entry, whose
        // pointer must be the given one. Start times must therefore differ between labels, and a
        // call announced during a test at a time of its own comes out as '?'.
        for (const auto& [label, call] : kHistory) {
            if (entry == EntryAt(call.start))
                return label;
        }
        return '?';
    }
    static std::string Labels(const std::vector<const CallLogEntry*>& calls)
    {
        std::string labels;
        for (const CallLogEntry* call : calls)
            labels += Label(call);
        return labels;
    }
    // Each row as the labels of its calls.
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        for (const auto& row : page_->rows())
            rows.push_back(Labels(row->calls));
        return rows;
    }
    // 'H' for a day header, 'r' for a row.
    std::string Kinds() const
    {
        std::string kinds;
        for (const ListItem& item : page_->items())
            kinds += item.selectable ? 'r' : 'H';
        return kinds;
    }
    // Selects the row whose newest call has the label.
    void SelectRow(char label)
    {
        // An item's value indexes rows() while i counts the headers too: with the kinds HrrrHrrr
        // and the rows ABC, D, E, F, G and H, the row of F is item 5 but row 3. A row answers to
        // its newest call alone, so asking for B in a row ABC fails the test.
        const CallLogEntry* newest = EntryAt(kHistory.at(label).start);
        for (int i = 0; i < page_->itemCount(); ++i) {
            const ListItem& item = page_->items()[size_t(i)];
            if (item.selectable && &page_->rows()[item.value]->newest() == newest) {
                page_->SetSelection(i, ListControl::Search::Forward, ListControl::HeaderPull::On);
                return;
            }
        }
        FAIL() << "no row of " << label;
    }
    // Lists the call as the platform's new record is listed and announced.
    const CallLogEntry* Announce(const Call& call)
    {
        auto entry = std::make_unique<CallLogEntry>();
        entry->Kind = call.kind;
        entry->Number = call.number;
        entry->StartTime = AsFileTime(call.start);
        entry->EndTime = AsFileTime(call.start + kMinute);
        // AddCall takes the entry over and gives back the listed one, or null if it was not
        // listed. Listing and announcing are separate steps: the page hears of the call through
        // NotifyAdded.
        const CallLogEntry* listed =
            CallLogDatabase::AddCall(std::move(entry), CallLogDatabase::DuplicateCheck::Off);
        if (listed)
            CallLogListener::NotifyAdded(*listed);
        return listed;
    }

    // The page works on these two objects themselves, so flags and pictures set during a test take
    // effect on it.
    AppSettings settings_;
    TestTabPageHost host_;
    // Owned by root_, so it dangles once TearDown has reset the tree.
    CallLogPage* page_ = nullptr;
};

TEST_F(CallLogPageTest, ReloadGroupsByContactOrNumberSplitsByLocalDayAndKeepsMissedCallsOnly)
{
    AddContact(-1, u"Ann", u"0301234567");
    Load();
    // Flags left out of a case are false. Grouping joins A, B, C and G through Ann, D and F
    // through their equal digits, and E and H because neither has a number, although H carries a
    // name. The split parts G from ABC and F from D. Missed-only drops C, D and G, which leaves F
    // alone, and EH stands before F because E is from today.
    const struct {
        const char* name;
        bool group;
        bool split;
        bool missedOnly;
        std::vector<std::string> rows;
        std::string kinds;
    } cases[] = {
        {.name = "every call its own row",
         .rows = {"A", "B", "C", "D", "E", "F", "G", "H"},
         .kinds = "rrrrrrrr"},
        {.name = "grouped by contact, by number whatever its separators, and the calls without a number",
         .group = true,
         .rows = {"ABCG", "DF", "EH"},
         .kinds = "rrr"},
        {.name = "grouped and split by day under headers",
         .group = true,
         .split = true,
         .rows = {"ABC", "D", "E", "F", "G", "H"},
         .kinds = "HrrrHrrr"},
        {.name = "missed only, grouped",
         .group = true,
         .missedOnly = true,
         .rows = {"AB", "EH", "F"},
         .kinds = "rrr"},
        {.name = "missed only, split",
         .group = true,
         .split = true,
         .missedOnly = true,
         .rows = {"AB", "E", "F", "H"},
         .kinds = "HrrHrr"},
        {.name = "missed only, ungrouped",
         .missedOnly = true,
         .rows = {"A", "B", "E", "F", "H"},
         .kinds = "rrrrr"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetFlags(c.group, c.split, c.missedOnly);
        page_->Reload();
        EXPECT_THAT(Rows(), ElementsAreArray(c.rows));
        EXPECT_EQ(Kinds(), c.kinds);
        EXPECT_EQ(page_->IsMissedOnly(), c.missedOnly);
    }
}

TEST_F(CallLogPageTest, ARowShowsItsContactOrTheUnknownNumberTextAndTheMissedCountBeforeItsTime)
{
    AddContact(-1, u"Ann", u"0301234567");
    Load();
    const auto timeOf = [](char label) { return FormatLocalTime(AsFileTime(kHistory.at(label).start)); };
    const auto dateOf = [](char label) {
        return FormatLocalDate(AsFileTime(kHistory.at(label).start), DateStyle::Short, TimeBase::Utc);
    };
    // The time text starts with one space, or with two and a count when several missed calls lead
    // the row: A and B are missed and C is answered, which gives (2). Calls of today show a time
    // and older ones a date, unless day headers already give the day. Without a number, the log's
    // name takes its place, and without that the unknown-number text.
    const struct {
        const char* name;
        bool group;
        bool split;
        char newest;
        CallLogPage::RowTexts texts;
    } cases[] = {
        {.name = "two missed calls of a contact before an answered one",
         .group = true,
         .newest = 'A',
         .texts = {u"Ann", u"", u"0301234567", u"  (2) " + timeOf('A')}},
        {.name = "a single missed call has no count",
         .split = false,
         .newest = 'A',
         .texts = {u"Ann", u"", u"0301234567", u" " + timeOf('A')}},
        {.name = "a withheld number without a name",
         .newest = 'E',
         .texts = {u"Unknown number", u"", u"Unknown number", u" " + timeOf('E')}},
        {.name = "a withheld number with the log's name, dated before today",
         .newest = 'H',
         .texts = {u"Unknown number", u"", u"Private", u" " + dateOf('H')}},
        {.name = "under day headers the time shows whatever the day",
         .split = true,
         .newest = 'H',
         .texts = {u"Unknown number", u"", u"Private", u" " + timeOf('H')}},
        {.name = "a number of no contact, laid out as written",
         .newest = 'F',
         .texts = {u"Unknown number", u"", u"040 9876", u" " + dateOf('F')}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetFlags(c.group, c.split, false);
        page_->Reload();
        // The row is picked by its newest call, as its index changes with the flags of the case.
        SelectRow(c.newest);
        const CallLogRow* row = page_->SelectedRow();
        ASSERT_NE(row, nullptr);
        const CallLogPage::RowTexts texts = page_->TextsOf(*row);
        EXPECT_EQ(texts.name, c.texts.name);
        EXPECT_EQ(texts.company, c.texts.company);
        EXPECT_EQ(texts.number, c.texts.number);
        EXPECT_EQ(texts.time, c.texts.time);
    }
}

TEST_F(CallLogPageTest, AContactsRowShowsTheContactsPictureSelectedOrNotAndANumbersRowTheFrame)
{
    SetAppFolder(kTempFolder, u"\\temp");
    PicturePool pictures;
    pictures.Open(u"imagescalllogtest");
    const ContactRecord* ann = AddContact(-1, u"Ann", u"0301234567");
    // Filed under the contact's id, which ties the picture to Ann's row.
    pictures.SavePicture(ann->id, Solid(8, 8, SkinImageId::DialKeyFirst));
    // The pool is local to this test while the page lives on until TearDown, so the pointer is
    // taken back at the end.
    host_.pictures = &pictures;
    settings_.SetFlag(SettingsFlag::ShowPictures, true);
    Load("AD");
    SetFlags(false, false, false);
    page_->Reload();
    ASSERT_THAT(Rows(), ElementsAre("A", "D"));
    // The middle of each row's picture square.
    const auto pictureOf = [this](int row) { return At(5, row * kRowHeight + 5); };
    const uint16_t annsPicture = TestSkinPixel565(SkinImageId::DialKeyFirst);
    const struct {
        char selected;
        uint16_t ann;
        uint16_t number;
    } cases[] = {
        {'D', annsPicture, TestSkinPixel565(SkinImageId::PictureSelected)},
        {'A', annsPicture, TestSkinPixel565(SkinImageId::PictureFrame)},
    };
    // The square of row 0 is read at (5, 5) and that of row 1 at (5, 45). Ann's picture fills hers
    // in both states, while D's row shows the frame image that goes with its selection.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selected);
        SelectRow(c.selected);
        // The At used by pictureOf belongs to the fixture and reads a painted pixel, so the page
        // has to be painted after the selection changes. It hides callhistory::At, which is why
        // the tests spell out that namespace.
        Paint();
        EXPECT_EQ(pictureOf(0), c.ann);
        EXPECT_EQ(pictureOf(1), c.number);
    }
    host_.pictures = nullptr;
}

TEST_F(CallLogPageTest, DayHeadersNameTheDayAndGiveItsDate)
{
    Load();
    SetFlags(true, true, false);
    page_->Reload();
    ASSERT_EQ(Kinds(), "HrrrHrrr");
    const FILETIME yesterday = AsFileTime(kHistory.at('F').start);
    // The index counts items, not headers, so the second header of HrrrHrrr is number 4.
    EXPECT_EQ(page_->DayHeaderTexts(0).first, u"Today");
    EXPECT_EQ(page_->DayHeaderTexts(4),
              std::make_pair(std::u16string(u"Yesterday"),
                             FormatLocalDate(yesterday, DateStyle::Short, TimeBase::Utc)));
    // The long form needs no Reload, as the setting is read when the texts are asked for.
    settings_.SetFlag(SettingsFlag::LongDateHeaders, true);
    EXPECT_EQ(page_->DayHeaderTexts(4).second, FormatLocalDate(yesterday, DateStyle::Long, TimeBase::Utc));
    EXPECT_EQ(page_->DayHeaderTexts(1), std::make_pair(std::u16string(), std::u16string())) << "a row";
}

TEST_F(CallLogPageTest, TheDayHeadersTextsStandInTheMiddleOfTheirHeader)
{
    Load();
    SetFlags(true, true, false);
    page_->Reload();
    ASSERT_EQ(Kinds(), "HrrrHrrr");
    Surface target;
    ASSERT_TRUE(target.Create(kWidth, kPageHeight));
    page_->Draw(target, 0, 0);
    const uint16_t title = TestSkinColorSet(ColorSetId::GroupHeaderText)[0].To565();
    // The rows with the title's ink, in the left and the right half.
    for (const int half : {0, kWidth / 2}) {
        SCOPED_TRACE(half == 0 ? "the day's name" : "its date");
        std::optional<int> top;
        int bottom = 0;
        const Surface::Pixels pixels = target.Lock();
        ASSERT_TRUE(pixels);
        for (int y = 0; y < kHeaderHeight; ++y)
            for (int x = half; x < half + kWidth / 2; ++x)
                if (pixels.Row(y)[x] == title) {
                    // As y rises, value_or keeps the first row hit in top, while bottom moves on
                    // to the last one.
                    top = top.value_or(y);
                    bottom = y;
                }
        ASSERT_TRUE(top.has_value());
        // Ink in the rows 5 to 14 gives 5 + 14 = 19, exactly the middle of the header's rows 0 to
        // 19. The tolerance of 3 on the sum allows a shift of one and a half rows.
        EXPECT_NEAR(*top + bottom, kHeaderHeight - 1, 3) << "ink from " << *top << " to " << bottom;
    }
}

TEST_F(CallLogPageTest, ANewCallJoinsItsRowWhichMovesToTheTopSelected)
{
    Load("DEFGH");
    // Without the split the history stands as DF, EH and G, so the call from (040) 9876 makes DF a
    // row of three calls and the number of rows stays 3. With it the rows are D, E, F, G and H,
    // and the call of today joins D but not F.
    const struct {
        const char* name;
        bool split;
        size_t joinedCalls;
        size_t rows;
    } cases[] = {
        {.name = "a number's call joins its row, whatever the day", .joinedCalls = 3, .rows = 3},
        {.name = "split: only the row of its day", .split = true, .joinedCalls = 2, .rows = 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetFlags(true, c.split, false);
        page_->Reload();
        // The selection starts on a row that the call does not join, so the check below shows that
        // it moves.
        SelectRow('G');
        const CallLogEntry* added = Announce({CallKind::Incoming, u"(040) 9876", callhistory::At(0, 11, 30)});
        ASSERT_NE(added, nullptr);
        ASSERT_EQ(page_->rows().size(), c.rows);
        EXPECT_EQ(&page_->rows().front()->newest(), added);
        EXPECT_EQ(page_->rows().front()->calls.size(), c.joinedCalls);
        EXPECT_EQ(page_->SelectedRow(), page_->rows().front().get());
        // The history outlives the case, so the call is removed to let the next one start from the
        // same five.
        ASSERT_TRUE(CallLogDatabase::DeleteCall(added));
    }
}

TEST_F(CallLogPageTest, ANewCallJoinsItsContactsRowAndWithDaySplitNoRowOfAnotherDay)
{
    AddContact(-1, u"Ann", u"0301234567");
    // Only yesterday's rows hold Ann and the number.
    Load("FGH");
    SetFlags(true, true, false);
    page_->Reload();
    // Neither start time occurs in kHistory, so Rows shows the new calls as '?'. Today has no row
    // yet: the first call brings a header and a row of its own, and Ann's later call gets another
    // row above it.
    ASSERT_NE(Announce({CallKind::Outgoing, u"0409876", callhistory::At(0, 9, 15)}), nullptr);
    ASSERT_NE(Announce({CallKind::Outgoing, u"030 1234567", callhistory::At(0, 9, 20)}), nullptr);
    EXPECT_EQ(Kinds(), "HrrHrrr");
    EXPECT_THAT(Rows(), ElementsAre("?", "?", "F", "G", "H"));

    const CallLogEntry* later = Announce({CallKind::Missed, u"0301234567", callhistory::At(0, 9, 25)});
    EXPECT_THAT(Rows(), ElementsAre("??", "?", "F", "G", "H"));
    EXPECT_EQ(page_->rows().front()->contact, ContactsDatabase::FindByNumber(u"0301234567"));
    EXPECT_EQ(&page_->rows().front()->newest(), later);

    // Without the split, Ann's two new calls share a row with G, and the new call of 0409876
    // shares one with F.
    settings_.SetFlag(SettingsFlag::CallLogSplitByDay, false);
    page_->Reload();
    EXPECT_THAT(Rows(), ElementsAre("??G", "?F", "H"));
}

TEST_F(CallLogPageTest, WithMissedOnlyAnAnsweredCallLeavesTheRowsButTheOwnDeclinesAreStillTakenOff)
{
    Load();
    SetFlags(true, false, true);
    page_->Reload();
    const std::vector<std::string> before = Rows();
    HKEY key = 0;
    ASSERT_EQ(
        RegCreateKeyExW(HKEY_CURRENT_USER, u"System\\State\\Phone", 0, nullptr, 0, 0, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    const DWORD three = 3;
    ASSERT_EQ(RegSetValueExW(key, u"Missed Call Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&three),
                             sizeof three),
              ERROR_SUCCESS);
    RegCloseKey(key);
    // One own ignored call now waits to be taken off the 3 in the registry. The answered call
    // announced next triggers that although the filter keeps it out of the rows: the waiting
    // number falls to 0 and the count to 3 - 1 = 2.
    PhoneControl::CountOwnIgnoredCall();

    ASSERT_NE(Announce({CallKind::Incoming, u"0301234567", callhistory::At(0, 11, 50)}), nullptr);

    EXPECT_EQ(Rows(), before);
    EXPECT_EQ(PhoneControl::GetOwnIgnoredCalls(), 0u);
    EXPECT_EQ(PhoneControl::GetMissedCallCount(false), 2u);

    const CallLogEntry* missed = Announce({CallKind::Missed, u"0301234567", callhistory::At(0, 11, 55)});
    EXPECT_EQ(&page_->rows().front()->newest(), missed) << "a missed call is shown";
}

// The pages' menu bar, counting the refreshes of its commands.
class CountingMenuBar : public MenuBar {
public:
    // The bar carries the id of the page's menu bar, and its single item makes one refresh of the
    // commands count as one call of OnUpdateCommandUI.
    CountingMenuBar() : MenuBar(PictureListScreen::kMenuBarId)
    {
        items().push_back(std::make_unique<MenuItem>(1, MenuKind::Command));
    }
    void OnUpdateCommandUI(MenuItem*) override { ++refreshes; }
    int refreshes = 0;
};

TEST_F(CallLogPageTest, AMissedCallRefreshesTheMenusCommandsForItsBadge)
{
    auto* menu = root_->AddChild(std::make_unique<CountingMenuBar>());
    Load();
    SetFlags(true, false, false);
    page_->Reload();
    ASSERT_THAT(Rows(), ElementsAre("ABCG", "DF", "EH"));
    // Gives the number of refreshes one announcement causes. Both calls have the same number and
    // come at rising minutes, so they change the list alike, and what the missed call adds is the
    // one refresh for the badge.
    const auto refreshesFor = [&](CallKind kind, int minute) {
        const int before = menu->refreshes;
        Announce({kind, u"0301234567", callhistory::At(0, 11, minute)});
        return menu->refreshes - before;
    };
    // Both join the selected top row, whose new selection refreshes them too.
    const int answered = refreshesFor(CallKind::Incoming, 40);
    EXPECT_EQ(refreshesFor(CallKind::Missed, 50), answered + 1);
}

TEST_F(CallLogPageTest, DeletingARowsNewestCallMovesTheRowToThePlaceOfItsNextCall)
{
    Load();
    SetFlags(true, false, false);
    page_->Reload();
    ASSERT_THAT(Rows(), ElementsAre("ABCG", "DF", "EH"));
    // DeleteCall reaches the page by itself, unlike AddCall, which needs the notification made in
    // Announce. Left with F from yesterday evening, the row drops below EH, whose newest call is
    // from this morning. Once F goes too, the row has no call left and disappears.
    ASSERT_TRUE(CallLogDatabase::DeleteCall(EntryAt(kHistory.at('D').start)));
    EXPECT_THAT(Rows(), ElementsAre("ABCG", "EH", "F"));
    ASSERT_TRUE(CallLogDatabase::DeleteCall(EntryAt(kHistory.at('F').start)));
    EXPECT_THAT(Rows(), ElementsAre("ABCG", "EH"));
}

TEST_F(CallLogPageTest, AnAddedContactReloadsOnTheNextPassAChangedOneOnlyForItsPhonesADeletedOneAtOnce)
{
    Load();
    SetFlags(true, false, false);
    page_->Reload();
    ContactRecord* dora = AddContact(-2, u"Dora", u"0409876");
    // Row 1 holds D and F, whose number is Dora's. The announcement leaves the row as it is, and
    // the contact appears there once Process has run.
    ContactsListener::NotifyAdded(*dora);
    EXPECT_EQ(page_->rows()[1]->contact, nullptr) << "not before the next pass";
    page_->Process();
    EXPECT_EQ(page_->rows()[1]->contact, dora);

    // The phone really changes but is first announced as a change of name. Dora staying on the row
    // thus proves that no reload took place, since her number no longer matches the row's.
    dora->SetPhone(0, u"0777");
    dora->changeFlags = kContactNameChanged;
    ContactsListener::NotifyChanged(*dora, kContactNameChanged);
    ContactsDatabase::SearchKeysChanged(*dora);
    EXPECT_EQ(page_->rows()[1]->contact, dora) << "a change of the name alone";
    dora->changeFlags = kContactPhonesChanged;
    ContactsListener::NotifyChanged(*dora, kContactPhonesChanged);
    EXPECT_EQ(page_->rows()[1]->contact, nullptr);

    ContactRecord* ann = AddContact(-1, u"Ann", u"0301234567");
    page_->Reload();
    ASSERT_EQ(page_->rows()[0]->contact, ann);
    // The record leaves the map but lives on in removed until the test ends, so the listener gets
    // a valid reference. The row has to let go of it within that call, with no pass in between.
    const std::unique_ptr<ContactRecord> removed = ContactsDatabase::RemoveFromMap(ann->id);
    ContactsListener::NotifyDeleted(*removed);
    EXPECT_EQ(page_->rows()[0]->contact, nullptr);
}

TEST_F(CallLogPageTest, PastLocalMidnightTheDayCheckRepaintsHeadersAndTimesWithoutAReload)
{
    Load();
    SetFlags(true, true, false);
    page_->Reload();
    Surface target;
    ASSERT_TRUE(target.Create(kWidth, kPageHeight));
    TextRecorder recorder;
    // A draw with nothing to repaint leaves the recorder empty, so the strings tell both whether
    // the page repainted and with which texts.
    const auto drawn = [&] {
        recorder.Clear();
        page_->Draw(target, 0, 0);
        return recorder.strings();
    };
    const auto pass = [&](uint64_t ms) {
        AdvanceClock(ms);
        UpdateTicks();
        page_->Process();
    };
    // Kept as an address to compare at the end, so that a replaced first row would show.
    const CallLogRow* first = page_->rows().front().get();
    page_->Process();
    ASSERT_THAT(drawn(), testing::Contains(u"Today"));
    // 23:59 local: checked, still today.
    pass(12 * 3600 * 1000 - 60 * 1000);
    EXPECT_THAT(drawn(), IsEmpty());
    // 00:01: the next check is not due yet.
    pass(2 * 60 * 1000);
    EXPECT_THAT(drawn(), IsEmpty());
    // The clock starts at noon: 12 hours less a minute lead to 23:59 and two minutes more to
    // 00:01, when the last check is just two minutes old. After a further kDayCheckMs the next
    // check is due and finds a new day.
    pass(CallLogPage::kDayCheckMs);
    const std::vector<std::u16string> after = drawn();
    EXPECT_THAT(after, testing::Contains(u"Yesterday"));
    EXPECT_THAT(after, testing::Not(testing::Contains(u"Today")));
    EXPECT_EQ(page_->rows().front().get(), first) << "no reload";
}

TEST_F(CallLogPageTest, ThePinnedDayHeaderIsPushedUpByTheNextOne)
{
    Load();
    SetFlags(false, true, false);
    page_->Reload();
    // Today's header, then five rows of today from 20 to 220, then
    // yesterday's header at 220.
    ASSERT_EQ(Kinds(), "HrrrrrHrrr");
    Surface target;
    ASSERT_TRUE(target.Create(kWidth, kPageHeight));
    // Clear of the texts at both ends.
    const int x = 140;
    const auto word = [&](int y) {
        // 0xDEAD has bits set below the five red ones, so the value for a failed lock matches no
        // BandWord.
        const Surface::Pixels pixels = target.Lock();
        return pixels ? pixels.Row(y)[x] : uint16_t(0xDEAD);
    };
    const uint16_t rowWord = TestSkinPixel565(SkinImageId::ListRow);
    const uint16_t selectedWord = TestSkinPixel565(SkinImageId::ListRowSelected);
    const struct {
        const char* name;
        int offset;
        std::vector<std::pair<int, uint16_t>> expected;
    } cases[] = {
        {.name = "at the top: the list's own header",
         .offset = 0,
         .expected = {{0, BandWord(0)}, {19, BandWord(19)}, {20, selectedWord}}},
        {.name = "scrolled: pinned whole",
         .offset = 100,
         .expected = {{0, BandWord(0)}, {19, BandWord(19)}, {20, rowWord}}},
        {.name = "the next header 15 rows down pushes it 5 rows up",
         .offset = 205,
         .expected = {{0, BandWord(5)}, {14, BandWord(19)}, {15, BandWord(0)}, {34, BandWord(19)}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Two headers and eight rows make 2 x 20 + 8 x 40 = 360 lines, so a page of 100 can scroll
        // to 260 and the offset 205 is reached in full.
        page_->SetScrollOffset(c.offset, ListControl::Overscroll::Denied);
        page_->Draw(target, 0, 0);
        for (const auto& [y, expected] : c.expected)
            EXPECT_EQ(word(y), expected) << "row " << y;
    }
}

TEST_F(CallLogPageTest, TheQueriesAnswerForTheSelectedRowInRowOrder)
{
    ContactRecord* ann = AddContact(-1, u"Ann", u"0301234567");
    Load();
    SetFlags(true, true, false);
    page_->Reload();
    // The null entry must be gone afterwards, as the queries replace the vector's content and do
    // not append to it. They also look across rows: G belongs to Ann's calls although the split
    // keeps it apart from ABC.
    std::vector<const CallLogEntry*> calls{nullptr};
    page_->CollectCallsOfContact(ann, calls);
    EXPECT_EQ(Labels(calls), "ABCG");
    page_->CollectCallsOfNumber(*EntryAt(kHistory.at('F').start), calls);
    EXPECT_EQ(Labels(calls), "DF") << "the numbers are the same whatever their separators";

    // A number can be saved when the row has one and no contact owns it: A fails because of Ann,
    // and E for want of a number.
    const struct {
        char row;
        ContactRecord* contact;
        bool hasNumber;
        bool canSave;
    } cases[] = {
        {.row = 'A', .contact = ann, .hasNumber = true, .canSave = false},
        {.row = 'D', .contact = nullptr, .hasNumber = true, .canSave = true},
        {.row = 'E', .contact = nullptr, .hasNumber = false, .canSave = false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        SelectRow(c.row);
        // The made-up address is compared but not followed; it shows whether the query writes null
        // for a row without a contact.
        ContactRecord* contact = reinterpret_cast<ContactRecord*>(0x1);
        const CallLogEntry* entry = nullptr;
        page_->GetSelectedCall(contact, entry);
        EXPECT_EQ(contact, c.contact);
        EXPECT_EQ(entry, EntryAt(kHistory.at(c.row).start));
        EXPECT_EQ(page_->HasSelectedNumber(), c.hasNumber);
        EXPECT_EQ(page_->CanSaveNumber(), c.canSave);
    }
}

TEST_F(CallLogPageTest, WithoutRowsTheQueriesAnswerNothingAndTheCommandsDoNothing)
{
    page_->Reload();
    ASSERT_EQ(page_->SelectedRow(), nullptr);
    // Both outputs start from a non-null marker, so the checks prove that the query clears them
    // when nothing is selected.
    ContactRecord* contact = reinterpret_cast<ContactRecord*>(0x1);
    const CallLogEntry* entry = reinterpret_cast<const CallLogEntry*>(0x1);
    page_->GetSelectedCall(contact, entry);
    EXPECT_EQ(contact, nullptr);
    EXPECT_EQ(entry, nullptr);
    EXPECT_FALSE(page_->HasSelectedNumber());
    EXPECT_FALSE(page_->CanSaveNumber());
    // With no selected row these have to return without opening a picker or a contact, which would
    // show as a popup of root_.
    page_->DeleteSelectedRow();
    page_->DeleteAllShown();
    page_->PickContactForNumber();
    page_->SaveNumberToContact(nullptr, 0);
    page_->OnItemAction(PictureListScreen::TapPart::Text);
    EXPECT_EQ(root_->popup(), nullptr);
}

TEST_F(CallLogPageTest, EachToggleFlipsItsFlagAndReloads)
{
    Load();
    SetFlags(false, false, false);
    page_->Reload();
    // The cases build on each other, as no flag is reset in between: grouping, then the split on
    // top of it, then missed-only on and off again. The last case therefore ends with the rows of
    // the second.
    const struct {
        const char* name;
        void (*toggle)(CallLogPage&);
        size_t flag;
        std::vector<std::string> rows;
    } cases[] = {
        {.name = "grouping",
         .toggle = [](CallLogPage& page) { page.ToggleGrouping(); },
         .flag = SettingsFlag::CallLogGroupCalls,
         .rows = {"ABCG", "DF", "EH"}},
        {.name = "day split",
         .toggle = [](CallLogPage& page) { page.ToggleDaySplit(); },
         .flag = SettingsFlag::CallLogSplitByDay,
         .rows = {"ABC", "D", "E", "F", "G", "H"}},
        {.name = "missed only",
         .toggle = [](CallLogPage& page) { page.ToggleMissedOnly(); },
         .flag = SettingsFlag::CallLogMissedOnly,
         .rows = {"AB", "E", "F", "H"}},
        {.name = "missed only again",
         .toggle = [](CallLogPage& page) { page.ToggleMissedOnly(); },
         .flag = SettingsFlag::CallLogMissedOnly,
         .rows = {"ABC", "D", "E", "F", "G", "H"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool before = settings_.GetFlag(c.flag);
        // No Reload follows in the test, so matching rows show that the toggle has rebuilt them
        // itself.
        c.toggle(*page_);
        EXPECT_NE(settings_.GetFlag(c.flag), before);
        EXPECT_THAT(Rows(), ElementsAreArray(c.rows));
    }
}

TEST_F(CallLogPageTest, TheHeaderTapAndTheActionKeyTurnMissedOnlyOffAndReload)
{
    Load();
    SetFlags(true, false, true);
    page_->Reload();
    page_->OnHeaderTap();
    EXPECT_FALSE(page_->IsMissedOnly());
    EXPECT_THAT(Rows(), ElementsAre("ABCG", "DF", "EH"));

    // With the filter already off the key must leave it off, which tells it from a toggle. The
    // flag is then set directly, followed by a Reload, to bring back the filtered state that the
    // key has to end.
    page_->MoveSelection(ListControl::SelectionMove::Action);
    EXPECT_FALSE(page_->IsMissedOnly()) << "the action key never turns it on";
    settings_.SetFlag(SettingsFlag::CallLogMissedOnly, true);
    page_->Reload();
    page_->MoveSelection(ListControl::SelectionMove::Action);
    EXPECT_FALSE(page_->IsMissedOnly());
    EXPECT_THAT(Rows(), ElementsAre("ABCG", "DF", "EH"));
}

TEST_F(CallLogPageTest, BothDeletionsGoThroughTheHistoryAndTheRowsFollow)
{
    Load();
    SetFlags(true, false, false);
    page_->Reload();
    SelectRow('A');
    // The row of A holds A, B, C and G, so four of the eight calls go and D, E, F and H stay.
    page_->DeleteSelectedRow();
    EXPECT_THAT(Rows(), ElementsAre("DF", "EH"));
    EXPECT_EQ(CallLogDatabase::Calls().size(), 4u);

    settings_.SetFlag(SettingsFlag::CallLogMissedOnly, true);
    page_->Reload();
    // Missed-only shows E, F and H. D is outgoing and hidden by the filter, so it survives.
    page_->DeleteAllShown();
    EXPECT_THAT(Rows(), IsEmpty());
    ASSERT_EQ(CallLogDatabase::Calls().size(), 1u) << "only what the page showed";
    EXPECT_EQ(Label(CallLogDatabase::Calls().begin()->get()), 'D');
}

TEST_F(CallLogPageTest, ANumberOfNoContactIsOfferedToThePickerOrStartsANewContactAsItsMobile)
{
    Load();
    SetFlags(true, false, false);
    page_->Reload();
    SelectRow('D');
    page_->PickContactForNumber();
    const auto* picker = dynamic_cast<const ContactPickerDialog*>(root_->popup());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->id(), CallLogPage::kNumberTargetPopupId);
    EXPECT_EQ(picker->mode(), ContactPickerDialog::Mode::NumberTarget);
    // The title keeps the number as the log has it, while the new contact below gets it without
    // the separator.
    EXPECT_EQ(picker->title(), u"040-9876");
    // RemoveChild hands the popup over, which clears the way for the next command's popup. The
    // picker stays alive in taken until the loop stores another popup there.
    std::unique_ptr<SkinElement> taken = root_->RemoveChild(root_->popup());
    ASSERT_NE(taken, nullptr);

    for (const int field : {0, 3}) {
        SCOPED_TRACE(field);
        // A null contact stands for a new one. The field decides whether it is a SIM contact, but
        // the number lands in mobilePhone both times.
        page_->SaveNumberToContact(nullptr, field);
        const auto* panel = dynamic_cast<const ContainerPanel*>(root_->popup());
        // The popup is a panel that holds the details as its top page, so two casts are needed to
        // reach them.
        ASSERT_NE(panel, nullptr);
        const auto* details = dynamic_cast<const ContactDetailsWindow*>(panel->topPage());
        ASSERT_NE(details, nullptr);
        EXPECT_EQ(details->mode(), ContactDetailsWindow::Mode::NewContact);
        EXPECT_EQ(std::u16string(details->contact()->mobilePhone), u"0409876");
        EXPECT_EQ(details->contact()->IsSim(), field == 0) << "the picker's first field stands for the SIM";
        taken = root_->RemoveChild(root_->popup());
    }
}

} // namespace
