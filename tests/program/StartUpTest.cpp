/*
 * Runs the whole program once or several times per test and checks what it leaves behind: the
 * return value, the log, the registry, the launcher processes started and the global state of the
 * instance. RunProgram returns only when the start-up gives up or the message loop ends, so a test
 * queues its steps with Script beforehand. ScriptProc then takes them one message at a time, and
 * one of the steps has to end the loop, mostly by posting kMessageExit to the main window. The
 * steps and their index are globals shared by the window procedure and the tests, so SetUp empties
 * them.
 */
#include "support/DeviceTest.h"
#include "support/ProcessList.h"

#include "app/Log.h"
#include "app/RegistryHelpers.h"
#include "app/SettingsStore.h"
#include "companion/MainWindowIdentity.h"
#include "phone/NewsFeed.h"
#include "phone/TapiLine.h"
#include "phone/TapiPhone.h"
#include "platform/base/wstring.h"
#include "platform/device/DeviceOptions.h"
#include "platform/device/DeviceProcesses.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/process.h"
#include "platform/kernel/sync.h"
#include "platform/notify/NotificationService.h"
#include "platform/notify/notify.h"
#include "platform/pim/PimAvailability.h"
#include "platform/registry/registry.h"
#include "platform/windows/MessageBoxLog.h"
#include "platform/windows/message.h"
#include "platform/windows/window.h"
#include "program/Application.h"
#include "program/FrameWindow.h"
#include "program/MainWindow.h"
#include "program/StartUp.h"
#include "screens/phone/incoming/IncomingCallWindow.h"
#include "support/TestSkin.h"
#include "ui/AppSkin.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

// WinMain run inside the test process on the in-process device, with the
// program's skins and English texts installed. What happens while its loop
// runs is scripted through a window of the test on the same thread: each
// message posted to it runs the next step.
namespace {

constexpr WCHAR kProgramKey[] = u"Software\\Quillent\\Tolvar 3";
constexpr WCHAR kLauncher[] = u"\\Windows\\TolvarNotify.exe";
// Both numbers lie in the range from WM_USER on that belongs to the window class itself, so no
// system message reaches ScriptProc under them.
constexpr UINT kScriptStep = WM_USER + 1;
constexpr UINT kThrow = WM_USER + 2;

// Global because ScriptProc is a plain function and gets no pointer to the fixture.
std::vector<std::function<void()>> g_steps;
// Index of the step to run next. After a run it equals the number of steps started, which tests
// use to tell that the loop was reached.
size_t g_nextStep = 0;

LRESULT ScriptProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The exception leaves through the dispatch of this message and so comes out inside the
    // program's own loop, which is where a failing handler would raise it.
    if (message == kThrow)
        throw std::runtime_error("a failure inside the loop");
    // A step message beyond the last step falls through to the default procedure and does nothing.
    if (message == kScriptStep && g_nextStep < g_steps.size()) {
        // The index moves on before the step's body runs, so a step that makes messages be
        // dispatched can't start itself again, and one that throws still counts as run.
        g_steps[g_nextStep++]();
        // Behind whatever the step posted.
        if (g_nextStep < g_steps.size())
            PostMessageW(window, kScriptStep, 0, 0);
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

class StartUpTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        const std::filesystem::path files = TOLVAR_DEVICE_FILES;
        // Each test works on its own copy, so it may delete or damage skins without changing the
        // source files. The base has to be set up first, as root_ is where the copy goes.
        std::filesystem::copy(files, root_, std::filesystem::copy_options::recursive);
        // Steps that an earlier test left unrun would otherwise be taken up by this one.
        g_steps.clear();
        g_nextStep = 0;
        MakePhoneApplication();
    }

    void TearDown() override
    {
        // The program's one skin outlives a run; the next test's device must
        // load its own.
        TheAppSkin().Close();
        DeviceTest::TearDown();
    }

    // The device again, started with the command line the program is to get.
    void RestartDevice(std::u16string_view commandLine)
    {
        DeviceTest::RestartDevice(commandLine);
        // The window belonged to the device before. Zero makes ScriptWindow create one on the new
        // device; with the old handle the first step would be posted to a window that is no longer
        // there.
        script_ = 0;
        // The phone window has to be made anew for the same reason.
        MakePhoneApplication();
    }

    void MakePhoneApplication()
    {
        // The platform phone application's main window, so that the take-over
        // finds it at once.
        const WNDCLASSW phoneClass{.lpfnWndProc = DefWindowProcW, .lpszClassName = u"MSCprog"};
        // A failed ASSERT leaves only this method, so SetUp or RestartDevice would still carry on
        // after it.
        ASSERT_NE(RegisterClassW(&phoneClass), 0);
        ASSERT_NE(CreateWindowW(u"MSCprog", u"Phone", 0, 0, 0, 100, 100, 0, 0, 0, nullptr), HWND(0));
    }

    // The script's window; each Post runs the next step from inside the loop.
    HWND ScriptWindow()
    {
        // Made on first use and then kept, so that a step which asks for the window, as the one
        // posting kThrow does, gets the one that runs the script.
        if (script_ == 0) {
            WNDCLASSW windowClass{};
            windowClass.lpfnWndProc = ScriptProc;
            windowClass.lpszClassName = u"StartUpScript";
            RegisterClassW(&windowClass);
            script_ = CreateWindowW(u"StartUpScript", u"", 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
        }
        return script_;
    }

    // Each step runs from inside the loop, after what the step before posted.
    void Script(std::vector<std::function<void()>> steps)
    {
        g_steps = std::move(steps);
        g_nextStep = 0;
        // Nothing runs yet: the message waits in the thread's queue until RunProgram's loop
        // dispatches it. Calling Script after RunProgram would therefore be too late.
        PostMessageW(ScriptWindow(), kScriptStep, 0, 0);
    }

    // Opening never creates the key, so its mere presence shows that options were written. The
    // values inside aren't looked at.
    static bool OptionsStored()
    {
        HKEY key = 0;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Quillent\\Tolvar 3\\Options", 0, 0, &key) !=
            ERROR_SUCCESS)
            return false;
        RegCloseKey(key);
        return true;
    }

    // The command line comes from the device, so RestartDevice is the way to give the program
    // another one. The second argument, the previous instance, is zero as on every Win32 system.
    int RunProgram() { return WinMain(GetModuleHandleW(nullptr), 0, GetCommandLineW(), SW_SHOW); }

    std::string LogText() const { return ReadHostFile(u"\\Program Files\\Tolvar\\log.txt"); }

    // Succeeds only for a stored value of exactly eight bytes. The size goes in as the room
    // available and comes back as the length found: a shorter value fails the last check, a longer
    // one already makes the query fail.
    static bool ReadFailureTime(uint64_t& value)
    {
        HKEY key = 0;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kProgramKey, 0, 0, &key) != ERROR_SUCCESS)
            return false;
        DWORD size = sizeof value;
        const bool read = RegQueryValueExW(key, u"Ct", nullptr, nullptr, reinterpret_cast<BYTE*>(&value),
                                           &size) == ERROR_SUCCESS;
        RegCloseKey(key);
        return read && size == sizeof value;
    }

    // Plants the time of an earlier failure in the form ReadFailureTime expects, eight raw bytes.
    // The key is created if the program hasn't made it yet.
    static void WriteFailureTime(uint64_t value)
    {
        HKEY key = 0;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kProgramKey, 0, nullptr, 0, 0, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExW(key, u"Ct", 0, REG_BINARY, reinterpret_cast<const BYTE*>(&value), sizeof value);
        RegCloseKey(key);
    }

    // The command lines the launcher was started with.
    std::vector<std::u16string> LauncherStarts()
    {
        std::vector<std::u16string> starts;
        for (const auto& process : ListedProcesses()) {
            // Compared without regard to case, as file names on Windows are.
            if (platform::EqualsNoCase(process.modulePath, kLauncher))
                starts.push_back(process.commandLine);
        }
        return starts;
    }

    // True for any notification scheduled on the device; it doesn't check whose it is.
    bool HasWakeupNotification()
    {
        std::vector<HANDLE> handles;
        device().notifications().Handles(handles);
        return !handles.empty();
    }

    // Counts in units of 100 ns, so a millisecond is 10'000 of them.
    uint64_t Now() { return device().clock().SystemTime(); }

    HWND script_ = 0;
};

TEST_F(StartUpTest, AFailureInTheLoopShutsDownInOrderRecordsTheTimeAndRestarts)
{
    // The step only posts kThrow and returns, so the exception comes from a later message of its
    // own and not from within the step.
    Script({[&] { PostMessageW(ScriptWindow(), kThrow, 0, 0); }});
    // Taken before the run as the lower bound for the recorded time.
    const uint64_t started = Now();

    EXPECT_EQ(RunProgram(), -1);

    EXPECT_NE(LogText().find("Main: failed!"), std::string::npos);
    uint64_t failureTime = 0;
    ASSERT_TRUE(ReadFailureTime(failureTime)) << "no earlier failure: the time is recorded";
    EXPECT_GE(failureTime, started);
    // Comparing the whole list also proves that the launcher was started once and not twice.
    EXPECT_EQ(LauncherStarts(), (std::vector<std::u16string>{u"-timeout 3000"}));
    EXPECT_FALSE(IsFailureFlagSet()) << "the restart check takes the flag";
    // From here on the checks cover what a running program holds. All of it has to be given back
    // even though the loop was left by an exception.
    EXPECT_FALSE(TapiLine::IsInitialised());
    EXPECT_EQ(TapiPhone::Instance(), HINSTANCE(0));
    EXPECT_FALSE(ApplicationLockExists());
    EXPECT_EQ(RuleEvent(), HANDLE(0));
    EXPECT_FALSE(HasWakeupNotification()) << "this copy removes the notification it scheduled";
    EXPECT_EQ(IncomingCallWindow::Current(), nullptr);
}

TEST_F(StartUpTest, ARestartFollowsAFailureOnlyWhenThePreviousOneIsMoreThan120SecondsOld)
{
    // The first two rows sit on either side of the limit, one millisecond apart, which fixes that
    // exactly 120 s still counts as too recent. The last row has a previous failure ahead of the
    // clock; an unsigned difference would wrap round to an enormous age and restart.
    const struct {
        const char* name;
        int64_t previousAgoMs;
        bool restarts;
    } cases[] = {
        {.name = "120 s ago", .previousAgoMs = 120'000, .restarts = false},
        {.name = "just over 120 s ago", .previousAgoMs = 120'001, .restarts = true},
        {.name = "in the future", .previousAgoMs = -60'000, .restarts = false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // The rows share one device and launcher starts of earlier rows stay listed, so only the
        // growth is compared.
        const size_t before = LauncherStarts().size();
        // For 120'000 ms the product is 1'200'000'000 units, or 120 s back. For -60'000 it is
        // negative and wraps in the cast, but the subtraction wraps again and lands 60 s after
        // Now().
        WriteFailureTime(Now() - uint64_t(row.previousAgoMs * 10'000));
        // Set again in every row, because the check takes the flag away.
        SetFailureFlag();

        RestartAfterFailure();

        EXPECT_EQ(LauncherStarts().size(), before + (row.restarts ? 1 : 0));
        uint64_t failureTime = 0;
        ASSERT_TRUE(ReadFailureTime(failureTime));
        // The new time replaces the planted one even when no restart follows, so the 120 s are
        // counted from the last failure and not from the last restart. The equality relies on the
        // device clock standing still since the call.
        EXPECT_EQ(failureTime, Now()) << "every check records its time";
    }
}

TEST_F(StartUpTest, WithoutAFailureTheRestartCheckTouchesNothing)
{
    // No SetFailureFlag beforehand, so the call has to return without recording a time or starting
    // the launcher.
    RestartAfterFailure();

    uint64_t failureTime = 0;
    EXPECT_FALSE(ReadFailureTime(failureTime));
    EXPECT_TRUE(LauncherStarts().empty());
}

TEST_F(StartUpTest, AnUnaskedQuitOnlyHidesTheWindowAndTheExitMessageEndsTheProgram)
{
    HWND main = 0;
    // Both start with the value that fails the test, so a step that never ran can't pass for a
    // good result.
    bool shownAtFirst = false;
    bool shownAfterQuit = true;
    Script({
        [&] {
            main = FindWindowW(u"QLTolvar", u"Tolvar");
            shownAtFirst = IsWindowVisible(main);
            // Were this quit to end the loop, its 7 would be the natural result of RunProgram; the
            // test expects 0.
            PostMessageW(main, WM_QUIT, 7, 0);
        },
        [&] {
            // ScriptProc posted this step after the WM_QUIT, so the program has already dealt with
            // the quit when the window is looked at.
            shownAfterQuit = IsWindowVisible(main);
            PostMessageW(main, kMessageExit, 0, 0);
        },
    });

    EXPECT_EQ(RunProgram(), 0) << "the loop's last WM_QUIT is the exit's";

    EXPECT_TRUE(shownAtFirst);
    EXPECT_FALSE(shownAfterQuit);
    // The second step ran, so the loop survived the first quit.
    EXPECT_EQ(g_nextStep, 2u);
    EXPECT_EQ(LogText().find("failed"), std::string::npos) << LogText();
    EXPECT_TRUE(LauncherStarts().empty());
    EXPECT_FALSE(HasWakeupNotification());
}

TEST_F(StartUpTest, AStartBringsUpTheFrameAndEverythingTheRunningProgramHolds)
{
    bool scheduled = false;
    bool eventExists = false;
    std::u16string appPath;
    // Everything is read from inside the loop, since the program gives it back on its way out and
    // nothing would be left to see after RunProgram.
    Script({[&] {
        scheduled = HasWakeupNotification();
        // Opening, unlike creating, fails if the event doesn't exist, so a handle here means the
        // program made it.
        const HANDLE event = OpenEventW(EVENT_ALL_ACCESS, FALSE, u"EventTolvarSMSFix");
        eventExists = event != 0;
        // An event lives as long as a handle to it is open; kept open, this one would make it
        // outlast the program.
        if (event)
            CloseHandle(event);
        HKEY key = 0;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kProgramKey, 0, 0, &key) == ERROR_SUCCESS) {
            // Zeroed so that a missing value leaves an empty string, which fails the comparison
            // below, instead of random characters.
            WCHAR text[MAX_PATH] = {};
            DWORD size = sizeof text;
            RegQueryValueExW(key, u"sAppPath", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size);
            appPath = text;
            RegCloseKey(key);
        }
        PostMessageW(FindWindowW(u"QLTolvar", u"Tolvar"), kMessageExit, 0, 0);
    }});

    EXPECT_EQ(RunProgram(), 0);

    EXPECT_TRUE(scheduled);
    EXPECT_TRUE(eventExists);
    EXPECT_EQ(appPath, u"\\Program Files\\Tolvar");
    EXPECT_FALSE(HasWakeupNotification()) << "gone with the program";
}

TEST_F(StartUpTest, ASecondStartAsksTheRunningWindowForThePhoneKeyPageAndEndsWithoutTouchingAnything)
{
    // Static because the window procedure below has to be a lambda without captures to convert to
    // a function pointer, and such a lambda can still reach a static.
    static std::vector<UINT> received;
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        // Only the program's own message range is kept; the messages that creating a window brings
        // would clutter the list.
        if (message >= kMainWindowMessageFirst && message <= kMainWindowMessageLast)
            received.push_back(message);
        return DefWindowProcW(window, message, wParam, lParam);
    };
    windowClass.lpszClassName = u"QLTolvar";
    ASSERT_NE(RegisterClassW(&windowClass), 0);
    // Same class and title as the program's main window, so this window plays the copy already
    // running.
    ASSERT_NE(CreateWindowW(u"QLTolvar", u"Tolvar", WS_VISIBLE, 0, 0, 10, 10, 0, 0, 0, nullptr), HWND(0));

    // No script is queued: this start has to return by itself without waiting in a loop.
    EXPECT_EQ(RunProgram(), 0);

    EXPECT_EQ(received, (std::vector<UINT>{kMainWindowOpenPage + kPhoneKeyPageOffset}));
    EXPECT_FALSE(TapiLine::IsInitialised());
    EXPECT_EQ(TapiPhone::Instance(), HINSTANCE(0));
    EXPECT_FALSE(ApplicationLockExists());
    EXPECT_TRUE(LauncherStarts().empty());
    EXPECT_FALSE(OptionsStored()) << "settings it never loaded are not saved";
}

TEST_F(StartUpTest, OnlyACommandLineOfExactlyDashMStartsHidden)
{
    // The last two rows show that the whole command line is compared: neither a prefix nor a
    // trimmed "-m" is enough.
    const struct {
        const char* name;
        std::u16string_view commandLine;
        bool shown;
    } cases[] = {
        {.name = "none", .commandLine = u"", .shown = true},
        {.name = "-m", .commandLine = u"-m", .shown = false},
        {.name = "a trailing blank", .commandLine = u"-m ", .shown = true},
        {.name = "a further argument", .commandLine = u"-m x", .shown = true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // The command line is fixed when the device starts, so each row needs a device of its own.
        RestartDevice(row.commandLine);
        // Begins with the wrong answer, so a step that never ran fails the row.
        bool shown = !row.shown;
        Script({[&] {
            const HWND main = FindWindowW(u"QLTolvar", u"Tolvar");
            shown = IsWindowVisible(main);
            PostMessageW(main, kMessageExit, 0, 0);
        }});

        EXPECT_EQ(RunProgram(), 0);
        EXPECT_EQ(shown, row.shown);
    }
}

TEST_F(StartUpTest, WithoutAUsableSkinTheProgramSaysSoSavesItsSettingsAndShutsDown)
{
    std::filesystem::remove_all(Host(u"\\Program Files\\Tolvar\\skins"));
    // The folder is put back empty, so the start fails for want of a skin and not because the
    // folder is missing.
    std::filesystem::create_directories(Host(u"\\Program Files\\Tolvar\\skins"));

    EXPECT_EQ(RunProgram(), 0);

    const auto boxes = device().messageBoxes().shown();
    ASSERT_EQ(boxes.size(), 1u);
    // No main window exists yet that could own the box.
    EXPECT_EQ(boxes[0].owner, HWND(0));
    EXPECT_EQ(boxes[0].caption, u"Quillent Tolvar");
    EXPECT_EQ(boxes[0].text, u"Starting the phone program. If it does not start, please reinstall it.");
    EXPECT_EQ(boxes[0].type, 0x30u);
    EXPECT_NE(LogText().find("> Initialization: theme loading - failed!"), std::string::npos);
    EXPECT_TRUE(OptionsStored());
    WNDCLASSW windowClass{};
    EXPECT_FALSE(GetClassInfoW(GetModuleHandleW(nullptr), u"QLTolvar", &windowClass)) << "it stopped before";
    EXPECT_FALSE(TapiLine::IsInitialised());
    EXPECT_FALSE(ApplicationLockExists());
    EXPECT_TRUE(LauncherStarts().empty()) << "an orderly end restarts nothing";
}

TEST_F(StartUpTest, ADamagedSelectedSkinGivesWayToTheDefaultSkinAndTheSettingFollows)
{
    // Both host paths are worked out once and used after each RestartDevice, which holds only as
    // long as a restart keeps the same host folder.
    const std::filesystem::path shipped =
        Host(u"\\Program Files\\Tolvar\\skins\\Quillent Default 480x800.qlt");
    const std::filesystem::path selected = Host(u"\\Program Files\\Tolvar\\skins\\Broken.qlt");
    // Each row is refused with a log text of its own, so the test also tells which check caught
    // the damage.
    const struct {
        const char* name;
        std::function<void()> write;
        const char* logged;
    } cases[] = {
        {.name = "tables beyond the file",
         .write =
             [] {
                 SkinContent broken = MakeTestSkinContent({});
                 // A count this large puts the end of the image table far past the end of the
                 // file.
                 broken.imageCountField = 0xFFFFFFFF;
                 ASSERT_TRUE(SkinWriter::Write(u"\\Program Files\\Tolvar\\skins\\Broken.qlt", broken));
             },
         .logged = "Skin Broken.qlt is damaged"},
        {.name = "an empty file",
         .write = [&] { std::ofstream(selected, std::ios::binary | std::ios::trunc); },
         .logged = "Broken.qlt can't be use: [v=0,w=0,h=0]"},
        {.name = "the shipped skin cut in half",
         .write =
             [&] {
                 std::filesystem::copy_file(shipped, selected,
                                            std::filesystem::copy_options::overwrite_existing);
                 // The first half stays intact, header included, so the damage shows only once the
                 // images are due, unlike with the empty file.
                 std::filesystem::resize_file(selected, std::filesystem::file_size(shipped) / 2);
             },
         .logged = "Skin Broken.qlt is damaged: it ends before its images"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        RestartDevice(u"");
        // After the restart and before the run, so that the start finds the damaged file.
        row.write();
        HKEY options = 0;
        ASSERT_TRUE(OpenRegKey(HKEY_CURRENT_USER, u"Software\\Quillent\\Tolvar 3\\Options", options, true));
        WriteRegDword(options, u"Version", kSettingsVersion);
        // The setting names the skin without its extension, while GetFileName in the step below
        // gives the name with it. Hence the two spellings in the checks.
        WriteRegString(options, u"Theme", u"Broken");
        CloseRegKey(options);
        std::u16string drawnWith;
        Script({[&] {
            // Asked while the loop runs, to learn which skin the program really came up with.
            drawnWith = TheAppSkin().GetFileName();
            PostMessageW(FindWindowW(u"QLTolvar", u"Tolvar"), kMessageExit, 0, 0);
        }});

        EXPECT_EQ(RunProgram(), 0);

        EXPECT_EQ(g_nextStep, 1u) << "the program started";
        EXPECT_EQ(drawnWith, u"Quillent Default 480x800.qlt");
        EXPECT_TRUE(device().messageBoxes().shown().empty());
        EXPECT_NE(LogText().find(row.logged), std::string::npos) << LogText();
        std::u16string theme;
        ASSERT_TRUE(OpenRegKey(HKEY_CURRENT_USER, u"Software\\Quillent\\Tolvar 3\\Options", options, false));
        ReadRegString(options, u"Theme", theme);
        CloseRegKey(options);
        EXPECT_EQ(theme, u"Quillent Default 480x800") << "the next start asks for a skin that loads";
        // TearDown closes the skin only after the last row. Left open here, it would carry over
        // into the next row's run, which has to load its own.
        TheAppSkin().Close();
    }
}

TEST_F(StartUpTest, AContactsObjectModelThatFailsEndsTheStartUpAndGivesBackWhatWasTaken)
{
    // Written before the run, so that the start already meets a logon that fails.
    ASSERT_TRUE(
        platform::WritePimAvailability(device().stateFolder(), platform::PimAvailability::LogonFails));

    EXPECT_EQ(RunProgram(), 0);

    EXPECT_NE(LogText().find("> Initialization: POOM - failed!"), std::string::npos);
    EXPECT_FALSE(TapiLine::IsInitialised());
    EXPECT_EQ(FrameWindow::Current(), nullptr);
    EXPECT_FALSE(HasWakeupNotification()) << "it got no further than the contacts";
    EXPECT_TRUE(OptionsStored());
}

TEST_F(StartUpTest, TheIncomingCallPopupOutlivesTheFrameAtTheExitAndItsInputThenReachesNoFrame)
{
    HWND popup = 0;
    bool frameGonePopupThere = false;
    Script({
        [&] {
            popup = FindWindowW(IncomingCallWindow::kClassName, nullptr);
            PostMessageW(FindWindowW(u"QLTolvar", u"Tolvar"), kMessageExit, 0, 0);
        },
        [&] {
            // This step was posted behind kMessageExit, so the frame has handled the exit by now
            // while the loop still delivers messages. That is the span in which the popup stands
            // alone.
            frameGonePopupThere =
                FrameWindow::Current() == nullptr && IncomingCallWindow::Current() != nullptr;
            // Sent and not posted: the popup's handlers run at once, while FrameWindow::Current()
            // is null, so they must not count on a frame.
            SendMessageW(popup, WM_ACTIVATE, WA_ACTIVE, 0);
            SendMessageW(popup, WM_LBUTTONDOWN, 0, 0);
            SendMessageW(popup, WM_LBUTTONUP, 0, 0);
        },
    });

    EXPECT_EQ(RunProgram(), 0);

    // Without a popup the messages above would have gone nowhere and proved nothing.
    ASSERT_NE(popup, HWND(0));
    EXPECT_TRUE(frameGonePopupThere) << "the frame goes with the exit, the popup only with the instance";
    EXPECT_EQ(IncomingCallWindow::Current(), nullptr);
}

} // namespace
