/*
 * Opens the call statistics screen by the main menu's command and checks what its list shows, how
 * it is drawn and what closes it. The fixture lays out a small screen with known texts and skin
 * sizes and fixes the clock. A test adds its calls to the log first and then calls Open, since the
 * screen counts the log as it is made and keeps those numbers until the next command. Text tests
 * compare the list's rows with a table, while drawing tests paint and read back pixels or recorded
 * texts. Whatever closes the screen runs inside CallMovingClock, because closing waits for time to
 * go on.
 */
#include "screens/phone/calllog/CallHistory.h"
#include "screens/phone/pages/MainPagesTest.h"

#include "support/MovingClock.h"
#include "support/TextRecorder.h"

#include "data/CallLogDatabase.h"
#include "phone/KeyNavigation.h"
#include "platform/base/wstring.h"
#include "platform/windows/keyboard.h"
#include "screens/phone/calllog/CallStatisticsList.h"
#include "screens/phone/calllog/CallStatisticsMenuBar.h"
#include "screens/phone/calllog/CallStatisticsScreen.h"
#include "ui/ScrollBar.h"

#include <gmock/gmock.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Found by the printer through the list's namespace.
void PrintTo(const CallStatisticsList::RowTexts& texts, std::ostream* out)
{
    *out << "{" << platform::ToUtf8(texts.label) << ", " << platform::ToUtf8(texts.count) << ", "
         << platform::ToUtf8(texts.time) << "}";
}

namespace {

using namespace mainpages;
using callhistory::kMinute;
using Texts = CallStatisticsList::RowTexts;

// Heights handed to the skin images in SetUp. The drawing tests count pixels within a header, so
// they depend on the same constants.
constexpr int kStatisticsRowHeight = 40;
constexpr int kGroupHeaderHeight = 30;
// One second in the unit kMinute is counted in, so that a talk time in seconds can be added to a
// start time.
constexpr uint64_t kSecondUnits = kMinute / 60;

class CallStatisticsScreenTest : public MainPagesTest {
protected:
    void SetUp() override
    {
        MainPagesTest::SetUp();
        // The expected strings in the tests come out of these formats. A talk time with hours
        // takes the three-part one, so 3725 seconds reads 1:02:05, and a shorter one takes the
        // two-part one, so 75 seconds reads 1:15.
        UseTexts(u"||100|Today||\n||107|This week||\n||670|All time||\n"
                 u"||671|Last month||\n||672|This month||\n||673|All calls||\n"
                 u"||674|Incoming||\n||675|Outgoing||\n||676|Missed||\n"
                 u"||677|%d:%02d:%02d||\n||678|%d:%02d||\n||679|Calls: %d||\n"
                 u"||723|Back||\n");
        OpenScreen(240, 320, kHeaderHeight,
                   {{SkinImageId::GroupHeader, {8, kGroupHeaderHeight}},
                    {SkinImageId::ListRow, {8, kStatisticsRowHeight}},
                    {SkinImageId::ListRowSelected, {8, kStatisticsRowHeight}}});
        // Fixes the moment the groups are reckoned from. The day offsets in the tests and the
        // groups expected for them hold for this moment alone.
        callhistory::SetClock();
    }

    // A call of the history, starting at a local time (callhistory::At).
    static void AddCall(CallKind kind, uint64_t start, uint64_t seconds)
    {
        auto entry = std::make_unique<CallLogEntry>();
        entry->Kind = kind;
        entry->Number = u"0301234567";
        entry->StartTime = callhistory::AsFileTime(start);
        // The talk time is not stored as such but is the distance between start and end. A missed
        // call is added with 0 seconds, so its end equals its start.
        entry->EndTime = callhistory::AsFileTime(start + seconds * kSecondUnits);
        // The calls of a test share one number, and the check for duplicates is off so that each
        // is kept as an entry of its own. A failed assertion here leaves this helper but not the
        // test that called it.
        ASSERT_NE(CallLogDatabase::AddCall(std::move(entry), CallLogDatabase::DuplicateCheck::Off), nullptr);
    }

    // The main menu's statistics command, as its item runs it.
    CallStatisticsScreen* Open()
    {
        MenuItem item(19, MenuKind::Command);
        // Runs the command directly, without tapping the menu. The popup is read after a pass, and
        // the cast gives null when there is none or it is another kind of screen, so callers
        // assert the result before using it.
        pages_->menu().OnCommand(&item);
        Pass();
        return dynamic_cast<CallStatisticsScreen*>(pages_->popup());
    }

    static std::vector<Texts> AllTexts(const CallStatisticsList& list)
    {
        // Headers are included, so an index in the result is the item's index in the list.
        std::vector<Texts> texts;
        for (int i = 0; i < list.itemCount(); ++i)
            texts.push_back(list.TextsOf(i));
        return texts;
    }

    // Every group as the screen lists it: a header, then all calls,
    // outgoing, incoming and missed, each as {count, talk time}.
    static std::vector<Texts> Groups(const std::vector<std::array<std::u16string, 7>>& groups)
    {
        std::vector<Texts> texts;
        for (const auto& g : groups) {
            // A header has no row texts, so it stands as an empty entry. With it each group takes
            // five entries, which keeps the positions equal to those of AllTexts.
            texts.push_back({});
            texts.push_back({u"All calls", g[0], g[1]});
            texts.push_back({u"Outgoing", g[2], g[3]});
            texts.push_back({u"Incoming", g[4], g[5]});
            // A missed call has no talk time, so this row uses the seventh string alone and its
            // time stays empty.
            texts.push_back({u"Missed", g[6], u""});
        }
        return texts;
    }
};

// With no call in the log each group still has its header and four rows, so the list holds 25
// items and no group is left out for being empty.
TEST_F(CallStatisticsScreenTest, TheMenuCommandShowsFiveGroupsOverTheHiddenPagesAndAnEmptyLogCountsNothing)
{
    CallStatisticsScreen* screen = Open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->id(), CallStatisticsScreen::kElementId);
    EXPECT_EQ(pages_->visibility(), Visibility::Hidden);

    const CallStatisticsList& list = screen->list();
    // One letter for each item, H for a header that cannot be selected and r for a row, so a wrong
    // order shows at a glance in the failure text.
    std::string kinds;
    for (const ListItem& item : list.items())
        kinds += item.selectable ? 'r' : 'H';
    EXPECT_EQ(kinds, "HrrrrHrrrrHrrrrHrrrrHrrrr");
    std::vector<std::u16string> titles;
    for (int group = 0; group < CallStatisticsList::GroupCount; ++group)
        titles.push_back(CallStatisticsList::GroupTitle(group));
    EXPECT_THAT(titles,
                testing::ElementsAre(u"Today", u"This week", u"This month", u"Last month", u"All time"));

    // No talk time is written as 0:00 in the form without hours, not left blank; the missed row
    // alone has a blank time.
    const std::array<std::u16string, 7> nothing = {u"Calls: 0", u"0:00", u"Calls: 0", u"0:00",
                                                   u"Calls: 0", u"0:00", u"Calls: 0"};
    EXPECT_EQ(AllTexts(list), Groups({nothing, nothing, nothing, nothing, nothing}));

    EXPECT_EQ(screen->menuBar().rect().bottom, height_) << "the bar across the bottom";
    EXPECT_GT(screen->menuBar().height(), 0);
    // The list and the bar share the height without a gap or an overlap: the list starts at 0 and
    // ends where the bar begins.
    const RECT area = list.rect();
    EXPECT_EQ(area.top, 0);
    EXPECT_EQ(area.right - area.left, width_);
    EXPECT_EQ(area.bottom, screen->menuBar().rect().top);
    EXPECT_EQ(list.selectedIndex(), 1) << "the first row, below its header";
}

// The six calls are placed so that each group counts a different set of them, which would show a
// group whose limits are off by a day or a month.
TEST_F(CallStatisticsScreenTest, EachGroupCountsItsCallsAndTheirTalkTimes)
{
    // Wednesday 28 January 2026, noon: day -2 is Monday of this week, -18 a
    // day of this month before it, -44 (15 December) one of last month
    // outside this week, -70 one of November.
    AddCall(CallKind::Outgoing, callhistory::At(0, 9), 3725);
    AddCall(CallKind::Missed, callhistory::At(0, 8), 0);
    // Together with today's 3725 seconds this makes 3800 for the week, shown as 1:03:20.
    AddCall(CallKind::Incoming, callhistory::At(-2, 18), 75);
    // Belongs to the month but not to the week: 3800 + 30 seconds gives 1:03:50 in all, and the
    // outgoing calls come to 3755 seconds, or 1:02:35.
    AddCall(CallKind::Outgoing, callhistory::At(-18, 10), 30);
    // The one call of last month, 600 seconds or 10:00. For all time the incoming calls add up to
    // 75 + 600 = 675 seconds, or 11:15.
    AddCall(CallKind::Incoming, callhistory::At(-44, 10), 600);
    // Too old for any group but the last, where it makes the sixth call and the second missed one.
    AddCall(CallKind::Missed, callhistory::At(-70, 10), 0);

    CallStatisticsScreen* screen = Open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(AllTexts(screen->list()),
              Groups({
                  // today: the outgoing call with hours in its time, and the missed one
                  {u"Calls: 2", u"1:02:05", u"Calls: 1", u"1:02:05", u"Calls: 0", u"0:00", u"Calls: 1"},
                  // this week: today's calls and Monday's incoming one, under an hour
                  {u"Calls: 3", u"1:03:20", u"Calls: 1", u"1:02:05", u"Calls: 1", u"1:15", u"Calls: 1"},
                  // this month
                  {u"Calls: 4", u"1:03:50", u"Calls: 2", u"1:02:35", u"Calls: 1", u"1:15", u"Calls: 1"},
                  // last month: the December call alone
                  {u"Calls: 1", u"10:00", u"Calls: 0", u"0:00", u"Calls: 1", u"10:00", u"Calls: 0"},
                  // every call
                  {u"Calls: 6", u"1:13:50", u"Calls: 2", u"1:02:35", u"Calls: 2", u"11:15", u"Calls: 2"},
              }));

    // The numbers are those of the moment the screen was made; the next
    // command makes them afresh.
    AddCall(CallKind::Missed, callhistory::At(0, 11), 0);
    Pass();
    // Item 4 is today's missed row: the header is 0, then come all calls, outgoing and incoming.
    // The log already holds two missed calls of today here, yet the open screen still says one.
    EXPECT_EQ(screen->list().TextsOf(4).count, u"Calls: 1");
    CallMovingClock([&] { screen->menuBar().TriggerCommand(CallStatisticsMenuBar::Back); });
    Pass();
    // The first screen has been closed, so its pointer is replaced before anything is read again.
    screen = Open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->list().TextsOf(4).count, u"Calls: 2");
}

TEST_F(CallStatisticsScreenTest, AGroupTitleStandsInTheMiddleOfItsHeader)
{
    CallStatisticsScreen* screen = Open();
    ASSERT_NE(screen, nullptr);
    const RECT area = screen->list().ScreenRect();
    // Painted pixels are read back in 16-bit 565 form, so the skin's colour is converted before it
    // is compared.
    const uint16_t title = TestSkinColorSet(ColorSetId::GroupHeaderText)[0].To565();
    std::optional<int> top;
    int bottom = 0;
    Paint();
    for (int y = 0; y < kGroupHeaderHeight; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (At(x, area.top + y) == title) {
                // Rows are walked from the top down: the first one with title ink stays in top,
                // while bottom is overwritten until the last.
                top = top.value_or(y);
                bottom = y;
            }
    ASSERT_TRUE(top.has_value());
    // Ink centred in 30 rows, numbered 0 to 29, has a first and last row that add up to 29, for
    // example 9 and 20. A difference of 3 in the sum allows the middle to be off by one and a half
    // pixels.
    EXPECT_NEAR(*top + bottom, kGroupHeaderHeight - 1, 3) << "ink from " << *top << " to " << bottom;
}

TEST_F(CallStatisticsScreenTest, TheTalkTimesEndClearOfTheScrollThumb)
{
    CallStatisticsScreen* screen = Open();
    ASSERT_NE(screen, nullptr);
    CallStatisticsList& list = screen->list();
    // Made before the paint whose texts are read below.
    const TextRecorder recorder;
    list.InvalidateItem(-1);
    Paint();
    const int thumbLeft = int(list.ScreenRect().right) - list.scrollBar().barWidth();
    int times = 0;
    for (const DrawnText& text : recorder.texts()) {
        // The log is empty, so the talk times drawn all read 0:00 and this picks them out from
        // labels, counts and titles.
        if (text.text != u"0:00")
            continue;
        ++times;
        // Strictly less, so a time that ends exactly at the thumb's left edge fails as well.
        EXPECT_LT(text.rect.right, thumbLeft);
    }
    // Without this the test would pass when no time was drawn at all.
    EXPECT_GT(times, 0);
}

TEST_F(CallStatisticsScreenTest, TheBackKeyTheLeftKeyAndTheActionKeyCloseIt)
{
    const KeyNavigation navigation;
    // Each case opens the screen anew, acts on it and tells whether the screen should be gone
    // afterwards. The last two show that an unrelated key and a soft key without a command leave
    // it open.
    const struct {
        const char* name;
        std::function<void(CallStatisticsScreen&)> act;
        bool closes;
    } cases[] = {
        {"back", [](CallStatisticsScreen& s) { s.menuBar().TriggerCommand(CallStatisticsMenuBar::Back); },
         true},
        {"left key",
         [this](CallStatisticsScreen&) {
             Keys::OnKeyDown(VK_LEFT);
             Pass();
         },
         true},
        {"action key",
         [this](CallStatisticsScreen&) {
             Keys::OnKeyDown(VK_RETURN);
             Pass();
         },
         true},
        {"down key",
         [this](CallStatisticsScreen&) {
             Keys::OnKeyDown(VK_DOWN);
             Pass();
         },
         false},
        {"an empty soft key",
         [](CallStatisticsScreen& s) { s.menuBar().TriggerCommand(CallStatisticsMenuBar::EmptyThird); },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CallStatisticsScreen* screen = Open();
        ASSERT_NE(screen, nullptr);
        CallMovingClock([&] { c.act(*screen); });
        // Lets go of all three keys whichever case ran, so that none is still down when the next
        // case opens its screen.
        for (UINT key : {VK_LEFT, VK_RETURN, VK_DOWN})
            Keys::OnKeyUp(key);
        Pass();
        Pass();
        if (c.closes) {
            EXPECT_EQ(pages_->popup(), nullptr);
            EXPECT_EQ(pages_->visibility(), Visibility::Shown);
        } else {
            EXPECT_EQ(pages_->popup(), screen);
            // The case left the screen open, so it is closed by hand; the next Open must start
            // from the pages and not from a leftover popup.
            CallMovingClock([&] { screen->Close(); });
            Pass();
        }
    }
}

TEST_F(CallStatisticsScreenTest, ALeftOrActionKeyStillHeldFromTheScreenBelowDoesNotCloseIt)
{
    // Only the held state reaches the screen: the press went to the pages.
    class HeldKeys : public NavigationKeys {
    public:
        bool AnyKeyActive() const override { return true; }
        Event EventOf(Key key) const override
        {
            // Left and Action, the two keys that close the screen, report a hold without a press
            // before it. Other keys report nothing.
            return key == Key::Left || key == Key::Action ? Event::Hold : Event::None;
        }
    };
    CallStatisticsScreen* screen = Open();
    ASSERT_NE(screen, nullptr);
    {
        // The object is handed to nobody: it takes effect by existing, and the block ends it
        // before the popup is checked.
        const HeldKeys held;
        // A close would wait on the clock.
        CallMovingClock([&] {
            for (int pass = 0; pass < 5; ++pass)
                Pass();
        });
    }
    EXPECT_EQ(pages_->popup(), screen);
}

TEST_F(CallStatisticsScreenTest, TheNextGroupsHeaderPushesThePinnedHeaderUpPixelByPixel)
{
    CallStatisticsScreen* screen = Open();
    ASSERT_NE(screen, nullptr);
    CallStatisticsList& list = screen->list();
    const RECT area = list.ScreenRect();
    // The second header is the item after the first group's five, and its top is measured in the
    // list's content, not on the screen. The scroll offsets below are all reckoned from it.
    const int second = list.items()[CallStatisticsList::kItemsPerGroup].top;
    const uint16_t title = TestSkinColorSet(ColorSetId::GroupHeaderText)[0].To565();
    // The lowest row of the list above the limit that shows title ink.
    const auto titleBottom = [&](int limit) -> std::optional<int> {
        // Searches upwards from just above the limit, so the first hit is the lowest inked row.
        // The limit keeps the second header's own title out of the search.
        for (int y = limit - 1; y >= 0; --y)
            for (int x = area.left; x < area.right; ++x)
                if (At(x, area.top + y) == title)
                    return y;
        return std::nullopt;
    };

    // Leaves the second header two header heights below the list's top, too far down to touch the
    // pinned one, so the title is measured at rest.
    list.SetScrollOffset(second - 2 * kGroupHeaderHeight, ListControl::Overscroll::Denied);
    Paint();
    const std::optional<int> resting = titleBottom(kGroupHeaderHeight);
    ASSERT_TRUE(resting.has_value()) << "the first group's title pinned at the top";
    for (int push = 1; push < kGroupHeaderHeight; ++push) {
        SCOPED_TRACE(push);
        // Puts the second header 30 - push pixels below the top. With push 10 it stands at 20, and
        // the pinned header, 30 high, has to be 10 pixels up to make room.
        list.SetScrollOffset(second - kGroupHeaderHeight + push, ListControl::Overscroll::Denied);
        Paint();
        // Above the second header only the pinned one shows, moved up.
        const int secondAt = kGroupHeaderHeight - push;
        // The title's lowest row moves up by the push until it leaves the list. If it rests at row
        // 20, push 20 expects it at row 0 and push 21 expects no ink.
        const std::optional<int> expected =
            *resting - push >= 0 ? std::optional<int>(*resting - push) : std::nullopt;
        EXPECT_EQ(titleBottom(secondAt), expected);
        // Looks at the pixel line directly above the second header, in each seventh column, which
        // is enough to find a row's background there.
        for (int x = area.left; x < area.right; x += 7)
            EXPECT_NE(At(x, area.top + secondAt - 1), TestSkinPixel565(SkinImageId::ListRow))
                << "no row shows between the headers";
    }
    list.SetScrollOffset(second, ListControl::Overscroll::Denied);
    Paint();
    const std::optional<ListControl::PinnedHeader> pinned = list.PinnedHeaderAt();
    ASSERT_TRUE(pinned.has_value());
    EXPECT_EQ(pinned->index, CallStatisticsList::kItemsPerGroup) << "the second header took its place";
    EXPECT_EQ(pinned->top, 0);
}

} // namespace
