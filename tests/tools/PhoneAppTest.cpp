/*
 * Drives the phone application on a linked device from outside and checks what it does. Calls are
 * raised and ended on the network side, through devicectl or the telephony service, while keys,
 * taps and window messages stand for the user. The effects are read from the application's
 * windows, the registry, the sound service and the platform's call log. The application works in
 * its own process, so a test waits with AwaitPhoneApp for one step to show before it checks or
 * takes the next. Time is moved by AdvanceClock, which lets ring and call lengths be compared
 * exactly.
 */
#include "app/AppFolders.h"
#include "app/FileHelpers.h"
#include "data/CallLogDatabase.h"
#include "data/CallLogListener.h"
#include "data/CallsDbNotifier.h"
#include "phone/WindowHelpers.h"
#include "phoneapp/PhoneAppMessages.h"
#include "platform/base/errors.h"
#include "platform/base/wstring.h"
#include "platform/device/Device.h"
#include "platform/device/SoundService.h"
#include "platform/device/TelephonyService.h"
#include "platform/device/service/DeviceBoot.h"
#include "platform/drivers/drivers.h"
#include "platform/files/files.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/process.h"
#include "platform/kernel/sync.h"
#include "platform/objectstore/objectstore.h"
#include "platform/phone/CallLogRecords.h"
#include "platform/phone/phone.h"
#include "platform/registry/registry.h"
#include "platform/shell/shell.h"
#include "platform/tapi/tapi.h"
#include "platform/windows/keyboard.h"
#include "platform/windows/message.h"
#include "platform/windows/window.h"
#include "support/BoundedWait.h"
#include "support/LinkedDeviceTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Reads at most 63 characters, as the buffer also holds the terminator. The buffer starts zeroed,
// so a window without a title gives an empty string.
std::u16string TitleOf(HWND window)
{
    WCHAR title[64] = {};
    GetWindowTextW(window, title, 64);
    return title;
}

// Looks only at what ChildWindows returns for the parent and gives 0 when no child matches. Tests
// chain the calls, passing one result as the next parent, to walk down a window tree.
HWND FirstChildOfClass(HWND parent, std::u16string_view className)
{
    for (HWND child : ChildWindows(parent)) {
        if (WindowClassName(child) == className)
            return child;
    }
    return 0;
}

// Each comparison adds 0 or 1, so children of other classes do not count.
int PhoneButtons(HWND dialog)
{
    int count = 0;
    for (HWND child : ChildWindows(dialog))
        count += WindowClassName(child) == kPhoneButtonClass;
    return count;
}

// The top-level window of the class that the owner owns.
HWND OwnedWindow(HWND owner, std::u16string_view className)
{
    // GetWindow gives 0 for a window without an owner, so an owner of 0 would select unowned
    // windows of the class. Several dialogs share a class here, and the owner is what tells them
    // apart.
    for (HWND top : TopLevelWindows()) {
        if (GetWindow(top, GW_OWNER) == owner && WindowClassName(top) == className)
            return top;
    }
    return 0;
}

// Reads the count from the registry. A key that is not there reads as 0, and so does a missing
// value, because count is set to 0 before the query.
DWORD MissedCallCount()
{
    HKEY key = 0;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, u"System\\State\\Phone", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return 0;
    DWORD count = 0;
    DWORD size = sizeof count;
    RegQueryValueExW(key, u"Missed Call Count", nullptr, nullptr, reinterpret_cast<BYTE*>(&count), &size);
    RegCloseKey(key);
    return count;
}

// Requires both the button class and the exact title, so a label with the same text is passed
// over. Gives 0 when there is no such button, which makes the GetWindowRect in Tap fail.
HWND ButtonTitled(HWND dialog, std::u16string_view title)
{
    for (HWND child : ChildWindows(dialog)) {
        if (WindowClassName(child) == kPhoneButtonClass && TitleOf(child) == title)
            return child;
    }
    return 0;
}

// Sends the press and its release as keyboard input, not to a chosen window, so the key takes the
// same way as a user's. Without the release the key would stay down for later steps.
void PressKey(BYTE virtualKey)
{
    keybd_event(virtualKey, 0, 0, 0);
    keybd_event(virtualKey, 0, KEYEVENTF_KEYUP, 0);
}

// A device with both the shell and the phone application installed. SetUp finds the application's
// windows once, and the helpers below work on those handles, so they can be used only after SetUp
// has passed.
class PhoneAppTest : public LinkedDeviceTest {
protected:
    PhoneAppTest() : LinkedDeviceTest(Shell::Installed, PhoneApp::Installed) {}

    void SetUp() override
    {
        LinkedDeviceTest::SetUp();
        // A failed ASSERT in the base's SetUp only returns from that function, so the failure has
        // to be asked for here before windows are looked up on a device that may not be running.
        if (HasFatalFailure())
            return;
        main_ = FindWindowW(kPhoneMainClass, nullptr);
        dial_ = FindWindowW(kPhoneDialClass, nullptr);
        // The incoming dialog and the dial pad have the same class. The main window owns the first
        // and the dial window the second, so both owners must be found before them.
        incoming_ = OwnedWindow(main_, kPhoneDialogClass);
        dialPad_ = OwnedWindow(dial_, kPhoneDialogClass);
        ASSERT_NE(main_, 0u);
        ASSERT_NE(incoming_, 0u);
        ASSERT_NE(dialPad_, 0u);
    }

    // The network's calls in that state.
    int CallsIn(DWORD state)
    {
        // Counts what the network holds, not what the application has noticed. The application may
        // still be catching up when the count changes, so tests that depend on its reaction wait
        // for one of its own effects as well.
        platform::NetworkState network;
        EXPECT_EQ(device().telephony().State(network), ERROR_SUCCESS);
        int count = 0;
        for (const platform::NetworkCall& call : network.calls)
            count += call.state == state;
        return count;
    }

    // A call arrives and the application shows it.
    void CallArrives()
    {
        // An earlier call's offer may still be going: the offer seen below
        // must be this call's.
        ASSERT_TRUE(AwaitPhoneApp([&] { return !IsWindowVisible(incoming_); }));
        ASSERT_EQ(Devicectl({"call", "in", "5550123"}).first, 0);
        // The bar's own windows come last.
        ASSERT_TRUE(AwaitPhoneApp([&] {
            // The bar is looked up again on each poll because it may not exist yet. It is tested
            // before it serves as an owner, since OwnedWindow would take 0 to mean windows without
            // one.
            const HWND bar = FindWindowW(kSoftKeyBarClass, nullptr);
            return IsWindowVisible(incoming_) && bar &&
                   IsWindowVisible(OwnedWindow(bar, kSoftKeyWindowClass)) &&
                   IsWindowVisible(OwnedWindow(bar, kSoftKeyMenuClass));
        }));
    }

    // Touches the middle of the dialog's button with that text.
    void Tap(HWND dialog, std::u16string_view title)
    {
        // The rectangle is in screen coordinates, which the tap needs. With left 20 and right 60
        // the tap lands at x = 40.
        RECT rect{};
        ASSERT_TRUE(GetWindowRect(ButtonTitled(dialog, title), &rect));
        ASSERT_EQ(Devicectl({"tap", std::to_string((rect.left + rect.right) / 2),
                             std::to_string((rect.top + rect.bottom) / 2)})
                      .first,
                  0);
    }

    // The device's plays of the ring, oldest first.
    std::vector<platform::SoundPlay> Rings()
    {
        // The service returns the plays of other events as well, so these are taken out. Rings
        // that have stopped stay in the list, so its size grows with each call of a test.
        std::vector<platform::SoundPlay> plays;
        EXPECT_EQ(device().sounds().Plays(plays), ERROR_SUCCESS);
        std::erase_if(plays, [](const platform::SoundPlay& play) { return play.event != u"RingTone0"; });
        return plays;
    }

    // The kind of key message goes in wParam and the application's count comes back as the result.
    // SendMessageW waits for that answer, so the number is current when it returns.
    LRESULT ForwardedKeys(UINT message) { return SendMessageW(main_, kPhoneForwardedKeyCount, message, 0); }

    // These handles serve for a whole test because the application hides these windows and shows
    // them again. The soft key bar is destroyed when an offer ends, so it has no field and is
    // found anew each time.
    HWND main_ = 0;
    HWND dial_ = 0;
    HWND incoming_ = 0;
    HWND dialPad_ = 0;
};

// Uses the base fixture's defaults, under which no window of the phone application's main class
// exists.
class DeviceWithoutPhoneAppTest : public LinkedDeviceTest {};

// A call of the platform's call log as the application wrote it.
struct LoggedCall {
    DWORD flags = 0;
    std::u16string number;
    uint64_t seconds = 0;

    // Compares all three fields, which lets a test match a whole log against a list in one
    // expectation.
    bool operator==(const LoggedCall&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LoggedCall. A failed comparison then prints readable fields and the number as UTF-8.
void PrintTo(const LoggedCall& call, std::ostream* out)
{
    *out << "{flags " << call.flags << ", " << platform::ToUtf8(call.number) << ", " << call.seconds << " s}";
}

// Walks the log record by record in the database's order and turns each record into a LoggedCall.
// A seek that fails at once gives an empty list, so tests can poll the size while they wait for a
// call to be written.
std::vector<LoggedCall> PlatformCallLog()
{
    platform::PimService& volume = *platform::Device::Current().sharedPim();
    DWORD status = ERROR_SUCCESS;
    const CEOID database = platform::FindCallLogDatabase(volume, status);
    std::vector<LoggedCall> calls;
    CEOID at = 0;
    // The first seek goes to the first record, and each later one moves a single record on from
    // the current position. The loop ends when a seek no longer succeeds, which is how it notices
    // the end.
    for (status = volume.Seek(database, 0, CEDB_SEEK_BEGINNING, 0, at); status == ERROR_SUCCESS;
         status = volume.Seek(database, at, CEDB_SEEK_CURRENT, 1, at)) {
        platform::PimRecord record;
        if (volume.ReadRecord(at, platform::PimRead::Whole, record) != ERROR_SUCCESS)
            break;
        LoggedCall& call = calls.emplace_back();
        // Kept outside the property loop because the length needs two properties: the start has to
        // be read before the end for the subtraction to be right.
        uint64_t start = 0;
        for (const platform::PimProperty& property : record.properties) {
            if (property.id == platform::kCallLogFlagsProperty)
                call.flags = DWORD(property.number);
            else if (property.id == platform::kCallLogNumberProperty)
                call.number = property.text;
            else if (property.id == platform::kCallLogStartProperty)
                start = property.number;
            else if (property.id == platform::kCallLogEndProperty)
                call.seconds = (property.number - start) / 10000000;
        }
    }
    return calls;
}

// Hands every report of the object store to the program's notifiers, as the
// main window does.
LRESULT StoreReportProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_DBNOTIFICATION)
        return DefWindowProcW(window, message, wParam, lParam);
    // The report arrives as a pointer in lParam and is handed on while the message is being
    // handled. Other messages go to DefWindowProcW, which window creation relies on too.
    DbChangeListener::DispatchAll(reinterpret_cast<CENOTIFICATION*>(lParam));
    return 0;
}

// Keeps a copy of each added entry so that a test can check it after the callback has returned.
// Deletions are ignored, as the test that uses this only adds calls.
class AddedCalls : public CallLogListener {
public:
    void OnCallAdded(const CallLogEntry& entry) override { added.push_back(entry); }
    void OnCallDeleted(const CallLogEntry&) override {}

    std::vector<CallLogEntry> added;
};

TEST_F(PhoneAppTest, BootsWithItsWindowsHiddenAndHoldsTheEndKey)
{
    const struct {
        const char* name;
        const char16_t* className;
        const char16_t* title;
    } windows[] = {
        {.name = "main", .className = kPhoneMainClass, .title = kPhoneAppTitle},
        {.name = "call log", .className = kPhoneLogClass, .title = u"Call Log"},
        {.name = "shortcuts", .className = kPhoneShortcutClass, .title = u"Speed Dial"},
        {.name = "dial", .className = kPhoneDialClass, .title = kPhoneAppTitle},
    };
    for (const auto& row : windows) {
        SCOPED_TRACE(row.name);
        const HWND window = FindWindowW(row.className, nullptr);
        ASSERT_NE(window, 0u);
        EXPECT_EQ(TitleOf(window), row.title);
        EXPECT_FALSE(IsWindowVisible(window));
    }

    const struct {
        const char* name;
        HWND dialog;
        bool dialPad;
    } dialogs[] = {
        {.name = "incoming call", .dialog = incoming_, .dialPad = false},
        {.name = "dial pad", .dialog = dialPad_, .dialPad = true},
    };
    for (const auto& row : dialogs) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(TitleOf(row.dialog), kPhoneAppTitle);
        // One expectation serves both rows: the dial pad must have 13 or more phone buttons and
        // the incoming dialog 12 or fewer. The count is printed on failure, as the comparison
        // itself shows only true or false.
        EXPECT_EQ(PhoneButtons(row.dialog) >= 13, row.dialPad) << PhoneButtons(row.dialog);
        EXPECT_FALSE(IsWindowVisible(row.dialog));
        const HWND menuBar = SHFindMenuBar(row.dialog);
        EXPECT_NE(menuBar, 0u) << "its menu bar comes from the shell";
        EXPECT_FALSE(IsWindowVisible(menuBar));
    }

    char line[64];
    // The window handle is printed as eight hexadecimal digits with leading zeros, so the row ties
    // the key to this very window. The final newline makes the match run to the end of the row.
    std::snprintf(line, sizeof line, "%08x MSCprog id 0 modifiers 0000 key 73\n", main_);
    const auto [code, listing] = Devicectl({"hotkeys"});
    EXPECT_EQ(code, 0);
    EXPECT_NE(listing.find(line), std::string::npos) << listing;
}

TEST_F(PhoneAppTest, ASecondStartShowsTheRunningOneAndEnds)
{
    PROCESS_INFORMATION started{};
    ASSERT_TRUE(CreateProcessW(platform::kDevicePhoneAppPath, nullptr, nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, nullptr, &started));
    // The exit code can be read only after the process has ended, since a running one reports
    // STILL_ACTIVE. The start value 0xdeadbeef keeps an unwritten result from passing for 0.
    EXPECT_EQ(AwaitObject(started.hProcess), WAIT_OBJECT_0) << "the second start ends";
    DWORD exitCode = 0xdeadbeef;
    EXPECT_TRUE(GetExitCodeProcess(started.hProcess, &exitCode));
    EXPECT_EQ(exitCode, 0u);
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);

    // main_ belongs to the first start, so its coming to the front shows that the second one
    // passed the request on. The lookup after it must find the same window, not another main
    // window.
    EXPECT_TRUE(AwaitPhoneApp([&] { return IsWindowVisible(main_) && GetForegroundWindow() == main_; }));
    EXPECT_EQ(FindWindowW(kPhoneMainClass, nullptr), main_);
}

TEST_F(PhoneAppTest, AnOfferingCallShowsTheIncomingDialogAndTheSoftKeyBarUntilItEnds)
{
    CallArrives();
    EXPECT_TRUE(IsWindowVisible(main_));
    EXPECT_TRUE(IsWindowVisible(SHFindMenuBar(incoming_)));

    const HWND bar = FindWindowW(kSoftKeyBarClass, nullptr);
    EXPECT_TRUE(IsWindowVisible(bar));
    EXPECT_EQ(GetWindow(bar, GW_OWNER), 0u) << "the bar is a top-level window of its own";
    const HWND worker = FirstChildOfClass(bar, u"Worker");
    const HWND inner = FirstChildOfClass(worker, kPhoneDialogClass);
    EXPECT_NE(FirstChildOfClass(inner, u"MS_PHONE_LAYOUTHELPER"), 0u);
    // The handle is taken while the call still offers. After the bar is gone the window can no
    // longer be found through its owner, but IsWindow can still tell whether this handle lives.
    const HWND softKeys = OwnedWindow(bar, kSoftKeyWindowClass);
    EXPECT_TRUE(IsWindowVisible(softKeys));
    EXPECT_TRUE(IsWindowVisible(OwnedWindow(bar, kSoftKeyMenuClass)));
    EXPECT_NE(GetForegroundWindow(), bar) << "the bar never takes activation";

    // The caller gives up: the call was missed.
    ASSERT_EQ(Devicectl({"call", "hangup"}).first, 0);
    // Waits for both signs of the end, the bar destroyed and the main window hidden, because they
    // need not come together. The checks below read the state just once and rely on this wait.
    EXPECT_TRUE(AwaitPhoneApp([&] { return !IsWindow(bar) && !IsWindowVisible(main_); }));
    EXPECT_FALSE(IsWindow(softKeys));
    EXPECT_FALSE(IsWindowVisible(incoming_));
    EXPECT_FALSE(IsWindowVisible(SHFindMenuBar(incoming_)));
    EXPECT_EQ(MissedCallCount(), 1u);
    // The exit code and the whole output are compared, so an extra note or a count other than 1
    // fails as well.
    EXPECT_EQ(Devicectl({"shellnotes"}),
              (std::pair<int, std::string>{
                  0, "{A877D660-239C-47A7-9304-0D347F580408} 1 \"Missed Call\" \"5550123\"\n"}))
        << "the shell tells of the missed call under the count";
}

TEST_F(PhoneAppTest, EveryWayOfAnsweringOrDecliningReachesTheNetwork)
{
    // Plays a touch on a soft key in three messages: pressed, the command, released. Each offer
    // has a new bar, so both windows are looked up at every use.
    const auto softKey = [this](WORD command) {
        const HWND bar = FindWindowW(kSoftKeyBarClass, nullptr);
        const LPARAM softKeys = LPARAM(OwnedWindow(bar, kSoftKeyWindowClass));
        SendMessageW(bar, kSoftKeyPress, 1, softKeys);
        SendMessageW(bar, WM_COMMAND, command, softKeys);
        SendMessageW(bar, kSoftKeyPress, 0, softKeys);
    };
    // The same two outcomes are reached by sent and posted messages, soft keys, the talk key and
    // taps. A sent message is handled before the call returns and a posted one later, so the loop
    // waits after each way.
    const struct {
        const char* name;
        std::function<void()> act;
        bool answers;
    } ways[] = {
        {.name = "answer message", .act = [&] { SendMessageW(main_, kPhoneAnswer, 0, 0); }, .answers = true},
        {.name = "ignore message", .act = [&] { SendMessageW(main_, kPhoneIgnore, 0, 0); }, .answers = false},
        {.name = "first soft key", .act = [&] { softKey(kSoftKeyAnswer); }, .answers = true},
        {.name = "second soft key", .act = [&] { softKey(kSoftKeyIgnore); }, .answers = false},
        {.name = "talk key through the shell", .act = [] { PressKey(VK_TTALK); }, .answers = true},
        {.name = "answer button", .act = [&] { Tap(incoming_, u"Answer"); }, .answers = true},
        {.name = "ignore button", .act = [&] { Tap(incoming_, u"Ignore"); }, .answers = false},
        {.name = "posted answer", .act = [&] { PostMessageW(main_, kPhoneAnswer, 0, 0); }, .answers = true},
        {.name = "posted ignore", .act = [&] { PostMessageW(main_, kPhoneIgnore, 0, 0); }, .answers = false},
    };
    // The count on the device is not reset between rows, so the expected value adds up: after the
    // nine rows it is 0, 1, 1, 2, 2, 2, 3, 3 and 4.
    DWORD missed = 0;
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        CallArrives();
        way.act();
        ASSERT_TRUE(AwaitPhoneApp(
            [&] { return !IsWindowVisible(incoming_) && !FindWindowW(kSoftKeyBarClass, nullptr); }));
        missed += way.answers ? 0 : 1;
        EXPECT_EQ(MissedCallCount(), missed);
        EXPECT_EQ(CallsIn(LINECALLSTATE_OFFERING), 0);
        if (way.answers) {
            const std::string calls = Devicectl({"calls"}).second;
            EXPECT_NE(calls.find(" connected in voice 5550123\n"), std::string::npos) << calls;
            EXPECT_TRUE(IsWindowVisible(main_)) << "the call screen stays for the call";
            // An answered call stays up until it is ended here. Otherwise the main window would
            // not hide and the next row would start with a call already connected.
            ASSERT_EQ(Devicectl({"call", "hangup"}).first, 0);
        }
        ASSERT_TRUE(AwaitPhoneApp([&] { return !IsWindowVisible(main_); }));
        EXPECT_EQ(CallsIn(LINECALLSTATE_CONNECTED), 0);
    }
}

TEST_F(PhoneAppTest, AnOfferingCallRingsUntilTheStopEventIsSetTheVolumeDownKeyIsPressedOrTheOfferEnds)
{
    const auto stopByEvent = [this] {
        ASSERT_EQ(Devicectl({"event", "set", "EventSounds_GlobalStopEvent"}).first, 0);
    };
    const auto stopByProgram = [] {
        // If an event of this name exists, CreateEventW opens it and ignores the reset and initial
        // state given here. Setting it therefore reaches whoever waits on that name, and closing
        // this handle does not undo the signal.
        const HANDLE event = CreateEventW(nullptr, FALSE, FALSE, u"EventSounds_GlobalStopEvent");
        ASSERT_NE(event, 0u);
        SetEvent(event);
        CloseHandle(event);
    };
    const auto stopByHangUp = [this] { ASSERT_EQ(Devicectl({"call", "hangup"}).first, 0); };
    // The shell holds the key and gives its press to the application.
    const auto stopByVolumeKey = [] { PressKey(VK_TVOLUMEDOWN); };
    const struct {
        const char* name;
        std::function<void()> stop;
        bool offerStays;
    } ways[] = {
        {.name = "devicectl sets the event", .stop = stopByEvent, .offerStays = true},
        {.name = "a program sets the event", .stop = stopByProgram, .offerStays = true},
        {.name = "the volume-down key", .stop = stopByVolumeKey, .offerStays = true},
        {.name = "the caller hangs up", .stop = stopByHangUp, .offerStays = false},
    };
    // Rings() returns all rings of the test so far, so the expected number grows by one per row.
    // Comparing for equality also catches a call that rings twice.
    size_t rings = 0;
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        CallArrives();
        // The ring starts after the windows show.
        ++rings;
        ASSERT_TRUE(AwaitPhoneApp([&] { return Rings().size() == rings; }));
        const platform::SoundPlay ring = Rings().back();
        EXPECT_EQ(ring.file, u"\\Windows\\Ring.wav");
        EXPECT_EQ(ring.lengthMs, platform::kRingLengthMs) << "a ring lasts until it is stopped";
        EXPECT_FALSE(ring.stoppedAt);

        // The clock is moved by exactly 700 ms before the ring is stopped, so the stop time below
        // can be compared exactly: startedAt + 700.
        AdvanceClock(700);
        way.stop();
        // The ring stops before the end of an offer hides the dialog.
        ASSERT_TRUE(AwaitPhoneApp(
            [&] { return Rings().back().stoppedAt && (way.offerStays || !IsWindowVisible(incoming_)); }));
        EXPECT_EQ(Rings().back().stoppedAt, ring.startedAt + 700);
        EXPECT_EQ(IsWindowVisible(incoming_) != FALSE, way.offerStays)
            << "silencing leaves the call offering";
        if (way.offerStays) {
            // A silenced call still offers. It is ignored here so that the next row's CallArrives
            // finds the dialog hidden; after a hang-up there is nothing left to end.
            SendMessageW(main_, kPhoneIgnore, 0, 0);
            ASSERT_TRUE(AwaitPhoneApp([&] { return !IsWindowVisible(incoming_); }));
        }
        EXPECT_EQ(Rings().size(), rings) << "the end of the offer plays nothing more";
    }
    const std::string listing = Devicectl({"sounds"}).second;
    // Matches only the middle of the row, leaving out what stands before the event name and the
    // value after "level".
    EXPECT_NE(listing.find(" RingTone0 \"\\Windows\\Ring.wav\" p level "), std::string::npos) << listing;
}

TEST_F(PhoneAppTest, TheEndKeyDropsTheActiveCallsButNotAnOfferingOne)
{
    CallArrives();
    SendMessageW(main_, kPhoneAnswer, 0, 0);
    ASSERT_TRUE(AwaitPhoneApp([&] { return !IsWindowVisible(incoming_); }));
    // The first call is connected and the second now offers, so the end key meets both kinds at
    // once. Without the second call the test could not tell dropping the active calls from
    // dropping every call.
    CallArrives();

    PressKey(VK_TEND);
    EXPECT_TRUE(AwaitPhoneApp([&] { return CallsIn(LINECALLSTATE_CONNECTED) == 0; }));
    EXPECT_EQ(CallsIn(LINECALLSTATE_OFFERING), 1) << "the end key leaves an offering call alone";
    EXPECT_TRUE(IsWindowVisible(incoming_));
    EXPECT_EQ(MissedCallCount(), 0u) << "an answered call is no missed call";
}

TEST_F(PhoneAppTest, TheLastCallToEndUnmutesTheMicrophoneAndSwitchesTheLoudspeakerOff)
{
    // Reads the loudspeaker's state from the registry, with a missing key or value taken as off.
    const auto speakerOn = [] {
        DWORD on = 0;
        DWORD size = sizeof on;
        HKEY key = 0;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"System\\State\\Hardware", 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        RegQueryValueExW(key, u"Speaker", nullptr, nullptr, reinterpret_cast<BYTE*>(&on), &size);
        RegCloseKey(key);
        return on != 0;
    };
    const auto muted = [this] {
        platform::NetworkState network;
        EXPECT_EQ(device().telephony().State(network), ERROR_SUCCESS);
        return network.muted;
    };
    // Ends one call picked by its state. Two calls are up at once, and the devicectl hangup used
    // elsewhere names none, so the handle is taken from the network's list.
    const auto hangUp = [this](DWORD state) {
        platform::NetworkState network;
        ASSERT_EQ(device().telephony().State(network), ERROR_SUCCESS);
        const auto call = std::ranges::find(network.calls, state, &platform::NetworkCall::state);
        ASSERT_NE(call, network.calls.end());
        platform::CallOutcome outcome;
        ASSERT_EQ(
            device().telephony().Act({.action = platform::CallAction::Hangup, .call = call->handle}, outcome),
            ERROR_SUCCESS);
    };
    // Answering the second call puts the first on hold, which leaves one connected call and one
    // held call for the two hang-ups below.
    for (int call = 0; call < 2; ++call) {
        CallArrives();
        SendMessageW(main_, kPhoneAnswer, 0, 0);
        ASSERT_TRUE(AwaitPhoneApp([&] { return !IsWindowVisible(incoming_); }));
    }
    platform::CallOutcome outcome;
    ASSERT_EQ(device().telephony().Act({.action = platform::CallAction::Mute}, outcome), ERROR_SUCCESS);
    const HANDLE speaker =
        CreateFileW(u"SPK1:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, 0);
    ASSERT_NE(speaker, INVALID_HANDLE_VALUE);
    DWORD on = 1;
    ASSERT_TRUE(DeviceIoControl(speaker, IOCTL_SPEAKER_SWITCH, &on, sizeof on, nullptr, 0, nullptr, nullptr));
    // Closing the driver's handle does not switch the loudspeaker off: the checks after the first
    // hang-up still expect it on.
    CloseHandle(speaker);

    hangUp(LINECALLSTATE_CONNECTED);
    // The log entry proves that the application has dealt with the first end. Without this wait
    // the two checks below could pass merely because it had not reacted yet.
    ASSERT_TRUE(AwaitPhoneApp([&] { return PlatformCallLog().size() == 1; })) << "the application saw it end";
    EXPECT_TRUE(muted()) << "the held call is still up";
    EXPECT_TRUE(speakerOn());

    hangUp(LINECALLSTATE_ONHOLD);
    EXPECT_TRUE(AwaitPhoneApp([&] { return !muted() && !speakerOn(); }));
}

TEST_F(PhoneAppTest, TheTalkKeyWithoutACallShowsTheDialWindow)
{
    PressKey(VK_TTALK);
    // A window shows before it is activated: the activation is the last step.
    EXPECT_TRUE(AwaitPhoneApp([&] {
        return IsWindowVisible(dial_) && IsWindowVisible(dialPad_) && GetForegroundWindow() == dialPad_;
    }));
    EXPECT_EQ(GetForegroundWindow(), dialPad_);
    EXPECT_EQ(CallsIn(LINECALLSTATE_CONNECTED), 0);

    // The dial window shows the typed number in its Static child, so that child's title is the
    // text to check.
    const HWND number = FirstChildOfClass(dial_, u"Static");
    // The number grows to "7" and "7#", falls back to "7" and ends as "70", so the taps cover a
    // digit, a sign and the removal of the last character.
    for (const char16_t* button : {u"7", u"#", u"Delete", u"0"})
        Tap(dialPad_, button);
    EXPECT_TRUE(AwaitPhoneApp([&] { return TitleOf(number) == u"70"; })) << platform::ToUtf8(TitleOf(number));
}

TEST_F(PhoneAppTest, KeysPressedWhileTheDesktopShowsReachTheApplication)
{
    // With the task bar in the foreground the key does not go straight to the application, so its
    // counts can rise only if the press is forwarded.
    ASSERT_EQ(GetForegroundWindow(), taskBar()) << "the desktop shows";
    PressKey('5');
    // The release is the last of a key's messages. Once it is counted, the press and the character
    // have been counted too and can be checked without another wait.
    ASSERT_TRUE(AwaitPhoneApp([&] { return ForwardedKeys(kPhoneKeyUp) == 1; }));
    EXPECT_EQ(ForwardedKeys(kPhoneKeyDown), 1);
    EXPECT_EQ(ForwardedKeys(kPhoneKeyChar), 1);
    // A dial key opens the dial pad with it typed.
    EXPECT_TRUE(IsWindowVisible(dialPad_));
    EXPECT_EQ(TitleOf(FirstChildOfClass(dial_, u"Static")), u"5");
}

TEST_F(PhoneAppTest, DevicectlShowsAndListsItsWindows)
{
    const struct {
        const char* name;
        const char16_t* className;
    } shows[] = {
        {.name = "log", .className = kPhoneLogClass},
        {.name = "shortcut", .className = kPhoneShortcutClass},
        {.name = "main", .className = kPhoneMainClass},
        {.name = "dial", .className = kPhoneDialClass},
    };
    // The dial window has to stay the last row: the foreground check after the loop expects the
    // dial pad, which opens with it.
    for (const auto& row : shows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(Devicectl({"phoneapp", "show", row.name}).first, 0);
        const HWND window = FindWindowW(row.className, nullptr);
        EXPECT_TRUE(AwaitPhoneApp([&] { return IsWindowVisible(window); }));
    }
    // The dial window shows before its dial pad is shown and activated.
    EXPECT_TRUE(AwaitPhoneApp([&] { return GetForegroundWindow() == dialPad_; }))
        << "the dial window opens with its dial pad, not " << GetForegroundWindow();

    const auto [code, listing] = Devicectl({"phoneapp", "windows"});
    EXPECT_EQ(code, 0);
    for (const char* expected : {"MSCprog \"Phone\"", "MSClog \"Call Log\"", "MSScut", "MSCdial",
                                 "Dialog \"Phone\"", "MS_PHONE_BUTTON \"Answer\""})
        EXPECT_NE(listing.find(expected), std::string::npos) << expected << "\n" << listing;
    EXPECT_EQ(listing.find("HHTaskBar"), std::string::npos) << "only the application's windows";

    // An unknown window name and a missing subcommand both end with 2, while 1 is the code for an
    // application that does not run.
    EXPECT_EQ(Devicectl({"phoneapp", "show", "settings"}).first, 2);
    EXPECT_EQ(Devicectl({"phoneapp"}).first, 2);
}

TEST_F(DeviceWithoutPhoneAppTest, DevicectlSaysTheApplicationDoesNotRun)
{
    // Nothing is printed and the code is 1, which a script can tell from a listing and from wrong
    // usage.
    const auto [code, output] = Devicectl({"phoneapp", "windows"});
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(output.empty());
    EXPECT_EQ(Devicectl({"phoneapp", "show", "main"}).first, 1);
    EXPECT_EQ(FindWindowW(kPhoneMainClass, nullptr), 0u);
}

} // namespace

TEST_F(PhoneAppTest, EveryCallThatEndsIsWrittenIntoThePlatformsCallLog)
{
    CallArrives();
    // The clock moves while the call is still offering, so a missed call is logged with the time
    // it rang: 4000 ms gives 4 seconds.
    AdvanceClock(4000);
    ASSERT_EQ(Devicectl({"call", "hangup"}).first, 0);
    ASSERT_TRUE(AwaitPhoneApp([&] { return PlatformCallLog().size() == 1; }));

    CallArrives();
    SendMessageW(main_, kPhoneAnswer, 0, 0);
    // The call must be connected before the clock moves, so that all 61 seconds fall into it.
    ASSERT_TRUE(AwaitPhoneApp([&] { return CallsIn(LINECALLSTATE_CONNECTED) == 1; }));
    AdvanceClock(61000);
    ASSERT_EQ(Devicectl({"call", "hangup"}).first, 0);
    ASSERT_TRUE(AwaitPhoneApp([&] { return PlatformCallLog().size() == 2; }));

    // This call goes out from the test's own process. The devicectl "answer" that follows is the
    // called party picking up, which connects it.
    PHONECALLREQUEST request{.cbSize = kPhoneCallRequestSize, .dwFlags = PHONE_CALL_DIRECT};
    request.pszDestAddress = u"0301234";
    ASSERT_EQ(PhonePlaceCall(&request), ERROR_SUCCESS);
    ASSERT_EQ(Devicectl({"call", "answer"}).first, 0);
    ASSERT_TRUE(AwaitPhoneApp([&] { return CallsIn(LINECALLSTATE_CONNECTED) == 1; }));
    // Another process placed the call: the application times it from when it
    // hears of it, which may come after the network has connected it.
    ASSERT_TRUE(AwaitPhoneApp([&] { return SendMessageW(main_, kPhoneCallCount, 0, 0) == 1; }));
    AdvanceClock(3000);
    ASSERT_EQ(Devicectl({"call", "hangup"}).first, 0);
    ASSERT_TRUE(AwaitPhoneApp([&] { return PlatformCallLog().size() == 3; }));

    // The log is compared in order. That holds because each call's record was awaited before the
    // next call began.
    EXPECT_EQ(PlatformCallLog(), (std::vector<LoggedCall>{{platform::kCallLogMissedFlags, u"5550123", 4},
                                                          {platform::kCallLogIncomingFlags, u"5550123", 61},
                                                          {platform::kCallLogOutgoingFlags, u"0301234", 3}}));
}

TEST_F(PhoneAppTest, AConferenceLogsEachPartysCallAndNeitherItsBridgeNorItsConsultationCall)
{
    // Two answered calls, the first held by the second's answer.
    for (const char* number : {"5550101", "5550102"}) {
        ASSERT_EQ(Devicectl({"call", "in", number}).first, 0);
        // CallArrives is not used here because it has one fixed number, and the two parties need
        // different ones to be told apart in the log.
        ASSERT_TRUE(AwaitPhoneApp([&] { return IsWindowVisible(incoming_) != FALSE; }));
        SendMessageW(main_, kPhoneAnswer, 0, 0);
        ASSERT_TRUE(AwaitPhoneApp([&] { return CallsIn(LINECALLSTATE_OFFERING) == 0; }));
    }
    platform::NetworkState network;
    ASSERT_EQ(device().telephony().State(network), ERROR_SUCCESS);
    ASSERT_EQ(network.calls.size(), 2u);
    // The first call to arrive is expected first in the network's list. It is the held one, since
    // answering the second put it on hold.
    const DWORD held = network.calls[0].handle;
    const DWORD connected = network.calls[1].handle;

    // The conference is set up from the connected call and the held one
    // joins it, which ends the consultation call undialled.
    platform::CallOutcome setup;
    ASSERT_EQ(
        device().telephony().Act({.action = platform::CallAction::SetupConference, .call = connected}, setup),
        DWORD(ERROR_SUCCESS));
    platform::CallOutcome joined;
    ASSERT_EQ(
        device().telephony().Act(
            {.action = platform::CallAction::AddToConference, .call = setup.call, .other = held}, joined),
        DWORD(ERROR_SUCCESS));
    // Both parties must be in the conference before the clock moves. No time has passed until
    // then, so each call comes to exactly 5 seconds.
    ASSERT_TRUE(AwaitPhoneApp([&] { return CallsIn(LINECALLSTATE_CONFERENCED) == 2; }));
    AdvanceClock(5000);
    platform::CallOutcome dropped;
    // setup.call is the conference itself, the handle the held call was added to. Dropping it ends
    // both parties' calls at once.
    ASSERT_EQ(device().telephony().Act({.action = platform::CallAction::Drop, .call = setup.call}, dropped),
              DWORD(ERROR_SUCCESS));
    ASSERT_TRUE(AwaitPhoneApp([&] { return !IsWindowVisible(main_); })) << "the last call has ended";

    std::vector<LoggedCall> logged = PlatformCallLog();
    // The two calls end together, so the test does not depend on which is written first and sorts
    // by number. Exactly two entries may remain, which shows that neither the bridge nor the
    // consultation call was logged.
    std::ranges::sort(logged, {}, &LoggedCall::number);
    EXPECT_EQ(logged, (std::vector<LoggedCall>{{platform::kCallLogIncomingFlags, u"5550101", 5},
                                               {platform::kCallLogIncomingFlags, u"5550102", 5}}));
}

TEST_F(PhoneAppTest, AMissedCallReachesAProgramsCallLogListenerAndItsCallsCache)
{
    SetAppFolder(kDataFolder, u"\\data");
    CEOID seeded = 0;
    // One call is in the log before the program opens it, so the new missed call is added to a log
    // that is not empty.
    ASSERT_EQ(platform::WriteCallLogRecord(*device().sharedPim(),
                                           {.start = 100, .end = 200, .number = u"5550100"}, seeded),
              DWORD(ERROR_SUCCESS));
    ASSERT_TRUE(CallLogDatabase::Init(nullptr));
    const WNDCLASSW windowClass{.lpfnWndProc = StoreReportProcedure, .lpszClassName = u"CallsProgram"};
    ASSERT_NE(RegisterClassW(&windowClass), 0);
    // The store's reports come as window messages, so the test needs a window of its own, though
    // it is never shown. It must exist before the notifier starts on it.
    const HWND window = CreateWindowExW(0, u"CallsProgram", u"", 0, 0, 0, 10, 10, 0, 0, 0, nullptr);
    ASSERT_NE(window, 0u);
    CallsDbNotifier notifier;
    notifier.Start(window);
    ASSERT_NE(notifier.database(), INVALID_HANDLE_VALUE);
    // Constructing the listener is all the test does to have it told of calls. It has to exist
    // before the call is missed, or the report would pass it by.
    AddedCalls listener;

    CallArrives();
    ASSERT_EQ(Devicectl({"call", "hangup"}).first, 0);
    // The window belongs to this thread, so reports reach its procedure only while messages are
    // pumped here. A plain wait would hold them back.
    EXPECT_TRUE(PumpMessagesUntil([&] { return !listener.added.empty(); }));

    ASSERT_EQ(listener.added.size(), 1u);
    EXPECT_EQ(listener.added[0].Kind, CallKind::Missed);
    EXPECT_EQ(listener.added[0].Number, u"5550123");
    std::ifstream file(root_ / "data" / "qlcaldb.qdb", std::ios::binary);
    const std::string cache{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // The file starts with two 32-bit numbers, low byte first: 1 and 2. The length of 8 is given
    // because the text holds zero bytes, at the first of which a plain literal would end.
    EXPECT_EQ(cache.substr(0, 8), std::string("\x01\0\0\0\x02\0\0\0", 8));
    // The cache holds the number as UTF-16, low byte first, so 7 digits take 14 bytes. The literal
    // is split after each zero byte because "\0" followed directly by a digit would be read as one
    // octal escape, such as "\05".
    EXPECT_NE(cache.find(std::string("5\0"
                                     "5\0"
                                     "5\0"
                                     "0\0"
                                     "1\0"
                                     "2\0"
                                     "3\0",
                                     14)),
              std::string::npos);
    // The notifier is closed while the window it reports to still exists.
    notifier.Close();
    DestroyWindow(window);
}
