/*
 * A probe program draws and listens in its own process, devicectl acts on the device from another,
 * and this process joins in with its own API calls. SetUp starts the probe and learns its window
 * handle; each test then causes something and checks the lines the probe prints or the pixels of a
 * screenshot. The probe's lines are read strictly in order, so a test has to read what it causes,
 * and an unexpected message shows up as a mismatch in a later read. Reading a line also serves as
 * the wait for the probe to have handled the event.
 */
#include "platform/device/Clock.h"
#include "platform/device/DeviceControl.h"
#include "platform/device/ScreenPicture.h"
#include "platform/kernel/msgqueue.h"
#include "platform/kernel/sync.h"
#include "platform/power/power.h"
#include "platform/windows/keyboard.h"
#include "platform/windows/message.h"

#include "support/BoundedWait.h"
#include "support/LinkedDeviceTest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using platform::ScreenImage;

namespace {

// Pixels have 5 bits of red, 6 of green and 5 of blue from the top down, so each of these is one
// channel at its full value.
constexpr uint16_t kBlue = 0x001F;
constexpr uint16_t kRed = 0xF800;
constexpr uint16_t kGreen = 0x07E0;

// Builds the line the probe prints for a stylus message. With the usual Windows numbers, a press
// at client point 10, 10 is "stylus 513 1 10 10".
std::string Line(UINT message, WPARAM buttons, int x, int y)
{
    return "stylus " + std::to_string(message) + " " + std::to_string(buttons) + " " + std::to_string(x) +
           " " + std::to_string(y);
}

// The screen probe drawing on a device served by a real simdevice, driven
// from outside with devicectl as a user would drive it.
class ScreenLinkTest : public LinkedDeviceTest {
protected:
    void SetUp() override
    {
        LinkedDeviceTest::SetUp();
        probe_ = Start({std::string(TOLVAR_PROBE_DIR) + "/screen_probe"});
        // Waits until the probe is ready. The line is "ready " and the window handle in hex
        // digits; the six characters are cut off and 0x is put in front for devicectl.
        const std::string ready = probe_.ReadLine();
        ASSERT_EQ(ready.rfind("ready ", 0), 0u) << ready;
        window_ = "0x" + ready.substr(6);
    }

    // Takes the picture through devicectl and loads it from the file, so saving and loading are
    // part of what is tested. A picture that can't be loaded fails the test and yields an empty
    // image.
    ScreenImage Screenshot()
    {
        const auto shot = root_ / "shot.png";
        EXPECT_EQ(Devicectl({"screenshot", shot.string()}), (std::pair<int, std::string>{0, ""}));
        auto image = platform::LoadScreenPicture(shot);
        EXPECT_TRUE(image);
        return image ? *image : ScreenImage{};
    }

    // Reads exactly as many lines as are expected, since asking for one more would wait for a
    // message that isn't coming.
    std::vector<std::string> ReadLines(size_t count)
    {
        std::vector<std::string> lines;
        while (lines.size() < count)
            lines.push_back(probe_.ReadLine());
        return lines;
    }

    Program probe_;
    std::string window_;
};

TEST_F(ScreenLinkTest, AScreenshotShowsWhatTheProgramDrewOnThePrimarySurface)
{
    const ScreenImage shot = Screenshot();
    ASSERT_EQ(shot.width, 480);
    ASSERT_EQ(shot.height, 800);
    // The points lie on both sides of each edge. The green corner ends at 9, and the window covers
    // x 40 to 239 and y 60 to 159, which makes it 200 by 100.
    const struct {
        const char* name;
        POINT point;
        uint16_t pixel;
    } cases[] = {
        {.name = "the green corner", .point = {9, 9}, .pixel = kGreen},
        {.name = "beside the corner", .point = {10, 9}, .pixel = kBlue},
        {.name = "the window's top left", .point = {40, 60}, .pixel = kRed},
        {.name = "the window's bottom right", .point = {239, 159}, .pixel = kRed},
        {.name = "just past the window", .point = {240, 159}, .pixel = kBlue},
        {.name = "the middle, without a cursor", .point = {240, 400}, .pixel = kBlue},
        {.name = "the bottom right", .point = {479, 799}, .pixel = kBlue},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shot.At(c.point.x, c.point.y), c.pixel);
    }
}

TEST_F(ScreenLinkTest, TheWaitCursorAProgramSetsShowsInTheScreenshot)
{
    // The probe sets the wait cursor when this message arrives. Its reply has to be read before
    // the screenshot, or the picture could be taken too early.
    ASSERT_EQ(Devicectl({"post", window_, std::to_string(WM_USER + 1)}).first, 0);
    ASSERT_EQ(probe_.ReadLine(), "wait 0") << "no cursor was shown before";

    const ScreenImage shot = Screenshot();
    // The cursor is centred on 240, 400, the middle of 480 by 800; 12 pixels to the right lies on
    // the ring, while the centre itself stays open.
    EXPECT_NE(shot.At(240 + 12, 400), kBlue) << "the ring";
    EXPECT_EQ(shot.At(240, 400), kBlue) << "the ring's hole";
    EXPECT_EQ(shot.At(40, 60), kRed) << "the rest of the screen as drawn";
}

// A program's VK_OFF turns the whole device off: the screen goes black for
// every process and this process's power queue hears the transition; the
// power key from the control tool turns it on again.
TEST_F(ScreenLinkTest, AProgramSwitchesTheDeviceOffAndThePowerKeyOnAgain)
{
    // The read end of a queue. A maximum of 0 messages means no limit, and 256 bytes is also the
    // size of the buffer that records are read into.
    MSGQUEUEOPTIONS options{
        .dwSize = kMsgQueueOptionsSize, .dwMaxMessages = 0, .cbMaxMessage = 256, .bReadAccess = TRUE};
    const HANDLE queue = CreateMsgQueue(nullptr, &options);
    ASSERT_NE(queue, 0u);
    // Requested before the device is switched off, so that the first transition can't be missed.
    const HANDLE notifications = RequestPowerNotifications(queue, PBT_TRANSITION);
    ASSERT_NE(notifications, 0u);
    // The state flags of the next transition record; the device pushes it to
    // this process after the change, so the wait is for the other side.
    const auto nextState = [&] {
        EXPECT_EQ(AwaitObject(queue), WAIT_OBJECT_0) << "a power transition";
        // Filled with 0xFF so that a field the read didn't write can't pass for a zero.
        std::vector<BYTE> record(256, 0xFF);
        DWORD read = 0;
        DWORD flags = 0;
        EXPECT_TRUE(ReadMsgQueue(queue, record.data(), DWORD(record.size()), &read, 0, &flags));
        // A record begins with the message type and then the state flags. They are copied out, as
        // the byte buffer isn't a DWORD array.
        DWORD fields[2] = {};
        std::memcpy(fields, record.data(), sizeof fields);
        EXPECT_EQ(fields[0], PBT_TRANSITION);
        return fields[1];
    };

    keybd_event(VK_OFF, 0, 0, 0);
    keybd_event(VK_OFF, 0, KEYEVENTF_KEYUP, 0);
    // Waiting for the transition first means that the device has already changed when devicectl
    // and the screenshot look at it.
    EXPECT_EQ(nextState(), DWORD(POWER_STATE_SUSPEND));
    EXPECT_EQ(Devicectl({"power"}), (std::pair<int, std::string>{0, "off\n"}));
    // This point lies inside the red window, so 0 can only mean that the screen went dark.
    EXPECT_EQ(Screenshot().At(40, 60), 0) << "the screen is dark";

    ASSERT_EQ(Devicectl({"key", "power"}).first, 0);
    EXPECT_EQ(nextState(), DWORD(POWER_STATE_ON));
    EXPECT_EQ(Devicectl({"power"}), (std::pair<int, std::string>{0, "on\n"}));
    EXPECT_EQ(Screenshot().At(40, 60), kRed) << "the picture is back";

    // Notifications are stopped before the queue they are delivered to is closed.
    StopPowerNotifications(notifications);
    CloseMsgQueue(queue);
}

TEST_F(ScreenLinkTest, TapsAndDragsReachTheWindowAsStylusMessagesAtClientPoints)
{
    // The window's corner is at 40, 60 on the screen, so a tap at 50, 70 arrives as client point
    // 10, 10.
    EXPECT_EQ(Devicectl({"tap", "50", "70"}).first, 0);
    EXPECT_EQ(ReadLines(2), (std::vector<std::string>{Line(WM_LBUTTONDOWN, MK_LBUTTON, 10, 10),
                                                      Line(WM_LBUTTONUP, 0, 10, 10)}));

    const uint64_t before = device().clock().Ticks();
    // From 50, 70 to 90, 75 in five moves, each 8 to the right and 1 down: client x runs 18, 26,
    // 34, 42, 50 and y runs 11 to 15. The stylus is lifted where the last move ended.
    EXPECT_EQ(Devicectl({"drag", "50", "70", "90", "75", "100"}).first, 0);
    const std::vector<std::string> expected = {
        Line(WM_LBUTTONDOWN, MK_LBUTTON, 10, 10),
        Line(WM_MOUSEMOVE, MK_LBUTTON, 18, 11),
        Line(WM_MOUSEMOVE, MK_LBUTTON, 26, 12),
        Line(WM_MOUSEMOVE, MK_LBUTTON, 34, 13),
        Line(WM_MOUSEMOVE, MK_LBUTTON, 42, 14),
        Line(WM_MOUSEMOVE, MK_LBUTTON, 50, 15),
        Line(WM_LBUTTONUP, 0, 50, 15),
    };
    EXPECT_EQ(ReadLines(expected.size()), expected);
    // An exact comparison works because this is the device's clock, which the drag moves on by the
    // 100 it was given, and not real time.
    EXPECT_EQ(device().clock().Ticks() - before, 100u) << "the drag took its time on the device's clock";

    // A missing or unreadable coordinate is a usage error, reported with exit code 2.
    EXPECT_EQ(Devicectl({"tap", "5"}).first, 2);
    EXPECT_EQ(Devicectl({"drag", "1", "2", "3", "x"}).first, 2);
}

TEST_F(ScreenLinkTest, PhoneKeysReachTheFocusOrTheirHotKey)
{
    // Keys that type give a char line between press and release, and its code can differ from the
    // key's: star is key 119 but character 42. Soft keys type nothing. The talk key arrives as a
    // hot key, and the 4096 in its second line marks the release.
    const struct {
        const char* name;
        std::vector<std::string> command;
        std::vector<std::string> lines;
    } cases[] = {
        {.name = "a digit types its character",
         .command = {"key", "5"},
         .lines = {"keydown 53", "char 53", "keyup 53"}},
        {.name = "star types '*'",
         .command = {"key", "star"},
         .lines = {"keydown 119", "char 42", "keyup 119"}},
        {.name = "hash types '#'",
         .command = {"key", "hash", "600"},
         .lines = {"keydown 120", "char 35", "keyup 120"}},
        {.name = "soft key 1", .command = {"key", "softkey1"}, .lines = {"keydown 112", "keyup 112"}},
        {.name = "the talk key goes to its hot key on press and release",
         .command = {"key", "talk"},
         .lines = {"hotkey 1 0 114", "hotkey 1 4096 114"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Devicectl(c.command).first, 0);
        EXPECT_EQ(ReadLines(c.lines.size()), c.lines);
    }
    EXPECT_EQ(Devicectl({"key", "menu"}).first, 2) << "no such key";
}

TEST_F(ScreenLinkTest, WhileAProgramDisablesTheKeyboardTheDevicesKeysReachNoProgram)
{
    EXPECT_EQ(Devicectl({"keyboard"}), (std::pair<int, std::string>{0, "enabled\n"}));
    ASSERT_TRUE(EnableHardwareKeyboard(FALSE));
    EXPECT_EQ(Devicectl({"keyboard"}), (std::pair<int, std::string>{0, "disabled\n"}));
    // No line is read for this key. Had it got through, its "keydown 112" would be the first line
    // read below, where 113 is expected.
    EXPECT_EQ(Devicectl({"key", "softkey1"}).first, 0) << "the key was pressed, to no effect";
    // Keys that a program makes with keybd_event are not held back by the disabled keyboard.
    keybd_event(VK_TSOFT2, 0, 0, 0);
    keybd_event(VK_TSOFT2, 0, KEYEVENTF_KEYUP, 0);
    EXPECT_EQ(ReadLines(2), (std::vector<std::string>{"keydown 113", "keyup 113"})) << "a program's keys go";
    ASSERT_TRUE(EnableHardwareKeyboard(TRUE));
    EXPECT_EQ(Devicectl({"key", "softkey1"}).first, 0);
    EXPECT_EQ(ReadLines(2), (std::vector<std::string>{"keydown 112", "keyup 112"}));
    // The command only reports the state; an argument to it is refused.
    EXPECT_EQ(Devicectl({"keyboard", "off"}).first, 2);
}

TEST_F(ScreenLinkTest, KeyAndStylusStatesAreTheDevicesInEveryProcess)
{
    keybd_event(VK_TACTION, 0, 0, 0);
    EXPECT_EQ(ReadLines(2), (std::vector<std::string>{"keydown 13", "char 13"})) << "the probe has the focus";
    // The top bit says that the key is down. It is the sign bit of a SHORT, hence the cast.
    EXPECT_EQ(GetAsyncKeyState(VK_TACTION), SHORT(0x8000));
    keybd_event(VK_TACTION, 0, KEYEVENTF_KEYUP, 0);
    EXPECT_EQ(probe_.ReadLine(), "keyup 13");
    EXPECT_EQ(GetAsyncKeyState(VK_TACTION), 0);

    // Injecting a press returns the window it went to, which must be the probe's. The handle's
    // text is parsed as hex.
    EXPECT_EQ(platform::control::InjectStylus(platform::control::StylusAction::Down, {50, 70}),
              HWND(std::stoul(window_, nullptr, 16)));
    EXPECT_EQ(probe_.ReadLine(), Line(WM_LBUTTONDOWN, MK_LBUTTON, 10, 10));
    EXPECT_EQ(GetAsyncKeyState(VK_LBUTTON), SHORT(0x8000));
    // The stylus is still down from this process. The tap presses again at client point 20, 10 and
    // then lifts, and that one release ends the press for the whole device.
    EXPECT_EQ(Devicectl({"tap", "60", "70"}).first, 0);
    EXPECT_EQ(ReadLines(2), (std::vector<std::string>{Line(WM_LBUTTONDOWN, MK_LBUTTON, 20, 10),
                                                      Line(WM_LBUTTONUP, 0, 20, 10)}));
    EXPECT_EQ(GetAsyncKeyState(VK_LBUTTON), 0) << "devicectl lifted the stylus the test put down";
}

TEST_F(ScreenLinkTest, RotatingSwapsTheScreensSidesAndTellsTheWindows)
{
    EXPECT_EQ(Devicectl({"rotate"}), (std::pair<int, std::string>{0, "800x480\n"}));
    // The probe hears of the rotation before the picture is taken, so the screenshot is of the
    // turned screen.
    EXPECT_EQ(probe_.ReadLine(), "settingchange " + std::to_string(SETTINGCHANGE_RESET));
    const ScreenImage shot = Screenshot();
    EXPECT_EQ(shot.width, 800);
    EXPECT_EQ(shot.height, 480);
}

} // namespace
