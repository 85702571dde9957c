// The keyboard: hot keys, the state of the keys and key events. Hot keys and
// key states are device-wide: in a process linked to the device service, key
// events and key states are the service's, where the device's own keys (its
// window, devicectl) arrive too. The device's keys reach the program through
// keybd_event, which the device control's InjectKey calls as well.
//
// A key event first updates the key's state, then looks for the hot key of
// that key with the modifier keys held at that moment. A match posts
// WM_HOTKEY (wParam the id, lParam the hot key's modifiers and the key) to
// the hot key's window: on key-down always, on key-up only when it was
// registered with MOD_KEYUP, and then with MOD_KEYUP in lParam's modifiers.
// Any other event posts WM_KEYDOWN or WM_KEYUP to the focus window, or
// without one to the foreground window, with the scan code, a repeat count of
// 1, bit 30 set when the key was down before and bit 31 set on key-up.
// Holding ALT makes no WM_SYSKEYDOWN here.
//
// A hot key is a combination of modifiers (without MOD_KEYUP) and a key. A
// modifier key is not its own modifier, so VK_LWIN with MOD_WIN and VK_LWIN
// alone are one combination, which pressing VK_LWIN alone matches. A
// combination belongs to one hot key: registering it again, from another
// window or under another id, fails with ERROR_HOTKEY_ALREADY_REGISTERED,
// while the same window and id registering again replaces its hot key. A hot
// key ends with its window.
//
// GetAsyncKeyState gives 0x8000 while the key is down; the low bit ("pressed
// since the last call") is not simulated and always clear. KEYEVENTF_SILENT
// and the extra information of keybd_event are accepted and not used.
// EnableHardwareKeyboard switches the device's keyboard: while it is off, the
// device's own keys (its window, devicectl, the device control's InjectKey)
// reach no program; keybd_event still does.
#pragma once

#include "platform/base/types.h"

inline constexpr BYTE VK_LBUTTON = 0x01;
inline constexpr BYTE VK_RBUTTON = 0x02;
inline constexpr BYTE VK_CANCEL = 0x03;
inline constexpr BYTE VK_MBUTTON = 0x04;
inline constexpr BYTE VK_BACK = 0x08;
inline constexpr BYTE VK_TAB = 0x09;
inline constexpr BYTE VK_CLEAR = 0x0C;
inline constexpr BYTE VK_RETURN = 0x0D;
inline constexpr BYTE VK_SHIFT = 0x10;
inline constexpr BYTE VK_CONTROL = 0x11;
inline constexpr BYTE VK_MENU = 0x12;
inline constexpr BYTE VK_PAUSE = 0x13;
inline constexpr BYTE VK_CAPITAL = 0x14;
inline constexpr BYTE VK_ESCAPE = 0x1B;
inline constexpr BYTE VK_SPACE = 0x20;
inline constexpr BYTE VK_PRIOR = 0x21;
inline constexpr BYTE VK_NEXT = 0x22;
inline constexpr BYTE VK_END = 0x23;
inline constexpr BYTE VK_HOME = 0x24;
inline constexpr BYTE VK_LEFT = 0x25;
inline constexpr BYTE VK_UP = 0x26;
inline constexpr BYTE VK_RIGHT = 0x27;
inline constexpr BYTE VK_DOWN = 0x28;
inline constexpr BYTE VK_SELECT = 0x29;
inline constexpr BYTE VK_PRINT = 0x2A;
inline constexpr BYTE VK_EXECUTE = 0x2B;
inline constexpr BYTE VK_SNAPSHOT = 0x2C;
inline constexpr BYTE VK_INSERT = 0x2D;
inline constexpr BYTE VK_DELETE = 0x2E;
inline constexpr BYTE VK_HELP = 0x2F;
// VK_0 to VK_9 and VK_A to VK_Z are the characters '0' to '9' and 'A' to 'Z'.
inline constexpr BYTE VK_0 = '0';
inline constexpr BYTE VK_1 = '1';
inline constexpr BYTE VK_2 = '2';
inline constexpr BYTE VK_3 = '3';
inline constexpr BYTE VK_4 = '4';
inline constexpr BYTE VK_5 = '5';
inline constexpr BYTE VK_6 = '6';
inline constexpr BYTE VK_7 = '7';
inline constexpr BYTE VK_8 = '8';
inline constexpr BYTE VK_9 = '9';
inline constexpr BYTE VK_A = 'A';
inline constexpr BYTE VK_B = 'B';
inline constexpr BYTE VK_C = 'C';
inline constexpr BYTE VK_D = 'D';
inline constexpr BYTE VK_E = 'E';
inline constexpr BYTE VK_F = 'F';
inline constexpr BYTE VK_G = 'G';
inline constexpr BYTE VK_H = 'H';
inline constexpr BYTE VK_I = 'I';
inline constexpr BYTE VK_J = 'J';
inline constexpr BYTE VK_K = 'K';
inline constexpr BYTE VK_L = 'L';
inline constexpr BYTE VK_M = 'M';
inline constexpr BYTE VK_N = 'N';
inline constexpr BYTE VK_O = 'O';
inline constexpr BYTE VK_P = 'P';
inline constexpr BYTE VK_Q = 'Q';
inline constexpr BYTE VK_R = 'R';
inline constexpr BYTE VK_S = 'S';
inline constexpr BYTE VK_T = 'T';
inline constexpr BYTE VK_U = 'U';
inline constexpr BYTE VK_V = 'V';
inline constexpr BYTE VK_W = 'W';
inline constexpr BYTE VK_X = 'X';
inline constexpr BYTE VK_Y = 'Y';
inline constexpr BYTE VK_Z = 'Z';
inline constexpr BYTE VK_LWIN = 0x5B;
inline constexpr BYTE VK_RWIN = 0x5C;
inline constexpr BYTE VK_APPS = 0x5D;
inline constexpr BYTE VK_NUMPAD0 = 0x60;
inline constexpr BYTE VK_NUMPAD1 = 0x61;
inline constexpr BYTE VK_NUMPAD2 = 0x62;
inline constexpr BYTE VK_NUMPAD3 = 0x63;
inline constexpr BYTE VK_NUMPAD4 = 0x64;
inline constexpr BYTE VK_NUMPAD5 = 0x65;
inline constexpr BYTE VK_NUMPAD6 = 0x66;
inline constexpr BYTE VK_NUMPAD7 = 0x67;
inline constexpr BYTE VK_NUMPAD8 = 0x68;
inline constexpr BYTE VK_NUMPAD9 = 0x69;
inline constexpr BYTE VK_MULTIPLY = 0x6A;
inline constexpr BYTE VK_ADD = 0x6B;
inline constexpr BYTE VK_SEPARATOR = 0x6C;
inline constexpr BYTE VK_SUBTRACT = 0x6D;
inline constexpr BYTE VK_DECIMAL = 0x6E;
inline constexpr BYTE VK_DIVIDE = 0x6F;
inline constexpr BYTE VK_F1 = 0x70;
inline constexpr BYTE VK_F2 = 0x71;
inline constexpr BYTE VK_F3 = 0x72;
inline constexpr BYTE VK_F4 = 0x73;
inline constexpr BYTE VK_F5 = 0x74;
inline constexpr BYTE VK_F6 = 0x75;
inline constexpr BYTE VK_F7 = 0x76;
inline constexpr BYTE VK_F8 = 0x77;
inline constexpr BYTE VK_F9 = 0x78;
inline constexpr BYTE VK_F10 = 0x79;
inline constexpr BYTE VK_F11 = 0x7A;
inline constexpr BYTE VK_F12 = 0x7B;
inline constexpr BYTE VK_F13 = 0x7C;
inline constexpr BYTE VK_F14 = 0x7D;
inline constexpr BYTE VK_F15 = 0x7E;
inline constexpr BYTE VK_F16 = 0x7F;
inline constexpr BYTE VK_F17 = 0x80;
inline constexpr BYTE VK_F18 = 0x81;
inline constexpr BYTE VK_F19 = 0x82;
inline constexpr BYTE VK_F20 = 0x83;
inline constexpr BYTE VK_F21 = 0x84;
inline constexpr BYTE VK_F22 = 0x85;
inline constexpr BYTE VK_F23 = 0x86;
inline constexpr BYTE VK_F24 = 0x87;
// Switches the device off (see DevicePowerOn in device/DeviceControl.h)
// instead of reaching a window.
inline constexpr BYTE VK_OFF = 0xDF;

// The phone's keys, as the device reports them.
inline constexpr BYTE VK_TSOFT1 = VK_F1;
inline constexpr BYTE VK_TSOFT2 = VK_F2;
inline constexpr BYTE VK_TTALK = VK_F3;
inline constexpr BYTE VK_TEND = VK_F4;
inline constexpr BYTE VK_THOME = VK_LWIN;
inline constexpr BYTE VK_TBACK = VK_ESCAPE;
inline constexpr BYTE VK_TACTION = VK_RETURN;
inline constexpr BYTE VK_TUP = VK_UP;
inline constexpr BYTE VK_TDOWN = VK_DOWN;
inline constexpr BYTE VK_TLEFT = VK_LEFT;
inline constexpr BYTE VK_TRIGHT = VK_RIGHT;
inline constexpr BYTE VK_TVOLUMEUP = VK_F6;
inline constexpr BYTE VK_TVOLUMEDOWN = VK_F7;
inline constexpr BYTE VK_TSTAR = VK_F8;
inline constexpr BYTE VK_TPOUND = VK_F9;
inline constexpr BYTE VK_TRECORD = VK_F10;
inline constexpr BYTE VK_TSPEAKERPHONE_TOGGLE = VK_F16;
inline constexpr BYTE VK_TFLIP = VK_F17;
inline constexpr BYTE VK_TPOWER = VK_F18;

inline constexpr UINT MOD_ALT = 0x0001;
inline constexpr UINT MOD_CONTROL = 0x0002;
inline constexpr UINT MOD_SHIFT = 0x0004;
inline constexpr UINT MOD_WIN = 0x0008;
inline constexpr UINT MOD_KEYUP = 0x1000;

inline constexpr DWORD KEYEVENTF_KEYUP = 0x0002;
inline constexpr DWORD KEYEVENTF_SILENT = 0x0004;

// Fails with ERROR_INVALID_WINDOW_HANDLE when window is no window and with
// ERROR_INVALID_PARAMETER for a virtual key of 0 or above 0xFE.
BOOL RegisterHotKey(HWND window, int id, UINT modifiers, UINT virtualKey);
// ERROR_HOTKEY_NOT_REGISTERED when window has no hot key with that id.
BOOL UnregisterHotKey(HWND window, int id);
SHORT GetAsyncKeyState(int virtualKey);
void keybd_event(BYTE virtualKey, BYTE scanCode, DWORD flags, DWORD extraInfo);
BOOL EnableHardwareKeyboard(BOOL enable);
