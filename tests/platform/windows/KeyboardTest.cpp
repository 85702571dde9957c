/*
 * Plays key presses through keybd_event and InjectKey and compares the messages that two windows
 * receive. One window registers hot keys and the other holds the focus, so the window in a
 * recorded message tells whether a key was taken as a hot key or passed on. Further tests cover
 * who may register or free a combination, repeats, delivery without a focus window,
 * GetAsyncKeyState and the switch that turns the hardware keyboard off. Keys stay down until
 * released, so a sequence has to release what it presses before the next one can start clean.
 */
#include "InputTest.h"

#include "platform/device/DeviceControl.h"

#include <functional>

namespace {

// lParam of a key message: a repeat count of 1 and scan code 0, bit 30 when
// the key was down before, bit 31 on release.
constexpr LPARAM kPressed = 0x00000001;
// Bit 30 added to the count of 1: 0x40000000 + 1.
constexpr LPARAM kRepeated = 0x40000001;
// Both bits are set, since a key being released was down before: 0x80000000 + 0x40000000 + 1.
constexpr LPARAM kReleased = 0xC0000001;

void Press(BYTE key)
{
    // A scan code of 0 keeps bits 16 to 23 of lParam clear, so the constants above match without
    // change.
    keybd_event(key, 0, 0, 0);
}

void Release(BYTE key)
{
    keybd_event(key, 0, KEYEVENTF_KEYUP, 0);
}

void Tap(BYTE key)
{
    Press(key);
    Release(key);
}

// Modifiers go in the low word and the key in the high word: MOD_CONTROL (2) with 'K' (0x4B) gives
// 0x004B0002.
LPARAM HotKeyParam(UINT modifiers, BYTE key)
{
    return MAKELPARAM(WORD(modifiers), key);
}

class KeyboardTest : public InputTest {
protected:
    void SetUp() override
    {
        InputTest::SetUp();
        owner_ = Window({0, 0, 100, 100});
        focus_ = Window({0, 100, 100, 200});
        // Set explicitly so that keys no hot key claims have a known receiver other than owner_.
        // The tests tell the two routes apart by that.
        SetFocus(focus_);
        ASSERT_EQ(GetFocus(), focus_);
    }

    // The window that registers the hot keys, and the one with the focus.
    HWND owner_ = 0;
    HWND focus_ = 0;
};

} // namespace

TEST_F(KeyboardTest, CombinationBelongsToOneHotKey)
{
    const HWND a = owner_;
    const HWND b = focus_;
    // The rows are steps of one story, not separate cases: each registration that succeeds stays
    // in force for the rows after it. The alt+K row, for instance, reuses id 1 of a and so frees
    // ctrl+K, which b can then take. Reordering rows changes the expected errors.
    const struct {
        const char* name;
        HWND window;
        int id;
        UINT modifiers;
        UINT key;
        DWORD error;
    } steps[] = {
        {.name = "a takes ctrl+K",
         .window = a,
         .id = 1,
         .modifiers = MOD_CONTROL,
         .key = 'K',
         .error = NO_ERROR},
        {.name = "b cannot take it",
         .window = b,
         .id = 1,
         .modifiers = MOD_CONTROL,
         .key = 'K',
         .error = ERROR_HOTKEY_ALREADY_REGISTERED},
        {.name = "nor for the key's release",
         .window = b,
         .id = 1,
         .modifiers = MOD_CONTROL | MOD_KEYUP,
         .key = 'K',
         .error = ERROR_HOTKEY_ALREADY_REGISTERED},
        {.name = "a cannot take it under another id",
         .window = a,
         .id = 2,
         .modifiers = MOD_CONTROL,
         .key = 'K',
         .error = ERROR_HOTKEY_ALREADY_REGISTERED},
        {.name = "b takes shift+K",
         .window = b,
         .id = 1,
         .modifiers = MOD_SHIFT,
         .key = 'K',
         .error = NO_ERROR},
        {.name = "a moves its id 1 to alt+K",
         .window = a,
         .id = 1,
         .modifiers = MOD_ALT,
         .key = 'K',
         .error = NO_ERROR},
        {.name = "b takes the ctrl+K a gave up",
         .window = b,
         .id = 2,
         .modifiers = MOD_CONTROL,
         .key = 'K',
         .error = NO_ERROR},
        {.name = "a takes the home key with MOD_WIN",
         .window = a,
         .id = 3,
         .modifiers = MOD_WIN,
         .key = VK_THOME,
         .error = NO_ERROR},
        {.name = "which is the home key alone",
         .window = b,
         .id = 3,
         .modifiers = 0,
         .key = VK_LWIN,
         .error = ERROR_HOTKEY_ALREADY_REGISTERED},
        {.name = "no key", .window = a, .id = 4, .modifiers = 0, .key = 0, .error = ERROR_INVALID_PARAMETER},
        {.name = "key out of range",
         .window = a,
         .id = 4,
         .modifiers = 0,
         .key = 0xFF,
         .error = ERROR_INVALID_PARAMETER},
        {.name = "no window",
         .window = 0,
         .id = 4,
         .modifiers = 0,
         .key = 'Q',
         .error = ERROR_INVALID_WINDOW_HANDLE},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        SetLastError(0xdeadbeef);
        // The call must return TRUE exactly in the rows whose error is NO_ERROR.
        EXPECT_EQ(RegisterHotKey(step.window, step.id, step.modifiers, step.key), step.error == NO_ERROR);
        // Success must leave the marker in place, so NO_ERROR in the table stands for an untouched
        // last error and not for a value of 0.
        EXPECT_EQ(GetLastError(), step.error == NO_ERROR ? 0xdeadbeef : step.error);
    }

    // Plays both combinations as the table left them: ctrl+K belongs to b under id 2 and alt+K to
    // a under id 1.
    Press(VK_CONTROL);
    Tap('K');
    Release(VK_CONTROL);
    Press(VK_MENU);
    Tap('K');
    Release(VK_MENU);
    // WM_HOTKEY takes the place of the WM_KEYDOWN of K. The modifier keys and the release of K
    // still go to b, which has the focus, as neither registration has MOD_KEYUP.
    const std::vector<InputMessage> expected = {
        {b, WM_KEYDOWN, VK_CONTROL, kPressed}, {b, WM_HOTKEY, 2, HotKeyParam(MOD_CONTROL, 'K')},
        {b, WM_KEYUP, 'K', kReleased},         {b, WM_KEYUP, VK_CONTROL, kReleased},
        {b, WM_KEYDOWN, VK_MENU, kPressed},    {a, WM_HOTKEY, 1, HotKeyParam(MOD_ALT, 'K')},
        {b, WM_KEYUP, 'K', kReleased},         {b, WM_KEYUP, VK_MENU, kReleased},
    };
    EXPECT_EQ(Deliver(), expected);
}

TEST_F(KeyboardTest, UnregisterHotKeyFreesOnlyItsOwnHotKey)
{
    ASSERT_TRUE(RegisterHotKey(owner_, 1, 0, VK_TTALK));

    SetLastError(0xdeadbeef);
    // Window and id must both match: first the right id with the wrong window, then the right
    // window with the wrong id.
    EXPECT_FALSE(UnregisterHotKey(focus_, 1));
    EXPECT_EQ(GetLastError(), ERROR_HOTKEY_NOT_REGISTERED);
    EXPECT_FALSE(UnregisterHotKey(owner_, 2));
    EXPECT_EQ(GetLastError(), ERROR_HOTKEY_NOT_REGISTERED);

    EXPECT_TRUE(UnregisterHotKey(owner_, 1));
    EXPECT_FALSE(UnregisterHotKey(owner_, 1));
    EXPECT_EQ(GetLastError(), ERROR_HOTKEY_NOT_REGISTERED);
    // The other window can take the key only because the combination was freed above.
    EXPECT_TRUE(RegisterHotKey(focus_, 1, 0, VK_TTALK));
}

TEST_F(KeyboardTest, HotKeyEndsWithItsWindow)
{
    // A third window, so that destroying it leaves both the hot key owner and the focus window of
    // the fixture alive.
    const HWND other = Window({100, 0, 200, 100});
    ASSERT_TRUE(RegisterHotKey(other, 5, 0, VK_TTALK));
    ASSERT_TRUE(DestroyWindow(other));

    // With the owner gone the press is an ordinary one again and reaches the focus window.
    Tap(VK_TTALK);
    const std::vector<InputMessage> toFocus = {
        {focus_, WM_KEYDOWN, VK_TTALK, kPressed},
        {focus_, WM_KEYUP, VK_TTALK, kReleased},
    };
    EXPECT_EQ(Deliver(), toFocus);
    // The combination has to be free as well, not merely silent.
    EXPECT_TRUE(RegisterHotKey(owner_, 5, 0, VK_TTALK));
}

TEST_F(KeyboardTest, KeyEventGoesToTheHotKeyOwnerOrTheFocusWindow)
{
    // The four registrations stay in force through the whole table below: a plain key, a key with
    // its release, the home key with MOD_WIN, and ctrl+K with its release.
    ASSERT_TRUE(RegisterHotKey(owner_, 7, 0, VK_TTALK));
    ASSERT_TRUE(RegisterHotKey(owner_, 8, MOD_KEYUP, VK_TEND));
    ASSERT_TRUE(RegisterHotKey(owner_, 9, MOD_WIN, VK_THOME));
    ASSERT_TRUE(RegisterHotKey(owner_, 10, MOD_CONTROL | MOD_KEYUP, 'K'));

    const struct {
        const char* name;
        // A function, because some cases interleave presses and releases in a way a list of taps
        // could not express.
        std::function<void()> keys;
        std::vector<InputMessage> expected;
    } cases[] = {
        {.name = "hot key: its press only",
         .keys = [] { Tap(VK_TTALK); },
         .expected = {{owner_, WM_HOTKEY, 7, HotKeyParam(0, VK_TTALK)},
                      {focus_, WM_KEYUP, VK_TTALK, kReleased}}},
        {.name = "hot key with MOD_KEYUP: press and release",
         .keys = [] { Tap(VK_TEND); },
         .expected = {{owner_, WM_HOTKEY, 8, HotKeyParam(0, VK_TEND)},
                      {owner_, WM_HOTKEY, 8, HotKeyParam(MOD_KEYUP, VK_TEND)}}},
        {.name = "modifier key alone matches its own hot key",
         .keys = [] { Tap(VK_THOME); },
         .expected = {{owner_, WM_HOTKEY, 9, HotKeyParam(MOD_WIN, VK_THOME)},
                      {focus_, WM_KEYUP, VK_THOME, kReleased}}},
        {.name = "other key",
         .keys = [] { Tap('5'); },
         .expected = {{focus_, WM_KEYDOWN, '5', kPressed}, {focus_, WM_KEYUP, '5', kReleased}}},
        {.name = "hot key's key without its modifier",
         .keys = [] { Tap('K'); },
         .expected = {{focus_, WM_KEYDOWN, 'K', kPressed}, {focus_, WM_KEYUP, 'K', kReleased}}},
        {.name = "hot key's key with one modifier too many",
         .keys =
             [] {
                 // Modifiers must match exactly: ctrl+shift+K is not ctrl+K, so K reaches the
                 // focus window as an ordinary key.
                 Press(VK_CONTROL);
                 Press(VK_SHIFT);
                 Tap('K');
                 Release(VK_SHIFT);
                 Release(VK_CONTROL);
             },
         .expected = {{focus_, WM_KEYDOWN, VK_CONTROL, kPressed},
                      {focus_, WM_KEYDOWN, VK_SHIFT, kPressed},
                      {focus_, WM_KEYDOWN, 'K', kPressed},
                      {focus_, WM_KEYUP, 'K', kReleased},
                      {focus_, WM_KEYUP, VK_SHIFT, kReleased},
                      {focus_, WM_KEYUP, VK_CONTROL, kReleased}}},
        {.name = "modifier released before the key",
         .keys =
             [] {
                 // The press matches ctrl+K, but by the time K is released ctrl is up. The release
                 // no longer matches in spite of MOD_KEYUP and goes to the focus window.
                 Press(VK_CONTROL);
                 Press('K');
                 Release(VK_CONTROL);
                 Release('K');
             },
         .expected = {{focus_, WM_KEYDOWN, VK_CONTROL, kPressed},
                      {owner_, WM_HOTKEY, 10, HotKeyParam(MOD_CONTROL, 'K')},
                      {focus_, WM_KEYUP, VK_CONTROL, kReleased},
                      {focus_, WM_KEYUP, 'K', kReleased}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.keys();
        // Deliver empties the record, so a case is compared with its own messages alone.
        EXPECT_EQ(Deliver(), c.expected);
    }
}

TEST_F(KeyboardTest, KeyHeldDownRepeatsWithItsPreviousStateSet)
{
    keybd_event('A', 0x1E, 0, 0);
    // A second press without a release between them counts as a repeat. KEYEVENTF_SILENT does not
    // keep the message from arriving.
    keybd_event('A', 0x1E, KEYEVENTF_SILENT, 0);
    keybd_event('A', 0x1E, KEYEVENTF_KEYUP, 0);
    // The scan code fills lParam from bit 16: 0x1E becomes 0x001E0000, which makes the repeat
    // 0x401E0001.
    const LPARAM scan = LPARAM(0x1E) << 16;
    const std::vector<InputMessage> expected = {
        {focus_, WM_KEYDOWN, 'A', kPressed | scan},
        {focus_, WM_KEYDOWN, 'A', kRepeated | scan},
        {focus_, WM_KEYUP, 'A', kReleased | scan},
    };
    EXPECT_EQ(Deliver(), expected);
}

TEST_F(KeyboardTest, WithoutAFocusWindowKeysGoToTheForegroundWindow)
{
    ASSERT_TRUE(SetForegroundWindow(owner_));
    // Clearing the focus must leave the foreground window as it is, which the two assertions below
    // confirm before a key is sent.
    SetFocus(0);
    ASSERT_EQ(GetFocus(), 0u);
    ASSERT_EQ(GetForegroundWindow(), owner_);

    // The action key is injected as VK_TACTION but arrives as VK_RETURN.
    platform::control::InjectKey(VK_TACTION, platform::control::KeyAction::Down);
    platform::control::InjectKey(VK_TACTION, platform::control::KeyAction::Up);
    const std::vector<InputMessage> expected = {
        {owner_, WM_KEYDOWN, VK_RETURN, kPressed},
        {owner_, WM_KEYUP, VK_RETURN, kReleased},
    };
    EXPECT_EQ(Deliver(), expected);
}

TEST_F(KeyboardTest, GetAsyncKeyStateTellsWhichKeysAreDown)
{
    // Looks at the top bit alone, which says that the key is down now.
    const auto down = [](int key) { return (GetAsyncKeyState(key) & 0x8000) != 0; };
    EXPECT_FALSE(down(VK_TSOFT1));

    Press(VK_TSOFT1);
    Press(VK_SHIFT);
    // Compares the whole value, so the low bit has to be clear too.
    EXPECT_EQ(GetAsyncKeyState(VK_TSOFT1), SHORT(0x8000));
    EXPECT_TRUE(down(VK_SHIFT));
    EXPECT_FALSE(down(VK_TSOFT2));

    Release(VK_TSOFT1);
    EXPECT_EQ(GetAsyncKeyState(VK_TSOFT1), 0);
    EXPECT_TRUE(down(VK_SHIFT));

    // Codes on either side of the range 0 to 0xFF read as not down.
    EXPECT_EQ(GetAsyncKeyState(-1), 0);
    EXPECT_EQ(GetAsyncKeyState(0x100), 0);
}

TEST_F(KeyboardTest, ADisabledKeyboardKeepsTheDevicesKeysFromThePrograms)
{
    using platform::control::InjectKey;
    using platform::control::KeyAction;
    ASSERT_TRUE(SetForegroundWindow(owner_));
    SetFocus(0);
    EXPECT_TRUE(platform::control::HardwareKeyboardEnabled());
    // Goes down while the keyboard is still enabled, so that a key is being held when it is turned
    // off.
    InjectKey(VK_TSOFT1, KeyAction::Down);
    EXPECT_TRUE(EnableHardwareKeyboard(FALSE));
    EXPECT_FALSE(platform::control::HardwareKeyboardEnabled());
    // Neither of these two events may leave a message, so the expected list has no VK_RETURN from
    // them.
    InjectKey(VK_TACTION, KeyAction::Down);
    InjectKey(VK_TACTION, KeyAction::Up);
    // The held key gets one WM_KEYUP in total, whatever is injected for it here.
    InjectKey(VK_TSOFT1, KeyAction::Up);
    // Comes from keybd_event and not from the device, so the disabled keyboard does not hold it
    // back.
    keybd_event(VK_TTALK, 0, 0, 0);
    EXPECT_FALSE(GetAsyncKeyState(VK_TACTION) & 0x8000);
    EXPECT_TRUE(EnableHardwareKeyboard(TRUE));
    // Enabled again, the same key that was dropped above now arrives as the last message.
    InjectKey(VK_TACTION, KeyAction::Down);
    const std::vector<InputMessage> expected = {
        {owner_, WM_KEYDOWN, VK_TSOFT1, kPressed},
        // A key that went down before is let go: it does not stay down.
        {owner_, WM_KEYUP, VK_TSOFT1, kReleased},
        // A program's keys still go.
        {owner_, WM_KEYDOWN, VK_TTALK, kPressed},
        {owner_, WM_KEYDOWN, VK_RETURN, kPressed},
    };
    EXPECT_EQ(Deliver(), expected);
}
