/*
 * Checks that Keys::Capture moves a hardware key from its owner to the test's window and that
 * Keys::Release gives it back. Most checks read the device's hot key list through HolderOf and
 * compare the whole entry; one test presses the key and follows the WM_HOTKEY messages to the
 * window or the task bar. Captures of a slot are counted: the step from 0 to 1 registers the hot
 * key and the step back to 0 returns it, while a forced release returns it whatever positive count
 * it finds.
 */
#include "phone/Keys.h"

#include "platform/device/Device.h"
#include "platform/windows/HotKeyService.h"
#include "platform/windows/keyboard.h"
#include "platform/windows/message.h"
#include "platform/windows/window.h"
#include "support/BoundedWait.h"
#include "support/LinkedDeviceTest.h"

#include <cstdio>
#include <optional>
#include <ostream>

namespace platform {

// GoogleTest prints a HotKey with this operator when a comparison fails. It finds it by
// argument-dependent lookup, so the operator has to stand in the namespace of HotKey.
std::ostream& operator<<(std::ostream& out, const HotKey& hotKey)
{
    // The longest text has 62 characters, with 8 hex digits for each of the three unsigned fields
    // and 11 characters for the id, so 96 leaves room.
    char text[96];
    std::snprintf(text, sizeof text, "window %08x id %d modifiers %04x key %02x", hotKey.window, hotKey.id,
                  hotKey.modifiers, hotKey.virtualKey);
    return out << text;
}

} // namespace platform

namespace {

using platform::HotKey;

// The test process is the program, on a device whose shell owns its hardware
// keys through the task bar; a phone_program_probe stands for the platform's
// phone program where a test needs it.
class KeysCaptureTest : public LinkedDeviceTest {
protected:
    KeysCaptureTest() : LinkedDeviceTest(Shell::Installed) {}

    void SetUp() override
    {
        LinkedDeviceTest::SetUp();
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.lpszClassName = u"KeysTestWindow";
        ASSERT_NE(RegisterClassW(&windowClass), 0);
        window_ = CreateWindowExW(0, u"KeysTestWindow", u"", 0, 0, 0, 50, 50, 0, 0, 0, nullptr);
        ASSERT_NE(window_, 0u);
    }

    // The capture counts are the process's: give back whatever a test kept.
    void TearDown() override
    {
        for (const int slot :
             {Keys::kTalk, Keys::kEnd, Keys::kVolumeUp, Keys::kVolumeDown, Keys::kSoftKey1, Keys::kSoftKey2})
            Keys::Release(window_, slot, Keys::ReleaseMode::Forced);
        LinkedDeviceTest::TearDown();
    }

    // Starts the probe and blocks until it prints its ready line, which carries its window handle
    // in hex. The end key's expected owner is built from that handle. A line of another form fails
    // the expectation but does not stop the test.
    HWND StartPhoneProgram()
    {
        phoneProgram_ = Start({TOLVAR_PHONE_PROBE_DIR "/phone_program_probe"});
        unsigned window = 0;
        const std::string ready = phoneProgram_.ReadLine();
        EXPECT_EQ(std::sscanf(ready.c_str(), "ready %x", &window), 1) << ready;
        return HWND(window);
    }

    // Who gets the key as a hot key now.
    static std::optional<HotKey> HolderOf(UINT virtualKey)
    {
        // The first entry with this key counts, whatever its modifiers. An empty result means that
        // nobody holds the key.
        for (const HotKey& hotKey : platform::Device::Current().hotKeys().List()) {
            if (hotKey.virtualKey == virtualKey)
                return hotKey;
        }
        return std::nullopt;
    }

    // The entry a capture by the test's window must leave in the list. Its id is the virtual key
    // code itself, unlike the owners' ids, such as 1 for the task bar's talk key.
    HotKey Captured(UINT virtualKey) const
    {
        return {.window = window_, .id = int(virtualKey), .modifiers = MOD_KEYUP, .virtualKey = virtualKey};
    }

    static void PressAndRelease(BYTE virtualKey)
    {
        keybd_event(virtualKey, 0, 0, 0);
        keybd_event(virtualKey, 0, KEYEVENTF_KEYUP, 0);
    }

    // The next WM_HOTKEY of the test's window, waiting for it.
    MSG NextHotKey() const
    {
        // The filter lets through hot key messages alone and takes them off the queue, so two
        // calls in a row give the press and then the release.
        MSG message{};
        EXPECT_TRUE(AwaitCondition([&] {
            return PeekMessageW(&message, window_, WM_HOTKEY, WM_HOTKEY, PM_REMOVE) != FALSE;
        })) << "a WM_HOTKEY for the test's window";
        return message;
    }

    HWND window_ = 0;
    // Kept in the fixture because the tests need the probe running after StartPhoneProgram has
    // returned.
    Program phoneProgram_;
};

} // namespace

TEST_F(KeysCaptureTest, EachKeyMovesFromItsOwnerToTheProgramAndBack)
{
    // The probe has to be up before the table is built, because the end key's row names its window
    // as the owner.
    const HWND phoneProgram = StartPhoneProgram();
    const struct {
        const char* name;
        int slot;
        HotKey owner;
    } cases[] = {
        {.name = "talk", .slot = Keys::kTalk, .owner = {taskBar(), 1, MOD_KEYUP, VK_TTALK}},
        {.name = "end", .slot = Keys::kEnd, .owner = {phoneProgram, 0, MOD_KEYUP, VK_TEND}},
        {.name = "volume up", .slot = Keys::kVolumeUp, .owner = {taskBar(), 2, MOD_KEYUP, VK_TVOLUMEUP}},
        {.name = "volume down",
         .slot = Keys::kVolumeDown,
         .owner = {taskBar(), 3, MOD_KEYUP, VK_TVOLUMEDOWN}},
        {.name = "soft key 1", .slot = Keys::kSoftKey1, .owner = {taskBar(), 112, MOD_KEYUP, VK_TSOFT1}},
        {.name = "soft key 2", .slot = Keys::kSoftKey2, .owner = {taskBar(), 113, MOD_KEYUP, VK_TSOFT2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The key must be with its owner at the start, or the check after the release would prove
        // nothing. The release has to restore the entire entry: soft key 1, for example, goes back
        // to the task bar under id 112.
        ASSERT_EQ(HolderOf(c.owner.virtualKey), c.owner);

        Keys::Capture(window_, c.slot);
        EXPECT_EQ(HolderOf(c.owner.virtualKey), Captured(c.owner.virtualKey));

        Keys::Release(window_, c.slot, Keys::ReleaseMode::Counted);
        EXPECT_EQ(HolderOf(c.owner.virtualKey), c.owner);
    }
}

TEST_F(KeysCaptureTest, TalkKeyCapturedTwiceStaysCapturedUntilTheSecondRelease)
{
    Keys::Capture(window_, Keys::kTalk);
    Keys::Capture(window_, Keys::kTalk);

    // The count goes from 2 to 1 here, so the window keeps the key; the next release brings it to
    // 0 and the task bar gets the key back.
    Keys::Release(window_, Keys::kTalk, Keys::ReleaseMode::Counted);
    EXPECT_EQ(HolderOf(VK_TTALK), Captured(VK_TTALK));

    Keys::Release(window_, Keys::kTalk, Keys::ReleaseMode::Counted);
    EXPECT_EQ(HolderOf(VK_TTALK), (HotKey{taskBar(), 1, MOD_KEYUP, VK_TTALK}));
}

TEST_F(KeysCaptureTest, ForcedReleaseGivesTheKeyBackAtOnce)
{
    Keys::Capture(window_, Keys::kTalk);
    Keys::Capture(window_, Keys::kTalk);

    Keys::Release(window_, Keys::kTalk, Keys::ReleaseMode::Forced);
    EXPECT_EQ(HolderOf(VK_TTALK), (HotKey{taskBar(), 1, MOD_KEYUP, VK_TTALK}));

    Keys::Capture(window_, Keys::kTalk);
    EXPECT_EQ(HolderOf(VK_TTALK), Captured(VK_TTALK)) << "the count started again from 0";
}

TEST_F(KeysCaptureTest, CapturedTalkKeyReachesTheProgramAndAfterTheReleaseTheTaskBar)
{
    PressAndRelease(VK_TTALK);
    // A press reaches the task bar with modifiers 0 and a release with MOD_KEYUP. One of each
    // before the capture is the base for the later counts.
    ASSERT_EQ(TaskBarHotKeys(1, 0), 1);
    ASSERT_EQ(TaskBarHotKeys(1, MOD_KEYUP), 1);

    Keys::Capture(window_, Keys::kTalk);
    PressAndRelease(VK_TTALK);
    const MSG press = NextHotKey();
    // The wParam of WM_HOTKEY is the hot key's id, here the virtual key code. The lParam has the
    // modifiers in its low word and the key in its high word, so press and release differ in the
    // low word alone.
    EXPECT_EQ(press.wParam, WPARAM(VK_TTALK));
    EXPECT_EQ(press.lParam, MAKELPARAM(0, VK_TTALK));
    const MSG release = NextHotKey();
    EXPECT_EQ(release.wParam, WPARAM(VK_TTALK));
    EXPECT_EQ(release.lParam, MAKELPARAM(MOD_KEYUP, VK_TTALK));
    // Still 1 and 1: the captured press and release went to the window and not to the task bar as
    // well.
    EXPECT_EQ(TaskBarHotKeys(1, 0), 1);
    EXPECT_EQ(TaskBarHotKeys(1, MOD_KEYUP), 1);

    Keys::Release(window_, Keys::kTalk, Keys::ReleaseMode::Counted);
    PressAndRelease(VK_TTALK);
    EXPECT_EQ(TaskBarHotKeys(1, 0), 2);
    EXPECT_EQ(TaskBarHotKeys(1, MOD_KEYUP), 2);
    MSG stray{};
    EXPECT_FALSE(PeekMessageW(&stray, window_, WM_HOTKEY, WM_HOTKEY, PM_REMOVE));
}

TEST_F(KeysCaptureTest, FailedRegisterHotKeyUndoesTheCapture)
{
    // Registering a hot key for a destroyed window fails, which makes the capture take its failure
    // path after the owner has been asked for the key.
    const HWND gone = CreateWindowExW(0, u"KeysTestWindow", u"", 0, 0, 0, 50, 50, 0, 0, 0, nullptr);
    DestroyWindow(gone);

    Keys::Capture(gone, Keys::kSoftKey1);
    EXPECT_EQ(HolderOf(VK_TSOFT1), (HotKey{taskBar(), 112, MOD_KEYUP, VK_TSOFT1}));

    // If the failed capture had left a count of 1, this one would raise it to 2 and register
    // nothing.
    Keys::Capture(window_, Keys::kSoftKey1);
    EXPECT_EQ(HolderOf(VK_TSOFT1), Captured(VK_TSOFT1)) << "the failed capture left no count behind";
}

TEST_F(KeysCaptureTest, KeyWithoutItsOwnerIsCapturedAndThenHeldByNobody)
{
    // No phone program runs in this test, so the end key has no owner to take it from, nor one to
    // give it back to.
    Keys::Capture(window_, Keys::kEnd);
    EXPECT_EQ(HolderOf(VK_TEND), Captured(VK_TEND));

    Keys::Release(window_, Keys::kEnd, Keys::ReleaseMode::Counted);
    EXPECT_EQ(HolderOf(VK_TEND), std::nullopt);
}

TEST_F(KeysCaptureTest, ReleaseWithoutCaptureMakesTheNextCaptureRegisterNothing)
{
    const HotKey shell{taskBar(), 1, MOD_KEYUP, VK_TTALK};
    // The count may go below 0. This release takes it to -1, the capture to 0 without registering,
    // and the next release to -1 again. The forced release then sets it to 0, so the last capture
    // reaches 1 and registers the key.
    Keys::Release(window_, Keys::kTalk, Keys::ReleaseMode::Counted);
    EXPECT_EQ(HolderOf(VK_TTALK), shell);

    Keys::Capture(window_, Keys::kTalk);
    EXPECT_EQ(HolderOf(VK_TTALK), shell) << "the capture only brought the count back to 0";

    Keys::Release(window_, Keys::kTalk, Keys::ReleaseMode::Counted);
    Keys::Release(window_, Keys::kTalk, Keys::ReleaseMode::Forced);
    EXPECT_EQ(HolderOf(VK_TTALK), shell) << "a forced release of a negative count touches no hot key";

    Keys::Capture(window_, Keys::kTalk);
    EXPECT_EQ(HolderOf(VK_TTALK), Captured(VK_TTALK));
}

TEST_F(KeysCaptureTest, CaptureResetsTheSlot)
{
    // A talk key released while idle goes to Releasing without any press, which gives the capture
    // a state to clear.
    Keys::OnKeyUp(VK_TTALK);
    ASSERT_EQ(Keys::State(Keys::kTalk), KeyState::Releasing);

    Keys::Capture(window_, Keys::kTalk);

    EXPECT_EQ(Keys::State(Keys::kTalk), KeyState::Idle);
}
