/*
 * Checks a speed-dial request and writes it to the device's volume as an entry of the number kind.
 */
#include "platform/base/errors.h"
#include "platform/device/Device.h"
#include "platform/phone/SpeedDialList.h"
#include "platform/phone/phone.h"

HRESULT PhoneAddSpeedDial(DWORD flags, DWORD key, LPCWSTR name, LPCWSTR number)
{
    if (flags != 0 || !number || !*number || key < platform::kFirstSpeedDialKey ||
        key > platform::kLastSpeedDialKey)
        return E_INVALIDARG;
    // A null name becomes an empty text, since a std::u16string must not be built from null.
    const platform::SpeedDialEntry entry{
        .key = key, .kind = platform::SpeedDialKind::Number, .text = number, .name = name ? name : u""};
    const DWORD status = platform::WriteSpeedDial(*platform::Device::Current().sharedPim(), entry);
    return status == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(status);
}
