// The option list's rows under the finger and the keys: the keys by the
// selected row's kind, the pressed look of a row that acts, the caption
// pinned over a scrolled page, and a sound row's preview.
#include "SettingsWindowTest.h"

#include "platform/device/SoundService.h"
#include "platform/files/files.h"
#include "screens/settings/FileChooserWindow.h"
#include "ui/WaitCursor.h"

#include <ostream>

namespace settingswindow {
namespace {

using Move = ListControl::SelectionMove;

// What a tap or a key did on the page of switches, choices, text and sound:
// the pages open, the values, the sounds played, the pressed look, the edit
// box.
struct Outcome {
    size_t pages = 2;
    bool masterOn = true;
    bool dependentOn = true;
    bool lightOn = true;
    uint32_t lines = 0;
    size_t plays = 0;
    bool pressed = false;
    bool editing = false;

    friend bool operator==(const Outcome&, const Outcome&) = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& o)
{
    return out << "pages " << o.pages << ", master " << o.masterOn << ", dependent " << o.dependentOn
               << ", light " << o.lightOn << ", lines " << o.lines << ", plays " << o.plays << ", pressed "
               << o.pressed << ", editing " << o.editing;
}

class OptionsScreenRowsTest : public SettingsWindowTest {
protected:
    void SetUp() override
    {
        SettingsWindowTest::SetUp();
        WriteHostFile(u"\\Windows\\ring.wav", "no header: the device's default length");
        // A sound row that acts opens the sound chooser, whose first listing
        // would wait for the device's time under the wait cursor.
        CallMovingClock([] { WaitCursor::Begin(); });
    }
    void TearDown() override
    {
        WaitCursor::End();
        SettingsWindowTest::TearDown();
    }

    std::vector<platform::SoundPlay> Plays()
    {
        std::vector<platform::SoundPlay> plays;
        EXPECT_EQ(device().sounds().Plays(plays), DWORD(ERROR_SUCCESS));
        return plays;
    }

    template <typename Item> Item& Find(int32_t id) const
    {
        return static_cast<Item&>(*window_->root().FindById(id));
    }

    // A fresh window on the page of switches, with the item's row selected.
    void OpenOnRow(int32_t id, int entry = -1)
    {
        owner_->answers.clear();
        Open();
        OpenRow(1);
        const int row = PageRow(id, entry);
        if (List().selectedIndex() != row)
            TapRow(row, 10);
        ASSERT_EQ(List().selectedIndex(), row);
        played_ = Plays().size();
    }

    // The row of the item of the page of switches, or of its inline entry.
    int PageRow(int32_t id, int entry) const
    {
        return entry >= 0 ? List().itemCount() - 2 + entry : RowOf(id);
    }

    Outcome Observe()
    {
        return {.pages = window_->pageCount(),
                .masterOn = Find<CheckOptionItem>(Id::Master).on(),
                .dependentOn = Find<CheckOptionItem>(Id::Dependent).on(),
                .lightOn = Find<ChoiceOptionItem>(Id::Switched).switchOn(),
                .lines = Find<ChoiceOptionItem>(Id::Inline).selectedIndex(),
                .plays = Plays().size() - played_,
                .pressed = window_->pageCount() == 2 && List().pressedRow() >= 0,
                .editing = EditControlManager::Instance().IsEditing()};
    }

    size_t played_ = 0;

    // The pixel at the left end of a row of the list, where its background
    // shows.
    uint16_t RowGround(int row)
    {
        Paint();
        return At(List().ScreenRect().left + 1, RowCentre(row));
    }
};

TEST_F(OptionsScreenRowsTest, TapsActByItemKindRowStateAndPlace)
{
    enum class Place { Left, Right };
    const struct {
        const char* name;
        int32_t id;
        // The inline entry, counted from the first; -1 for an item's row.
        int entry = -1;
        bool selected;
        Place place;
        Outcome outcome;
    } cases[] = {
        {"switch, first tap", Id::Master, -1, false, Place::Left, {}},
        {"switch, second tap", Id::Master, -1, true, Place::Left, {.masterOn = false}},
        {"switch, right end", Id::Master, -1, false, Place::Right, {.masterOn = false}},
        {"choice, first tap", Id::Choice, -1, false, Place::Left, {}},
        {"choice, first tap at the right end", Id::Choice, -1, false, Place::Right, {}},
        {"choice, second tap", Id::Choice, -1, true, Place::Left, {.pages = 3}},
        {"switched choice, right end", Id::Switched, -1, false, Place::Right, {.lightOn = false}},
        {"switched choice, second tap", Id::Switched, -1, true, Place::Left, {.pages = 3}},
        {"text, first tap", Id::Text, -1, false, Place::Left, {}},
        {"text, second tap", Id::Text, -1, true, Place::Left, {.editing = true}},
        {"sound, first tap at the right end", Id::Sound, -1, false, Place::Right, {}},
        {"sound, second tap", Id::Sound, -1, true, Place::Left, {.pressed = true}},
        {"sound, second tap at the right end", Id::Sound, -1, true, Place::Right, {.plays = 1}},
        {"inline entry, first tap", Id::Inline, 1, false, Place::Left, {}},
        {"inline entry, second tap", Id::Inline, 1, true, Place::Left, {.lines = 1}},
        {"inline entry, right end", Id::Inline, 1, false, Place::Right, {.lines = 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A first tap is one on a row that another row's tap selected before.
        if (c.selected)
            OpenOnRow(c.id, c.entry);
        else
            OpenOnRow(Id::Dependent);
        const int row = PageRow(c.id, c.entry);
        TapRow(row, c.place == Place::Right ? RightArea() + 5 : 40);
        Pass();
        EXPECT_EQ(Observe(), c.outcome);
        if (c.outcome.pages == 2) {
            EXPECT_EQ(List().selectedIndex(), row);
        }
        CancelWindow();
    }
}

TEST_F(OptionsScreenRowsTest, ADisabledRowIgnoresTapsAndKeys)
{
    Open();
    OpenRow(1);
    Find<CheckOptionItem>(Id::Master).SetOn(false);
    const int row = RowOf(Id::Dependent);
    for (const int x : {10, RightArea() + 5, 10, RightArea() + 5})
        TapRow(row, x);
    EXPECT_EQ(List().selectedIndex(), row) << "it is still selected";
    List().MoveSelection(Move::Action);
    EXPECT_TRUE(Find<CheckOptionItem>(Id::Dependent).on());
}

TEST_F(OptionsScreenRowsTest, KeysActByTheSelectedRowsKind)
{
    const struct {
        const char* name;
        int32_t id;
        int entry = -1;
        Move move;
        Outcome outcome;
    } cases[] = {
        {"right on a switch", Id::Master, -1, Move::Right, {}},
        {"action on a switch", Id::Master, -1, Move::Action, {.masterOn = false}},
        {"right on a choice", Id::Choice, -1, Move::Right, {.pages = 3}},
        {"action on a choice", Id::Choice, -1, Move::Action, {.pages = 3}},
        {"right on a switched choice", Id::Switched, -1, Move::Right, {.pages = 3}},
        {"action on a switched choice", Id::Switched, -1, Move::Action, {.lightOn = false}},
        {"right on a text", Id::Text, -1, Move::Right, {}},
        {"action on a text", Id::Text, -1, Move::Action, {.editing = true}},
        {"right on a sound", Id::Sound, -1, Move::Right, {.pressed = true}},
        {"action on a sound", Id::Sound, -1, Move::Action, {.plays = 1}},
        {"right on an inline entry", Id::Inline, 1, Move::Right, {}},
        {"action on an inline entry", Id::Inline, 1, Move::Action, {.lines = 1}},
        {"left", Id::Master, -1, Move::Left, {.pages = 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenOnRow(c.id, c.entry);
        List().MoveSelection(c.move);
        Pass();
        Outcome seen = Observe();
        Settle();
        seen.pages = window_->pageCount();
        EXPECT_EQ(seen, c.outcome);
        CancelWindow();
    }
}

TEST_F(OptionsScreenRowsTest, ARowThatActsShowsPressedForItsTimeThenActs)
{
    Open();
    OpenRow(1);
    const int row = RowOf(Id::Sound);
    TapRow(row, 10);
    ASSERT_EQ(RowGround(row), TestSkinPixel565(SkinImageId::ListRowSelected));
    ASSERT_EQ(List().pressedRow(), -1) << "a first tap only selects";

    const uint64_t beforeTap = device().clock().Ticks();
    TapRow(row, 10);
    const uint64_t afterTap = device().clock().Ticks();
    EXPECT_EQ(List().pressedRow(), row);
    EXPECT_EQ(RowGround(row), TestSkinPixel565(SkinImageId::ListRowTapped));
    for (int pass = 0; pass < 40 && List().pressedRow() == row; ++pass) {
        EXPECT_EQ(RowGround(row), TestSkinPixel565(SkinImageId::ListRowTapped));
        Pass();
    }
    EXPECT_EQ(List().pressedRow(), -1);
    const uint64_t released = device().clock().Ticks();
    EXPECT_GE(released - beforeTap, OptionsScreen::kPressMs);
    EXPECT_LE(released - afterTap, OptionsScreen::kPressMs);
    // The sound row acts once its pressed look ends: its chooser covers the page.
    EXPECT_NE(dynamic_cast<FileChooserWindow*>(Top().popup()), nullptr);
}

TEST_F(OptionsScreenRowsTest, TheCaptionOfTheTopRowsSectionIsPinnedAndPushedOutByTheNext)
{
    Open();
    OpenRow(1);
    // Long enough to scroll the second caption past the top.
    for (int32_t id = 100; id < 106; ++id)
        Top().item().AddChild(std::make_unique<CheckOptionItem>(id, nullptr, u"More", u"", true, nullptr));
    List().RebuildRows(false);
    const int second = RowOf(Id::Choice) - 1;
    ASSERT_EQ(List().rows()[size_t(second)].kind, OptionsScreen::RowKind::Item);
    ASSERT_EQ(List().RowItem(second)->kind(), OptionKind::Caption);
    const int secondTop = List().items()[size_t(second)].top;

    const struct {
        const char* name;
        int offset;
        // The pinned row and its top in the list; none when -1.
        int index;
        int top;
    } cases[] = {
        {.name = "not scrolled", .offset = 0, .index = -1, .top = 0},
        {.name = "first section at the top", .offset = secondTop - kHeading - kRow, .index = 1, .top = 0},
        {.name = "pushed by the next caption", .offset = secondTop - 10, .index = 1, .top = -(kHeading - 10)},
        {.name = "the next caption pinned", .offset = secondTop + kRow, .index = second, .top = 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        List().SetScrollOffset(c.offset, ListControl::Overscroll::Denied);
        ASSERT_EQ(List().scrollOffset(), c.offset);
        List().InvalidateItem(-1);
        const auto pinned = List().PinnedHeaderAt();
        ASSERT_EQ(pinned.has_value(), c.index >= 0);
        if (!pinned)
            continue;
        EXPECT_EQ(pinned->index, c.index);
        EXPECT_EQ(pinned->top, c.top);
        // Drawn in the heading's look over the rows that scrolled under it.
        Paint();
        const RECT list = List().ScreenRect();
        EXPECT_EQ(At(list.left + 1, list.top + c.top + kHeading - 1),
                  TestSkinPixel565(SkinImageId::GroupHeader));
        if (c.top == 0) {
            EXPECT_EQ(At(list.left + 1, list.top + kHeading), TestSkinPixel565(SkinImageId::ListRow));
        }
    }
}

TEST_F(OptionsScreenRowsTest, ASoundRowPlaysAtItsRightEndAndTheNextTapStopsIt)
{
    Open();
    OpenRow(1);
    const int row = RowOf(Id::Sound);
    // Not while the row is not selected yet.
    TapRow(row, RightArea() + 5);
    ASSERT_EQ(List().selectedIndex(), row);
    EXPECT_TRUE(Plays().empty());

    TapRow(row, RightArea() + 5);
    auto plays = Plays();
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].file, u"\\Windows\\ring.wav");
    EXPECT_FALSE(plays[0].stoppedAt.has_value());
    EXPECT_TRUE(List().isPlaying());

    // The tap that stops it does not start it again.
    TapRow(row, RightArea() + 5);
    plays = Plays();
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_TRUE(plays[0].stoppedAt.has_value());
    EXPECT_FALSE(List().isPlaying());

    // A command stops a playing preview before it runs.
    TapRow(row, RightArea() + 5);
    ASSERT_TRUE(List().isPlaying());
    Top().menuBar().TriggerCommand(OptionsMenuBar::Back);
    plays = Plays();
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_TRUE(plays[1].stoppedAt.has_value());
}

TEST_F(OptionsScreenRowsTest, ASoundRowWhoseFileDoesNotPlayShowsNoStopIcon)
{
    // Gone from the device: its preview starts nothing.
    ASSERT_TRUE(DeleteFileW(u"\\Windows\\ring.wav"));
    Open();
    OpenRow(1);
    const int row = RowOf(Id::Sound);
    TapRow(row, RightArea() + 5);
    TapRow(row, RightArea() + 5);
    EXPECT_FALSE(List().isPlaying());
}

} // namespace
} // namespace settingswindow
