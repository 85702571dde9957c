/*
 * The tests create ordinary windows under the class and title names that PhoneManager looks for,
 * call its functions on the test's thread, and compare what follows: visibility, styles, window
 * procedures and posted messages. Two records carry the evidence: the message queue of the main
 * window, which holds what PhoneManager posted to the program, and g_ownProcedure, which holds
 * what still reached the windows' original procedure. Both pile up until a test drains or clears
 * them, so the exact comparisons depend on doing that at the right moment. Where Start sleeps, a
 * SleepDriver on a second thread must advance the simulated clock. SoftKeyBarTest adds a soft-key
 * bar to the same fixture.
 */
#include "support/BoundedThread.h"
#include "support/DeviceTest.h"

#include "app/AppSettings.h"
#include "companion/MainWindowIdentity.h"
#include "phone/MainWindowMessages.h"
#include "phone/PhoneManager.h"
#include "platform/base/errors.h"
#include "platform/device/Clock.h"
#include "platform/kernel/time.h"
#include "platform/shell/ShellExecuteLog.h"
#include "platform/shell/shell.h"
#include "platform/windows/keyboard.h"
#include "platform/windows/message.h"
#include "platform/windows/window.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <initializer_list>
#include <optional>
#include <source_location>
#include <thread>
#include <vector>

namespace {

using PhoneManager::StartMode;

// The parking positions expected below derive from the screen height: a dialog's menu bar goes to
// 800, soft keys to twice that, 1600.
constexpr int kScreenWidth = 480;
constexpr int kScreenHeight = 800;

// One message as the tests compare it. There is no lParam, so an equality check says nothing about
// it; BarPosts gets round this by storing the lParam in the window field.
struct Received {
    HWND window = 0;
    UINT message = 0;
    WPARAM wParam = 0;

    bool operator==(const Received&) const = default;
};

bool Same(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Grows with each message that OwnProcedure receives and keeps entries of destroyed windows, which
// is how a test can still find the WM_DESTROY of a window that is gone. SetUp empties it; a test
// that must prove a message did not arrive clears it again just before the step in question.
std::vector<Received> g_ownProcedure;

// The phone application's own procedure for every test window.
LRESULT OwnProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    g_ownProcedure.push_back({window, message, wParam});
    return DefWindowProcW(window, message, wParam, lParam);
}

// The test's thread stands for both the program (its main window "QLTolvar")
// and the platform phone application, whose windows are test windows here.
class PhoneManagerTest : public DeviceTest {
protected:
    // Registers the classes before creating windows, since CreateWindowExW needs a registered
    // class. The main window is made invisible and the other one visible.
    void SetUp() override
    {
        DeviceTest::SetUp();
        g_ownProcedure.clear();
        for (LPCWSTR name : {u"QLTolvar", u"MSCprog", u"MSClog", u"MSScut", u"MSCdial", u"Dialog",
                             u"MS_PHONE_BUTTON", u"SEC_DIAL_PAD", u"Worker", u"DISPLAYCLASS", u"PIEHTML",
                             u"MS_PHONE_LAYOUTHELPER", u"MS_SOFTKEY_CE_1.0", u"menu_worker", u"Other"}) {
            WNDCLASSW windowClass{};
            // All test classes share this procedure, so a window whose GWL_WNDPROC equals its
            // address has not been taken over, and one with a different value has.
            windowClass.lpfnWndProc = OwnProcedure;
            windowClass.lpszClassName = name;
            ASSERT_NE(RegisterClassW(&windowClass), 0);
        }
        main_ = Make(u"QLTolvar", u"Tolvar");
        other_ = Make(u"Other", u"Other", WS_VISIBLE);
    }

    void TearDown() override
    {
        // PhoneManager is used through static functions, so what it holds would outlive the
        // fixture object. It gives windows and bar back here, before the base class tears the
        // device down.
        PhoneManager::Stop();
        HookSoftKeyBar(false);
        DeviceTest::TearDown();
    }

    // A top-level window; with an owner, one that the owner owns.
    static HWND Make(LPCWSTR className, LPCWSTR title, DWORD style = 0, HWND owner = 0)
    {
        return CreateWindowExW(0, className, title, style, 10, 10, 100, 100, owner, 0, 0, nullptr);
    }

    static HWND MakeChild(LPCWSTR className, HWND parent)
    {
        return CreateWindowExW(0, className, u"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, parent, 0, 0, nullptr);
    }

    // A dialog with children of the given classes, each child a chain of
    // nested windows.
    static HWND MakeDialog(LPCWSTR title, std::initializer_list<std::initializer_list<LPCWSTR>> chains)
    {
        const HWND dialog = Make(u"Dialog", title, WS_VISIBLE);
        for (const auto& chain : chains) {
            // Each chain starts at the dialog again, while inside a chain every new window becomes
            // the parent of the next: {Worker, DISPLAYCLASS, PIEHTML} puts Worker in the dialog,
            // DISPLAYCLASS in Worker and PIEHTML in DISPLAYCLASS.
            HWND parent = dialog;
            for (LPCWSTR className : chain)
                parent = MakeChild(className, parent);
        }
        return dialog;
    }

    // The buttons are direct children of the dialog, the place where they count for its kind; a
    // button nested deeper does not.
    static HWND MakeButtons(LPCWSTR title, int count)
    {
        const HWND dialog = Make(u"Dialog", title, WS_VISIBLE);
        for (int i = 0; i < count; ++i)
            MakeChild(u"MS_PHONE_BUTTON", dialog);
        return dialog;
    }

    // The shell's menu bar of the window, a "menu_worker" that it owns.
    static HWND MakeMenuBar(HWND window)
    {
        SHMENUBARINFO info{.cbSize = kShellMenuBarInfoSize, .hwndParent = window, .dwFlags = SHCMBF_EMPTYBAR};
        EXPECT_TRUE(SHCreateMenuBar(&info));
        return info.hwndMB;
    }

    static RECT Rect(HWND window)
    {
        // If GetWindowRect fails, the rectangle keeps these values, which match none of the
        // expected positions.
        RECT rect{-1, -1, -1, -1};
        GetWindowRect(window, &rect);
        return rect;
    }

    // The program's private messages that reached the main window, each once.
    std::vector<Received> MainWindowPosts() const
    {
        std::vector<Received> posts;
        MSG message{};
        // PM_REMOVE empties the queue, so a bare call serves to discard earlier posts before the
        // step under test. The range from WM_USER up leaves out system messages, which would upset
        // the exact comparisons. PeekMessageW sees only windows of the calling thread, so this has
        // to run on the test's thread.
        while (PeekMessageW(&message, main_, WM_USER, 0xFFFF, PM_REMOVE))
            posts.push_back({main_, message.message, message.wParam});
        return posts;
    }

    static bool OwnProcedureGot(HWND window, UINT message)
    {
        for (const Received& each : g_ownProcedure) {
            if (each.window == window && each.message == message)
                return true;
        }
        return false;
    }

    // Concealed means three things at once: hidden, unable to be activated, and running under a
    // replaced procedure. The default argument is evaluated at the call, so a failure names the
    // calling test's line.
    static void ExpectConcealed(HWND window,
                                const std::source_location where = std::source_location::current())
    {
        SCOPED_TRACE(testing::Message() << where.file_name() << ":" << where.line());
        EXPECT_FALSE(IsWindowVisible(window));
        EXPECT_TRUE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_NOACTIVATE);
        EXPECT_NE(GetWindowLongW(window, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&OwnProcedure));
    }

    // The counterpart of ExpectConcealed without the visibility check: a window that has been
    // given back may be shown or hidden, and a test that cares checks that itself.
    static void ExpectGivenBack(HWND window,
                                const std::source_location where = std::source_location::current())
    {
        SCOPED_TRACE(testing::Message() << where.file_name() << ":" << where.line());
        EXPECT_FALSE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_NOACTIVATE);
        EXPECT_EQ(GetWindowLongW(window, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&OwnProcedure));
    }

    // Ends each sleep that Start makes on the test's thread: the k-th one
    // (from 0) by advancing the clock by length(k), after beforeEnd(k) ran on
    // the driver's thread. Records the tick at which each sleep began.
    class SleepDriver {
    public:
        SleepDriver(platform::Clock& clock, std::function<uint64_t(size_t)> length,
                    std::function<void(size_t)> beforeEnd = {})
            : next_(clock.WaitsStarted() + 1), thread_([this, &clock, length, beforeEnd] {
                  int idle = 0;
                  while (!done_) {
                      // The 300 ms are real time, not simulated time. The timeout lets the loop
                      // notice done_ even when no further sleep begins.
                      if (clock.AwaitWaitsStarted(next_, std::chrono::milliseconds(300))) {
                          idle = 0;
                          const size_t sleep = starts_.size();
                          // The simulated clock has not been advanced for this sleep yet, so the
                          // tick read here is the one at which the sleep began.
                          starts_.push_back(clock.Ticks());
                          // Runs while Start is still asleep, so a window created here is already
                          // there when Start wakes and looks.
                          if (beforeEnd)
                              beforeEnd(sleep);
                          clock.Advance(length(sleep));
                          ++next_;
                      } else if (++idle > 6 && clock.AwaitWaiters(1, std::chrono::milliseconds(0))) {
                          // A sleep longer than planned: end it, so that the
                          // test fails on the ticks instead of hanging.
                          clock.Advance(1000);
                      }
                  }
              })
        {
        }
        ~SleepDriver() { Finish(); }

        // Joins before returning starts_, which the driver's thread fills without a lock. A second
        // call, such as the destructor's after an explicit one, finds nothing to join and does no
        // harm.
        std::vector<uint64_t> Finish()
        {
            done_ = true;
            if (thread_.joinable())
                thread_.join();
            return starts_;
        }

    private:
        std::atomic<bool> done_ = false;
        std::vector<uint64_t> starts_;
        // The count of waits begun at which the next sleep is under way.
        uint64_t next_;
        // Declared last on purpose: members are initialised in this order, and the thread uses
        // done_, starts_ and next_ as soon as it starts.
        std::thread thread_;
    };

    // The usual length for SleepDriver: each sleep ends after 1000 ticks, whatever its index.
    static uint64_t Second(size_t) { return 1000; }

    HWND main_ = 0;
    // A bystander that belongs neither to the program nor to the phone. It registers the talk hot
    // key to catch simulated presses and takes the foreground away from phone windows.
    HWND other_ = 0;
};

TEST_F(PhoneManagerTest, StartTakesOverEachPhoneWindowWithItsKindAndSkipsOthers)
{
    const HWND phone = Make(u"MSCprog", u"Phone", WS_VISIBLE);
    const struct {
        const char* name;
        HWND window;
        // An empty kind means the window must be left alone. The loop then skips the page, which
        // such cases leave unset.
        std::optional<PhoneWindowKind> kind;
        int page;
    } cases[] = {
        {.name = "main window", .window = phone, .kind = PhoneWindowKind::Main, .page = 5},
        {.name = "call log",
         .window = Make(u"MSClog", u"", WS_VISIBLE),
         .kind = PhoneWindowKind::CallLog,
         .page = 1},
        {.name = "shortcuts",
         .window = Make(u"MSScut", u"", WS_VISIBLE),
         .kind = PhoneWindowKind::Shortcuts,
         .page = 0},
        {.name = "dial window",
         .window = Make(u"MSCdial", u"", WS_VISIBLE),
         .kind = PhoneWindowKind::CallLog,
         .page = 1},
        {.name = "titled dialog with 12 buttons",
         .window = MakeButtons(u"Phone", 12),
         .kind = PhoneWindowKind::CallDialog,
         .page = 5},
        {.name = "untitled dialog with 13 buttons",
         .window = MakeButtons(u"", 13),
         .kind = PhoneWindowKind::DialPad,
         .page = 5},
        {.name = "titled dialog with a dial pad",
         .window = MakeDialog(u"Phone", {{u"SEC_DIAL_PAD"}}),
         .kind = PhoneWindowKind::DialPad,
         .page = 5},
        {.name = "titled dialog of the browser control",
         .window = MakeDialog(u"Phone", {{u"Worker", u"DISPLAYCLASS", u"PIEHTML"}}),
         .kind = std::nullopt},
        {.name = "dialog of another program",
         .window = MakeDialog(u"Notes", {{u"Worker"}}),
         .kind = std::nullopt},
        {.name = "phone button deeper down",
         .window = MakeDialog(u"", {{u"Worker", u"MS_PHONE_BUTTON"}}),
         .kind = std::nullopt},
    };

    // No SleepDriver runs here, so Start has to succeed at its first look, which the existing
    // MSCprog window makes possible.
    EXPECT_TRUE(PhoneManager::Start(StartMode::Initial));

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PhoneManager::KindOf(c.window), c.kind);
        if (!c.kind) {
            EXPECT_TRUE(IsWindowVisible(c.window));
            EXPECT_EQ(GetWindowLongW(c.window, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&OwnProcedure));
            continue;
        }
        ExpectConcealed(c.window);
        // Throws away whatever Start posted, so that the next comparison sees the effect of a
        // single ShowWindow.
        MainWindowPosts();

        ShowWindow(c.window, SW_SHOW);
        EXPECT_FALSE(IsWindowVisible(c.window)) << "hidden again at once";
        EXPECT_TRUE(OwnProcedureGot(c.window, WM_WINDOWPOSCHANGED));
        // One show gives exactly one post, with the page added to the base message: the call log,
        // page 1, gives kMainWindowOpenPage + 1, and the phone's main window kMainWindowOpenPage +
        // 5.
        EXPECT_EQ(MainWindowPosts(), (std::vector<Received>{{main_, kMainWindowOpenPage + UINT(c.page), 0}}));

        SendMessageW(c.window, PhoneManager::kComeForwardMessage, 0, 0);
        EXPECT_EQ(MainWindowPosts(), (std::vector<Received>{{main_, kMainWindowOpenPage + UINT(c.page), 0}}));
        EXPECT_TRUE(OwnProcedureGot(c.window, PhoneManager::kComeForwardMessage));
    }
    // Start reports whether it took something new, not whether it holds windows, so it returns
    // false here with a filled table.
    EXPECT_FALSE(PhoneManager::Start(StartMode::Initial)) << "nothing new to take";
}

// The class name alone identifies the MSCprog window in either mode, while the titled dialog is
// recognised only after an Initial start. The second Start returns true because of the dialog,
// although the phone window was already held.
TEST_F(PhoneManagerTest, DialogsNeedTheTitleReadAtTheFirstStart)
{
    const HWND phone = Make(u"MSCprog", u"Phone");
    const HWND titled = MakeButtons(u"Phone", 2);

    EXPECT_TRUE(PhoneManager::Start(StartMode::Retake));
    EXPECT_EQ(PhoneManager::KindOf(phone), PhoneWindowKind::Main);
    EXPECT_EQ(PhoneManager::KindOf(titled), std::nullopt) << "a retake does not read the title";

    EXPECT_TRUE(PhoneManager::Start(StartMode::Initial));
    EXPECT_EQ(PhoneManager::KindOf(titled), PhoneWindowKind::CallDialog);
}

TEST_F(PhoneManagerTest, WithoutTheApplicationStartLooksAgainAfterEachOfNineSecondsAndGivesUp)
{
    SleepDriver driver(device().clock(), Second);

    EXPECT_FALSE(PhoneManager::Start(StartMode::Initial));
    // Read as soon as Start returns, so it shows the simulated time Start used: nine sleeps of
    // 1000 from tick 0 make 9000, with the last look at the end.
    const uint64_t ticks = GetTickCount();

    EXPECT_EQ(driver.Finish(), (std::vector<uint64_t>{0, 1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000}));
    EXPECT_EQ(ticks, 9000u);
    EXPECT_TRUE(device().shellExecutions().records().empty()) << "nothing to start";
    EXPECT_EQ(PhoneManager::WindowCount(), 0u);
}

TEST_F(PhoneManagerTest, WithoutTheApplicationStartOpensTheInstalledOneAfterNineSeconds)
{
    WriteHostFile(u"\\Windows\\cprog.exe", "");
    // Overwritten at every sleep, so it ends up with the count seen during the tenth. It is
    // declared before the driver so that it outlives the thread writing to it.
    size_t executionsAtLastSleep = 0;
    SleepDriver driver(
        device().clock(), [](size_t sleep) { return sleep < 9 ? 1000 : 200; },
        [&](size_t) { executionsAtLastSleep = device().shellExecutions().records().size(); });

    EXPECT_FALSE(PhoneManager::Start(StartMode::Initial)) << "the file starts no window here";
    const uint64_t ticks = GetTickCount();

    // Finish joins the driver's thread, and only then may executionsAtLastSleep, which is not
    // atomic, be read below.
    EXPECT_EQ(driver.Finish().size(), 10u) << "nine looks, then time for the application to come up";
    EXPECT_EQ(ticks, 9200u);
    EXPECT_EQ(executionsAtLastSleep, 1u) << "opened before the last wait";
    const auto executions = device().shellExecutions().records();
    ASSERT_EQ(executions.size(), 1u);
    EXPECT_EQ(executions[0].verb, u"open");
    // Written as \Windows and opened as \windows: the platform's file names ignore case, but this
    // comparison does not.
    EXPECT_EQ(executions[0].file, u"\\windows\\cprog.exe");
    EXPECT_EQ(executions[0].parameters, u"");
}

TEST_F(PhoneManagerTest, ApplicationThatAppearsWhileStartLooksIsTakenOver)
{
    // Atomic because the driver's thread stores the handle and the test's thread reads it.
    std::atomic<HWND> phone = 0;
    SleepDriver driver(device().clock(), Second, [&](size_t sleep) {
        // Index 2 is the third sleep, which runs from tick 2000 to 3000; the look that follows is
        // the first that can find the window.
        if (sleep == 2)
            phone = Make(u"MSCprog", u"Phone");
    });

    const bool taken = PhoneManager::Start(StartMode::Initial);
    const uint64_t ticks = GetTickCount();
    // The window belongs to the driver's thread and dies with it, so the kind must be read and the
    // window given back before Finish joins that thread. The expectations wait until after that.
    const auto kind = PhoneManager::KindOf(phone);
    PhoneManager::Stop();
    driver.Finish();

    EXPECT_TRUE(taken);
    EXPECT_EQ(ticks, 3000u) << "found by the look after the third sleep";
    EXPECT_EQ(kind, PhoneWindowKind::Main);
}

TEST_F(PhoneManagerTest, ShowingWindowRetakesUntilTenRetakesWereCountedInSeparatePeriods)
{
    const HWND phone = Make(u"MSCprog", u"Phone");
    ASSERT_TRUE(PhoneManager::Start(StartMode::Initial));

    // Nine periods with two shows each. If every show counted, the limit of ten would be passed
    // inside the loop; as only one per period counts, nine retakes are used up afterwards.
    for (int counted = 0; counted < 9; ++counted) {
        AdvanceClock(1501);
        ShowWindow(phone, SW_SHOW);
        ShowWindow(phone, SW_SHOW);
    }
    // Still within the ninth period, this show adds nothing to the count but does retake, so the
    // new window is found.
    const HWND late = Make(u"MSClog", u"");
    ShowWindow(phone, SW_SHOW);
    EXPECT_EQ(PhoneManager::KindOf(late), PhoneWindowKind::CallLog) << "shows within a period count once";

    // This show opens a new period and is the tenth counted retake. The window made after it is
    // therefore missed by the show in the period that follows.
    AdvanceClock(1501);
    ShowWindow(phone, SW_SHOW);
    const HWND later = Make(u"MSScut", u"");
    AdvanceClock(1501);
    ShowWindow(phone, SW_SHOW);

    EXPECT_EQ(PhoneManager::KindOf(later), std::nullopt) << "the tenth counted retake was the last";
    EXPECT_FALSE(IsWindowVisible(phone)) << "still hidden again";
    // The queue was never drained, so it still holds the posts of the earlier shows; only the
    // newest one is compared.
    const auto posts = MainWindowPosts();
    ASSERT_FALSE(posts.empty());
    EXPECT_EQ(posts.back(), (Received{main_, kMainWindowOpenPage + kPhoneKeyPageOffset, 0}))
        << "and the program still comes forward";
}

TEST_F(PhoneManagerTest, KeyMessagesReachTheMainWindowOnceAndCharactersOnlyForKeys)
{
    const HWND phone = Make(u"MSCprog", u"Phone");
    ASSERT_TRUE(PhoneManager::Start(StartMode::Initial));
    struct Message {
        UINT message;
        WPARAM wParam;
    };
    // Each case lists the messages sent to the phone window and the exact posts, in order, that
    // the main window must get.
    const struct {
        const char* name;
        std::vector<Message> sent;
        std::vector<Received> posted;
    } cases[] = {
        {.name = "identical key downs",
         .sent = {{PhoneManager::kKeyDownMessage, VK_DOWN}, {PhoneManager::kKeyDownMessage, VK_DOWN}},
         .posted = {{main_, kMessageKeyDown, VK_DOWN}}},
        {.name = "another message between re-arms",
         .sent = {{PhoneManager::kKeyDownMessage, VK_DOWN},
                  {WM_NULL, 0},
                  {PhoneManager::kKeyDownMessage, VK_DOWN}},
         .posted = {{main_, kMessageKeyDown, VK_DOWN}, {main_, kMessageKeyDown, VK_DOWN}}},
        {.name = "identical key ups",
         .sent = {{PhoneManager::kKeyUpMessage, VK_UP}, {PhoneManager::kKeyUpMessage, VK_UP}},
         .posted = {{main_, kMessageKeyUp, VK_UP}}},
        {.name = "a key message of another kind re-arms",
         .sent = {{PhoneManager::kKeyDownMessage, VK_DOWN},
                  {PhoneManager::kKeyUpMessage, VK_DOWN},
                  {PhoneManager::kKeyDownMessage, VK_DOWN}},
         .posted = {{main_, kMessageKeyDown, VK_DOWN},
                    {main_, kMessageKeyUp, VK_DOWN},
                    {main_, kMessageKeyDown, VK_DOWN}}},
        {.name = "back key brings the main window forward first",
         .sent = {{PhoneManager::kKeyDownMessage, VK_BACK}},
         .posted = {{main_, kMainWindowOpenPage + kDialPadPageOffset, 0}, {main_, kMessageKeyDown, VK_BACK}}},
        {.name = "dial character",
         .sent = {{PhoneManager::kCharacterMessage, '5'}, {PhoneManager::kCharacterMessage, '5'}},
         .posted = {{main_, kMainWindowOpenPage + kDialPadPageOffset, 0}, {main_, kMessageChar, '5'}}},
        {.name = "character of no key", .sent = {{PhoneManager::kCharacterMessage, 'q'}}, .posted = {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // WM_NULL re-arms the check for repeated messages, which makes the cases independent.
        // Without it the second case would begin with the same VK_DOWN message that ended the
        // first, and its first post would be missing.
        SendMessageW(phone, WM_NULL, 0, 0);
        MainWindowPosts();
        g_ownProcedure.clear();

        for (const Message& each : c.sent)
            SendMessageW(phone, each.message, each.wParam, 0x1234);

        EXPECT_EQ(MainWindowPosts(), c.posted);
        EXPECT_FALSE(OwnProcedureGot(phone, PhoneManager::kCharacterMessage)) << "characters are swallowed";
        // Key downs and key ups are passed on to the application as well as posted to the program;
        // only characters stop at the replaced procedure.
        for (const Message& each : c.sent) {
            if (each.message != PhoneManager::kCharacterMessage) {
                EXPECT_TRUE(OwnProcedureGot(phone, each.message)) << each.message;
            }
        }
    }
}

TEST_F(PhoneManagerTest, WhileRestoredKeyMessagesGoOnlyToTheApplication)
{
    const HWND phone = Make(u"MSCprog", u"Phone");
    ASSERT_TRUE(PhoneManager::Start(StartMode::Initial));
    PhoneManager::RestoreWindows(PhoneManager::Reopen::PhoneApplication);
    // Drops what Start and RestoreWindows posted, so the empty queue expected below concerns the
    // four messages alone. While concealed, the character '5' would have posted both an open-page
    // and a character message.
    MainWindowPosts();

    for (const UINT message : {PhoneManager::kKeyDownMessage, PhoneManager::kKeyUpMessage,
                               PhoneManager::kCharacterMessage, PhoneManager::kComeForwardMessage})
        SendMessageW(phone, message, '5', 0);

    EXPECT_EQ(MainWindowPosts(), std::vector<Received>{});
    for (const UINT message : {PhoneManager::kKeyDownMessage, PhoneManager::kKeyUpMessage,
                               PhoneManager::kCharacterMessage, PhoneManager::kComeForwardMessage})
        EXPECT_TRUE(OwnProcedureGot(phone, message)) << message;
}

// The replaced procedure sees WM_DESTROY and removes the entry at once, with no CheckWindows
// needed. CheckWindows then returns true because each window left in the table still exists.
TEST_F(PhoneManagerTest, DestroyedWindowLeavesTheTableAndTellsTheMainWindow)
{
    const HWND phone = Make(u"MSCprog", u"Phone");
    const HWND log = Make(u"MSClog", u"");
    ASSERT_TRUE(PhoneManager::Start(StartMode::Initial));
    MainWindowPosts();

    DestroyWindow(log);

    EXPECT_TRUE(OwnProcedureGot(log, WM_DESTROY));
    EXPECT_EQ(PhoneManager::KindOf(log), std::nullopt);
    EXPECT_EQ(PhoneManager::WindowCount(), 1u);
    EXPECT_EQ(MainWindowPosts(), (std::vector<Received>{{main_, kMessageRetryPhoneWindow, 0}}));
    EXPECT_TRUE(PhoneManager::CheckWindows()) << "nothing left to drop";
    EXPECT_EQ(PhoneManager::KindOf(phone), PhoneWindowKind::Main);
}

TEST_F(PhoneManagerTest, CheckWindowsDropsWindowsThatWentWithoutAWordAndTakesOverAgain)
{
    Make(u"MSCprog", u"Phone");
    std::atomic<HWND> dial = 0;
    std::atomic<bool> taken = false;
    // The thread's window lives as long as the thread, which waits until
    // the manager has taken the window over.
    BoundedThread dialThread([&] {
        dial = Make(u"MSCdial", u"");
        AwaitCondition([&] { return taken.load(); });
    });
    const bool made = AwaitCondition([&] { return dial != 0; });
    // The start is skipped if the window never appeared. Outcomes are kept in variables and
    // asserted only after the join, because an ASSERT returns at once and would leave the thread
    // waiting for taken.
    const bool started = made && PhoneManager::Start(StartMode::Initial);
    const std::optional<PhoneWindowKind> kind = PhoneManager::KindOf(dial);
    taken = true;
    dialThread.Join();
    ASSERT_TRUE(started);
    ASSERT_EQ(kind, PhoneWindowKind::CallLog);
    const HWND newLog = Make(u"MSClog", u"");

    // False means that a dead window was dropped. The same call also looks for windows again,
    // which is how newLog, created after Start, gets into the table without another Start.
    EXPECT_FALSE(PhoneManager::CheckWindows());

    EXPECT_EQ(PhoneManager::KindOf(dial), std::nullopt);
    EXPECT_EQ(PhoneManager::KindOf(newLog), PhoneWindowKind::CallLog) << "taken over again";
    EXPECT_TRUE(PhoneManager::CheckWindows());
}

TEST_F(PhoneManagerTest, RestoredWindowsStayUntilTheLastShownOneIsLeft)
{
    const HWND phone = Make(u"MSCprog", u"Phone");
    const HWND log = Make(u"MSClog", u"");
    ASSERT_TRUE(PhoneManager::Start(StartMode::Initial));
    // With MOD_KEYUP the hot key reports the release as well as the press, so both halves of the
    // simulated talk key arrive at other_ as WM_HOTKEY, with the modifiers in the low word of
    // lParam and the key in the high word.
    ASSERT_TRUE(RegisterHotKey(other_, 1, MOD_KEYUP, VK_TTALK));

    PhoneManager::RestoreWindows(PhoneManager::Reopen::TalkKey);

    for (const HWND window : {phone, log})
        EXPECT_FALSE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_NOACTIVATE);
    MSG press{};
    ASSERT_TRUE(PeekMessageW(&press, other_, WM_HOTKEY, WM_HOTKEY, PM_REMOVE));
    EXPECT_EQ(press.lParam, MAKELPARAM(0, VK_TTALK));
    MSG release{};
    ASSERT_TRUE(PeekMessageW(&release, other_, WM_HOTKEY, WM_HOTKEY, PM_REMOVE));
    EXPECT_EQ(release.lParam, MAKELPARAM(MOD_KEYUP, VK_TTALK));
    EXPECT_TRUE(device().shellExecutions().records().empty());

    ShowWindow(log, SW_SHOW);
    EXPECT_TRUE(IsWindowVisible(log)) << "the user's window stays";
    EXPECT_EQ(MainWindowPosts(),
              (std::vector<Received>{{main_, kMessageConcealTimer, 0}, {main_, kMessageConcealTimer, 0}}));

    // The log window is shown and in use, so this call must leave it alone; the same call at the
    // end of the test conceals all three windows.
    PhoneManager::ConcealWindows();
    EXPECT_TRUE(IsWindowVisible(log)) << "still in use";

    const HWND late = Make(u"MSCdial", u"");
    // Taking the foreground away leaves the last shown window. The program gets the conceal timer
    // message with 1 instead of the earlier 0, and the retake that goes with it picks up the
    // window just created.
    SetForegroundWindow(other_);
    EXPECT_EQ(MainWindowPosts(), (std::vector<Received>{{main_, kMessageConcealTimer, 1}}));
    EXPECT_EQ(PhoneManager::KindOf(late), PhoneWindowKind::CallLog) << "leaving the last one retakes";

    PhoneManager::ConcealWindows();
    for (const HWND window : {phone, log, late})
        ExpectConcealed(window);
    ShowWindow(log, SW_SHOW);
    EXPECT_FALSE(IsWindowVisible(log)) << "concealed again";
}

TEST_F(PhoneManagerTest, RestoreWithReopenStartsTheInstalledApplication)
{
    Make(u"MSCprog", u"Phone");
    ASSERT_TRUE(PhoneManager::Start(StartMode::Initial));
    // Registered only so that a simulated talk key would leave a trace; the check at the end
    // proves that this way of reopening presses none.
    ASSERT_TRUE(RegisterHotKey(other_, 1, MOD_KEYUP, VK_TTALK));

    PhoneManager::RestoreWindows(PhoneManager::Reopen::PhoneApplication);
    EXPECT_TRUE(device().shellExecutions().records().empty()) << "not installed";

    WriteHostFile(u"\\Windows\\cprog.exe", "");
    // The windows are already restored by the first call, yet a repeated request still opens the
    // application once its file exists.
    PhoneManager::RestoreWindows(PhoneManager::Reopen::PhoneApplication);
    const auto executions = device().shellExecutions().records();
    ASSERT_EQ(executions.size(), 1u);
    EXPECT_EQ(executions[0].file, u"\\windows\\cprog.exe");
    EXPECT_EQ(executions[0].verb, u"open");
    MSG stray{};
    EXPECT_FALSE(PeekMessageW(&stray, other_, WM_HOTKEY, WM_HOTKEY, PM_REMOVE)) << "no talk key";
}

// Before Start the table is empty, so restoring and hiding have no window to act on and no talk
// key is pressed. CheckWindows returns true, since an empty table has nothing to drop.
TEST_F(PhoneManagerTest, NothingHappensBeforeStartOrAfterStop)
{
    const HWND phone = Make(u"MSCprog", u"Phone", WS_VISIBLE);
    ASSERT_TRUE(RegisterHotKey(other_, 1, MOD_KEYUP, VK_TTALK));

    PhoneManager::RestoreWindows(PhoneManager::Reopen::TalkKey);
    PhoneManager::HideWindows();
    EXPECT_TRUE(PhoneManager::CheckWindows());

    MSG stray{};
    EXPECT_FALSE(PeekMessageW(&stray, other_, WM_HOTKEY, WM_HOTKEY, PM_REMOVE));
    EXPECT_TRUE(IsWindowVisible(phone));
    EXPECT_FALSE(PhoneManager::IsStarted());
}

TEST_F(PhoneManagerTest, StopGivesEveryWindowItsOwnProcedureBackAndStartTakesThemAgain)
{
    const HWND phone = Make(u"MSCprog", u"Phone", WS_VISIBLE);
    const HWND dialog = MakeButtons(u"Phone", 4);
    ASSERT_TRUE(PhoneManager::Start(StartMode::Initial));
    ASSERT_EQ(PhoneManager::WindowCount(), 2u);

    PhoneManager::Stop();

    EXPECT_FALSE(PhoneManager::IsStarted());
    EXPECT_EQ(PhoneManager::WindowCount(), 0u);
    for (const HWND window : {phone, dialog})
        ExpectGivenBack(window);
    MainWindowPosts();
    g_ownProcedure.clear();
    // A taken-over window swallows this message, so its arrival at OwnProcedure shows that nothing
    // stands in between any more.
    SendMessageW(phone, PhoneManager::kCharacterMessage, '5', 0);
    ShowWindow(phone, SW_SHOW);
    EXPECT_TRUE(OwnProcedureGot(phone, PhoneManager::kCharacterMessage)) << "unchanged";
    EXPECT_TRUE(IsWindowVisible(phone));
    EXPECT_EQ(MainWindowPosts(), std::vector<Received>{});

    EXPECT_TRUE(PhoneManager::Start(StartMode::Initial));
    EXPECT_EQ(PhoneManager::WindowCount(), 2u);
    for (const HWND window : {phone, dialog})
        ExpectConcealed(window);
    ShowWindow(phone, SW_SHOW);
    EXPECT_FALSE(IsWindowVisible(phone));

    PhoneManager::Stop();
    // The second Stop finds nothing to give back and must not disturb what the first one restored.
    PhoneManager::Stop();
    ExpectGivenBack(phone);
}

TEST_F(PhoneManagerTest, DialogMenuBarIsOffScreenWhileConcealedAndBelowTheDialogOtherwise)
{
    Make(u"MSCprog", u"Phone");
    const HWND dialog = MakeButtons(u"Phone", 2);
    // Left 20 and width 400 put the right edge at 420; top 100 and height 500 put the bottom at
    // 600. The bar then belongs at {20, 600, 420, 800}, as wide as the dialog and reaching down to
    // the screen's edge.
    MoveWindow(dialog, 20, 100, 400, 500, FALSE);
    const HWND bar = MakeMenuBar(dialog);
    // An empty rectangle at (800, 800), beyond the 480 wide screen.
    const RECT away{kScreenHeight, kScreenHeight, kScreenHeight, kScreenHeight};
    const RECT below{20, 600, 420, kScreenHeight};

    ASSERT_TRUE(PhoneManager::Start(StartMode::Initial));
    EXPECT_TRUE(Same(Rect(bar), away));

    PhoneManager::RestoreWindows(PhoneManager::Reopen::PhoneApplication);
    EXPECT_TRUE(Same(Rect(bar), below));

    PhoneManager::ConcealWindows();
    EXPECT_TRUE(Same(Rect(bar), away));

    PhoneManager::Stop();
    EXPECT_TRUE(Same(Rect(bar), below));
}

TEST_F(PhoneManagerTest, FullTableTakesNoFurtherWindows)
{
    Make(u"MSCprog", u"Phone");
    const HWND first = MakeButtons(u"Phone", 1);
    // Counts from 1 because first is already there: 19 dialogs and the MSCprog window fill the 20
    // entries.
    for (int dialog = 1; dialog < 19; ++dialog)
        MakeButtons(u"Phone", 1);
    ASSERT_TRUE(PhoneManager::Start(StartMode::Initial));
    ASSERT_EQ(PhoneManager::WindowCount(), 20u);

    const HWND extra = MakeButtons(u"Phone", 1);
    EXPECT_FALSE(PhoneManager::Start(StartMode::Initial));

    EXPECT_EQ(PhoneManager::KindOf(extra), std::nullopt);
    EXPECT_TRUE(IsWindowVisible(extra)) << "left alone";
    EXPECT_EQ(GetWindowLongW(extra, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&OwnProcedure));

    // Destroying a held window frees its entry, so the next Start has room for the one it refused
    // before.
    DestroyWindow(first);
    EXPECT_TRUE(PhoneManager::Start(StartMode::Initial)) << "room again";
    EXPECT_EQ(PhoneManager::KindOf(extra), PhoneWindowKind::CallDialog);
}

// The platform's soft-key bar: a top-level window holding the layout helper,
// and the two soft-key windows it owns.
class SoftKeyBarTest : public PhoneManagerTest {
protected:
    void SetUp() override
    {
        PhoneManagerTest::SetUp();
        MakeBar();
        // HookSoftKeyBar does nothing while this flag is off, so it is set here for the whole
        // fixture; one test switches it off again.
        AppSettings::Instance().SetFlag(SettingsFlag::OwnIncomingCallScreen, true);
    }

    void MakeBar()
    {
        bar_ = Make(u"Other", u"", WS_VISIBLE);
        // Reads from the inside out: Worker goes into the bar, Dialog into Worker, and the layout
        // helper into Dialog.
        MakeChild(u"MS_PHONE_LAYOUTHELPER", MakeChild(u"Dialog", MakeChild(u"Worker", bar_)));
        firstKey_ = Make(u"MS_SOFTKEY_CE_1.0", u"", WS_VISIBLE, bar_);
        // The menu bar is owned by the first soft key, not by the bar itself, so it can only be
        // found by way of the first key.
        secondKey_ = MakeMenuBar(firstKey_);
    }

    static bool IsParked(HWND window)
    {
        // Parked means an empty rectangle at (1600, 1600), farther out than the 800 used for a
        // dialog's menu bar.
        constexpr LONG kAway = 2 * kScreenHeight;
        const RECT rect = Rect(window);
        return rect.left == kAway && rect.top == kAway && rect.right == kAway && rect.bottom == kAway;
    }

    // Drains the bar's queue from WM_COMMAND up. These messages carry a soft-key window in lParam,
    // which is stored as the window so that Received can compare it.
    std::vector<Received> BarPosts() const
    {
        std::vector<Received> posts;
        MSG message{};
        while (PeekMessageW(&message, bar_, WM_COMMAND, 0xFFFF, PM_REMOVE))
            posts.push_back({HWND(message.lParam), message.message, message.wParam});
        return posts;
    }

    HWND bar_ = 0;
    HWND firstKey_ = 0;
    HWND secondKey_ = 0;
};

TEST_F(SoftKeyBarTest, HookTakesTheBarAndParksItsSoftKeysUntilUnhooked)
{
    HookSoftKeyBar(true);

    EXPECT_EQ(PhoneManager::SoftKeyBar(), bar_);
    EXPECT_EQ(PhoneManager::SoftKeyWindow(0), firstKey_);
    EXPECT_EQ(PhoneManager::SoftKeyWindow(1), secondKey_) << "owned through the first";
    EXPECT_NE(GetWindowLongW(bar_, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&OwnProcedure));
    EXPECT_TRUE(IsParked(firstKey_));
    EXPECT_TRUE(IsParked(secondKey_));

    // Brings the key back on screen first, so that finding it parked after the bar has moved
    // proves a second parking rather than the one done by the hook.
    MoveWindow(firstKey_, 0, 700, kScreenWidth, 100, FALSE);
    g_ownProcedure.clear();
    MoveWindow(bar_, 0, 0, kScreenWidth, kScreenHeight, FALSE);
    EXPECT_TRUE(IsParked(firstKey_)) << "parked again when the bar moves";
    EXPECT_FALSE(OwnProcedureGot(bar_, WM_WINDOWPOSCHANGED)) << "swallowed";
    SendMessageW(bar_, WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_FALSE(OwnProcedureGot(bar_, WM_ACTIVATE)) << "swallowed";
    SendMessageW(bar_, WM_COMMAND, 1, 0);
    EXPECT_TRUE(OwnProcedureGot(bar_, WM_COMMAND));

    HookSoftKeyBar(false);
    EXPECT_EQ(GetWindowLongW(bar_, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&OwnProcedure));
    EXPECT_EQ(PhoneManager::SoftKeyBar(), 0u);
    EXPECT_EQ(PhoneManager::SoftKeyWindow(0), 0u);
}

TEST_F(SoftKeyBarTest, HookDoesNothingWithoutTheOwnIncomingCallScreen)
{
    AppSettings::Instance().SetFlag(SettingsFlag::OwnIncomingCallScreen, false);

    HookSoftKeyBar(true);

    EXPECT_EQ(PhoneManager::SoftKeyBar(), 0u);
    EXPECT_EQ(GetWindowLongW(bar_, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&OwnProcedure));
    // Make places windows at top 10, so an unchanged 10 means the soft key was not parked.
    EXPECT_EQ(Rect(firstKey_).top, 10);
}

TEST_F(SoftKeyBarTest, DestroyedBarIsForgottenAndFoundAgain)
{
    HookSoftKeyBar(true);
    // Destroying the bar also destroys the windows it owns, which is why MakeBar has to build a
    // complete new set before the next hook.
    DestroyWindow(bar_);
    EXPECT_TRUE(OwnProcedureGot(bar_, WM_DESTROY));
    EXPECT_EQ(PhoneManager::SoftKeyBar(), 0u);

    MakeBar();
    HookSoftKeyBar(true);
    EXPECT_EQ(PhoneManager::SoftKeyBar(), bar_);
}

TEST_F(SoftKeyBarTest, AnswerAndIgnoreGoToTheApplicationElseThroughTheSoftKeys)
{
    const struct {
        const char* name;
        bool (*send)();
        UINT message;
        WPARAM softKey;
    } cases[] = {
        {.name = "answer", .send = PhoneManager::SendAnswer, .message = 0x8004, .softKey = 1},
        {.name = "ignore", .send = PhoneManager::SendIgnore, .message = 0x8005, .softKey = 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.send());
        // Without an MSCprog window the request goes to the bar as three posts naming the first
        // soft key: 0xC001 with 1, WM_COMMAND with the key's number (1 to answer, 2 to ignore),
        // and 0xC001 with 0.
        EXPECT_EQ(BarPosts(),
                  (std::vector<Received>{
                      {firstKey_, 0xC001, 1}, {firstKey_, WM_COMMAND, c.softKey}, {firstKey_, 0xC001, 0}}));

        // Neither Start nor the hook is needed for this: the window's existence alone redirects
        // the request, and the bar then gets nothing.
        const HWND phone = Make(u"MSCprog", u"Phone");
        EXPECT_TRUE(c.send());
        MSG message{};
        ASSERT_TRUE(PeekMessageW(&message, phone, 0, 0, PM_REMOVE));
        EXPECT_EQ(message.message, c.message);
        EXPECT_EQ(message.wParam, 0u);
        EXPECT_EQ(BarPosts(), std::vector<Received>{});
        // The next case expects the way through the soft keys first, which is taken only when no
        // application window exists.
        DestroyWindow(phone);
    }
}

TEST_F(PhoneManagerTest, AnswerFailsWithNeitherTheApplicationNorTheSoftKeyBar)
{
    EXPECT_FALSE(PhoneManager::SendAnswer());
    EXPECT_FALSE(PhoneManager::SendIgnore());
}

// In the covering case none of the window's corners is on the screen, but the screen's corners lie
// inside the window. The off-screen cases start one pixel past the edge, at 481 and 801, so they
// leave the edge itself undecided.
TEST_F(PhoneManagerTest, IsOnScreenWhenACornerOfEitherLiesInTheOther)
{
    const struct {
        const char* name;
        RECT rect;
        bool onScreen;
    } cases[] = {
        {.name = "inside", .rect = {10, 10, 20, 20}, .onScreen = true},
        {.name = "over the right edge", .rect = {470, 10, 600, 20}, .onScreen = true},
        {.name = "covering the screen", .rect = {-10, -10, 900, 900}, .onScreen = true},
        {.name = "right of it", .rect = {kScreenWidth + 1, 0, 600, 20}, .onScreen = false},
        {.name = "below it", .rect = {0, kScreenHeight + 1, 20, 900}, .onScreen = false},
        {.name = "parked", .rect = {800, 800, 800, 800}, .onScreen = false},
    };
    const HWND window = Make(u"Other", u"");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // MoveWindow takes a size, not a second corner: {470, 10, 600, 20} becomes 130 wide and 10
        // high.
        MoveWindow(window, c.rect.left, c.rect.top, c.rect.right - c.rect.left, c.rect.bottom - c.rect.top,
                   FALSE);
        EXPECT_EQ(PhoneManager::IsOnScreen(window), c.onScreen);
    }
    // A handle that names no window counts as off screen.
    EXPECT_FALSE(PhoneManager::IsOnScreen(0xDEAD0));
}

} // namespace
