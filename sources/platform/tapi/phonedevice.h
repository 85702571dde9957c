// The telephony phone API over the device's phone network: the phone devices
// (a hands-free phone and the cellular phone, whose name is "Cellular
// Phone"), each hook-switch device's volume and the hook switch of the
// cellular phone's loudspeaker, which the device shows in HKLM
// "System\State\Hardware" "Speaker".
//
// Only the callback form of phoneInitializeEx is simulated
// (PHONEINITIALIZEEXOPTION_USEHIDDENWINDOW); the callback is called on a
// thread of its own, one message at a time. phoneSetVolume and
// phoneSetHookSwitch are asynchronous: they return a positive request id (or
// a PHONEERR_ value at once) and their result comes as PHONE_REPLY. Setting
// needs an open phone with owner privilege (PHONEERR_NOTOWNER). Buttons,
// lamps, displays, rings, gains and data are not simulated.
#pragma once

#include "platform/base/types.h"

using HPHONEAPP = DWORD;
using HPHONE = DWORD;
using LPHPHONEAPP = HPHONEAPP*;
using LPHPHONE = HPHONE*;

using PHONECALLBACK = void (*)(DWORD device, DWORD message, DWORD_PTR instance, DWORD_PTR param1,
                               DWORD_PTR param2, DWORD_PTR param3);

inline constexpr DWORD PHONE_REPLY = 17;

inline constexpr DWORD PHONEPRIVILEGE_MONITOR = 0x00000001;
inline constexpr DWORD PHONEPRIVILEGE_OWNER = 0x00000002;

inline constexpr DWORD PHONEHOOKSWITCHDEV_HANDSET = 0x00000001;
inline constexpr DWORD PHONEHOOKSWITCHDEV_SPEAKER = 0x00000002;
inline constexpr DWORD PHONEHOOKSWITCHDEV_HEADSET = 0x00000004;

inline constexpr DWORD PHONEHOOKSWITCHMODE_ONHOOK = 0x00000001;
inline constexpr DWORD PHONEHOOKSWITCHMODE_MIC = 0x00000002;
inline constexpr DWORD PHONEHOOKSWITCHMODE_SPEAKER = 0x00000004;
inline constexpr DWORD PHONEHOOKSWITCHMODE_MICSPEAKER = 0x00000008;

inline constexpr DWORD PHONEINITIALIZEEXOPTION_USEHIDDENWINDOW = 0x00000001;
inline constexpr DWORD PHONEINITIALIZEEXOPTION_USEEVENT = 0x00000002;
inline constexpr DWORD PHONEINITIALIZEEXOPTION_USECOMPLETIONPORT = 0x00000003;

inline constexpr LONG PHONEERR_BADDEVICEID = LONG(0x90000002);
inline constexpr LONG PHONEERR_INCOMPATIBLEAPIVERSION = LONG(0x90000003);
inline constexpr LONG PHONEERR_INCOMPATIBLEEXTVERSION = LONG(0x90000004);
inline constexpr LONG PHONEERR_INVALAPPHANDLE = LONG(0x90000007);
inline constexpr LONG PHONEERR_INVALHOOKSWITCHDEV = LONG(0x9000000F);
inline constexpr LONG PHONEERR_INVALHOOKSWITCHMODE = LONG(0x90000010);
inline constexpr LONG PHONEERR_INVALPARAM = LONG(0x90000012);
inline constexpr LONG PHONEERR_INVALPHONEHANDLE = LONG(0x90000013);
inline constexpr LONG PHONEERR_INVALPOINTER = LONG(0x90000015);
inline constexpr LONG PHONEERR_INVALPRIVILEGE = LONG(0x90000016);
inline constexpr LONG PHONEERR_NOTOWNER = LONG(0x9000001B);
inline constexpr LONG PHONEERR_OPERATIONFAILED = LONG(0x9000001C);
inline constexpr LONG PHONEERR_OPERATIONUNAVAIL = LONG(0x9000001D);
inline constexpr LONG PHONEERR_STRUCTURETOOSMALL = LONG(0x90000021);
inline constexpr LONG PHONEERR_REINIT = LONG(0x90000023);

struct PHONEEXTENSIONID {
    DWORD dwExtensionID0;
    DWORD dwExtensionID1;
    DWORD dwExtensionID2;
    DWORD dwExtensionID3;
};
using LPPHONEEXTENSIONID = PHONEEXTENSIONID*;

// The callback form leaves the handle union unused; it stays for the size.
struct PHONEINITIALIZEEXPARAMS {
    DWORD dwTotalSize;
    DWORD dwNeededSize;
    DWORD dwUsedSize;
    DWORD dwOptions;
    DWORD hEvent;
    DWORD dwCompletionKey;
};
using LPPHONEINITIALIZEEXPARAMS = PHONEINITIALIZEEXPARAMS*;
inline constexpr DWORD kPhoneInitializeExParamsSize = 24;

struct PHONECAPS {
    DWORD dwTotalSize;
    DWORD dwNeededSize;
    DWORD dwUsedSize;
    DWORD dwProviderInfoSize;
    DWORD dwProviderInfoOffset;
    DWORD dwPhoneInfoSize;
    DWORD dwPhoneInfoOffset;
    DWORD dwPermanentPhoneID;
    DWORD dwPhoneNameSize;
    DWORD dwPhoneNameOffset;
    DWORD dwStringFormat;
    DWORD dwPhoneStates;
    DWORD dwHookSwitchDevs;
    DWORD dwHandsetHookSwitchModes;
    DWORD dwSpeakerHookSwitchModes;
    DWORD dwHeadsetHookSwitchModes;
    DWORD dwVolumeFlags;
    DWORD dwGainFlags;
    DWORD dwDisplayNumRows;
    DWORD dwDisplayNumColumns;
    DWORD dwNumRingModes;
    DWORD dwNumButtonLamps;
    DWORD dwButtonModesSize;
    DWORD dwButtonModesOffset;
    DWORD dwButtonFunctionsSize;
    DWORD dwButtonFunctionsOffset;
    DWORD dwLampModesSize;
    DWORD dwLampModesOffset;
    DWORD dwNumSetData;
    DWORD dwSetDataSize;
    DWORD dwSetDataOffset;
    DWORD dwNumGetData;
    DWORD dwGetDataSize;
    DWORD dwGetDataOffset;
    DWORD dwDevSpecificSize;
    DWORD dwDevSpecificOffset;
    DWORD dwDeviceClassesSize;
    DWORD dwDeviceClassesOffset;
    DWORD dwPhoneFeatures;
    DWORD dwSettableHandsetHookSwitchModes;
    DWORD dwSettableSpeakerHookSwitchModes;
    DWORD dwSettableHeadsetHookSwitchModes;
    DWORD dwMonitoredHandsetHookSwitchModes;
    DWORD dwMonitoredSpeakerHookSwitchModes;
    DWORD dwMonitoredHeadsetHookSwitchModes;
};
using LPPHONECAPS = PHONECAPS*;
inline constexpr DWORD kPhoneCapsSize = 180;

// The network may ask for a re-initialisation (PHONEERR_REINIT), as it does of
// the line functions.
LONG phoneInitializeEx(LPHPHONEAPP phoneApp, HINSTANCE instance, PHONECALLBACK callback,
                       LPCWSTR friendlyAppName, LPDWORD numDevices, LPDWORD apiVersion,
                       LPPHONEINITIALIZEEXPARAMS params);
// Closes the application's phones; its callback is not called again once
// phoneShutdown returns (from the callback itself, once that returns).
LONG phoneShutdown(HPHONEAPP phoneApp);
LONG phoneNegotiateAPIVersion(HPHONEAPP phoneApp, DWORD deviceId, DWORD apiLowVersion, DWORD apiHighVersion,
                              LPDWORD apiVersion, LPPHONEEXTENSIONID extensionId);
// Variable-size as the line's structures are: PHONEERR_STRUCTURETOOSMALL
// below the fixed part; the names are written only when they fit whole.
LONG phoneGetDevCaps(HPHONEAPP phoneApp, DWORD deviceId, DWORD apiVersion, DWORD extVersion,
                     LPPHONECAPS phoneCaps);
LONG phoneOpen(HPHONEAPP phoneApp, DWORD deviceId, LPHPHONE phone, DWORD apiVersion, DWORD extVersion,
               DWORD_PTR callbackInstance, DWORD privilege);
LONG phoneClose(HPHONE phone);
// Volumes run from 0 to 0xFFFF.
LONG phoneGetVolume(HPHONE phone, DWORD hookSwitchDev, LPDWORD volume);
LONG phoneSetVolume(HPHONE phone, DWORD hookSwitchDev, DWORD volume);
LONG phoneSetHookSwitch(HPHONE phone, DWORD hookSwitchDevs, DWORD hookSwitchMode);
