#include "platform/ossvcs/wireless.h"
#include "platform/base/errors.h"
#include "platform/device/NetworkService.h"
#include "platform/devmgr/devmgr.h"
#include "platform/loader/loader.h"
#include "platform/windows/window.h"
#include "support/DeviceTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::RadioPresence;
using platform::WirelessType;

namespace {

class WirelessTest : public DeviceTest {
protected:
    // Type and state of every listed radio, in list order.
    static std::vector<std::pair<DWORD, DWORD>> Listed()
    {
        RDD* devices = reinterpret_cast<RDD*>(uintptr_t(0xdeadbeef));
        EXPECT_EQ(GetWirelessDevices(&devices, 0), S_OK);
        std::vector<std::pair<DWORD, DWORD>> listed;
        for (const RDD* device = devices; device; device = device->pNext) {
            EXPECT_FALSE(std::u16string(device->pszDisplayName).empty());
            listed.emplace_back(DWORD(device->DeviceType), device->dwState);
        }
        FreeDeviceList(devices);
        return listed;
    }
};

TEST_F(WirelessTest, TheShellsLibraryGivesTheRadioFunctionsByOrdinal)
{
    const HMODULE library = LoadLibraryW(u"ossvcs.dll");
    ASSERT_NE(library, 0u);
    const auto getDevices = reinterpret_cast<HRESULT (*)(RDD**, DWORD)>(
        reinterpret_cast<void (*)()>(GetProcAddressW(library, MAKEINTRESOURCEW(kGetWirelessDevicesOrdinal))));
    ASSERT_NE(getDevices, nullptr);
    EXPECT_NE(GetProcAddressW(library, MAKEINTRESOURCEW(kFreeDeviceListOrdinal)), nullptr);
    EXPECT_NE(GetProcAddressW(library, MAKEINTRESOURCEW(kChangeRadioStateOrdinal)), nullptr);
    RDD* devices = nullptr;
    EXPECT_EQ(getDevices(&devices, 0), S_OK);
    EXPECT_NE(devices, nullptr);
    FreeDeviceList(devices);
    FreeLibrary(library);
}

TEST_F(WirelessTest, RadiosAreListedAsTheDeviceHasThem)
{
    EXPECT_EQ(Listed(), (std::vector<std::pair<DWORD, DWORD>>{{1, 0}, {2, 1}, {3, 0}}));
    platform::NetworkService& network = device().network();
    ASSERT_EQ(network.SetRadio({.type = WirelessType::Bluetooth, .state = 2}), ERROR_SUCCESS);
    ASSERT_EQ(network.SetRadio({.type = WirelessType::Phone, .presence = RadioPresence::Absent}),
              ERROR_SUCCESS);
    ASSERT_EQ(network.SetRadio({.type = WirelessType::WiFi, .presence = RadioPresence::Absent}),
              ERROR_SUCCESS);
    EXPECT_EQ(Listed(), (std::vector<std::pair<DWORD, DWORD>>{{3, 2}}));
    ASSERT_EQ(network.SetRadio({.type = WirelessType::Bluetooth, .presence = RadioPresence::Absent}),
              ERROR_SUCCESS);
    RDD* devices = reinterpret_cast<RDD*>(uintptr_t(0xdeadbeef));
    EXPECT_EQ(GetWirelessDevices(&devices, 0), S_OK);
    EXPECT_EQ(devices, nullptr) << "an empty list";
    EXPECT_EQ(GetWirelessDevices(&devices, 1), E_INVALIDARG);
}

TEST_F(WirelessTest, AnUnloadedWiFiDriverIsListedOnceActivated)
{
    platform::NetworkService& network = device().network();
    ASSERT_EQ(network.SetRadio({.type = WirelessType::WiFi, .presence = RadioPresence::Unloaded, .state = 1}),
              ERROR_SUCCESS);
    EXPECT_EQ(Listed(), (std::vector<std::pair<DWORD, DWORD>>{{2, 1}, {3, 0}}));

    SetLastError(0xdeadbeef);
    EXPECT_EQ(ActivateDeviceEx(u"Drivers\\BuiltIn\\Other", nullptr, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    const HANDLE driver = ActivateDeviceEx(u"Drivers\\SSP\\SWLD25SP", nullptr, 0, nullptr);
    EXPECT_NE(driver, 0u);
    EXPECT_NE(driver, INVALID_HANDLE_VALUE);
    EXPECT_EQ(Listed(), (std::vector<std::pair<DWORD, DWORD>>{{1, 1}, {2, 1}, {3, 0}}));
    SetLastError(0xdeadbeef);
    EXPECT_EQ(ActivateDeviceEx(u"Drivers\\SSP\\SWLD25SP", nullptr, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);

    ASSERT_EQ(network.SetRadio({.type = WirelessType::WiFi, .presence = RadioPresence::Absent}),
              ERROR_SUCCESS);
    SetLastError(0xdeadbeef);
    EXPECT_EQ(ActivateDeviceEx(u"Drivers\\SSP\\SWLD25SP", nullptr, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND) << "a device without the driver";
}

TEST_F(WirelessTest, ChangesAreMadeAndRecordedWithTheirSaveAction)
{
    RDD* devices = nullptr;
    ASSERT_EQ(GetWirelessDevices(&devices, 0), S_OK);
    RDD* bluetooth = devices->pNext->pNext;
    ASSERT_EQ(bluetooth->DeviceType, RADIODEVICES_BLUETOOTH);
    EXPECT_EQ(ChangeRadioState(bluetooth, 2, RADIODEVICES_PRE_SAVE), S_OK);
    EXPECT_EQ(bluetooth->dwState, 2u);
    EXPECT_EQ(ChangeRadioState(devices, 1, RADIODEVICES_POST_SAVE), S_OK);
    EXPECT_EQ(ChangeRadioState(devices, 3, RADIODEVICES_POST_SAVE), E_INVALIDARG);
    FreeDeviceList(devices);

    std::vector<platform::RadioChange> changes;
    ASSERT_EQ(device().network().RadioChanges(changes), ERROR_SUCCESS);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].type, WirelessType::Bluetooth);
    EXPECT_EQ(changes[0].state, 2u);
    EXPECT_EQ(changes[0].saveAction, DWORD(RADIODEVICES_PRE_SAVE));
    EXPECT_EQ(changes[1].type, WirelessType::WiFi);
    EXPECT_EQ(changes[1].saveAction, DWORD(RADIODEVICES_POST_SAVE));
    EXPECT_EQ(Listed(), (std::vector<std::pair<DWORD, DWORD>>{{1, 1}, {2, 1}, {3, 2}}));
}

TEST_F(WirelessTest, TheBluetoothTrayWindowIsThereWhileTheDeviceSaysSo)
{
    EXPECT_EQ(FindWindowW(u"WCE_BTTRAY", nullptr), 0u);
    ASSERT_EQ(device().network().SetBluetoothTray(true), ERROR_SUCCESS);
    const HWND tray = FindWindowW(u"WCE_BTTRAY", nullptr);
    EXPECT_NE(tray, 0u);
    EXPECT_FALSE(IsWindowVisible(tray));
    ASSERT_EQ(device().network().SetBluetoothTray(false), ERROR_SUCCESS);
    EXPECT_EQ(FindWindowW(u"WCE_BTTRAY", nullptr), 0u);
}

} // namespace
