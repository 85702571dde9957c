// What the device's phone application (tools/phoneapp, installed as
// \Windows\cprog.exe) answers, for the shell that forwards keys to it and for
// the tools and tests that drive it. The numbers below 0x8700 are the
// platform's own; the others are the stand-in's, for tools and tests.
#pragma once

#include "platform/windows/message.h"

// Window classes of its windows. The incoming-call and dial-pad dialogs are of
// class "Dialog" and carry the application's title.
inline constexpr char16_t kPhoneMainClass[] = u"MSCprog";
inline constexpr char16_t kPhoneLogClass[] = u"MSClog";
inline constexpr char16_t kPhoneShortcutClass[] = u"MSScut";
inline constexpr char16_t kPhoneDialClass[] = u"MSCdial";
inline constexpr char16_t kPhoneDialogClass[] = u"Dialog";
inline constexpr char16_t kPhoneButtonClass[] = u"MS_PHONE_BUTTON";
inline constexpr char16_t kPhoneAppTitle[] = u"Phone";

// The soft-key bar it puts up while a call offers: a top-level window with the
// child chain "Worker" -> "Dialog" -> "MS_PHONE_LAYOUTHELPER", and the
// top-level soft-key windows that the bar owns.
inline constexpr char16_t kSoftKeyBarClass[] = u"MS_SOFTKEYBAR";
inline constexpr char16_t kSoftKeyWindowClass[] = u"MS_SOFTKEY_CE_1.0";
inline constexpr char16_t kSoftKeyMenuClass[] = u"menu_worker";

// Posted to "MSCprog": answer the offering call; decline it (the network ends
// it, and it counts as missed).
inline constexpr UINT kPhoneAnswer = 0x8004;
inline constexpr UINT kPhoneIgnore = 0x8005;
// Posted to "MSCprog" when the application is asked to come forward: by a
// second start of the program (wParam 0), or by the shell for the talk key
// (wParam VK_TTALK), which answers an offering call, shows the dial window
// when there is no call and the main window during a call.
inline constexpr UINT kPhoneComeForward = 0x8073;
// Posted to "MSCprog" by the shell for a press of the volume-down key, which
// silences the ring of an offering call and leaves the call offering.
inline constexpr UINT kPhoneVolumeDown = 0x8074;
// Keys the shell forwards to "MSCprog" while the desktop shows: key down
// (wParam the virtual key), key up, and character (wParam the character).
inline constexpr UINT kPhoneKeyDown = 0x8600;
inline constexpr UINT kPhoneKeyUp = 0x8601;
inline constexpr UINT kPhoneKeyChar = 0x8602;
// Posted to the soft-key bar around a soft-key command: wParam 1 when the key
// goes down, 0 when it comes up, lParam the soft-key window. The command
// itself comes as WM_COMMAND: 1 answers the offering call, 2 declines it.
inline constexpr UINT kSoftKeyPress = 0xC001;
inline constexpr WORD kSoftKeyAnswer = 1;
inline constexpr WORD kSoftKeyIgnore = 2;

// Posted to "MSCprog": shows one of its windows as a user opening it would.
inline constexpr UINT kPhoneShowWindow = 0x8700;
enum class PhoneWindow : WPARAM { Main = 0, Log = 1, Dial = 2, Shortcut = 3 };
// Sent to "MSCprog": wParam kPhoneKeyDown, kPhoneKeyUp or kPhoneKeyChar.
// Answers how many of that message it has received.
inline constexpr UINT kPhoneForwardedKeyCount = 0x8701;
// Sent to "MSCprog": answers how many calls it follows, from the first state
// it heard of each until its end. A call's log record starts when it is
// first heard of.
inline constexpr UINT kPhoneCallCount = 0x8702;

// A manual-reset named event it sets once its windows are up, its line is
// open and its message loop is about to run.
inline constexpr char16_t kPhoneAppReadyEvent[] = u"PhoneAppReady";
// An auto-reset named event it sets each time it has handled a change of a
// call or a message of its own (those above), so that a waiter can look
// again at what it expects.
inline constexpr char16_t kPhoneAppChangedEvent[] = u"PhoneAppChanged";
