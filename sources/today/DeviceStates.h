// The states of the devices the Today item switches, and switching them: the
// Wi-Fi, the phone radio, Bluetooth and the packet data connection, by type
// 1 to 4, over the program's radio module. Switching every radio off
// remembers the states it found, for switching them back on; switching any
// device by hand forgets them. Every call may block for seconds, and all are
// meant for worker threads (reading the states on the user-interface thread
// takes as long). The remembered states are one for the process, under a
// lock of their own.
#pragma once

#include "platform/base/types.h"

enum DeviceType : DWORD {
    kDeviceWiFi = 1,
    kDevicePhoneRadio = 2,
    kDeviceBluetooth = 3,
    kDeviceData = 4,
};

// 0 off, 1 on, 2 Wi-Fi's third state or Bluetooth discoverable, 3 unknown.
inline constexpr DWORD kDeviceOff = 0;
inline constexpr DWORD kDeviceOn = 1;
inline constexpr DWORD kDeviceDiscoverable = 2;
inline constexpr DWORD kDeviceUnknown = 3;

// Unknown for any other type.
DWORD GetDeviceState(DWORD type);
// Nothing for an unknown state or another type; a switch of types 1 to 4
// forgets the states the all-off switch remembered.
void SetDeviceState(DWORD type, DWORD state);
// Switches Wi-Fi, the phone radio and Bluetooth off, remembering their
// states; when they are remembered, switches them back to those states.
void ToggleAllRadios();
// Whether the all-off switch holds remembered states.
bool IsAllRadiosOff();
// Switches the phone radio on the line: off leaves the network and lowers
// the equipment state to its minimum; on raises it to full and registers
// again. Nothing without a line or when its state cannot be read.
void SetRadioEquipmentState(bool on);

// How long a loaded Wi-Fi driver is given before the radio is switched
// again, how often and after what pause Bluetooth is read back.
inline constexpr DWORD kWiFiDriverSettleMs = 2000;
inline constexpr int kBluetoothReadBacks = 4;
inline constexpr DWORD kBluetoothReadBackMs = 500;
