/*
 * Swaps the ring tone's registry value for a given file and later puts the earlier one back. The
 * earlier tone lives in two globals, the text and a flag that says it is held, which link one
 * OverrideRingTone call to the next.
 */
#include "phone/PhoneControl.h"

#include "app/Log.h"
#include "platform/base/errors.h"
#include "platform/kernel/ProcessState.h"
#include "platform/registry/registry.h"

#include <vector>

namespace {

constexpr char16_t kRingToneKey[] = u"ControlPanel\\Sounds\\RingTone0";
constexpr char16_t kSound[] = u"Sound";
constexpr char16_t kNoSound[] = u"*none*";
constexpr char16_t kVibrate[] = u"*vibrate*";

std::u16string g_savedRingTone;
bool g_ringToneSaved = false;
platform::ProcessState::Holder g_ringToneReset([] {
    g_savedRingTone.clear();
    g_ringToneSaved = false;
});

bool ReadSound(HKEY key, std::u16string& sound)
{
    DWORD type = 0;
    DWORD size = 0;
    // The first query only fetches the type and the size for the buffer.
    if (RegQueryValueExW(key, kSound, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ)
        return false;
    // One character more than the data needs, so text stored without a terminator still ends: 8
    // bytes give 5 characters.
    std::vector<char16_t> text(size / sizeof(char16_t) + 1, u'\0');
    if (RegQueryValueExW(key, kSound, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size) !=
        ERROR_SUCCESS)
        return false;
    text.back() = u'\0';
    sound = text.data();
    return true;
}

bool WriteSound(HKEY key, const std::u16string& sound)
{
    return RegSetValueExW(key, kSound, 0, REG_SZ, reinterpret_cast<const BYTE*>(sound.c_str()),
                          DWORD((sound.size() + 1) * sizeof(char16_t))) == ERROR_SUCCESS;
}

} // namespace

namespace PhoneControl {

void OverrideRingTone(const std::u16string& file)
{
    try {
        HKEY key = 0;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kRingToneKey, 0, 0, &key) != ERROR_SUCCESS)
            return;
        std::u16string current;
        bool written = false;
        if (ReadSound(key, current)) {
            if (!file.empty()) {
                if (current != kNoSound && current != kVibrate) {
                    // Saved once only; on a second override the current value is already the
                    // program's own file.
                    if (!g_ringToneSaved) {
                        g_savedRingTone = current;
                        g_ringToneSaved = true;
                    }
                    if (current != file)
                        written = WriteSound(key, file);
                }
            } else if (g_ringToneSaved) {
                // Skipped when the value already holds the kept tone. If the value could not be
                // read at all, the kept tone stays for a later call.
                if (!g_savedRingTone.empty() && g_savedRingTone != current)
                    written = WriteSound(key, g_savedRingTone);
                g_savedRingTone.clear();
                g_ringToneSaved = false;
            }
        }
        if (written)
            RegFlushKey(key);
        RegCloseKey(key);
    } catch (...) {
        WriteLogWarning(u"PC: ORT");
    }
}

} // namespace PhoneControl
