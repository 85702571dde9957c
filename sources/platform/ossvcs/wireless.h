// The wireless device functions of "ossvcs.dll", which a program takes by
// ordinal (loader.h): the list of the device's radios (Wi-Fi, phone,
// Bluetooth) as NetworkService lists them, freeing it, and changing a radio's
// state, which the device records with its save action. A Wi-Fi radio whose
// driver is not loaded is not listed (devmgr.h loads it). The device names and
// display names are fixed texts; the desired state is the current one.
#pragma once

#include "platform/base/types.h"

inline constexpr WORD kChangeRadioStateOrdinal = 273;
inline constexpr WORD kGetWirelessDevicesOrdinal = 276;
inline constexpr WORD kFreeDeviceListOrdinal = 280;

enum RADIODEVTYPE : DWORD {
    RADIODEVICES_MANAGED = 1,
    RADIODEVICES_PHONE = 2,
    RADIODEVICES_BLUETOOTH = 3,
};

enum SAVEACTION : DWORD {
    RADIODEVICES_DONT_SAVE = 0,
    RADIODEVICES_PRE_SAVE = 1,
    RADIODEVICES_POST_SAVE = 2,
};

struct RDD {
    LPWSTR pszDeviceName;
    LPWSTR pszDisplayName;
    // 0 off, 1 on, 2 on and discoverable.
    DWORD dwState;
    DWORD dwDesired;
    RADIODEVTYPE DeviceType;
    RDD* pNext;
};

// *devices is the first record, null when the device lists none; flags must
// be 0. The list is the caller's until FreeDeviceList.
HRESULT GetWirelessDevices(RDD** devices, DWORD flags);
void FreeDeviceList(RDD* devices);
HRESULT ChangeRadioState(RDD* device, DWORD state, SAVEACTION action);
