/*
 * Turns a sound mode into registry values under HKCU. Vibrate and silent first swap the ring tone
 * for a marker text, then the number for the mode is written to the shell's overrides; an unknown
 * mode returns before anything is touched.
 */
#include "SoundMode.h"

#include "platform/registry/registry.h"

#include <string>
#include <string_view>

namespace {

constexpr char16_t kNoSound[] = u"*none*";
constexpr char16_t kVibrateSound[] = u"*vibrate*";

HKEY CreateKey(LPCWSTR path)
{
    HKEY key = 0;
    DWORD disposition = 0;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, 0, nullptr, &key, &disposition) !=
        ERROR_SUCCESS)
        return 0;
    return key;
}

bool ReadText(HKEY key, LPCWSTR name, std::u16string& text)
{
    WCHAR buffer[MAX_PATH] = {};
    // The size is in bytes and leaves out the last character of the zeroed buffer, so the text
    // ends in a null even when the stored value lacks one.
    DWORD size = sizeof buffer - sizeof(WCHAR);
    DWORD type = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size) !=
            ERROR_SUCCESS ||
        type != REG_SZ)
        return false;
    text = buffer;
    return true;
}

void WriteText(HKEY key, LPCWSTR name, std::u16string_view text)
{
    const std::u16string value(text);
    // The size counts bytes with the closing null: "*none*" is 6 characters, so 14 bytes.
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   DWORD((value.size() + 1) * sizeof(char16_t)));
}

void PutRingToneAside(std::u16string_view replacement)
{
    const HKEY key = CreateKey(u"ControlPanel\\Sounds\\RingTone0");
    if (!key)
        return;
    std::u16string sound;
    const bool read = ReadText(key, u"Sound", sound);
    // A marker here means the tone was already put aside. From vibrate to silent, Sound holds
    // "*vibrate*", so SavedSound is left alone.
    if (!read || (sound != kNoSound && sound != kVibrateSound))
        WriteText(key, u"SavedSound", sound);
    WriteText(key, u"Sound", replacement);
    RegCloseKey(key);
}

} // namespace

bool SetSoundMode(WPARAM mode)
{
    DWORD shown = 0;
    switch (mode) {
    case 0:
        shown = 0;
        break;
    case 2:
        shown = 1;
        PutRingToneAside(kVibrateSound);
        break;
    case 3:
        shown = 2;
        PutRingToneAside(kNoSound);
        break;
    default:
        return false;
    }
    const HKEY key = CreateKey(u"ControlPanel\\Notifications\\ShellOverrides");
    if (!key)
        return false;
    RegSetValueExW(key, u"Mode", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&shown), sizeof shown);
    RegCloseKey(key);
    return true;
}
