/*
 * Checks the dial pad's layout, key images, dialling rules and painted field. Two suite names
 * share one fixture for the behaviour tests, and a subclass adds a pixel reader for the field.
 * Layout and image tests change the device's screen, refresh the screen metrics and only then
 * resize or notify the pad, which works from those metrics. Call tests tap keys and read the pad's
 * state and the number of calls placed. Drawing tests set a number or a call, paint, and then
 * measure the ink.
 */
#include "screens/phone/dialpad/DialPadTest.h"

#include "data/ContactRecord.h"

#include "app/AppSettings.h"
#include "app/ScreenMetrics.h"
#include "data/CallLogDatabase.h"
#include "data/CallLogListener.h"
#include "data/ContactsDatabase.h"
#include "platform/device/DeviceSettings.h"
#include "platform/device/TelephonyService.h"
#include "screens/phone/calllog/CallLogPage.h"
#include "screens/phone/dialpad/DialMatchList.h"

#include <set>
#include <string>
#include <vector>

using namespace platform;

namespace mainpages {
namespace {

using DialPadScreenTest = DialPadTest;
using DialPadCallsTest = DialPadTest;

using enum DialKeyButton::KeyId;

// With a bottom row the keys need 200 pixels. A pad of 276 leaves 76, enough for the tall field;
// one of 250 leaves 50, enough for the normal one only. When even that does not fit, the pad keeps
// the state it had: at 230 the field stays normal and key 1 is held at 50, at 240 it stays tall
// and key 1 is held at 70. The cases therefore have to run in this order.
TEST_F(DialPadScreenTest, TheKeysAndTheFieldAreLaidOutByTheImageSizesAndTheRoomGiven)
{
    // Held keys slide past the pad's end: at height 230 the bottom row would cover 210 to 250, so
    // its three keys are suspended. In landscape the keys are 36 x 30; seven of them take 252 of
    // the 320 pixels, so the row starts at (320 - 252) / 2 = 34, and the eighth, AddContact,
    // follows at 286.
    struct Case {
        const char* name;
        SIZE screen;
        SIZE pad;
        bool tall;
        // The top-left corners of some keys, and the keys suspended.
        std::map<int, POINT> corners;
        std::set<int> suspended;
        // The list spans the pad's width, but beside a side column it covers only the three lower
        // rows: its top is 276 - 120 = 156 while key 1 starts at 116.
        RECT list;
    };
    // Portrait keys are 60 x 40, so a side column fits beside the grid only
    // on the wider page; the stack is 120 high with the column, 200 without.
    const Case cases[] = {
        {.name = "a side column beside the grid, the field tall",
         .screen = {240, 320},
         .pad = {240, 276},
         .tall = true,
         .corners = {{1, {0, 116}},
                     {Star, {0, 236}},
                     {Hash, {120, 236}},
                     {Call, {180, 236}},
                     {AddContact, {180, 196}},
                     {Delete, {180, 156}}},
         .list = {0, 156, 240, 276}},
        {.name = "a bottom row under the grid",
         .screen = {240, 320},
         .pad = {180, 276},
         .tall = true,
         .corners = {{1, {0, 76}},
                     {Star, {0, 196}},
                     {AddContact, {0, 236}},
                     {Call, {60, 236}},
                     {Delete, {120, 236}}},
         .list = {0, 76, 180, 276}},
        {.name = "the field's normal height just fits: cleared",
         .screen = {240, 320},
         .pad = {180, 250},
         .tall = false,
         .corners = {{1, {0, 50}}, {Call, {60, 210}}},
         .list = {0, 50, 180, 250}},
        {.name = "too short: kept cleared, grown, the bottom row suspended",
         .screen = {240, 320},
         .pad = {180, 230},
         .tall = false,
         .corners = {{1, {0, 50}}, {Star, {0, 170}}, {Call, {60, 210}}},
         .suspended = {AddContact, Call, Delete},
         .list = {0, 50, 180, 230}},
        {.name = "room again: set",
         .screen = {240, 320},
         .pad = {180, 276},
         .tall = true,
         .corners = {{1, {0, 76}}},
         .list = {0, 76, 180, 276}},
        {.name = "too short: kept set, grown by the tall field",
         .screen = {240, 320},
         .pad = {180, 240},
         .tall = true,
         .corners = {{1, {0, 70}}, {Star, {0, 190}}},
         .suspended = {AddContact, Call, Delete},
         .list = {0, 70, 180, 240}},
        {.name = "two rows in landscape, centred on the upper row's first seven keys",
         .screen = {320, 240},
         .pad = {320, 196},
         .tall = true,
         .corners = {{6, {34, 166}},
                     {0, {178, 166}},
                     {Hash, {214, 166}},
                     {Call, {250, 166}},
                     {1, {34, 136}},
                     {Star, {214, 136}},
                     {Delete, {250, 136}},
                     {AddContact, {286, 136}}},
         .list = {0, 136, 320, 196}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device().settings().SetScreen({.width = c.screen.cx, .height = c.screen.cy});
        UpdateScreenMetrics();
        dialPad().SetRect({0, 0, c.pad.cx, c.pad.cy});
        EXPECT_EQ(dialPad().tallField(), c.tall);
        for (const auto& [id, corner] : c.corners) {
            const RECT& rect = dialPad().key(id).rect();
            EXPECT_EQ(rect.left, corner.x) << "key " << id;
            EXPECT_EQ(rect.top, corner.y) << "key " << id;
        }
        // Keys are checked both ways: one that is not in the case's set must not be suspended.
        for (int id = 0; id < KeyCount; ++id)
            EXPECT_EQ(dialPad().key(id).isSuspended(), c.suspended.contains(id)) << "key " << id;
        const int fieldHeight = c.tall ? kTallFieldHeight : kFieldHeight;
        const RECT field = dialPad().FieldRect();
        EXPECT_EQ(field.bottom, dialPad().key(1).rect().top) << "the field sits on the keys";
        EXPECT_EQ(field.bottom - field.top, fieldHeight);
        // The list has its rectangle even while it is hidden, so opening it needs no new layout
        // here.
        const RECT& list = dialPad().matchList().rect();
        EXPECT_EQ(list.left, c.list.left);
        EXPECT_EQ(list.top, c.list.top);
        EXPECT_EQ(list.right, c.list.right);
        EXPECT_EQ(list.bottom, c.list.bottom);
        EXPECT_EQ(dialPad().matchList().visibility(), Visibility::Hidden) << "the keys show";
    }
}

// Key 1's image follows the key form, while AddContact's stays the same when a screen is turned.
// Both landscape cases give key 1 image 229, but AddContact has 193 for 240 x 320 and 195 for 480
// x 800.
TEST_F(DialPadScreenTest, TheKeysTakeTheImagesOfTheScreensShape)
{
    struct Case {
        const char* name;
        SIZE screen;
        DialPadScreen::KeyForm form;
        int key1;
        int addContact;
    };
    const Case cases[] = {
        {.name = "480 x 800 is 3:5",
         .screen = {480, 800},
         .form = DialPadScreen::KeyForm::Portrait35,
         .key1 = 231,
         .addContact = 195},
        {.name = "240 x 320",
         .screen = {240, 320},
         .form = DialPadScreen::KeyForm::Portrait,
         .key1 = 227,
         .addContact = 193},
        {.name = "turned 240 x 320",
         .screen = {320, 240},
         .form = DialPadScreen::KeyForm::Landscape,
         .key1 = 229,
         .addContact = 193},
        {.name = "turned 480 x 800",
         .screen = {800, 480},
         .form = DialPadScreen::KeyForm::Landscape,
         .key1 = 229,
         .addContact = 195},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device().settings().SetScreen({.width = c.screen.cx, .height = c.screen.cy});
        UpdateScreenMetrics();
        // The pad takes its new images on this notice, so it has to follow the metrics update.
        dialPad().Notify(NotifyCode::StyleChanged);
        EXPECT_EQ(dialPad().keyForm(), c.form);
        EXPECT_EQ(dialPad().key(1).normalImage(), c.key1);
        EXPECT_EQ(dialPad().key(1).pressedImage(), c.key1 + 1);
        EXPECT_EQ(dialPad().key(AddContact).normalImage(), c.addContact);
    }
}

TEST_F(DialPadCallsTest, DeletingTheLastTypedDigitShowsTheNewestCallAgainAndTypingAfterADialStartsANewNumber)
{
    AddCall(u"111", CallKind::Incoming, 100);
    const CallLogEntry* newest = AddCall(u"222", CallKind::Missed, 200);
    dialPad().ResetField();
    EXPECT_EQ(dialPad().callEntry(), newest);

    TapKey(4);
    EXPECT_EQ(dialPad().number(), u"4");
    EXPECT_EQ(dialPad().callEntry(), nullptr) << "the typed number replaces the call";
    TapKey(Delete);
    EXPECT_EQ(dialPad().number(), u"");
    EXPECT_EQ(dialPad().callEntry(), newest) << "back to the newest call";

    TapKey(5);
    TapKey(Call);
    EXPECT_TRUE(dialPad().dialled());
    EXPECT_EQ(CallsPlaced(), 1u);
    // The dialled flag makes the next digit begin a number and is then cleared: 5, Call, 6 leaves
    // 6 in the field, not 56.
    TapKey(6);
    EXPECT_EQ(dialPad().number(), u"6") << "a new number";
    EXPECT_FALSE(dialPad().dialled());
}

TEST_F(DialPadCallsTest, TheCallKeyRestsAfterAPlacedCallAndAFailedDialRebuildsTheList)
{
    TapKey(7);
    TapKey(Call);
    ASSERT_EQ(CallsPlaced(), 1u);
    DialKeyButton& call = dialPad().key(Call);
    EXPECT_FALSE(call.isActive());
    // A resting key shows its pressed image in the normal state too; once it is active again the
    // two are one apart.
    EXPECT_EQ(call.normalImage(), call.pressedImage());
    const uint32_t dialled = dialPad().dialTick();
    // A round starts more than one pass before the lock ends, so after its own pass the time is
    // still inside the lock. The two passes after the loop carry the clock beyond its end.
    while (GetTickTotal() - dialled < DialPadScreen::kCallKeyLockMs - kPassMs) {
        Pass(kPassMs);
        ASSERT_FALSE(call.isActive()) << GetTickTotal() - dialled << " ms after the dial";
    }
    Pass(kPassMs);
    Pass(kPassMs);
    EXPECT_TRUE(call.isActive());
    EXPECT_EQ(call.normalImage() + 1, call.pressedImage());

    CallOutcome outcome;
    // Arms the telephony service to refuse the next Dial, so that the tap on Call below fails.
    ASSERT_EQ(
        device().telephony().Act(
            {.action = CallAction::NextReply, .other = DWORD(CallAction::Dial), .reply = ReplyMode::Refuse},
            outcome),
        ERROR_SUCCESS);
    TapKey(8);
    // Plants a hint that a rebuild of the list clears, which makes the rebuild visible to the last
    // check.
    dialPad().SetHint(u"stale");
    TapKey(Call);
    EXPECT_EQ(dialPad().dialTick(), 0u) << "not placed";
    EXPECT_TRUE(call.isActive());
    EXPECT_EQ(dialPad().hint(), u"") << "the list was rebuilt";
}

TEST_F(DialPadCallsTest, TheDialTargetIsTheShownCallWithItsContactsNameOrWhatWasTyped)
{
    // Anna has two phones and the call came from the second, so the pad must find her at phone
    // index 1 and not fall back on her first number.
    ContactRecord* anna = AddPerson(-5, u"Anna", u"+49301111", u"+49302222");
    AddCall(u"+49302222", CallKind::Incoming, 100);
    dialPad().ResetField();
    ASSERT_EQ(dialPad().contact(), anna);
    ASSERT_EQ(dialPad().phoneIndex(), 1);

    std::u16string number;
    std::u16string name;
    dialPad().GetDialTarget(number, name);
    EXPECT_EQ(number, u"+49302222") << "the call's own number";
    EXPECT_EQ(name, u"Anna");

    TapKey(9);
    // Both strings still hold the call's values, so this also shows that the name is emptied when
    // no contact is shown.
    dialPad().GetDialTarget(number, name);
    EXPECT_EQ(number, u"9") << "typed, no contact shown";
    EXPECT_EQ(name, u"");
}
} // namespace
} // namespace mainpages

namespace mainpages {
namespace {

// The rows of the field that hold pixels of the number's colour.
class DialPadFieldTest : public DialPadTest {
protected:
    // An edge of -1 means that no ink was found. height() then gives -1 + 1 + 1 = 1, so top has to
    // be checked before the height is used.
    struct Rows {
        int top = -1;
        int bottom = -1;
        int left = -1;
        int right = -1;
        int height() const { return bottom - top + 1; }
    };
    // Counts only pixels of exactly the number's colour, so blended edges fall outside the box.
    // The field must have been painted since its last change.
    Rows NumberInk()
    {
        const RECT field = dialPad().FieldRect();
        const uint16_t ink = TestSkinColorSet(ColorSetId::DialNumberText)[0].To565();
        Rows rows;
        for (int y = int(field.top); y < int(field.bottom); ++y) {
            for (int x = 0; x < width_; ++x) {
                if (At(x, y) != ink)
                    continue;
                // Rows come in rising order, so the first hit fixes top and the latest one bottom.
                // left needs its own test for -1, which std::min would keep, while std::max drops
                // it for right.
                rows.top = rows.top < 0 ? y : rows.top;
                rows.bottom = y;
                rows.left = rows.left < 0 ? x : std::min(rows.left, x);
                rows.right = std::max(rows.right, x);
            }
        }
        return rows;
    }
};

TEST_F(DialPadFieldTest, TheNumberTakesTheFirstFontThatFitsAndShowsItsEndWhenNoneDoes)
{
    AppSettings& settings = AppSettings::Instance();
    // A negative lfHeight asks for a character height, not a cell height. The cases' ranges, 24 to
    // 40, 13 to 23 and 6 to 12, do not overlap, so the height of the ink tells which font was
    // used.
    const LONG heights[] = {-40, -22, -12};
    for (int i = 0; i < 3; ++i) {
        LOGFONTW font{};
        font.lfHeight = heights[i];
        settings.SetFont(size_t(FontSlot::DialNumberFirst + i), font);
    }
    // The margins checked below are worked out from the tall field's height.
    ASSERT_TRUE(dialPad().tallField());
    struct Case {
        const char* name;
        std::u16string number;
        int minHeight;
        int maxHeight;
        bool cut;
    };
    const Case cases[] = {
        {.name = "short: the largest font", .number = u"123", .minHeight = 24, .maxHeight = 40},
        {.name = "longer: the middle font", .number = u"0123456789", .minHeight = 13, .maxHeight = 23},
        {.name = "longer still: the smallest font",
         .number = u"0123456789012345678901",
         .minHeight = 6,
         .maxHeight = 12},
        {.name = "too long for any: its end after dots",
         .number = std::u16string(40, u'8'),
         .minHeight = 6,
         .maxHeight = 12,
         .cut = true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialPad().SetNumber(c.number);
        Paint();
        const Rows ink = NumberInk();
        ASSERT_GE(ink.top, 0) << "no number drawn";
        EXPECT_GE(ink.height(), c.minHeight);
        EXPECT_LE(ink.height(), c.maxHeight);
        // A quarter of the field's height stays free at either end.
        EXPECT_GE(ink.left, kTallFieldHeight / 4 - 1);
        EXPECT_LE(ink.right, width_ - kTallFieldHeight / 4);
        // The dots are too small for a pixel of the full colour: what lies
        // left of the digits and differs from the field is them.
        const uint16_t field = TestSkinPixel565(SkinImageId::DialFieldFirst + 1);
        bool dots = false;
        // The scan stops 2 pixels short of the digits, so that a blended edge is not taken for a
        // dot. Where the number is not cut it must find plain field.
        for (int x = kTallFieldHeight / 4; x < ink.left - 2; ++x)
            for (int y = ink.top; y <= ink.bottom; ++y)
                dots |= At(x, y) != field;
        EXPECT_EQ(dots, c.cut);
    }
}

TEST_F(DialPadFieldTest, TheShownCallOrContactSpreadsOneTwoOrThreeLinesOverTheField)
{
    AppSettings& settings = AppSettings::Instance();
    struct Case {
        const char* name;
        bool contact;
        bool numberLine;
        bool companyLine;
        size_t lines;
    };
    // The call without a contact takes two lines although both flags are off; the flags add lines
    // only to a shown contact here.
    const Case cases[] = {
        {.name = "a contact's name alone", .contact = true, .lines = 1},
        {.name = "a call without a contact: the unknown text and the number", .contact = false, .lines = 2},
        {.name = "name, company and number",
         .contact = true,
         .numberLine = true,
         .companyLine = true,
         .lines = 3},
    };
    auto record = std::make_unique<ContactRecord>();
    record->id = -7;
    record->fileAs = u"Berta";
    record->company = u"Quarry";
    record->SetPhone(0, u"+4940123456");
    // The database owns the record from here on; berta is borrowed and good until ClearContacts()
    // at the end.
    ContactRecord* berta = ContactsDatabase::AddToMap(std::move(record));
    auto entry = std::make_unique<CallLogEntry>();
    entry->Number = u"+4940123456";
    const CallLogEntry* call =
        CallLogDatabase::AddCall(std::move(entry), CallLogDatabase::DuplicateCheck::Off);
    const uint16_t colour = TestSkinColorSet(ColorSetId::DialFieldText)[0].To565();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings.SetFlag(SettingsFlag::ShowContactNumber, c.numberLine);
        settings.SetFlag(SettingsFlag::ShowCompany, c.companyLine);
        berta->SetPhone(0, c.contact ? u"+4940123456" : u"+4940999999");
        // Berta's phone switches the match on and off while the call stays the same. The search
        // keys are rebuilt before the call is announced again, so that the lookup sees the changed
        // number.
        ContactsDatabase::RebuildSearchKeys();
        dialPad().OnCallAdded(*call);
        ASSERT_EQ(dialPad().contact() != nullptr, c.contact);
        Paint();
        // Bands of rows holding the text's colour, and the free rows round them.
        const RECT field = dialPad().FieldRect();
        std::vector<std::pair<int, int>> bands;
        for (int y = int(field.top); y < int(field.bottom); ++y) {
            bool inked = false;
            for (int x = 0; x < width_ && !inked; ++x)
                inked = At(x, y) == colour;
            if (!inked)
                continue;
            // One blank row is bridged, so a small break inside a letter does not split a line:
            // with a band ending at 20, row 22 extends it and row 23 starts a new one.
            if (!bands.empty() && bands.back().second >= y - 2)
                bands.back().second = y;
            else
                bands.push_back({y, y});
        }
        ASSERT_EQ(bands.size(), c.lines);
        const int above = bands.front().first - int(field.top);
        const int below = int(field.bottom) - bands.back().second;
        EXPECT_NEAR(above, below, 8) << "centred in the field";
    }
    // The contact map is shared, so Berta is removed before another test can find her.
    ContactsDatabase::ClearContacts();
}

} // namespace
} // namespace mainpages
