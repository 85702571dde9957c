/*
 * Checks the writing and the reading of sound profiles against the registry and against a window
 * of class HHTaskBar that the first fixture registers itself. A profile that is set shows in three
 * places: the Script value of the ring tone key, the mode that window records in modes_, and what
 * becomes of Sound and SavedSound. Reading is checked from values the test writes by hand. The
 * last fixture runs with the installed shell instead, so that a profile goes through setting and
 * reading in one pass.
 */
#include "today/SoundProfiles.h"
#include "app/RegistryHelpers.h"
#include "platform/registry/registry.h"
#include "platform/windows/message.h"
#include "platform/windows/window.h"
#include "support/DeviceTest.h"
#include "support/LinkedDeviceTest.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

constexpr char16_t kShellOverrides[] = u"ControlPanel\\Notifications\\ShellOverrides";
constexpr char16_t kRingTone[] = u"ControlPanel\\Sounds\\RingTone0";

// Opens without creating, so that a check leaves no key behind. A missing key and a missing value
// both give nullopt, whereas a stored empty text is expected back as an empty string; the
// saved-sound cases rely on that difference.
std::optional<std::u16string> ReadText(std::u16string_view path, std::u16string_view name)
{
    HKEY key = 0;
    if (!OpenRegKey(HKEY_CURRENT_USER, path, key, false))
        return std::nullopt;
    std::u16string text;
    const bool read = ReadRegString(key, name, text);
    CloseRegKey(key);
    return read ? std::optional(text) : std::nullopt;
}

// Creates the key when it is missing. A failed ASSERT leaves this helper and not the calling test,
// which runs on with the failure recorded.
void WriteText(std::u16string_view path, std::u16string_view name, std::u16string_view text)
{
    HKEY key = 0;
    ASSERT_TRUE(OpenRegKey(HKEY_CURRENT_USER, path, key, true));
    WriteRegString(key, name, text);
    CloseRegKey(key);
}

void WriteMode(DWORD mode)
{
    HKEY key = 0;
    ASSERT_TRUE(OpenRegKey(HKEY_CURRENT_USER, kShellOverrides, key, true));
    WriteRegDword(key, u"Mode", mode);
    CloseRegKey(key);
}

// A stand-in task bar that writes down the sound modes it is sent.
class SoundProfilesTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        modes_.clear();
        const WNDCLASSW taskBarClass{
            .lpfnWndProc = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
                if (message == kTaskBarSoundMode) {
                    modes_.push_back(wParam);
                    return 1;
                }
                return DefWindowProcW(window, message, wParam, lParam);
            },
            .lpszClassName = u"HHTaskBar"};
        ASSERT_TRUE(RegisterClassW(&taskBarClass));
        taskBar_ = MakeTaskBar();
    }

    void TearDown() override
    {
        // A test may have destroyed the window already. It has to be gone before the class is
        // unregistered, because Windows refuses that while a window of the class exists.
        if (IsWindow(taskBar_))
            DestroyWindow(taskBar_);
        UnregisterClassW(u"HHTaskBar", 0);
        DeviceTest::TearDown();
    }

    static HWND MakeTaskBar()
    {
        return CreateWindowExW(0, u"HHTaskBar", u"", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr);
    }

    // Static because the window procedure is a lambda without captures and has no fixture object
    // to reach. It therefore outlives a test, and SetUp empties it.
    static inline std::vector<WPARAM> modes_;
    // A test that replaces the window stores the new handle here, so that TearDown destroys the
    // current one.
    HWND taskBar_ = 0;
};

// Profiles 3 and 6 are the exceptions: they send modes 2 and 3 and leave Sound alone. The others
// send 0 and bring the saved sound back. Profile 1, for example, writes c50apw3c150r, sends 0 and
// turns *vibrate* into \Windows\Ring.wav.
TEST_F(SoundProfilesTest, EachProfileWritesItsScriptSendsItsModeAndRestoresTheRingToneWhereItShould)
{
    struct Case {
        int profile;
        const char16_t* script;
        WPARAM mode;
        bool restores;
    };
    const Case cases[] = {
        {0, u"apw3r", 0, true},   {1, u"c50apw3c150r", 0, true}, {2, u"p", 0, true},
        {3, u"av3w3r", 2, false}, {4, u"av0pw3r", 0, true},      {5, u"v3w3apw3r", 0, true},
        {6, u"a", 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        // The ring tone as a vibrate mode left it.
        WriteText(kRingTone, u"Sound", u"*vibrate*");
        WriteText(kRingTone, u"SavedSound", u"\\Windows\\Ring.wav");
        modes_.clear();
        SetSoundProfile(c.profile);
        EXPECT_EQ(ReadText(kRingTone, u"Script"), c.script);
        // Comparing the whole list also catches a mode sent twice or not at all.
        EXPECT_EQ(modes_, std::vector<WPARAM>{c.mode});
        EXPECT_EQ(ReadText(kRingTone, u"Sound"), c.restores ? u"\\Windows\\Ring.wav" : u"*vibrate*");
    }

    modes_.clear();
    // The values just outside the range 0 to 6, one on either side.
    SetSoundProfile(7);
    SetSoundProfile(-1);
    EXPECT_TRUE(modes_.empty()) << "no such profile";
}

// A saved sound that has text stays stored after it is restored, but an empty one is copied to
// Sound and then removed. With nothing saved, Sound keeps its *none*.
TEST_F(SoundProfilesTest, ARingToneIsRestoredOnlyFromAnUnheardSoundAndAnEmptySavedOneIsRemoved)
{
    struct Case {
        const char* name;
        const char16_t* sound;
        std::optional<std::u16string> saved;
        const char16_t* soundAfter;
        std::optional<std::u16string> savedAfter;
    };
    const Case cases[] = {
        {"silent", u"*none*", u"Ring.wav", u"Ring.wav", u"Ring.wav"},
        {"a sound of its own stays", u"Bell.wav", u"Ring.wav", u"Bell.wav", u"Ring.wav"},
        {"nothing saved", u"*none*", std::nullopt, u"*none*", std::nullopt},
        {"an empty saved sound", u"*none*", u"", u"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteText(kRingTone, u"Sound", c.sound);
        HKEY key = 0;
        ASSERT_TRUE(OpenRegKey(HKEY_CURRENT_USER, kRingTone, key, true));
        // The row before may have left its value here; without the deletion the "nothing saved"
        // row would find Ring.wav.
        DeleteRegValue(key, u"SavedSound");
        if (c.saved)
            WriteRegString(key, u"SavedSound", *c.saved);
        CloseRegKey(key);
        SetSoundProfile(0);
        EXPECT_EQ(ReadText(kRingTone, u"Sound"), c.soundAfter);
        EXPECT_EQ(ReadText(kRingTone, u"SavedSound"), c.savedAfter);
    }
}

// A mode other than 0 decides alone: mode 1 with script p gives 3, although p by itself belongs to
// profile 2. With mode 0 or none the script is looked up, and one that matches no profile, such as
// apw3, gives 0. The stored mode is numbered differently from the one sent: profile 3 sends 2 but
// is read from 1.
TEST_F(SoundProfilesTest, TheProfileReadsTheModeFirstAndThenTheScript)
{
    struct Case {
        const char* name;
        std::optional<DWORD> mode;
        std::optional<std::u16string> script;
        int profile;
    };
    const Case cases[] = {
        {"vibrate", 1, u"p", 3},
        {"silent", 2, u"p", 6},
        {"any other mode", 7, u"p", 6},
        {"ringing", 0, u"c50apw3c150r", 1},
        {"no mode", std::nullopt, u"v3w3apw3r", 5},
        {"a script of no profile", 0, u"apw3", 0},
        {"no ring tone key", 0, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears both keys, so that a row without a mode or a script does not see the one before
        // it.
        DeleteRegKeyTree(HKEY_CURRENT_USER, u"ControlPanel");
        if (c.mode)
            WriteMode(*c.mode);
        if (c.script)
            WriteText(kRingTone, u"Script", *c.script);
        EXPECT_EQ(GetSoundProfile(), c.profile);
        // Opened without creating, so success shows that the key exists after the read even in the
        // row that wrote no mode.
        HKEY overrides = 0;
        EXPECT_TRUE(OpenRegKey(HKEY_CURRENT_USER, kShellOverrides, overrides, false)) << "made when missing";
        CloseRegKey(overrides);
    }
}

TEST_F(SoundProfilesTest, ATaskBarMadeAgainIsFoundAgain)
{
    SetSoundProfile(kVibrateProfile);
    DestroyWindow(taskBar_);
    // The class is still registered, so only the window is new. A handle kept from the first call
    // would now be stale, and the 3 expected below could not arrive through it.
    taskBar_ = MakeTaskBar();
    SetSoundProfile(kSilentProfile);
    EXPECT_EQ(modes_, (std::vector<WPARAM>{2, 3}));
}

// The device's own shell keeps the mode, so that every profile set reads
// back.
class SoundProfilesShellTest : public LinkedDeviceTest {
protected:
    SoundProfilesShellTest() : LinkedDeviceTest(Shell::Installed) {}
};

TEST_F(SoundProfilesShellTest, EveryProfileSetReadsBackAndTheRingToneComesBackAfterVibrateAndSilent)
{
    WriteText(kRingTone, u"Sound", u"\\Windows\\Ring.wav");
    // The order goes from one unheard profile straight to the other, both ways, before a heard one
    // follows. If the second overwrote the saved sound with *vibrate* or *none*, profile 0 could
    // not bring Ring.wav back.
    for (const int profile :
         {kVibrateProfile, kSilentProfile, 0, 1, 2, 4, 5, kSilentProfile, kVibrateProfile, 0}) {
        SCOPED_TRACE(profile);
        SetSoundProfile(profile);
        EXPECT_EQ(GetSoundProfile(), profile);
        const bool unheard = profile == kVibrateProfile || profile == kSilentProfile;
        EXPECT_EQ(ReadText(kRingTone, u"Sound"), !unheard                    ? u"\\Windows\\Ring.wav"
                                                 : profile == kSilentProfile ? u"*none*"
                                                                             : u"*vibrate*");
    }
}

} // namespace
