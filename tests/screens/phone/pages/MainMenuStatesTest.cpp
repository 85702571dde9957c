/*
 * Checks which commands of the main menu are disabled, ticked or marked for redrawing as the
 * pages, the options, the clipboard and the missed-call count change. The large table test builds
 * a fresh screen for each case, puts the items in the wrong state, applies the case's condition,
 * opens the menu and compares the flags. The smaller tests mostly call the menu's update directly
 * and look at the dirty marks, so they need a drawn, clean menu first. Options and clipboard
 * outlive a screen and are reset between the cases.
 */
#include "screens/phone/pages/MainMenuTest.h"

#include "app/SettingsFlags.h"

#include <functional>
#include <set>
#include <string>

namespace mainpages {
namespace {

class MainMenuStatesTest : public MainMenuTest {
protected:
    // The calls of a number of no contact and a call without a number.
    void LoadTwoCalls()
    {
        // The order is relied on by the cases: SelectCall(0) stands for the call with a number and
        // SelectCall(1) for the one without.
        LoadCalls({{CallKind::Missed, u"0301111", callhistory::At(0, 11)},
                   {CallKind::Incoming, u"", callhistory::At(0, 10)}});
    }

    // The first value is the disabled flag and the second the tick. The defaulted comparison takes
    // both, so one EXPECT_EQ covers them.
    struct State {
        bool disabled;
        bool ticked;
        bool operator==(const State&) const = default;
    };
    State StateOf(int32_t command)
    {
        // Reads the flags as they stand on the item and works nothing out, so the answer is that
        // of the last menu update.
        const MenuItem& item = Item(command);
        return {item.Has(MenuState::Disabled), item.Has(MenuState::Checked)};
    }
};

// In the table, kOn means that the flag is set, not that the command is available: {kOn, kOff} is
// a disabled item without a tick.
constexpr bool kOn = true;
constexpr bool kOff = false;

// The commands whose tick follows a rule.
const std::set<int32_t> kTickRules = {6, 7, 13, 17, 18, 21, 38};

// A case lists just the commands it is about; the other items of the tab are not compared.
TEST_F(MainMenuStatesTest, EachCommandFollowsItsPagesStateWhenItsMenuOpens)
{
    // The condition may be left empty, for a page just as it opens. The expected pairs are a
    // command and its state.
    struct Case {
        const char* name;
        int tab;
        std::function<void()> given;
        std::vector<std::pair<int32_t, State>> expected;
    };
    // The conditions in the table capture this reference and run later, inside the loop.
    AppSettings& settings = AppSettings::Instance();
    const Case cases[] = {
        // The favourites page lists nothing yet: only adding a favourite and
        // the view options are offered.
        {"no favourite selected",
         MainPagesWindow::Favourites,
         {},
         {{5, {kOn, kOff}},
          {6, {kOff, kOff}},
          {7, {kOn, kOff}},
          {8, {kOn, kOff}},
          {9, {kOff, kOff}},
          {10, {kOn, kOff}},
          {11, {kOn, kOff}},
          {12, {kOn, kOff}}}},
        {"grid view off, layout option set",
         MainPagesWindow::Favourites,
         [&] { settings.SetFlag(SettingsFlag::FavouritesCaptions, true); },
         {{7, {kOn, kOff}}}},
        {"an empty call log",
         MainPagesWindow::CallLog,
         {},
         {{14, {kOn, kOff}},
          {15, {kOn, kOff}},
          {16, {kOn, kOff}},
          {19, {kOff, kOff}},
          {20, {kOn, kOff}},
          {13, {kOff, kOff}},
          {17, {kOff, kOff}},
          {18, {kOff, kOff}}}},
        {"the number of no contact selected",
         MainPagesWindow::CallLog,
         [&] {
             // Runs once the case's own screen is open, so the calls land in the log that is then
             // selected from.
             LoadTwoCalls();
             SelectCall(0);
         },
         {{14, {kOff, kOff}}, {15, {kOff, kOff}}, {16, {kOff, kOff}}, {20, {kOff, kOff}}}},
        {"a call without a number selected",
         MainPagesWindow::CallLog,
         [&] {
             // Selecting the second call leaves 14 and 20 disabled for want of a number, while 15
             // is enabled as for the first call.
             LoadTwoCalls();
             SelectCall(1);
         },
         {{14, {kOn, kOff}}, {15, {kOff, kOff}}, {20, {kOn, kOff}}}},
        {"the call-log options set",
         MainPagesWindow::CallLog,
         [&] {
             settings.SetFlag(SettingsFlag::CallLogMissedOnly, true);
             settings.SetFlag(SettingsFlag::CallLogGroupCalls, true);
             settings.SetFlag(SettingsFlag::CallLogSplitByDay, true);
         },
         {{13, {kOff, kOn}}, {17, {kOff, kOn}}, {18, {kOff, kOn}}}},
        {"no contact selected",
         MainPagesWindow::Contacts,
         {},
         {{21, {kOn, kOff}}, {22, {kOn, kOff}}, {23, {kOn, kOff}}, {29, {kOn, kOff}}}},
        {"nothing typed and no call shown",
         MainPagesWindow::DialPad,
         {},
         {{31, {kOn, kOff}},
          {33, {kOn, kOff}},
          {40, {kOn, kOff}},
          {32, {kOn, kOff}},
          {34, {kOff, kOff}},
          {38, {kOff, kOff}}}},
        {"a number typed, a number to paste",
         MainPagesWindow::DialPad,
         [&] {
             // The clipboard text begins with letters, and command 32 is still expected to be
             // enabled. The next case has letters only and expects it disabled.
             dialPad().SetNumber(u"0301");
             SystemUtils::SetClipboardText(u"tel 0302");
         },
         {{31, {kOff, kOff}}, {33, {kOff, kOff}}, {40, {kOff, kOff}}, {32, {kOff, kOff}}}},
        {"no dialable character to paste",
         MainPagesWindow::DialPad,
         [&] { SystemUtils::SetClipboardText(u"call me"); },
         {{32, {kOn, kOff}}}},
        {"calls placed without waiting, in speed-dial mode",
         MainPagesWindow::DialPad,
         [&] {
             // Both conditions are set in one case: 34 turns disabled and 38 ticked, where the
             // case with nothing typed has neither flag on either command.
             settings.SetFlag(SettingsFlag::NoTalkKeyWait, true);
             dialPad().SetSpeedDialMode(true);
         },
         {{34, {kOn, kOff}}, {38, {kOff, kOn}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenScreen(240, 320);
        pages_->ShowPage(c.tab);
        // Every item starts in the opposite state, so that each rule is seen
        // to set and to clear; a tick without a rule is left as it stands.
        for (const auto& [command, state] : c.expected) {
            // For example, command 7 with no favourite selected expects {kOn, kOff}: it starts
            // enabled and ticked, so opening the menu has to set one flag and clear the other.
            MenuItem& item = Item(command);
            if (state.disabled)
                item.ClearFlags(MenuState::Disabled);
            else
                item.SetFlags(MenuState::Disabled);
            // Command 5 has no tick rule. Ticked here, it would keep the tick and fail against its
            // expected {kOn, kOff}.
            if (state.ticked)
                item.ClearFlags(MenuState::Checked);
            else if (kTickRules.contains(command))
                item.SetFlags(MenuState::Checked);
        }
        // Calling an empty std::function throws, so the cases without a condition skip it.
        if (c.given)
            c.given();
        // Opening the menu applies the rules, so the inverted flags and the condition both have to
        // be in place by now.
        OpenMenu(c.tab);
        for (const auto& [command, state] : c.expected) {
            SCOPED_TRACE("command " + std::to_string(command));
            EXPECT_EQ(StateOf(command), state);
        }
        // Without this, the options or clipboard text of one case would still hold in the next.
        // The EXPECT above does not leave the loop, so the reset is reached after a mismatch too.
        ResetOptions();
    }
}

TEST_F(MainMenuStatesTest, ACommandsChangeMarksItsItemOnceAndKeepsTheBarsSurfaces)
{
    // The passes let the menu finish sliding in and draw, which the assertions below confirm. An
    // item still dirty from opening would hide whether an update marked it.
    OpenMenu(MainPagesWindow::DialPad);
    for (int i = 0; i < 30; ++i)
        Pass();
    ASSERT_FALSE(menu().isSliding());
    MenuItem& copy = Item(MainMenuList::CopyNumber);
    MenuItem& paste = Item(MainMenuList::PasteNumber);
    ASSERT_TRUE(copy.Has(MenuState::Disabled));
    ASSERT_FALSE(copy.isDirty());
    // Only the addresses are kept: the same address later means that the surface was not replaced.
    const void* barSurface = menu().barSurface().ddSurface();
    const void* popupSurface = menu().popupSurface().ddSurface();
    ASSERT_NE(popupSurface, nullptr);

    // The update is given the tab's item, yet it is the commands in that tab's menu that are
    // examined.
    menu().OnUpdateCommandUI(&Item(MainMenuList::DialPad));
    EXPECT_FALSE(copy.isDirty()) << "an unchanged state leaves the item alone";
    EXPECT_FALSE(paste.isDirty());

    // The number affects copying alone. The clipboard is still empty from the set-up, so pasting
    // stays disabled and its item unmarked.
    dialPad().SetNumber(u"0301");
    menu().OnUpdateCommandUI(&Item(MainMenuList::DialPad));
    EXPECT_TRUE(copy.isDirty());
    EXPECT_FALSE(copy.Has(MenuState::Disabled));
    EXPECT_FALSE(paste.isDirty()) << "only the items whose state changed";
    EXPECT_EQ(menu().barSurface().ddSurface(), barSurface) << "laid out without a new drawing of it all";
    EXPECT_EQ(menu().popupSurface().ddSurface(), popupSurface);
}

TEST_F(MainMenuStatesTest, CommandsWithoutARuleKeepTheirState)
{
    // The flags are put on before the menu opens, so a rule that touched either item would show.
    Item(MainMenuList::FilterLetters).SetFlags(MenuState::Disabled);
    Item(MainMenuList::NewContact).SetFlags(MenuState::Checked);
    OpenMenu(MainPagesWindow::Contacts);
    EXPECT_TRUE(Item(MainMenuList::FilterLetters).Has(MenuState::Disabled));
    EXPECT_TRUE(Item(MainMenuList::NewContact).Has(MenuState::Checked));
    EXPECT_FALSE(Item(MainMenuList::NewContact).Has(MenuState::Disabled));
}

TEST_F(MainMenuStatesTest, TheCallLogTabIsMarkedForItsBadgeWhileCallsAreMissed)
{
    // Another page is shown and a pass run so that the call-log tab starts unmarked. The first
    // update then runs with the count of 0 from the set-up.
    pages_->ShowPage(MainPagesWindow::Favourites);
    Pass();
    MenuItem& tab = Item(MainMenuList::CallLog);
    ASSERT_FALSE(tab.isDirty());
    menu().OnUpdateCommandUI(&tab);
    EXPECT_FALSE(tab.isDirty());
    // The count is the only thing changed between the two updates, so the mark must come from it.
    SetMissedCalls(3);
    menu().OnUpdateCommandUI(&tab);
    EXPECT_TRUE(tab.isDirty());
    EXPECT_EQ(MissedCalls(), 3u) << "read without reset";
}

} // namespace
} // namespace mainpages
