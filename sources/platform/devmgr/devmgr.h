// The device manager: loading a driver by its registry key. The device has
// one driver that programs load, the Wi-Fi driver (NetworkService's
// kWiFiDriverKey), which it may hold unloaded; once loaded, Wi-Fi is listed
// among the radios. Any other key fails with ERROR_FILE_NOT_FOUND, a driver
// already loaded with ERROR_ALREADY_EXISTS. Registry entries given with the
// call, unloading and the drivers' own interfaces are not simulated.
#pragma once

#include "platform/base/types.h"

// The driver's handle, INVALID_HANDLE_VALUE with the last error on failure.
HANDLE ActivateDeviceEx(LPCWSTR key, LPCVOID registryEntries, DWORD registryEntryCount, LPVOID parameter);
