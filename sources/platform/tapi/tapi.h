// The telephony line API over the device's phone network.
//
// The device has several line devices (a modem, a hands-free voice line and
// the cellular line); only the cellular line carries the network's calls.
// Every open line of every process of the device monitors every call of the
// network: a call that arrives or is placed while a line is open is announced
// to it with LINE_APPNEWCALL (OWNER privilege for an incoming call on a line
// opened as owner, MONITOR otherwise); calls already there when the line opened
// are found with lineGetNewCalls (MONITOR). Call handles are the same in every
// process and are never reused; a line keeps the handles it was given until it
// closes, and an ended call reads as IDLE.
//
// Each lineInitialize(Ex) has its callback called on a thread of its own, one
// message at a time in the order the network produced them. Only the callback
// form of lineInitializeEx is simulated (LINEINITIALIZEEXOPTION_USEHIDDENWINDOW);
// events and completion ports fail with LINEERR_OPERATIONUNAVAIL. lineDrop and
// lineAnswer are asynchronous: they return a positive request id (or a
// LINEERR_ value at once) and their result comes as LINE_REPLY.
//
// Variable-size structures follow the platform's rule: a dwTotalSize below the
// fixed part fails with LINEERR_STRUCTURETOOSMALL; otherwise the fixed part is
// filled, dwNeededSize tells what everything takes and the variable part (wide
// strings with their terminator, call handles) is written only when it fits
// whole. Structure sizes the program relies on are named constants with the
// platform's values. Extension ids, call parameters, line mapping and the
// request and agent functions are not simulated.
//
// Holding, swapping and conferencing follow the network (a GSM network, see
// LocalTelephony): one call is connected at a time, a conference is set up
// from a connected call and joined by a held or connected one. The requests
// on calls (lineAnswer, lineDrop, lineHold, lineUnhold, lineSwapHold,
// lineSetupConference, lineAddToConference, lineRemoveFromConference) need
// owner privilege on every call they name (LINEERR_NOTOWNER) and are
// asynchronous, answered with LINE_REPLY after the state changes they made;
// the calls a conference setup makes belong to the line that asked, which
// hears no LINE_APPNEWCALL for them. lineGenerateDigits sends DTMF digits at
// once; on a network that holds by a flash (see extapi.h's system types) the
// digit "!" holds the connected call, or swaps it with the held one.
#pragma once

#include "platform/base/types.h"

using HLINEAPP = DWORD;
using HLINE = DWORD;
using HCALL = DWORD;
using LPHLINEAPP = HLINEAPP*;
using LPHLINE = HLINE*;
using LPHCALL = HCALL*;

using LINECALLBACK = void (*)(DWORD device, DWORD message, DWORD_PTR instance, DWORD_PTR param1,
                              DWORD_PTR param2, DWORD_PTR param3);

inline constexpr DWORD LINE_ADDRESSSTATE = 0;
inline constexpr DWORD LINE_CALLINFO = 1;
inline constexpr DWORD LINE_CALLSTATE = 2;
inline constexpr DWORD LINE_CLOSE = 3;
inline constexpr DWORD LINE_DEVSPECIFIC = 4;
inline constexpr DWORD LINE_LINEDEVSTATE = 8;
inline constexpr DWORD LINE_REPLY = 12;
inline constexpr DWORD LINE_APPNEWCALL = 23;

inline constexpr DWORD LINECALLSTATE_IDLE = 0x00000001;
inline constexpr DWORD LINECALLSTATE_OFFERING = 0x00000002;
inline constexpr DWORD LINECALLSTATE_ACCEPTED = 0x00000004;
inline constexpr DWORD LINECALLSTATE_DIALTONE = 0x00000008;
inline constexpr DWORD LINECALLSTATE_DIALING = 0x00000010;
inline constexpr DWORD LINECALLSTATE_RINGBACK = 0x00000020;
inline constexpr DWORD LINECALLSTATE_BUSY = 0x00000040;
inline constexpr DWORD LINECALLSTATE_SPECIALINFO = 0x00000080;
inline constexpr DWORD LINECALLSTATE_CONNECTED = 0x00000100;
inline constexpr DWORD LINECALLSTATE_PROCEEDING = 0x00000200;
inline constexpr DWORD LINECALLSTATE_ONHOLD = 0x00000400;
inline constexpr DWORD LINECALLSTATE_CONFERENCED = 0x00000800;
inline constexpr DWORD LINECALLSTATE_ONHOLDPENDCONF = 0x00001000;
inline constexpr DWORD LINECALLSTATE_ONHOLDPENDTRANSFER = 0x00002000;
inline constexpr DWORD LINECALLSTATE_DISCONNECTED = 0x00004000;
inline constexpr DWORD LINECALLSTATE_UNKNOWN = 0x00008000;

inline constexpr DWORD LINEDISCONNECTMODE_NORMAL = 0x00000001;
inline constexpr DWORD LINEDISCONNECTMODE_UNKNOWN = 0x00000002;
inline constexpr DWORD LINEDISCONNECTMODE_REJECT = 0x00000004;
inline constexpr DWORD LINEDISCONNECTMODE_BUSY = 0x00000020;
inline constexpr DWORD LINEDISCONNECTMODE_NOANSWER = 0x00000040;

inline constexpr DWORD LINECALLPRIVILEGE_NONE = 0x00000001;
inline constexpr DWORD LINECALLPRIVILEGE_MONITOR = 0x00000002;
inline constexpr DWORD LINECALLPRIVILEGE_OWNER = 0x00000004;

inline constexpr DWORD LINECALLSELECT_LINE = 0x00000001;
inline constexpr DWORD LINECALLSELECT_ADDRESS = 0x00000002;
inline constexpr DWORD LINECALLSELECT_CALL = 0x00000004;

inline constexpr DWORD LINEBEARERMODE_VOICE = 0x00000001;
inline constexpr DWORD LINEBEARERMODE_SPEECH = 0x00000002;
inline constexpr DWORD LINEBEARERMODE_DATA = 0x00000008;

inline constexpr DWORD LINEMEDIAMODE_UNKNOWN = 0x00000002;
inline constexpr DWORD LINEMEDIAMODE_INTERACTIVEVOICE = 0x00000004;
inline constexpr DWORD LINEMEDIAMODE_AUTOMATEDVOICE = 0x00000008;
inline constexpr DWORD LINEMEDIAMODE_DATAMODEM = 0x00000010;
inline constexpr DWORD LINEMEDIAMODE_G3FAX = 0x00000020;
// The cellular line's mode for a video call.
inline constexpr DWORD LINEMEDIAMODE_VIDEOCALL = 0x00020000;

inline constexpr DWORD LINECALLINFOSTATE_CALLERID = 0x00008000;
inline constexpr DWORD LINECALLINFOSTATE_CALLEDID = 0x00010000;

inline constexpr DWORD LINECALLPARTYID_BLOCKED = 0x00000001;
inline constexpr DWORD LINECALLPARTYID_ADDRESS = 0x00000008;
inline constexpr DWORD LINECALLPARTYID_UNKNOWN = 0x00000020;
inline constexpr DWORD LINECALLPARTYID_UNAVAIL = 0x00000040;

inline constexpr DWORD LINECALLORIGIN_OUTBOUND = 0x00000001;
inline constexpr DWORD LINECALLORIGIN_CONFERENCE = 0x00000040;
inline constexpr DWORD LINECALLORIGIN_INBOUND = 0x00000080;

inline constexpr DWORD STRINGFORMAT_UNICODE = 0x00000003;

inline constexpr DWORD LINEDIGITMODE_PULSE = 0x00000001;
inline constexpr DWORD LINEDIGITMODE_DTMF = 0x00000002;

inline constexpr DWORD LINEINITIALIZEEXOPTION_USEHIDDENWINDOW = 0x00000001;
inline constexpr DWORD LINEINITIALIZEEXOPTION_USEEVENT = 0x00000002;
inline constexpr DWORD LINEINITIALIZEEXOPTION_USECOMPLETIONPORT = 0x00000003;

inline constexpr LONG LINEERR_ALLOCATED = LONG(0x80000001);
inline constexpr LONG LINEERR_BADDEVICEID = LONG(0x80000002);
inline constexpr LONG LINEERR_CALLUNAVAIL = LONG(0x80000005);
inline constexpr LONG LINEERR_CONFERENCEFULL = LONG(0x80000007);
inline constexpr LONG LINEERR_INCOMPATIBLEAPIVERSION = LONG(0x8000000C);
inline constexpr LONG LINEERR_INCOMPATIBLEEXTVERSION = LONG(0x8000000D);
inline constexpr LONG LINEERR_INVALADDRESS = LONG(0x80000010);
inline constexpr LONG LINEERR_INVALADDRESSID = LONG(0x80000011);
inline constexpr LONG LINEERR_INVALAPPHANDLE = LONG(0x80000014);
inline constexpr LONG LINEERR_INVALAPPNAME = LONG(0x80000015);
inline constexpr LONG LINEERR_INVALCALLHANDLE = LONG(0x80000018);
inline constexpr LONG LINEERR_INVALCALLPRIVILEGE = LONG(0x8000001A);
inline constexpr LONG LINEERR_INVALCALLSELECT = LONG(0x8000001B);
inline constexpr LONG LINEERR_INVALCALLSTATE = LONG(0x8000001C);
inline constexpr LONG LINEERR_INVALCONFCALLHANDLE = LONG(0x80000020);
inline constexpr LONG LINEERR_INVALDIGITMODE = LONG(0x80000027);
inline constexpr LONG LINEERR_INVALLINEHANDLE = LONG(0x8000002B);
inline constexpr LONG LINEERR_INVALMEDIAMODE = LONG(0x8000002F);
inline constexpr LONG LINEERR_INVALPARAM = LONG(0x80000032);
inline constexpr LONG LINEERR_INVALPOINTER = LONG(0x80000035);
inline constexpr LONG LINEERR_INVALPRIVSELECT = LONG(0x80000036);
inline constexpr LONG LINEERR_INVALREQUESTMODE = LONG(0x80000038);
inline constexpr LONG LINEERR_NODEVICE = LONG(0x80000042);
inline constexpr LONG LINEERR_NOMEM = LONG(0x80000044);
inline constexpr LONG LINEERR_NOTOWNER = LONG(0x80000046);
inline constexpr LONG LINEERR_OPERATIONFAILED = LONG(0x80000048);
inline constexpr LONG LINEERR_OPERATIONUNAVAIL = LONG(0x80000049);
inline constexpr LONG LINEERR_RESOURCEUNAVAIL = LONG(0x8000004B);
inline constexpr LONG LINEERR_STRUCTURETOOSMALL = LONG(0x8000004D);
inline constexpr LONG LINEERR_UNINITIALIZED = LONG(0x80000050);
inline constexpr LONG LINEERR_REINIT = LONG(0x80000052);
inline constexpr LONG LINEERR_NOMULTIPLEINSTANCE = LONG(0x80000056);

// The API versions the line devices negotiate, and the cellular line's one
// extension version.
inline constexpr DWORD TAPI_LOWEST_API_VERSION = 0x00010003;
inline constexpr DWORD TAPI_CURRENT_VERSION = 0x00020000;
inline constexpr DWORD CELLULAR_EXTENSION_VERSION = 0x00010000;

struct LINEEXTENSIONID {
    DWORD dwExtensionID0;
    DWORD dwExtensionID1;
    DWORD dwExtensionID2;
    DWORD dwExtensionID3;
};
using LPLINEEXTENSIONID = LINEEXTENSIONID*;

struct LINEDIALPARAMS {
    DWORD dwDialPause;
    DWORD dwDialSpeed;
    DWORD dwDigitDuration;
    DWORD dwWaitForDialtone;
};

// The callback form leaves the handle union unused; it stays for the size.
struct LINEINITIALIZEEXPARAMS {
    DWORD dwTotalSize;
    DWORD dwNeededSize;
    DWORD dwUsedSize;
    DWORD dwOptions;
    DWORD hEvent;
    DWORD dwCompletionKey;
};
using LPLINEINITIALIZEEXPARAMS = LINEINITIALIZEEXPARAMS*;
inline constexpr DWORD kLineInitializeExParamsSize = 24;

struct LINEDEVCAPS {
    DWORD dwTotalSize;
    DWORD dwNeededSize;
    DWORD dwUsedSize;
    DWORD dwProviderInfoSize;
    DWORD dwProviderInfoOffset;
    DWORD dwSwitchInfoSize;
    DWORD dwSwitchInfoOffset;
    DWORD dwPermanentLineID;
    DWORD dwLineNameSize;
    DWORD dwLineNameOffset;
    DWORD dwStringFormat;
    DWORD dwAddressModes;
    DWORD dwNumAddresses;
    DWORD dwBearerModes;
    DWORD dwMaxRate;
    DWORD dwMediaModes;
    DWORD dwGenerateToneModes;
    DWORD dwGenerateToneMaxNumFreq;
    DWORD dwGenerateDigitModes;
    DWORD dwMonitorToneMaxNumFreq;
    DWORD dwMonitorToneMaxNumEntries;
    DWORD dwMonitorDigitModes;
    DWORD dwGatherDigitsMinTimeout;
    DWORD dwGatherDigitsMaxTimeout;
    DWORD dwMedCtlDigitMaxListSize;
    DWORD dwMedCtlMediaMaxListSize;
    DWORD dwMedCtlToneMaxListSize;
    DWORD dwMedCtlCallStateMaxListSize;
    DWORD dwDevCapFlags;
    DWORD dwMaxNumActiveCalls;
    DWORD dwAnswerMode;
    DWORD dwRingModes;
    DWORD dwLineStates;
    DWORD dwUUIAcceptSize;
    DWORD dwUUIAnswerSize;
    DWORD dwUUIMakeCallSize;
    DWORD dwUUIDropSize;
    DWORD dwUUISendUserUserInfoSize;
    DWORD dwUUICallInfoSize;
    LINEDIALPARAMS MinDialParams;
    LINEDIALPARAMS MaxDialParams;
    LINEDIALPARAMS DefaultDialParams;
    DWORD dwNumTerminals;
    DWORD dwTerminalCapsSize;
    DWORD dwTerminalCapsOffset;
    DWORD dwTerminalTextEntrySize;
    DWORD dwTerminalTextSize;
    DWORD dwTerminalTextOffset;
    DWORD dwDevSpecificSize;
    DWORD dwDevSpecificOffset;
    DWORD dwLineFeatures;
    DWORD dwSettableDevStatus;
    DWORD dwDeviceClassesSize;
    DWORD dwDeviceClassesOffset;
};
using LPLINEDEVCAPS = LINEDEVCAPS*;
inline constexpr DWORD kLineDevCapsSize = 252;

struct LINECALLLIST {
    DWORD dwTotalSize;
    DWORD dwNeededSize;
    DWORD dwUsedSize;
    DWORD dwCallsNumEntries;
    DWORD dwCallsSize;
    DWORD dwCallsOffset;
};
using LPLINECALLLIST = LINECALLLIST*;
inline constexpr DWORD kLineCallListSize = 24;

struct LINECALLSTATUS {
    DWORD dwTotalSize;
    DWORD dwNeededSize;
    DWORD dwUsedSize;
    DWORD dwCallState;
    DWORD dwCallStateMode;
    DWORD dwCallPrivilege;
    DWORD dwCallFeatures;
    DWORD dwDevSpecificSize;
    DWORD dwDevSpecificOffset;
    DWORD dwCallFeatures2;
    SYSTEMTIME tStateEntryTime;
};
using LPLINECALLSTATUS = LINECALLSTATUS*;
inline constexpr DWORD kLineCallStatusSize = 56;

struct LINECALLINFO {
    DWORD dwTotalSize;
    DWORD dwNeededSize;
    DWORD dwUsedSize;
    HLINE hLine;
    DWORD dwLineDeviceID;
    DWORD dwAddressID;
    DWORD dwBearerMode;
    DWORD dwRate;
    DWORD dwMediaMode;
    DWORD dwAppSpecific;
    DWORD dwCallID;
    DWORD dwRelatedCallID;
    DWORD dwCallParamFlags;
    DWORD dwCallStates;
    DWORD dwMonitorDigitModes;
    DWORD dwMonitorMediaModes;
    LINEDIALPARAMS DialParams;
    DWORD dwOrigin;
    DWORD dwReason;
    DWORD dwCompletionID;
    DWORD dwNumOwners;
    DWORD dwNumMonitors;
    DWORD dwCountryCode;
    DWORD dwTrunk;
    DWORD dwCallerIDFlags;
    DWORD dwCallerIDSize;
    DWORD dwCallerIDOffset;
    DWORD dwCallerIDNameSize;
    DWORD dwCallerIDNameOffset;
    DWORD dwCalledIDFlags;
    DWORD dwCalledIDSize;
    DWORD dwCalledIDOffset;
    DWORD dwCalledIDNameSize;
    DWORD dwCalledIDNameOffset;
    DWORD dwConnectedIDFlags;
    DWORD dwConnectedIDSize;
    DWORD dwConnectedIDOffset;
    DWORD dwConnectedIDNameSize;
    DWORD dwConnectedIDNameOffset;
    DWORD dwRedirectionIDFlags;
    DWORD dwRedirectionIDSize;
    DWORD dwRedirectionIDOffset;
    DWORD dwRedirectionIDNameSize;
    DWORD dwRedirectionIDNameOffset;
    DWORD dwRedirectingIDFlags;
    DWORD dwRedirectingIDSize;
    DWORD dwRedirectingIDOffset;
    DWORD dwRedirectingIDNameSize;
    DWORD dwRedirectingIDNameOffset;
    DWORD dwAppNameSize;
    DWORD dwAppNameOffset;
    DWORD dwDisplayableAddressSize;
    DWORD dwDisplayableAddressOffset;
    DWORD dwCalledPartySize;
    DWORD dwCalledPartyOffset;
    DWORD dwCommentSize;
    DWORD dwCommentOffset;
    DWORD dwDisplaySize;
    DWORD dwDisplayOffset;
    DWORD dwUserUserInfoSize;
    DWORD dwUserUserInfoOffset;
    DWORD dwHighLevelCompSize;
    DWORD dwHighLevelCompOffset;
    DWORD dwLowLevelCompSize;
    DWORD dwLowLevelCompOffset;
    DWORD dwChargingInfoSize;
    DWORD dwChargingInfoOffset;
    DWORD dwTerminalModesSize;
    DWORD dwTerminalModesOffset;
    DWORD dwDevSpecificSize;
    DWORD dwDevSpecificOffset;
    DWORD dwCallTreatment;
    DWORD dwCallDataSize;
    DWORD dwCallDataOffset;
    DWORD dwSendingFlowspecSize;
    DWORD dwSendingFlowspecOffset;
    DWORD dwReceivingFlowspecSize;
    DWORD dwReceivingFlowspecOffset;
};
using LPLINECALLINFO = LINECALLINFO*;
inline constexpr DWORD kLineCallInfoSize = 324;

LONG lineInitialize(LPHLINEAPP lineApp, HINSTANCE instance, LINECALLBACK callback, LPCWSTR appName,
                    LPDWORD numDevices);
LONG lineInitializeEx(LPHLINEAPP lineApp, HINSTANCE instance, LINECALLBACK callback, LPCWSTR friendlyAppName,
                      LPDWORD numDevices, LPDWORD apiVersion, LPLINEINITIALIZEEXPARAMS params);
// Closes the application's lines; its callback is not called again once
// lineShutdown returns (from the callback itself, once that returns).
LONG lineShutdown(HLINEAPP lineApp);
LONG lineNegotiateAPIVersion(HLINEAPP lineApp, DWORD deviceId, DWORD apiLowVersion, DWORD apiHighVersion,
                             LPDWORD apiVersion, LPLINEEXTENSIONID extensionId);
LONG lineNegotiateExtVersion(HLINEAPP lineApp, DWORD deviceId, DWORD apiVersion, DWORD extLowVersion,
                             DWORD extHighVersion, LPDWORD extVersion);
LONG lineGetDevCaps(HLINEAPP lineApp, DWORD deviceId, DWORD apiVersion, DWORD extVersion,
                    LPLINEDEVCAPS devCaps);
// Only the cellular line carries calls; the other devices open but stay quiet.
LONG lineOpen(HLINEAPP lineApp, DWORD deviceId, LPHLINE line, DWORD apiVersion, DWORD extVersion,
              DWORD_PTR callbackInstance, DWORD privileges, DWORD mediaModes, LPCVOID callParams);
LONG lineClose(HLINE line);
// Recorded for the process; the device offers every call to every line.
LONG lineSetAppPriority(LPCWSTR appFilename, DWORD mediaMode, LPLINEEXTENSIONID extensionId,
                        DWORD requestMode, LPCWSTR extensionName, DWORD priority);
LONG lineGetNewCalls(HLINE line, DWORD addressId, DWORD select, LPLINECALLLIST callList);
LONG lineGetCallStatus(HCALL call, LPLINECALLSTATUS callStatus);
LONG lineGetCallInfo(HCALL call, LPLINECALLINFO callInfo);
LONG lineSetCallPrivilege(HCALL call, DWORD privilege);
// Asynchronous; owner privilege needed.
LONG lineAnswer(HCALL call, LPCSTR userUserInfo, DWORD size);
LONG lineDrop(HCALL call, LPCSTR userUserInfo, DWORD size);
LONG lineHold(HCALL call);
LONG lineUnhold(HCALL call);
// Holds the active call and takes back the held one.
LONG lineSwapHold(HCALL activeCall, HCALL heldCall);
// From a connected call (line 0; a conference without a call is not
// simulated): on success the conference call, on hold pending the
// conference with the call as its member, and a consultation call at dial
// tone; both handles are written when the request is made. At least 3
// parties; call parameters are not simulated.
LONG lineSetupConference(HCALL call, HLINE line, LPHCALL conferenceCall, LPHCALL consultCall,
                         DWORD numParties, LPCVOID callParams);
// Joins a connected or held call to the conference call, which connects; the
// consultation call of its setup ends.
LONG lineAddToConference(HCALL conferenceCall, HCALL consultCall);
// The member leaves and connects; a conference left with one member ends, and
// that member is held.
LONG lineRemoveFromConference(HCALL call);
// Synchronous: 0 once the network has the digits ("0"-"9", "*", "#", "A"-"D",
// "!" for a flash, "," for a pause) for the connected call.
LONG lineGenerateDigits(HCALL call, DWORD digitMode, LPCWSTR digits, DWORD duration);
