// Whether each radio the program shows is on: Wi-Fi, the phone, Bluetooth and
// the packet data connection.
#pragma once

#include "platform/base/types.h"

enum class RadioKind : DWORD { WiFi = 0, Phone = 1, Bluetooth = 2, Data = 3 };

// For Data, On means a packet data dial-up connection is up. OnWithTray is
// Bluetooth's while its tray window runs.
enum class RadioState : DWORD { Off = 0, On = 1, OnWithTray = 2, Unknown = 3 };

// Blocks for up to 2000 ms (Wi-Fi, after loading its driver) or for the data
// connection's tests.
RadioState GetRadioState(RadioKind kind);
