/*
 * Checks what a press on a menu bar does, from the input queue to the command handler. MakeBar
 * builds soft keys of the given kinds with commands from 10 on, a tap or TriggerCommand acts on
 * one, and the tests compare the bar's journal and the items' state flags. A release is handled a
 * pass after it is queued, so a click needs further passes, and an opened menu is slid to its end
 * with FinishSlide before an item in it is tapped. Whether a press is taken, and which item is
 * armed for a long press, is read from outside any one bar.
 */
#include "MenuTest.h"

#include "app/Log.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace menutest {
namespace {

using Journal = std::vector<std::string>;

TEST_F(MenuTest, TappingASoftKeyActsByItsKindAndState)
{
    const struct {
        const char* name;
        std::vector<uint32_t> kinds;
        // Runs on the bar before the tap on the middle item (command 11).
        std::function<void()> setup;
        // An entry is the item's command and then its state as the callback saw it, such as "11
        // checked open"; the highlight is not written. On opening, the "ui" entries for the soft
        // key and its sub-items, the last sub-item first, come before the command's own entry. On
        // closing, the entry has no "open".
        Journal journal;
        uint32_t state;
        // Left out it is 0, so rows that do not name it also check that the first soft key ends
        // neither covered nor checked.
        uint32_t firstState;
    } cases[] = {
        {.name = "a command fires", .kinds = {1, 1, 1}, .journal = {"11"}, .state = 0},
        {.name = "a toggle checks itself and fires",
         .kinds = {1, 4, 1},
         .journal = {"11 checked"},
         .state = MenuState::Checked},
        {.name = "a checked toggle unchecks itself and fires",
         .kinds = {1, 4, 1},
         .setup = [this] { Top(1).SetFlags(MenuState::Checked); },
         .journal = {"11"},
         .state = 0},
        {.name = "a radio item checks itself, unchecks its siblings and fires",
         .kinds = {8, 8, 8},
         .setup = [this] { Top(0).SetFlags(MenuState::Checked); },
         .journal = {"11 checked"},
         .state = MenuState::Checked,
         .firstState = 0},
        {.name = "a checked radio item fires nothing",
         .kinds = {8, 8, 8},
         .setup = [this] { Top(1).SetFlags(MenuState::Checked); },
         .journal = {},
         .state = MenuState::Checked},
        {.name = "a sub-menu opens and covers the other soft keys",
         .kinds = {1, 2, 1},
         .journal = {"ui 11 open", "ui 112", "ui 111", "ui 110", "11 open"},
         .state = MenuState::Open,
         .firstState = MenuState::Covered},
        {.name = "an open sub-menu closes",
         .kinds = {1, 2, 1},
         .setup =
             [this] {
                 bar().SetOpenItem(MenuBar::Opening::Open, &Top(1), bar().items());
                 FinishSlide();
                 // The opening writes entries of its own; they are dropped here so that only the
                 // tap's are compared.
                 bar().journal.clear();
             },
         .journal = {"11"},
         .state = 0},
        {.name = "an unchecked radio sub-menu is checked instead of opening",
         .kinds = {8, 2 | 8, 8},
         .journal = {"11 checked"},
         .state = MenuState::Checked},
        {.name = "a checked radio sub-menu opens",
         .kinds = {8, 2 | 8, 8},
         .setup = [this] { Top(1).SetFlags(MenuState::Checked); },
         .journal = {"ui 11 checked open", "ui 112", "ui 111", "ui 110", "11 checked open"},
         .state = MenuState::Checked | MenuState::Open,
         .firstState = MenuState::Covered},
        {.name = "a checked and highlighted command still fires",
         .kinds = {1, 1, 1},
         .setup =
             [this] {
                 Top(1).SetFlags(MenuState::Checked);
                 Top(1).SetHighlight(true);
             },
         .journal = {"11 checked"},
         .state = MenuState::Checked | MenuState::Highlighted},
        {.name = "a disabled item fires nothing",
         .kinds = {1, 1 | 4, 1},
         .setup = [this] { Top(1).SetFlags(MenuState::Disabled); },
         .journal = {},
         .state = MenuState::Disabled},
        {.name = "a covered soft key closes the open menu and fires nothing",
         .kinds = {2, 1, 1},
         .setup =
             [this] {
                 bar().SetOpenItem(MenuBar::Opening::Open, &Top(0), bar().items());
                 FinishSlide();
                 bar().journal.clear();
             },
         .journal = {"10"},
         .state = 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MakeBar(c.kinds);
        // Top() looks the item up when the setup runs, so it reaches the bar made just above and
        // not the one of an earlier row.
        if (c.setup)
            c.setup();
        Tap(OnTop(1));
        EXPECT_EQ(bar().TakeJournal(), c.journal);
        EXPECT_EQ(Top(1).state(), c.state);
        EXPECT_EQ(Top(0).state(), c.firstState);
    }
}

TEST_F(MenuTest, ChoosingInAnOpenSubMenuClosesTheMenusFirstUnlessTheItemKeepsThemOpen)
{
    const struct {
        const char* name;
        uint32_t kind;
        uint32_t state;
        // A plain "10" in front means that the soft key had already lost its Open flag when the
        // chosen item fired. A handler can thus count on the menus being closed, unless the item's
        // kind keeps them open.
        Journal journal;
        bool staysOpen;
        uint32_t itemState;
    } cases[] = {
        {.name = "a command", .kind = 1, .journal = {"10", "100"}, .staysOpen = false},
        {.name = "a command that keeps the menu open", .kind = 1 | 16, .journal = {"100"}, .staysOpen = true},
        {.name = "a disabled command",
         .kind = 1,
         .state = MenuState::Disabled,
         .journal = {},
         .staysOpen = true,
         .itemState = MenuState::Disabled},
        {.name = "a toggle",
         .kind = 4,
         .journal = {"10", "100 checked"},
         .staysOpen = false,
         .itemState = MenuState::Checked},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MakeBar({2, 1, 1});
        MenuItems& subs = Top(0).subItems();
        MenuBar::ClearItems(subs);
        MenuItem& chosen = *MenuBar::AddItem(subs, Item(100, c.kind, kNoMenuId));
        MenuBar::AddItem(subs, Item(101, 1, kNoMenuId));
        MenuBar::SetOwner(&bar(), subs);
        chosen.SetFlags(c.state);
        bar().TriggerCommand(10);
        FinishSlide();
        bar().journal.clear();

        Tap(OnSub(chosen));
        EXPECT_EQ(bar().TakeJournal(), c.journal);
        EXPECT_EQ(Top(0).Has(MenuState::Open), c.staysOpen);
        EXPECT_EQ(chosen.state(), c.itemState);
    }
}

TEST_F(MenuTest, ARadioItemOfASubMenuUnchecksItsSiblingsOnly)
{
    MakeBar({2, 1, 1});
    MenuItems& subs = Top(0).subItems();
    MenuBar::ClearItems(subs);
    for (int32_t command : {100, 101, 102})
        MenuBar::AddItem(subs, Item(command, MenuKind::Radio, kNoMenuId));
    MenuBar::SetOwner(&bar(), subs);
    // One item is checked on each level: choosing 102 must clear 100 and leave soft key 11 alone.
    // Clearing 100 writes no entry, since only the chosen item fires.
    subs[0]->SetFlags(MenuState::Checked);
    Top(1).SetFlags(MenuState::Checked);
    bar().TriggerCommand(10);
    FinishSlide();
    bar().journal.clear();

    Tap(OnSub(*subs[2]));
    EXPECT_EQ(bar().TakeJournal(), (Journal{"10", "102 checked"}));
    EXPECT_FALSE(subs[0]->Has(MenuState::Checked));
    EXPECT_TRUE(subs[2]->Has(MenuState::Checked));
    EXPECT_TRUE(Top(1).Has(MenuState::Checked)) << "a soft key is no sibling";
}

TEST_F(MenuTest, APressOnAnItemIsTakenFromTheScreenUntilTheRelease)
{
    MakeBar({1, 1});
    Down(OnTop(0));
    EXPECT_TRUE(MenuBar::IsPressTaken());
    EXPECT_TRUE(Top(0).Has(MenuState::Pressed));
    Up(OnTop(0));
    EXPECT_TRUE(MenuBar::IsPressTaken()) << "the input queue reports the release a pass later";
    Pass();
    EXPECT_FALSE(MenuBar::IsPressTaken());
    EXPECT_FALSE(Top(0).Has(MenuState::Pressed));

    Pass();
    Pass();
    Down({5, 5});
    EXPECT_FALSE(MenuBar::IsPressTaken()) << "a press above the bar";
    Up({5, 5});
}

TEST_F(MenuTest, ALongPressFiresOnceAfterThreePassesAndHalfASecond)
{
    // Both conditions must be met. At 10 ms a pass the third pass comes after 30 ms, so the time
    // decides, at 500. At 300 ms a pass the second stands at 600, past the time, but only the
    // third, at 900, fires.
    const struct {
        const char* name;
        uint32_t passMs;
        uint32_t firesAfter;
    } cases[] = {
        {.name = "short passes wait for the time", .passMs = 10, .firesAfter = 500},
        {.name = "long passes wait for the third pass", .passMs = 300, .firesAfter = 900},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MakeBar({MenuKind::Command | MenuKind::LongPress, 1});
        std::vector<uint32_t> firedAt;
        bar().onCommand = [&](MenuItem&) { firedAt.push_back(GetTickTotal()); };
        const POINT point = OnTop(0);
        Down(point, c.passMs);
        const uint32_t pressed = GetTickTotal();
        // The finger stays down well past the firing, 1200 ms in all, so a second firing would
        // show in the journal. The release after it must not add a normal click either.
        for (uint32_t held = 0; held < 1200; held += c.passMs) {
            InputQueue::Instance().SetCurrentPoint(point.x, point.y);
            Pass(c.passMs);
        }
        Up(point);
        Passes(2);
        EXPECT_EQ(bar().TakeJournal(), (Journal{"10 long"}));
        ASSERT_EQ(firedAt.size(), 1u);
        EXPECT_EQ(firedAt[0] - pressed, c.firesAfter);
        EXPECT_EQ(Top(0).state(), 0u);
    }
}

TEST_F(MenuTest, ReleasingBeforeTheLongPressGivesANormalClick)
{
    MakeBar({MenuKind::Command | MenuKind::LongPress, 1});
    const POINT point = OnTop(0);
    Down(point);
    Passes(30);
    Up(point);
    Passes(2);
    EXPECT_EQ(bar().TakeJournal(), (Journal{"10"}));
    Passes(60);
    EXPECT_EQ(bar().TakeJournal(), (Journal{})) << "the long press is forgotten";
}

TEST_F(MenuTest, AHandlerThatClosesTheItemItIsOpeningLeavesTheOthersUncovered)
{
    MakeBar({1, 2, 1, 2});
    bar().onCommand = [](MenuItem& item) {
        // By now the Open flag is set and in the journal; clearing it here takes the opening back.
        // The bar has to look at the flag again after the handler, or it would cover the other
        // soft keys for a menu that is not there.
        if (item.command() == 11)
            item.ClearFlags(MenuState::Open);
    };
    bar().TriggerCommand(11);
    EXPECT_EQ(bar().TakeJournal(), (Journal{"ui 11 open", "ui 112", "ui 111", "ui 110", "11 open"}));
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(Top(i).state(), 0u) << i;
    EXPECT_EQ(bar().popupExtent(), 0);
}

TEST_F(MenuTest, TriggeringACommandNoSoftKeyHasDoesNothing)
{
    MakeBar({1, 2, 4});
    // 99 is no item at all, while 110 is a sub-item of soft key 11: the search covers the bar's
    // own items and not their menus.
    for (const int32_t command : {99, 100, 110}) {
        SCOPED_TRACE(command);
        bar().TriggerCommand(command);
        EXPECT_EQ(bar().TakeJournal(), (Journal{}));
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(Top(i).state(), 0u) << i;
    }
}

TEST_F(MenuTest, AFailingHandlerIsLoggedWithTheOperationsTagAndThrowsZeroOn)
{
    MakeBar({1, 1});
    bar().onCommand = [](MenuItem&) { throw std::runtime_error("handler"); };
    // The handler's runtime_error must arrive here as an int of 0. Without ADD_FAILURE a call that
    // returns normally would pass unnoticed.
    try {
        bar().TriggerCommand(11);
        ADD_FAILURE() << "nothing thrown";
    } catch (int thrown) {
        EXPECT_EQ(thrown, 0);
    }
    Pass();
    Down(OnTop(0));
    Up(OnTop(0));
    // The release queued by Up is handled only in this pass, so the handler throws here and not
    // inside Up.
    EXPECT_THROW(Pass(), int);
    const std::string log = ReadHostFile(GetLogFilePath());
    EXPECT_NE(log.find("Menu: 11"), std::string::npos) << log;
    EXPECT_NE(log.find("MBA: P"), std::string::npos) << log;
}

TEST_F(MenuTest, DeletingAnArmedLongPressItemForgetsTheLongPress)
{
    MakeBar({MenuKind::Command | MenuKind::LongPress, 1});
    Down(OnTop(0));
    // The armed item is kept as a plain pointer outside the bar's items, so deleting the item has
    // to clear it, or later passes would work on a destroyed object.
    EXPECT_EQ(CurrentLongPress().item, &Top(0));
    MenuBar::ClearItems(bar().items());
    EXPECT_EQ(CurrentLongPress().item, nullptr);
    Passes(60);
    EXPECT_EQ(bar().TakeJournal(), (Journal{}));
}

} // namespace
} // namespace menutest
