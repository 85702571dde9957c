/*
 * Runs the main menu's commands by number or by stylus and checks what each does to the pages, the
 * settings, the clipboard or the host. The host counts hides and ended calls and records
 * activations, while a quit shows up as a message to the main window. Commands that delete or quit
 * go through a MessageDialog first and act when it closes, depending on the button set as its
 * result. A long press can give a command another meaning, so the tests run some commands both
 * ways.
 */
#include "screens/phone/pages/MainMenuTest.h"

#include "app/SettingsFlags.h"
#include "support/MovingClock.h"

#include "phone/PhoneManager.h"
#include "screens/contacts/ContactPickerDialog.h"
#include "screens/phone/sms/SmsTemplatesWindow.h"
#include "ui/MessageDialog.h"

#include <functional>
#include <string>

namespace mainpages {
namespace {

// Three calls of three numbers, the newest first: one missed today, one
// answered today, one made yesterday.
class MainMenuCommandsTest : public MainMenuTest {
protected:
    void SetUp() override
    {
        MainMenuTest::SetUp();
        // The first argument of At is the day, 0 for today and -1 for yesterday. The newest call
        // becomes row 0, the one SelectCall(0) picks.
        LoadCalls({{CallKind::Missed, u"0301111", callhistory::At(0, 11)},
                   {CallKind::Incoming, u"0302222", callhistory::At(0, 10)},
                   {CallKind::Outgoing, u"0303333", callhistory::At(-1, 9)}});
    }
    void TearDown() override
    {
        // Runs after every test of this fixture, also when an ASSERT ended it early, so a started
        // manager does not reach the next test. It comes before the base class takes down the
        // rest.
        PhoneManager::Stop();
        MainMenuTest::TearDown();
    }

    bool TakeQuit()
    {
        bool quit = false;
        // Taken empties the record, so a quit is reported once and the next call starts afresh.
        for (const UINT message : Taken(standIns_.mainWindow))
            quit = quit || message == kMessageExit;
        return quit;
    }
};

TEST_F(MainMenuCommandsTest, ConfirmationsAskThroughThePagesWindowAndActOnlyOnTheAcceptingButton)
{
    struct Case {
        const char* name;
        int32_t command;
        bool longPress;
        std::u16string caption;
        std::u16string text;
        int buttons;
        // The code the dialog carries to tell its questions apart. It equals the command, except
        // that a long press of 39 asks under 42.
        int request;
        // The tapped button.
        int result;
        size_t rowsAfter;
        bool quit = false;
    };
    constexpr int kDelete = MessageDialog::DeleteCancel;
    constexpr int kYesNo = MessageDialog::YesNo;
    // The cases run in order on one call log, so each rowsAfter builds on the case before. The 3
    // rows are first kept, then one is deleted to leave 2, the contact and exit questions do not
    // touch those 2, and the last case takes them to 0. Result 1 is the accepting button and 2 the
    // declining one.
    const Case cases[] = {
        {"the row's calls kept", 15, false, u"Delete calls", u"Delete the row?", kDelete, 15, 2, 3},
        {"the row's calls deleted", 15, false, u"Delete calls", u"Delete the row?", kDelete, 15, 1, 2},
        {"the contact's question", 29, false, u"Delete contact", u"Delete the contact?", kDelete, 29, 1, 2},
        {"staying", 39, true, u"Quillent Tolvar", u"Exit?", kYesNo, 42, 2, 2},
        {"quitting", 39, true, u"Quillent Tolvar", u"Exit?", kYesNo, 42, 1, 2, true},
        {"all calls kept", 16, false, u"Delete calls", u"Delete all?", kDelete, 16, 2, 2},
        {"all calls deleted", 16, false, u"Delete calls", u"Delete all?", kDelete, 16, 1, 0},
    };
    pages_->ShowPage(MainPagesWindow::CallLog);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SelectCall(0);
        // Drops the messages from before this case, so that TakeQuit sees only what the case
        // itself sends.
        Taken(standIns_.mainWindow);
        const size_t rowsBefore = callLog().rows().size();
        Run(c.command, c.longPress);
        auto* dialog = dynamic_cast<MessageDialog*>(pages_->popup());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->id(), 7);
        EXPECT_EQ(dialog->requestCode(), c.request);
        EXPECT_EQ(dialog->caption(), c.caption);
        EXPECT_EQ(dialog->text(), c.text);
        EXPECT_EQ(dialog->buttonSet(), c.buttons);
        EXPECT_EQ(callLog().rows().size(), rowsBefore) << "nothing happens before the answer";

        // The popup closes as Accepted for either button, so the result is what decides. It must
        // be set before the close, which acts on it.
        dialog->SetResult(c.result);
        CallMovingClock([&] { dialog->ClosePopup(PopupResult::Accepted); });
        Pass();
        EXPECT_EQ(pages_->popup(), nullptr);
        EXPECT_EQ(callLog().rows().size(), c.rowsAfter);
        EXPECT_EQ(TakeQuit(), c.quit);
    }
    // Checked after all cases, so neither of the two long presses of command 39 may have hidden
    // the program on the way.
    EXPECT_EQ(host_.hidden, 0) << "the long press only asks";
}

TEST_F(MainMenuCommandsTest, AShortPressOfHideOrExitHidesTheProgramWhichKeepsRunningAndALongPressAsksFirst)
{
    OpenMenu(MainPagesWindow::DialPad);
    for (int i = 0; i < 30; ++i)
        Pass();
    ASSERT_FALSE(menu().isSliding());
    // Taken with the menu at rest, since a sliding item has not reached its place yet. The second
    // half opens the same menu the same way and uses the point again.
    const POINT exit = MenuPoint(Item(MainMenuList::HideOrExit));

    Tap(exit);
    EXPECT_EQ(host_.hidden, 1);
    EXPECT_EQ(pages_->popup(), nullptr);
    EXPECT_FALSE(TakeQuit());
    EXPECT_FALSE(Item(MainMenuList::DialPad).Has(MenuState::Open)) << "the command closes the menu";

    // The tap closed the menu, so it has to be opened again and given time to slide.
    OpenMenu(MainPagesWindow::DialPad);
    for (int i = 0; i < 30; ++i)
        Pass();
    Down(exit);
    // Keeping the stylus down for 60 passes makes this a long press. The release after it must not
    // count as a tap as well, or the program would be hidden a second time.
    for (int i = 0; i < 60; ++i)
        Pass();
    Release(exit);
    auto* question = dynamic_cast<MessageDialog*>(pages_->popup());
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->requestCode(), 42);
    EXPECT_EQ(host_.hidden, 1) << "a long press does not hide";
    EXPECT_FALSE(TakeQuit()) << "nothing quits before the answer";
}

TEST_F(MainMenuCommandsTest, TheDialPadTabTappedWhileItsMenuOpensInSpeedDialModeLeavesThatMode)
{
    pages_->ShowPage(MainPagesWindow::DialPad);
    dialPad().SetSpeedDialMode(true);
    Pass();
    // Leaving speed-dial mode uses up this tap, so the same tap must not open the menu too. The
    // second tap below finds the mode off and does open it.
    Tap(TabPoint(MainPagesWindow::DialPad));
    EXPECT_FALSE(dialPad().speedDialMode());
    EXPECT_FALSE(dialPad().IsListShown());
    const MenuItem& tab = Item(MainMenuList::DialPad);
    EXPECT_FALSE(tab.Has(MenuState::Open)) << "the menu stays shut";
    EXPECT_EQ(menu().popupExtent(), 0);
    // A covered neighbour would mean that the menu had opened over it.
    EXPECT_FALSE(Item(MainMenuList::Favourites).Has(MenuState::Covered));
    EXPECT_EQ(pages_->currentTab(), MainPagesWindow::DialPad);

    Tap(TabPoint(MainPagesWindow::DialPad));
    EXPECT_TRUE(tab.Has(MenuState::Open)) << "out of speed-dial mode the tab opens its menu";
}

TEST_F(MainMenuCommandsTest, EachCommandRunsItsPagesOperation)
{
    struct Case {
        const char* name;
        int32_t command;
        int startTab;
        // Runs once the start page is shown, so it can prepare that page. It stays empty where a
        // case needs nothing.
        std::function<void()> before;
        std::function<void()> check;
        bool longPress = false;
    };
    AppSettings& settings = AppSettings::Instance();
    // The SMS templates show over the pages for the number.
    const auto templatesFor = [this](std::u16string number) {
        // The number is copied into the lambda, which outlives this call. A failed ASSERT leaves
        // only the lambda, which is enough because check is the last step of a case.
        return [this, number] {
            const auto* templates = dynamic_cast<SmsTemplatesWindow*>(pages_->popup());
            ASSERT_NE(templates, nullptr);
            EXPECT_EQ(templates->number(), number);
        };
    };
    const auto flagToggle = [&](int32_t command, size_t flag) {
        // The lambda copies flag, since the Case is used after this call has returned. One run of
        // the command must leave the flag on, which relies on the options being reset before each
        // case.
        return Case{
            .name = "call-log option",
            .command = command,
            .startTab = MainPagesWindow::CallLog,
            .before = {},
            .check =
                [&settings, flag, this] {
                    EXPECT_TRUE(settings.GetFlag(flag));
                    if (flag == SettingsFlag::CallLogMissedOnly) {
                        // One of the three loaded calls is a missed one, so a single row is left.
                        EXPECT_EQ(callLog().rows().size(), 1u) << "the page reloads";
                    }
                },
        };
    };
    // The lambdas reach the pages through this and not through saved pointers, so they use the
    // objects in place when they run, after the screen was opened afresh. The contacts filter
    // values do not follow the command order: 24 stores 1, 25 stores 3 and 26 stores 2.
    const Case cases[] = {
        {"favourites tab",
         1,
         MainPagesWindow::DialPad,
         {},
         [this] { EXPECT_EQ(pages_->currentTab(), MainPagesWindow::Favourites); }},
        {"call-log tab",
         2,
         MainPagesWindow::Favourites,
         {},
         [this] { EXPECT_EQ(pages_->currentTab(), MainPagesWindow::CallLog); }},
        {"contacts tab",
         3,
         MainPagesWindow::Favourites,
         {},
         [this] { EXPECT_EQ(pages_->currentTab(), MainPagesWindow::Contacts); }},
        {"contacts tab held",
         3,
         MainPagesWindow::Favourites,
         {},
         [this] {
             EXPECT_EQ(pages_->currentTab(), MainPagesWindow::Contacts);
             // Holding this tab does no more than a tap, unlike the dial-pad tab, where a long
             // press hides the program too.
             EXPECT_EQ(host_.hidden, 0);
         },
         true},
        {"dial-pad tab",
         4,
         MainPagesWindow::Favourites,
         {},
         [this] { EXPECT_EQ(pages_->currentTab(), MainPagesWindow::DialPad); }},
        {"dial-pad tab held",
         4,
         MainPagesWindow::Favourites,
         {},
         [this] {
             EXPECT_EQ(pages_->currentTab(), MainPagesWindow::DialPad);
             EXPECT_EQ(host_.hidden, 1);
         },
         true},
        flagToggle(13, SettingsFlag::CallLogMissedOnly),
        flagToggle(17, SettingsFlag::CallLogGroupCalls),
        flagToggle(18, SettingsFlag::CallLogSplitByDay),
        {"number to a contact", 14, MainPagesWindow::CallLog, [this] { SelectCall(0); },
         [this] {
             // The dialog takes its title from the row selected beforehand; row 0 is the missed
             // call from 0301111.
             const auto* picker = dynamic_cast<ContactPickerDialog*>(pages_->popup());
             ASSERT_NE(picker, nullptr);
             EXPECT_EQ(picker->id(), 10);
             EXPECT_EQ(picker->mode(), ContactPickerDialog::Mode::NumberTarget);
             EXPECT_EQ(picker->title(), u"0301111");
         }},
        {"call-log SMS", 20, MainPagesWindow::CallLog, [this] { SelectCall(0); }, templatesFor(u"0301111")},
        {"letters filter",
         24,
         MainPagesWindow::Contacts,
         {},
         [&] { EXPECT_EQ(settings.GetContactsFilter(), 1u); }},
        {"companies filter",
         25,
         MainPagesWindow::Contacts,
         {},
         [&] { EXPECT_EQ(settings.GetContactsFilter(), 3u); }},
        {"categories filter",
         26,
         MainPagesWindow::Contacts,
         {},
         [&] { EXPECT_EQ(settings.GetContactsFilter(), 2u); }},
        {"copy", 31, MainPagesWindow::DialPad, [this] { dialPad().SetNumber(u"0309876"); },
         [] {
             std::u16string copied;
             ASSERT_TRUE(SystemUtils::GetClipboardText(copied));
             EXPECT_EQ(copied, u"0309876");
         }},
        {"paste", 32, MainPagesWindow::DialPad, [] { SystemUtils::SetClipboardText(u"0405"); },
         [this] { EXPECT_EQ(dialPad().number(), u"0405"); }},
        {"dial-pad SMS", 33, MainPagesWindow::DialPad, [this] { dialPad().SetNumber(u"0309876"); },
         templatesFor(u"0309876")},
        {"speed dial on",
         38,
         MainPagesWindow::DialPad,
         {},
         [this] { EXPECT_TRUE(dialPad().speedDialMode()); }},
        {"speed dial off", 38, MainPagesWindow::DialPad, [this] { dialPad().SetSpeedDialMode(true); },
         [this] { EXPECT_FALSE(dialPad().speedDialMode()); }},
        {"hide",
         39,
         MainPagesWindow::DialPad,
         {},
         [this] {
             EXPECT_EQ(host_.hidden, 1);
             // A short press of 39 hides without asking; the question belongs to the long press.
             EXPECT_EQ(pages_->popup(), nullptr);
         }},
        {"back to the call",
         43,
         MainPagesWindow::DialPad,
         {},
         [this] { EXPECT_EQ(host_.activated, std::vector<int>{4}); }},
        {"end the call", 44, MainPagesWindow::DialPad, {}, [this] { EXPECT_EQ(host_.callsEnded, 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.command));
        // Each case starts with a newly opened screen, cleared host counters and reset options, so
        // a hide or a flag from one case does not count in the next. The options are reset before
        // the reload, because a missed-only filter left on would cut the rows to one.
        OpenScreen(240, 320);
        host_.hidden = 0;
        host_.activated.clear();
        host_.callsEnded = 0;
        ResetOptions();
        callLog().Reload();
        pages_->ShowPage(c.startTab);
        // Commands from BackToCall on belong to the in-call items. No call is set up here, so the
        // test builds those items itself.
        if (c.command >= MainMenuList::BackToCall)
            menu().BuildInCallItems();
        // Calling an empty std::function throws, and many cases leave this one empty.
        if (c.before)
            c.before();
        Run(c.command, c.longPress);
        c.check();
    }
}

TEST_F(MainMenuCommandsTest, ThePhoneApplicationCommandGivesThePlatformItsWindowsBackAndHidesTheProgram)
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.lpszClassName = u"MSCprog";
    // The result is not checked here, as a class that failed to register shows in the window
    // creation below.
    RegisterClassW(&windowClass);
    const HWND phone = CreateWindowExW(0, u"MSCprog", u"Phone", 0, 0, 0, 10, 10, 0, 0, 0, nullptr);
    ASSERT_NE(phone, HWND(0));
    ASSERT_TRUE(PhoneManager::Start(PhoneManager::StartMode::Initial));
    // Pins down the state after the start, so the change seen below comes from the command.
    ASSERT_FALSE(PhoneManager::IsRestored());
    pages_->ShowPage(MainPagesWindow::DialPad);

    Run(MainMenuList::PhoneApplication);
    EXPECT_TRUE(PhoneManager::IsRestored());
    EXPECT_EQ(host_.hidden, 1);
    DestroyWindow(phone);
}

} // namespace
} // namespace mainpages
