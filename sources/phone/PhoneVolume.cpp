/*
 * Converts between volume levels and the 16-bit value kept in the registry and the phone device.
 * Reading lets the registry value win and writes it to the device; setting updates the device
 * first, then the registry. Both reach the device through a scoped opening.
 */
#include "phone/PhoneVolume.h"

#include "app/FileHelpers.h"
#include "app/RegistryHelpers.h"
#include "phone/TapiPhone.h"
#include "platform/registry/regext.h"
#include "platform/registry/registry.h"

namespace {

constexpr WCHAR kPhoneKey[] = u"ControlPanel\\Phone";

// Keeps the phone open for a few operations when it was not open already, as
// its owner, since the volume may be set.
class PhoneOpening {
public:
    // A phone that is already open leaves opened_ false, so the destructor does not close it under
    // its other user.
    PhoneOpening() : opened_(!TapiPhone::IsOpen() && TapiPhone::Open(true)) {}
    ~PhoneOpening()
    {
        if (opened_)
            TapiPhone::Close();
    }
    PhoneOpening(const PhoneOpening&) = delete;
    PhoneOpening& operator=(const PhoneOpening&) = delete;

    bool open() const { return opened_ || TapiPhone::IsOpen(); }

private:
    const bool opened_;
};

} // namespace

DWORD SyncPhoneVolume()
{
    DWORD stored = 0;
    if (FAILED(RegistryGetDWORD(HKEY_CURRENT_USER, kPhoneKey, u"Vol", &stored)))
        stored = 0;
    stored &= 0xFFFF;
    const PhoneOpening phone;
    if (!phone.open())
        return stored / kPhoneVolumeStep;
    DWORD volume = TapiPhone::GetVolume();
    if (volume != stored) {
        TapiPhone::SetVolume(stored);
        // Reads back what the device accepted. The division below rounds down: 30000 / 13107 gives
        // level 2.
        volume = TapiPhone::GetVolume();
    }
    return (volume & 0xFFFF) / kPhoneVolumeStep;
}

void SetPhoneVolume(DWORD level)
{
    // Level 5 gives 65535, the most 16 bits hold; level 6 would give 78642.
    if (level >= kPhoneVolumeLevels)
        return;
    {
        const PhoneOpening phone;
        if (phone.open())
            TapiPhone::SetVolume(level * kPhoneVolumeStep);
    }
    HKEY key = 0;
    if (!OpenRegKey(HKEY_CURRENT_USER, kPhoneKey, key, true))
        return;
    WriteRegDword(key, u"Vol", level * kPhoneVolumeStep);
    CloseRegKey(key);
}

std::u16string GetFileInfoText(std::u16string_view path)
{
    return FormatFileSizeText(path);
}
