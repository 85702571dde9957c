/*
 * Drives the dial pad with three contacts and two logged calls, and checks what its match list,
 * the call log shown in that list's place, the field and the talk key do. The fixture loads the
 * contacts, then the history, then announces the reload, so a test starts with the newest call in
 * the field. Tests feed in digits, keys or taps and read back the shown contact, call, visibility
 * and dialled numbers. Where a call is expected, a run of passes comes between key and check,
 * because the call key's press cycle takes several.
 */
#include "screens/phone/calllog/CallHistory.h"
#include "screens/phone/dialpad/DialMatchTest.h"

#include "app/SettingsFlags.h"
#include "data/CallLogListener.h"
#include "phone/KeyNavigation.h"
#include "platform/device/TelephonyService.h"
#include "platform/windows/keyboard.h"
#include "screens/contacts/ContactDetailsWindow.h"
#include "screens/phone/calllog/CallLogPage.h"
#include "support/TypedKey.h"

#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace mainpages {
namespace {

using namespace callhistory;

using testing::ElementsAre;
using testing::ElementsAreArray;

// The digits 266 find all three by different routes: Anna by name (A, N, N) and by her mobile,
// Amos by name (A, M, O), Carl by his company (C, O, N), as his own name begins 227. One more
// digit, 2661, leaves only Anna's mobile, and 26619 leaves nobody. A changed name or number here
// shifts the rows the tests expect.
const std::vector<Person> kPadPeople = {
    {.id = -1, .name = u"Anna Bell", .mobile = u"2661234567", .work = u"0401111111"},
    {.id = -2, .name = u"Carl Dunn", .company = u"Congo Ltd", .mobile = u"0407654321"},
    {.id = -4, .name = u"Amos Boone", .mobile = u"0301234567"},
};

// The dial pad with the contacts above and two calls in the log: Amos's,
// the newest, and Carl's.
class DialPadListTest : public DialMatchTest {
protected:
    void SetUp() override
    {
        DialMatchTest::SetUp();
        SetClock();
        AppSettings& settings = AppSettings::Instance();
        // The settings object is shared, so the flags that shape the call log are pinned before
        // the history loads.
        settings.SetFlag(SettingsFlag::CallLogGroupCalls, true);
        settings.SetFlag(SettingsFlag::CallLogSplitByDay, false);
        settings.SetFlag(SettingsFlag::CallLogMissedOnly, false);
        LoadOnly(kPadPeople);
        LoadHistory(*device().sharedPim(), {
                                               {CallKind::Missed, u"0301234567", callhistory::At(0, 11)},
                                               {CallKind::Outgoing, u"0407654321", callhistory::At(0, 10)},
                                           });
        // Listeners hear of the reload only once both calls are in place; the pass after it lets
        // the pad take them up before the test body runs.
        CallLogListener::NotifyReloaded();
        Pass();
    }

    // The database owns the record, and the pointer is borrowed for identity checks. The id must
    // be a loaded one.
    ContactRecord* Person(int32_t id) const { return ContactsDatabase::Contacts().at(id).get(); }
    CallLogPage& Calls() const { return pages_->callLogPage(); }
    POINT FieldPoint() const
    {
        // The field's rectangle is relative to the pad, so the pad's screen origin is added: a pad
        // at top 20 with a field from 0 to 70 gives y = 20 + 35 = 55.
        const RECT field = dialPad().FieldRect();
        const RECT pad = dialPad().ScreenRect();
        return {pad.left + (field.left + field.right) / 2, pad.top + (field.top + field.bottom) / 2};
    }
};

TEST_F(DialPadListTest, HardwareKeysOpenTheListAndAnEmptyListShowsTheCallLogInItsPlace)
{
    dialPad().SetInputSource(DialPadScreen::InputSource::KeyTouch);
    dialPad().SetNumber(u"266");
    EXPECT_FALSE(dialPad().IsListShown()) << "typed on the screen's keys";
    dialPad().SetInputSource(DialPadScreen::InputSource::HardwareKey);
    dialPad().SetNumber(u"2661");
    EXPECT_EQ(List().visibility(), Visibility::Shown) << "typed on the phone's keys";
    EXPECT_EQ(Calls().visibility(), Visibility::Hidden);
    dialPad().SetNumber(u"26619");
    EXPECT_FALSE(dialPad().IsListShown()) << "nothing found: the keys again";

    // With the source cleared and the field reset, the newest call shows and nothing is typed.
    // There are no digits to match, so opening the list brings up the call log in the same
    // vertical span and hides the keys.
    dialPad().SetInputSource(DialPadScreen::InputSource::None);
    dialPad().ResetField();
    ASSERT_NE(dialPad().callEntry(), nullptr);
    Tap(FieldPoint());
    EXPECT_EQ(List().visibility(), Visibility::Hidden);
    EXPECT_EQ(Calls().visibility(), Visibility::Shown) << "the call log in the list's place";
    const RECT& calls = Calls().rect();
    const RECT& list = List().rect();
    EXPECT_EQ(calls.top, list.top);
    EXPECT_EQ(calls.bottom, list.bottom);
    EXPECT_TRUE(dialPad().IsListShown());
    EXPECT_EQ(dialPad().key(1).visibility(), Visibility::Hidden);

    Tap(FieldPoint());
    EXPECT_FALSE(dialPad().IsListShown()) << "a tap on the field toggles it";
    Key(VK_RETURN);
    EXPECT_TRUE(dialPad().IsListShown()) << "so does the action key";
    Key(VK_RETURN);
    EXPECT_FALSE(dialPad().IsListShown());
}

TEST_F(DialPadListTest, WithTheListHiddenDownAndUpShowTheMatchesOrTheCallsInTheField)
{
    dialPad().SetNumber(u"266");
    ASSERT_FALSE(dialPad().IsListShown());
    // The steps walk the matches in list order, Amos, Anna, Carl, and back again. The first Down
    // lands on the first match and does not skip it, since no match is chosen while the field
    // holds only digits.
    const struct {
        UINT key;
        int32_t shown;
    } steps[] = {{VK_DOWN, -4}, {VK_DOWN, -1}, {VK_DOWN, -2}, {VK_UP, -1}, {VK_UP, -4}};
    for (const auto& step : steps) {
        Key(step.key);
        EXPECT_EQ(dialPad().contact(), Person(step.shown));
        EXPECT_EQ(dialPad().callEntry(), nullptr);
    }
    EXPECT_EQ(dialPad().number(), u"266") << "the typed number stays";
    EXPECT_FALSE(dialPad().IsListShown());

    Key(VK_DOWN);
    ASSERT_EQ(dialPad().contact(), Person(-1));
    ASSERT_EQ(dialPad().phoneIndex(), 0);
    Key(VK_LEFT);
    EXPECT_NE(dialPad().phoneIndex(), 0) << "flag 3: the contact's other phone";
    EXPECT_EQ(dialPad().phoneIndex(), Person(-1)->PreviousPhoneIndex(0));
    Key(VK_RIGHT);
    auto* details = dynamic_cast<ContactDetailsWindow*>(phone_->topPage());
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->contact(), Person(-1));
}

TEST_F(DialPadListTest, WithNothingTypedDownAndUpWalkTheCallLog)
{
    // The entry's address is kept so that Up can be shown to return to the very same call, not
    // just to one with an equal number.
    const CallLogEntry* newest = dialPad().callEntry();
    ASSERT_NE(newest, nullptr);
    ASSERT_EQ(dialPad().contact(), Person(-4));
    Key(VK_DOWN);
    EXPECT_EQ(dialPad().contact(), Person(-2));
    ASSERT_NE(dialPad().callEntry(), nullptr);
    EXPECT_EQ(dialPad().callEntry()->Number, u"0407654321");
    Key(VK_UP);
    EXPECT_EQ(dialPad().callEntry(), newest);
    EXPECT_EQ(dialPad().contact(), Person(-4));
}

TEST_F(DialPadListTest, TheDialTargetIsTheListsRowOrTheCallOfTheCallLogInItsPlace)
{
    struct Case {
        const char* name;
        int32_t row;
        std::u16string number;
        std::u16string name_;
    };
    const Case cases[] = {
        {"the phone the typed digits found", -1, u"2661234567", u"Anna Bell"},
        {"the default phone of a contact found by its company", -2, u"0407654321", u"Carl Dunn"},
    };
    dialPad().SetNumber(u"266");
    dialPad().ShowList(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The row is looked up by its contact, so the case does not depend on where the list sorts
        // it.
        for (int i = 0; i < List().itemCount(); ++i)
            if (List().ContactOf(i) == Person(c.row))
                List().SetSelection(i, ListControl::Search::Forward, ListControl::HeaderPull::On);
        std::u16string number;
        std::u16string name;
        dialPad().GetDialTarget(number, name);
        EXPECT_EQ(number, c.number);
        EXPECT_EQ(name, c.name_);
    }

    dialPad().SetNumber(u"");
    dialPad().ShowList(true);
    ASSERT_EQ(Calls().visibility(), Visibility::Shown);
    // Row 0 is the newest call, which the field would give as well; row 1 tells the two sources
    // apart.
    Calls().SetSelection(1, ListControl::Search::Forward, ListControl::HeaderPull::On);
    std::u16string number;
    std::u16string name;
    dialPad().GetDialTarget(number, name);
    EXPECT_EQ(number, u"0407654321") << "the call log's selected call, not the field's";
    EXPECT_EQ(name, u"Carl Dunn");
}

TEST_F(DialPadListTest, TheTalkKeyOverTheCallLogInTheListsPlaceDialsItsRowOnce)
{
    // The frame's view of the keys, which the lists take theirs from.
    const KeyNavigation navigation;
    dialPad().ShowList(true);
    ASSERT_EQ(Calls().visibility(), Visibility::Shown);
    ASSERT_NE(Calls().SelectedRow(), nullptr);
    Key(VK_TTALK);
    // Long enough for the call key's press cycle to have dialled too.
    for (int pass = 0; pass < 40; ++pass)
        Pass();
    // The talk key could act through both the selected row and the pad's call key, so the
    // service's own calls are counted: one entry means only one of them dialled.
    platform::NetworkState network;
    device().telephony().State(network);
    ASSERT_EQ(network.calls.size(), 1u);
    EXPECT_EQ(network.calls[0].calledNumber, u"0301234567");
}

TEST_F(DialPadListTest, TypedOnThePhonesKeysTheTalkKeyCallsTheNumberOrTheMatchChosenWithDown)
{
    const KeyNavigation navigation;
    const struct {
        const char* name;
        int downs;
        std::u16string called;
    } cases[] = {
        {.name = "no row chosen: what was typed", .downs = 0, .called = u"266"},
        {.name = "the first row", .downs = 1, .called = u"0301234567"},
        {.name = "the second row", .downs = 2, .called = u"2661234567"},
    };
    std::vector<std::u16string> expected;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char16_t digit : std::u16string_view(u"266"))
            TypeKey(digit, [this] { Pass(); });
        // The case before has dialled, so the first digit must start a new number; otherwise old
        // digits would stay in front, as in 266266.
        ASSERT_EQ(dialPad().number(), u"266");
        ASSERT_EQ(List().visibility(), Visibility::Shown);
        for (int down = 0; down < c.downs; ++down)
            Key(VK_DOWN);
        Key(VK_TTALK);
        // Long enough for the call key's press cycle, then its rest.
        for (int pass = 0; pass < 40; ++pass)
            Pass();
        // The tick is nonzero while the call key rests. The next case must not press the talk key
        // before it is 0, or that press would place no call.
        while (dialPad().dialTick() != 0)
            Pass();
        // The dialled numbers pile up over the cases, so the expected list grows with them: after
        // the second case it is 266, 0301234567.
        expected.push_back(c.called);
        EXPECT_THAT(Dialled(), ElementsAreArray(expected));
    }
}

TEST_F(DialPadListTest, TheTalkKeyCallsTheShownCallAndPressesNothingWhileTheCallKeyRests)
{
    const KeyNavigation navigation;
    ASSERT_NE(dialPad().callEntry(), nullptr);
    Key(VK_TTALK);
    for (int pass = 0; pass < 40; ++pass)
        Pass();
    ASSERT_THAT(Dialled(), ElementsAre(u"0301234567"));
    ASSERT_NE(dialPad().dialTick(), 0u);

    Key(VK_TTALK);
    // The press above falls in the rest. This loop waits the rest out and the 40 passes after it
    // cover a full press cycle, so a press merely put off until the key wakes would show as a
    // second call.
    while (dialPad().dialTick() != 0)
        Pass();
    for (int pass = 0; pass < 40; ++pass)
        Pass();
    EXPECT_THAT(Dialled(), ElementsAre(u"0301234567")) << "no second call once the key wakes";

    Key(VK_TTALK);
    for (int pass = 0; pass < 40; ++pass)
        Pass();
    EXPECT_THAT(Dialled(), ElementsAre(u"0301234567", u"0301234567"));
}

TEST_F(DialPadListTest, TheInCallKeypadOpensOnAnEmptyFieldWhateverTheFieldShowedBefore)
{
    // Each before() runs after ResetField(), which already puts the newest call in the field, so
    // the first case has nothing to add.
    const struct {
        const char* name;
        std::function<void()> before;
    } cases[] = {
        {.name = "the newest call", .before = [] {}},
        {.name = "a typed number", .before = [&] { dialPad().SetNumber(u"7"); }},
        {.name = "a match dialled from the open list",
         .before =
             [&] {
                 dialPad().SetInputSource(DialPadScreen::InputSource::HardwareKey);
                 dialPad().SetNumber(u"266");
                 ASSERT_EQ(List().visibility(), Visibility::Shown);
                 List().SetSelection(1, ListControl::Search::Forward, ListControl::HeaderPull::On);
                 List().MoveSelection(ListControl::SelectionMove::Talk);
                 Pass();
                 ASSERT_TRUE(dialPad().dialled());
                 ASSERT_NE(dialPad().contact(), nullptr);
             }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialPad().ResetField();
        c.before();
        // Guards the case itself: on a field that was already empty, the checks below would pass
        // without the keypad clearing anything.
        ASSERT_TRUE(!dialPad().number().empty() || dialPad().callEntry() != nullptr);
        // The in-call keypad button: the pages come forward on the dial pad,
        // which becomes the keypad over the call.
        host_.callsActive = true;
        host_.multiCall = true;
        phone_->ShowPage(MainPagesWindow::DialPad);
        pages_->EnterInCallKeypadMode();
        Pass();
        EXPECT_EQ(dialPad().number(), u"");
        EXPECT_FALSE(dialPad().dialled());
        EXPECT_EQ(dialPad().callEntry(), nullptr);
        EXPECT_EQ(dialPad().contact(), nullptr);
        EXPECT_FALSE(dialPad().IsListShown()) << "the keys show";
        const RECT key = dialPad().key(1).ScreenRect();
        Tap({(key.left + key.right) / 2, (key.top + key.bottom) / 2});
        EXPECT_EQ(dialPad().number(), u"1") << "the digits sent start afresh";

        host_.callsActive = false;
        host_.multiCall = false;
        phone_->ShowPage(MainPagesWindow::DialPad);
        Pass(DialPadScreen::kCallKeyLockMs);
        Pass();
    }
}

TEST_F(DialPadListTest, TheFieldsRightEndShowsWhetherTheListShowsWithTheMatchCount)
{
    const auto markAt = [this](uint16_t pixel) {
        const RECT field = dialPad().FieldRect();
        const RECT pad = dialPad().ScreenRect();
        const int y = pad.top + (field.top + field.bottom) / 2;
        for (int x = pad.left + field.right - kListMarkWidth; x < pad.left + field.right; ++x)
            if (At(x, y - 9) == pixel)
                return true;
        return false;
    };
    // Unlike markAt, which reads a single row, this scans the field's full height, as the strokes
    // of a digit need not cross a given row.
    const auto countInk = [this] {
        const RECT field = dialPad().FieldRect();
        const RECT pad = dialPad().ScreenRect();
        const uint16_t ink = TestSkinColorSet(ColorSetId::DialMatchCount)[0].To565();
        for (int y = pad.top + field.top; y < pad.top + field.bottom; ++y)
            for (int x = pad.left + field.right - kListMarkWidth; x < pad.left + field.right; ++x)
                if (At(x, y) == ink)
                    return true;
        return false;
    };
    const uint16_t hidden = TestSkinPixel565(SkinImageId::DialListHidden);
    const uint16_t shown = TestSkinPixel565(SkinImageId::DialListShown);

    dialPad().SetNumber(u"266");
    Paint();
    EXPECT_TRUE(markAt(hidden));
    EXPECT_TRUE(countInk()) << "the count on it";
    dialPad().ShowList(true);
    Paint();
    EXPECT_TRUE(markAt(shown));
    EXPECT_FALSE(markAt(hidden));

    // The list was asked to show in the step before, yet with no match neither of the two images
    // may be drawn.
    dialPad().SetNumber(u"26619");
    Paint();
    EXPECT_FALSE(markAt(hidden) || markAt(shown)) << "no matches, no mark";
}

} // namespace
} // namespace mainpages
