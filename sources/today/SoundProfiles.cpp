/*
 * Reads and sets the ring profile as an index into one table of ring scripts and sound modes.
 * Setting sends the mode to the task bar, puts back a ring tone that was set aside where the
 * profile rings, and then stores the script. Reading looks at the shell's mode first and searches
 * the scripts when that mode is 0.
 */
#include "today/SoundProfiles.h"

#include "app/Log.h"
#include "app/RegistryHelpers.h"
#include "platform/kernel/ProcessState.h"
#include "platform/registry/registry.h"
#include "platform/windows/message.h"
#include "platform/windows/window.h"

#include <atomic>
#include <string_view>

namespace {

constexpr char16_t kShellOverridesKey[] = u"ControlPanel\\Notifications\\ShellOverrides";
constexpr char16_t kRingToneKey[] = u"ControlPanel\\Sounds\\RingTone0";
constexpr char16_t kNoSound[] = u"*none*";
constexpr char16_t kVibrateSound[] = u"*vibrate*";

struct SoundProfile {
    std::u16string_view script;
    WPARAM soundMode;
    // The ring tone a vibrate or silent mode put aside comes back.
    bool restoresRingTone;
};

// A row's position is the profile's number, so the rows at 3 and 6 must stay in step with
// kVibrateProfile and kSilentProfile.
constexpr SoundProfile kProfiles[kSoundProfileCount] = {
    {u"apw3r", 0, true},   {u"c50apw3c150r", 0, true}, {u"p", 0, true},  {u"av3w3r", 2, false},
    {u"av0pw3r", 0, true}, {u"v3w3apw3r", 0, true},    {u"a", 3, false},
};

std::atomic<HWND> g_taskBar = 0;
platform::ProcessState::Holder g_taskBarReset([] { g_taskBar = 0; });

HWND TaskBar()
{
    // A kept handle is tested on each use, as the window may have gone since; a failed search
    // stores null and is tried again next time.
    HWND window = g_taskBar;
    if (!window || !IsWindow(window)) {
        window = FindWindowW(u"HHTaskBar", nullptr);
        g_taskBar = window;
    }
    return window;
}

void RestoreRingTone()
{
    HKEY key = 0;
    if (!OpenRegKey(HKEY_CURRENT_USER, kRingToneKey, key, false))
        return;
    std::u16string sound;
    std::u16string saved;
    // A sound that is neither of the two markers is a real ring tone and stays as it is.
    if (ReadRegString(key, u"Sound", sound) && (sound == kNoSound || sound == kVibrateSound) &&
        ReadRegString(key, u"SavedSound", saved)) {
        WriteRegString(key, u"Sound", saved);
        if (saved.empty())
            DeleteRegValue(key, u"SavedSound");
    }
    CloseRegKey(key);
}

} // namespace

int GetSoundProfile()
{
    try {
        HKEY overrides = 0;
        DWORD mode = 0;
        if (OpenRegKey(HKEY_CURRENT_USER, kShellOverridesKey, overrides, true)) {
            if (!ReadRegDword(overrides, u"Mode", mode))
                mode = 0;
            CloseRegKey(overrides);
        }
        if (mode == 1)
            return kVibrateProfile;
        if (mode != 0)
            return kSilentProfile;
        HKEY ringTone = 0;
        if (!OpenRegKey(HKEY_CURRENT_USER, kRingToneKey, ringTone, false))
            return 0;
        std::u16string script;
        const bool read = ReadRegString(ringTone, u"Script", script);
        CloseRegKey(ringTone);
        // With mode 0 and the script "v3w3apw3r" this returns 5; an unreadable script skips the
        // loop and gives 0.
        for (int profile = 0; read && profile < kSoundProfileCount; ++profile) {
            if (kProfiles[profile].script == script)
                return profile;
        }
        return 0;
    } catch (...) {
        WriteLogWarning(u"SP: GSP");
        return 0;
    }
}

void SetSoundProfile(int profile)
{
    if (profile < 0 || profile >= kSoundProfileCount)
        return;
    try {
        const SoundProfile& chosen = kProfiles[profile];
        // The send returns after the task bar has handled the mode, so the ring tone is looked at
        // after that change.
        if (const HWND taskBar = TaskBar())
            SendMessageW(taskBar, kTaskBarSoundMode, chosen.soundMode, 0);
        if (chosen.restoresRingTone)
            RestoreRingTone();
        HKEY key = 0;
        if (!OpenRegKey(HKEY_CURRENT_USER, kRingToneKey, key, false))
            return;
        WriteRegString(key, u"Script", chosen.script);
        CloseRegKey(key);
    } catch (...) {
        WriteLogWarning(u"SP: SSP");
    }
}
