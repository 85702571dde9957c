/*
 * Drives the input service with stylus, key, rotation and power calls and checks which window of
 * which process is posted what. The fixture puts a window service and an input service on one
 * virtual clock, adds three windows and decodes the window service's pushes into a list, which a
 * test drains with TakePosted and compares with its expectation. Several tests call the service's
 * LocalInput directly; one hands raw request bytes to Answer, and one goes through RemoteInput
 * over a served channel and checks that both ends see the same state. The last test needs no
 * fixture and gives RemoteInput no channel.
 */
#include "platform/device/service/InputServer.h"

#include "ServedChannel.h"
#include "platform/base/errors.h"
#include "platform/device/remote/RemoteInput.h"
#include "platform/device/service/WindowServer.h"
#include "platform/device/wire/InputWire.h"
#include "platform/device/wire/ServiceMessage.h"
#include "platform/device/wire/WindowWire.h"
#include "platform/shell/shell.h"
#include "platform/windows/keyboard.h"
#include "platform/windows/window.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <ostream>
#include <thread>
#include <vector>

using namespace platform;
using control::KeyAction;
using control::StylusAction;

namespace {

constexpr DWORD kProcess = 0x10000;
constexpr DWORD kOtherProcess = 0x20000;
// Windows of both processes carry this same thread id, so the process field alone tells whose
// thread a post went to.
constexpr DWORD kThread = 7;

// A message as the service pushed it to a window's process.
struct Posted {
    DWORD process = 0;
    DWORD thread = 0;
    HWND window = 0;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;

    // Compares all six fields, so a post with the right message but the wrong process or offset
    // still fails a test.
    bool operator==(const Posted&) const = default;
};

// Lets gtest print a mismatch field by field. std::hex stays set on the stream, so the numbers all
// come out in hexadecimal.
std::ostream& operator<<(std::ostream& out, const Posted& posted)
{
    return out << std::hex << "{process " << posted.process << " thread " << posted.thread << " window "
               << posted.window << " message " << posted.message << " wParam " << posted.wParam << " lParam "
               << posted.lParam << "}";
}

// Packs client coordinates as a mouse message carries them, x in the low word and y in the high
// one. The WORD casts keep the low 16 bits, so a negative offset such as -30 becomes 0xFFE2.
LPARAM At(int x, int y)
{
    return MAKELPARAM(WORD(x), WORD(y));
}

// The input service over a window service of its own, inside the test, with
// a virtual clock; every post it makes is recorded.
class InputServerTest : public ::testing::Test {
protected:
    // The windows are added in the body, once every member exists, because the push callback runs
    // Record, and Record writes to posted_, which is declared last.
    InputServerTest()
        : clock_(std::make_shared<Clock>(ClockMode::Virtual, 0)),
          windows_(clock_,
                   [this](DWORD process, std::vector<uint8_t> push) { return Record(process, push); }),
          server_(windows_, clock_, folder_.path / "screen")
    {
        back_ = Window({0, 0, 240, 320}, 0, kProcess);
        // Added after back_ and therefore above it. With child_ at 10,10 in its client area,
        // child_ covers 30,50 to 50,70 on the screen, and the tests' points are chosen from these
        // numbers.
        front_ = Window({20, 40, 120, 140}, 0, kOtherProcess);
        child_ = Window({10, 10, 30, 30}, front_, kOtherProcess);
    }

    // A shown window of the test's thread in process; rect is in its
    // parent's client coordinates, top-level windows at the top.
    HWND Window(const RECT& rect, HWND parent, DWORD process)
    {
        WindowRecord record;
        record.className = u"Probe";
        record.rect = rect;
        record.style = WS_VISIBLE | (parent ? WS_CHILD : 0);
        // A top-level window is recorded under the table's root window, not with a parent of zero.
        record.parent = parent ? parent : windows_.table().root();
        record.threadId = kThread;
        record.processId = process;
        return windows_.table().Add(record);
    }

    // Empties the list as it returns it, so each check sees only the posts made since the one
    // before.
    std::vector<Posted> TakePosted() { return std::exchange(posted_, {}); }

    struct Folder {
        // The process id in the name keeps test processes that run at the same time out of each
        // other's folders.
        Folder() : path(std::filesystem::temp_directory_path() / ("input-server-" + std::to_string(getpid())))
        {
            std::filesystem::create_directories(path);
        }
        ~Folder() { std::filesystem::remove_all(path); }
        std::filesystem::path path;
    };

    // Declared first, so it exists before server_ is given a path in it and is removed only after
    // the services are destroyed.
    Folder folder_;
    std::shared_ptr<Clock> clock_;
    WindowServer windows_;
    InputServer server_;
    // Calls made here skip the wire format. The initialiser asks server_ for the object, so this
    // has to stay declared after it.
    LocalInput& input_ = server_.input();
    HWND back_ = 0;
    HWND front_ = 0;
    HWND child_ = 0;

private:
    // Reads a push in the order service, kind, thread, message. The process is not in the bytes;
    // it comes from the callback's argument.
    bool Record(DWORD process, const std::vector<uint8_t>& push)
    {
        wire::WireReader reader(push);
        uint8_t service = 0;
        uint8_t kind = 0;
        Posted posted{.process = process};
        MSG message{};
        // The chain stops at the first failure, so kind is read only when the service byte names
        // the window service.
        const bool read =
            reader.U8(service) && service == uint8_t(wire::DeviceServiceId::Windows) && reader.U8(kind);
        // What the windows' processes keep of their windows is not input.
        if (read && (kind == uint8_t(wire::WindowPush::Facts) || kind == uint8_t(wire::WindowPush::Forget) ||
                     kind == uint8_t(wire::WindowPush::UntitledFacts)))
            return true;
        // Anything that is not window facts must be a complete Post with no bytes left over. The
        // check is not fatal: a malformed push fails the test but is still recorded with whatever
        // was decoded.
        EXPECT_TRUE(read && kind == uint8_t(wire::WindowPush::Post) && reader.U32(posted.thread) &&
                    wire::ReadMessage(reader, message) && reader.AtEnd());
        posted.window = message.hwnd;
        posted.message = message.message;
        posted.wParam = message.wParam;
        posted.lParam = message.lParam;
        posted_.push_back(posted);
        return true;
    }

    std::vector<Posted> posted_;
};

// The rows run in order against one service and build on each other: the button pressed in the
// first row is why the drag carries MK_LBUTTON, and the lift in the third is why the last move
// carries 0. Offsets are the point less the window's screen origin: for the child, 35 - 20 - 10 =
// 5 and 55 - 40 - 10 = 5. The last point, 119,139, is the last one inside front_, which ends at
// 120,140.
TEST_F(InputServerTest, StylusReachesTheWindowUnderItInWhateverProcessHasIt)
{
    const struct {
        const char* name;
        StylusAction action;
        POINT point;
        Posted expected;
    } cases[] = {
        {.name = "down on the front window",
         .action = StylusAction::Down,
         .point = {25, 45},
         .expected = {kOtherProcess, kThread, front_, WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5)}},
        {.name = "dragged onto its child",
         .action = StylusAction::Move,
         .point = {35, 55},
         .expected = {kOtherProcess, kThread, child_, WM_MOUSEMOVE, MK_LBUTTON, At(5, 5)}},
        {.name = "lifted over the back window of another process",
         .action = StylusAction::Up,
         .point = {200, 300},
         .expected = {kProcess, kThread, back_, WM_LBUTTONUP, 0, At(200, 300)}},
        {.name = "moved while lifted",
         .action = StylusAction::Move,
         .point = {119, 139},
         .expected = {kOtherProcess, kThread, front_, WM_MOUSEMOVE, 0, At(99, 99)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(input_.Stylus(c.action, c.point), c.expected.window);
        EXPECT_EQ(TakePosted(), std::vector<Posted>{c.expected});
    }
}

TEST_F(InputServerTest, CaptureTakesTheStylusAndHiddenOrMissingWindowsDoNot)
{
    // Takes WS_VISIBLE away from front_, so a point inside its rectangle falls through to back_.
    windows_.table().ChangeStyle(front_, 0, WS_VISIBLE);
    EXPECT_EQ(input_.Stylus(StylusAction::Down, {25, 45}), back_) << "the hidden front window is passed over";
    EXPECT_TRUE(input_.IsKeyDown(VK_LBUTTON));

    // Capture overrides both position and visibility here: 0,0 lies over back_, and the child's
    // parent is hidden. The child's origin is 30,50 on the screen, so the offset posted is
    // -30,-50.
    windows_.table().SetCapture(child_);
    EXPECT_EQ(input_.Stylus(StylusAction::Move, {0, 0}), child_);
    windows_.table().SetCapture(0);
    // The point is outside back_'s 240 by 320, so no window is returned and nothing is posted, yet
    // the button must still count as released. Otherwise later moves would look like drags.
    EXPECT_EQ(input_.Stylus(StylusAction::Up, {300, 400}), 0u) << "off every window";
    EXPECT_FALSE(input_.IsKeyDown(VK_LBUTTON));

    const std::vector<Posted> expected = {
        {kProcess, kThread, back_, WM_LBUTTONDOWN, MK_LBUTTON, At(25, 45)},
        {kOtherProcess, kThread, child_, WM_MOUSEMOVE, MK_LBUTTON, At(-30, -50)},
    };
    EXPECT_EQ(TakePosted(), expected);
}

TEST_F(InputServerTest, ACapturedWindowAnyDistanceAwayGetsTheStylusAtItsOffset)
{
    // A window 10 by 10 in the corner of the coordinate range, so that its distance from the
    // stylus does not fit in 32 bits.
    const HWND far = Window({INT_MAX - 10, INT_MIN, INT_MAX, INT_MIN + 10}, 0, kProcess);
    windows_.table().SetCapture(far);
    EXPECT_EQ(input_.Stylus(StylusAction::Down, {-100, 100}), far);
    // Worked out in 64 bits and then cut to words: x is -100 - 2147483637 = -2147483737, whose low
    // word is 0xFFA7, and y is 100 + 2147483648, whose low word is 100. The same sum in a 32-bit
    // int would overflow.
    const LPARAM offset = MAKELPARAM(WORD(-100LL - (INT_MAX - 10)), WORD(100LL - INT_MIN));
    EXPECT_EQ(TakePosted(),
              (std::vector<Posted>{{kProcess, kThread, far, WM_LBUTTONDOWN, MK_LBUTTON, offset}}));
}

TEST_F(InputServerTest, KeysGoToTheirHotKeyElseTheFocusElseTheForegroundWindow)
{
    // With back_ active and no focus set yet, the first key goes to back_. Once child_ has the
    // focus, the release of the same key goes there instead.
    windows_.table().SetActive(back_);
    input_.Key(VK_TEND, KeyAction::Down, 0);
    HWND lost = 0;
    windows_.table().SetFocus(child_, lost);
    input_.Key(VK_TEND, KeyAction::Up, 0);
    // MOD_KEYUP makes the hot key fire on release as well as on press. Both go to front_ as
    // WM_HOTKEY although child_ has the focus, and no WM_KEYDOWN or WM_KEYUP is posted beside
    // them.
    ASSERT_EQ(windows_.hotKeys().Register(
                  {.window = front_, .id = 5, .modifiers = MOD_KEYUP, .virtualKey = VK_TTALK}),
              DWORD(NO_ERROR));
    input_.Key(VK_TTALK, KeyAction::Down, 0);
    // A key taken by a hot key still counts as held down until it is released.
    EXPECT_TRUE(input_.IsKeyDown(VK_TTALK));
    input_.Key(VK_TTALK, KeyAction::Up, 0);
    EXPECT_FALSE(input_.IsKeyDown(VK_TTALK));

    // Bits 30 and 31 of a key message's lParam, the previous state and the transition, are both
    // set on a release. The 1 beside them in the expected values is the repeat count.
    constexpr LPARAM kUp = LPARAM(3) << 30;
    const std::vector<Posted> expected = {
        {kProcess, kThread, back_, WM_KEYDOWN, VK_TEND, 1},
        {kOtherProcess, kThread, child_, WM_KEYUP, VK_TEND, 1 | kUp},
        {kOtherProcess, kThread, front_, WM_HOTKEY, 5, MAKELPARAM(0, VK_TTALK)},
        {kOtherProcess, kThread, front_, WM_HOTKEY, 5, MAKELPARAM(WORD(MOD_KEYUP), VK_TTALK)},
    };
    EXPECT_EQ(TakePosted(), expected);
}

TEST_F(InputServerTest, RotationSwapsTheScreensSidesAndTellsTopLevelWindows)
{
    // Opens the same path the service was given and makes the image 240 by 320, so that Rotate has
    // sides to swap.
    DeviceScreen screen(folder_.path / "screen");
    ASSERT_NE(screen.Pixels({240, 320}).bits, nullptr);

    ScreenSize turned;
    ASSERT_EQ(input_.Rotate(turned), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(turned.width, 320);
    EXPECT_EQ(turned.height, 240);
    // Reads the image back from its path, so the turn is checked in the stored screen and not only
    // in the size Rotate returned.
    const auto image = DeviceScreen::Read(folder_.path / "screen");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 320);
    EXPECT_EQ(image->height, 240);
    // The order matters to the comparison: the upper window, front_, is told before back_.
    const std::vector<Posted> expected = {
        {kOtherProcess, kThread, front_, WM_SETTINGCHANGE, SETTINGCHANGE_RESET, 0},
        {kProcess, kThread, back_, WM_SETTINGCHANGE, SETTINGCHANGE_RESET, 0},
    };
    EXPECT_EQ(TakePosted(), expected) << "top-level windows only, children are not told";

    ASSERT_EQ(input_.Rotate(turned), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(DeviceScreen::Read(folder_.path / "screen")->width, 240) << "a second turn ends where it began";
}

TEST_F(InputServerTest, PowerKeyPressesAtOnceEachSwitchThePower)
{
    // Written under the service's switching lock.
    std::vector<bool> pushed;
    // A second input service over the same windows, with a sink for its power pushes. The sink
    // checks that each is exactly a service byte, a kind byte and a flag holding the new state.
    InputServer input(windows_, clock_, folder_.path / "screen", [&](const std::vector<uint8_t>& push) {
        wire::WireReader reader(push);
        uint8_t service = 0;
        uint8_t kind = 0;
        bool on = false;
        EXPECT_TRUE(reader.U8(service) && service == uint8_t(wire::DeviceServiceId::Input) &&
                    reader.U8(kind) && kind == uint8_t(wire::InputPush::Power) && reader.Flag(on) &&
                    reader.AtEnd());
        pushed.push_back(on);
    });
    // Large enough that the two threads are likely to press at the same moment many times over.
    constexpr size_t kPresses = 10000;
    std::thread other([&] {
        for (size_t i = 0; i < kPresses; ++i)
            input.input().PressPowerKey();
    });
    for (size_t i = 0; i < kPresses; ++i)
        input.input().PressPowerKey();
    other.join();

    // Power starts on, and 20000 switches bring it back to on. One lost press would leave it off.
    EXPECT_TRUE(input.input().PowerOn()) << "an even number of presses";
    ASSERT_EQ(pushed.size(), 2 * kPresses) << "every press switched";
    // The first press switches off, so even pushes must be false and odd ones true. Strict
    // alternation shows that no two presses started from the same state and that pushes leave in
    // the order of the switches.
    for (size_t i = 0; i < pushed.size(); ++i)
        ASSERT_EQ(pushed[i], i % 2 == 1) << "push " << i;
}

TEST_F(InputServerTest, RequestsReadWholeArgumentsAndRefuseTheRest)
{
    // Hands a request to Answer as process 0 and returns the status that opens the answer. The
    // first byte, the service id, is skipped because Answer expects a reader that already stands
    // at the call byte.
    const auto ask = [&](const wire::WireWriter& request) {
        wire::WireReader reader(std::span(request.data()).subspan(1));
        const auto answer = server_.Answer(0, reader);
        wire::WireReader results(answer);
        // Preset to a value no case expects, so an answer without a status cannot pass for a
        // refusal.
        uint32_t status = 0xdeadbeef;
        EXPECT_TRUE(results.U32(status));
        return status;
    };
    wire::WireWriter stylus = wire::ServiceMessage(wire::InputCall::Stylus);
    // Both coordinates are present, so the action byte is the only reason left to refuse this.
    stylus.U8(3).U32(25).U32(45);
    EXPECT_EQ(ask(stylus), ERROR_INVALID_PARAMETER) << "no such stylus action";
    wire::WireWriter cursor = wire::ServiceMessage(wire::InputCall::SetCursor);
    // One past the last shape; the second byte is a valid shape, which shows that each argument is
    // checked.
    cursor.U8(uint8_t(kLastCursorShape) + 1).U8(uint8_t(CursorShape::None));
    EXPECT_EQ(ask(cursor), ERROR_INVALID_PARAMETER) << "no such cursor";
    wire::WireWriter key = wire::ServiceMessage(wire::InputCall::Key);
    // Holds the virtual key only, without the two bytes that follow it in the next request.
    key.U8(VK_TTALK);
    EXPECT_EQ(ask(key), ERROR_INVALID_PARAMETER) << "cut short";
    wire::WireWriter press = wire::ServiceMessage(wire::InputCall::Key);
    press.U8(VK_TTALK).U8(uint8_t(KeyAction::Up) + 1).U8(0);
    EXPECT_EQ(ask(press), ERROR_INVALID_PARAMETER) << "no such key action";
    wire::WireWriter unknown;
    unknown.U8(uint8_t(wire::DeviceServiceId::Input)).U8(99);
    EXPECT_EQ(ask(unknown), ERROR_INVALID_PARAMETER);
    // A refused request must also leave no trace: no key or stylus message went out and the cursor
    // is still the initial one.
    EXPECT_TRUE(TakePosted().empty());
    EXPECT_EQ(input_.Cursor(), CursorShape::None);
}

TEST_F(InputServerTest, TheServiceReachedOverAConnectionAnswersAsTheServedOne)
{
    DeviceScreen screen(folder_.path / "screen");
    ASSERT_NE(screen.Pixels({240, 320}).bits, nullptr);
    // Each request that arrives on the channel is answered by the fixture's own server_ as
    // kProcess, so input_ can be used to check what remote changed.
    ServedChannel connection(wire::DeviceServiceId::Input,
                             [this](wire::WireReader& request) { return server_.Answer(kProcess, request); });
    {
        // Scoped so that remote is gone before the posts are compared, while the connection it
        // uses outlives it.
        RemoteInput remote(connection.channel());
        EXPECT_EQ(remote.Stylus(StylusAction::Down, {35, 55}), child_);
        EXPECT_TRUE(remote.IsKeyDown(VK_LBUTTON));
        EXPECT_EQ(remote.Stylus(StylusAction::Up, {300, 400}), 0u) << "off every window";
        EXPECT_FALSE(input_.IsKeyDown(VK_LBUTTON));

        // Makes back_ the foreground window, which both the key below and the later Overlays check
        // depend on.
        windows_.table().SetActive(back_);
        EXPECT_EQ(remote.Key(VK_TEND, KeyAction::Down, 0x4f), DWORD(ERROR_SUCCESS));
        EXPECT_TRUE(input_.IsKeyDown(VK_TEND));
        EXPECT_TRUE(remote.IsKeyDown(VK_TEND));
        EXPECT_FALSE(remote.IsKeyDown(VK_TTALK));

        // Starts as a shape other than the expected None, so the check proves that the call wrote
        // it.
        CursorShape previous = CursorShape::Arrow;
        EXPECT_EQ(remote.SetCursor(CursorShape::Wait, previous), DWORD(ERROR_SUCCESS));
        EXPECT_EQ(previous, CursorShape::None);
        EXPECT_EQ(input_.Cursor(), CursorShape::Wait);
        EXPECT_EQ(remote.Cursor(), CursorShape::Wait);

        EXPECT_EQ(remote.SetFullScreen(back_, SHFS_HIDESIPBUTTON | SHFS_HIDETASKBAR), DWORD(ERROR_SUCCESS));
        // A handle that is in no table is refused, and the flags set on back_ just before stay as
        // they were.
        EXPECT_EQ(remote.SetFullScreen(0xdead0000, SHFS_HIDESIPBUTTON), DWORD(ERROR_INVALID_WINDOW_HANDLE));
        EXPECT_EQ(remote.FullScreen(back_).flags, SHFS_HIDESIPBUTTON | SHFS_HIDETASKBAR);
        EXPECT_TRUE(remote.FullScreen(back_).buttonHidden);
        EXPECT_FALSE(remote.FullScreen(front_).buttonHidden);
        EXPECT_FALSE(remote.Overlays().inputPanelButton) << "the foreground window hid it";
        EXPECT_TRUE(remote.Overlays().powerOn);

        ScreenSize turned;
        EXPECT_EQ(remote.Rotate(turned), DWORD(ERROR_SUCCESS));
        EXPECT_EQ(turned.width, 320);
        EXPECT_EQ(turned.height, 240);

        // The return value is the state after the press: false for the first, true for the second.
        EXPECT_FALSE(remote.PressPowerKey());
        EXPECT_FALSE(remote.PowerOn());
        EXPECT_FALSE(input_.PowerOn());
        EXPECT_FALSE(remote.Overlays().powerOn);
        EXPECT_TRUE(remote.PressPowerKey());
        EXPECT_TRUE(remote.PowerOn());
        // Pressing VK_OFF switches the power too. It is not passed on as a key: the expected posts
        // hold no WM_KEYDOWN for it, though back_ is still in the foreground.
        EXPECT_EQ(remote.Key(VK_OFF, KeyAction::Down, 0), DWORD(ERROR_SUCCESS));
        EXPECT_FALSE(remote.PowerOn());
    }
    // The scan code sits from bit 16 of lParam, so 0x4f with a repeat count of 1 gives 0x4F0001.
    constexpr LPARAM kScanCode = LPARAM(0x4f) << 16;
    const std::vector<Posted> expected = {
        {kOtherProcess, kThread, child_, WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5)},
        {kProcess, kThread, back_, WM_KEYDOWN, VK_TEND, 1 | kScanCode},
        {kOtherProcess, kThread, front_, WM_SETTINGCHANGE, SETTINGCHANGE_RESET, 0},
        {kProcess, kThread, back_, WM_SETTINGCHANGE, SETTINGCHANGE_RESET, 0},
    };
    EXPECT_EQ(TakePosted(), expected);
}

// Calls that return a status report the service as unavailable. Those that return a plain value
// fall back to one that changes nothing for the caller: no window, key not down, power on.
TEST(RemoteInputTest, AServiceOutOfReachTakesNothingAndReadsAsOn)
{
    RemoteInput remote(nullptr);
    CursorShape previous = CursorShape::Arrow;
    EXPECT_EQ(remote.SetCursor(CursorShape::Wait, previous), DWORD(RPC_S_SERVER_UNAVAILABLE));
    EXPECT_EQ(previous, CursorShape::Arrow) << "written on success only";
    EXPECT_EQ(remote.Key(VK_TTALK, KeyAction::Down, 0), DWORD(RPC_S_SERVER_UNAVAILABLE));
    EXPECT_EQ(remote.SetFullScreen(1, SHFS_HIDESIPBUTTON), DWORD(RPC_S_SERVER_UNAVAILABLE));
    EXPECT_EQ(remote.Stylus(StylusAction::Down, {1, 1}), 0u);
    EXPECT_FALSE(remote.IsKeyDown(VK_TTALK));
    EXPECT_TRUE(remote.PowerOn());
}

} // namespace
