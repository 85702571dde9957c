#include "platform/ossvcs/wireless.h"

#include "platform/base/errors.h"
#include "platform/com/com.h"
#include "platform/device/Device.h"
#include "platform/device/NetworkService.h"

#include <cstring>
#include <string_view>

namespace {

std::u16string_view DisplayName(platform::WirelessType type)
{
    switch (type) {
    case platform::WirelessType::WiFi:
        return u"Wi-Fi";
    case platform::WirelessType::Phone:
        return u"Phone";
    case platform::WirelessType::Bluetooth:
        return u"Bluetooth";
    }
    return u"";
}

std::u16string_view DeviceName(platform::WirelessType type)
{
    switch (type) {
    case platform::WirelessType::WiFi:
        return u"SWLD25SP1";
    case platform::WirelessType::Phone:
        return u"RIL";
    case platform::WirelessType::Bluetooth:
        return u"BTHUB";
    }
    return u"";
}

// Puts text into the block at offset and returns where it went.
LPWSTR PlaceText(std::byte* block, size_t& offset, std::u16string_view text)
{
    auto* placed = reinterpret_cast<WCHAR*>(block + offset);
    std::memcpy(placed, text.data(), text.size() * sizeof(WCHAR));
    placed[text.size()] = 0;
    offset += (text.size() + 1) * sizeof(WCHAR);
    return placed;
}

} // namespace

HRESULT GetWirelessDevices(RDD** devices, DWORD flags)
{
    if (!devices || flags != 0)
        return E_INVALIDARG;
    *devices = nullptr;
    std::vector<platform::WirelessRadio> radios;
    if (platform::Device::Current().network().Radios(radios) != ERROR_SUCCESS)
        return E_FAIL;
    std::erase_if(radios, [](const platform::WirelessRadio& radio) {
        return radio.presence != platform::RadioPresence::Listed;
    });
    if (radios.empty())
        return S_OK;
    // One block: the records, then their texts, freed as one.
    size_t size = radios.size() * sizeof(RDD);
    for (const platform::WirelessRadio& radio : radios)
        size += (DeviceName(radio.type).size() + DisplayName(radio.type).size() + 2) * sizeof(WCHAR);
    auto* block = new std::byte[size];
    auto* records = reinterpret_cast<RDD*>(block);
    size_t offset = radios.size() * sizeof(RDD);
    for (size_t index = 0; index < radios.size(); ++index) {
        RDD& record = records[index];
        record.pszDeviceName = PlaceText(block, offset, DeviceName(radios[index].type));
        record.pszDisplayName = PlaceText(block, offset, DisplayName(radios[index].type));
        record.dwState = radios[index].state;
        record.dwDesired = radios[index].state;
        record.DeviceType = RADIODEVTYPE(radios[index].type);
        record.pNext = index + 1 < radios.size() ? &records[index + 1] : nullptr;
    }
    *devices = records;
    return S_OK;
}

void FreeDeviceList(RDD* devices)
{
    delete[] reinterpret_cast<std::byte*>(devices);
}

HRESULT ChangeRadioState(RDD* device, DWORD state, SAVEACTION action)
{
    if (!device)
        return E_INVALIDARG;
    const DWORD status = platform::Device::Current().network().ChangeRadio(
        platform::WirelessType(device->DeviceType), state, DWORD(action));
    if (status == ERROR_INVALID_PARAMETER)
        return E_INVALIDARG;
    if (status != ERROR_SUCCESS)
        return E_FAIL;
    device->dwState = state;
    return S_OK;
}
