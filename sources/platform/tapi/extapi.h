// The cellular line library's extensions to the line functions, over the
// device's phone network: the call counts, supplementary-service (USSD) codes,
// the mute state, the radio's equipment state, the device's general
// information and the network's system type, the radio's equipment state and
// the registration with the network. Each needs an open line of the
// cellular device: LINEERR_INVALLINEHANDLE for a handle that is no open line,
// LINEERR_OPERATIONUNAVAIL for a line that carries no calls, LINEERR_INVALPOINTER
// for a missing output, LINEERR_OPERATIONFAILED when the network refuses or
// cannot be reached. Outputs are written on success only. Choosing an
// operator and the radio's other functions are not simulated.
#pragma once

#include "platform/tapi/tapi.h"

inline constexpr WORD kLineGetEquipmentStateOrdinal = 46;
inline constexpr WORD kLineGetGeneralInfoOrdinal = 47;
inline constexpr WORD kLineGetNumberCallsOrdinal = 52;
inline constexpr WORD kLineSendUSSDOrdinal = 59;
inline constexpr WORD kLineGetCurrentSystemTypeOrdinal = 75;

// LINE_DEVSPECIFIC's param1 for the network's answer to a USSD code: param2
// is the message's id and param3 its size in bytes with the terminator.
inline constexpr DWORD LINE_USSD = 261;

inline constexpr DWORD LINEEQUIPSTATE_MINIMUM = 1;
inline constexpr DWORD LINEEQUIPSTATE_RXONLY = 2;
inline constexpr DWORD LINEEQUIPSTATE_TXONLY = 3;
inline constexpr DWORD LINEEQUIPSTATE_NOTXRX = 4;
inline constexpr DWORD LINEEQUIPSTATE_FULL = 5;

inline constexpr DWORD LINEREGMODE_AUTOMATIC = 0x00000001;
inline constexpr DWORD LINEREGMODE_MANUAL = 0x00000002;
inline constexpr DWORD LINEREGMODE_MANAUTO = 0x00000004;

inline constexpr DWORD LINEOPFORMAT_NONE = 0x00000000;

inline constexpr DWORD LINERADIOSUPPORT_OFF = 1;
inline constexpr DWORD LINERADIOSUPPORT_ON = 2;

inline constexpr DWORD LINESYSTEMTYPE_NONE = 0x00000000;
inline constexpr DWORD LINESYSTEMTYPE_IS95A = 0x00000001;
inline constexpr DWORD LINESYSTEMTYPE_IS95B = 0x00000002;
inline constexpr DWORD LINESYSTEMTYPE_1XRTTPACKET = 0x00000004;
inline constexpr DWORD LINESYSTEMTYPE_GSM = 0x00000008;
inline constexpr DWORD LINESYSTEMTYPE_GPRS = 0x00000010;

inline constexpr DWORD LINEMUTESTATE_MUTED = 1;
inline constexpr DWORD LINEMUTESTATE_UNMUTED = 2;

struct LINEGENERALINFO {
    DWORD dwTotalSize;
    DWORD dwNeededSize;
    DWORD dwUsedSize;
    DWORD dwManufacturerSize;
    DWORD dwManufacturerOffset;
    DWORD dwModelSize;
    DWORD dwModelOffset;
    DWORD dwRevisionSize;
    DWORD dwRevisionOffset;
    DWORD dwSerialNumberSize;
    DWORD dwSerialNumberOffset;
    DWORD dwSubscriberNumberSize;
    DWORD dwSubscriberNumberOffset;
};
using LPLINEGENERALINFO = LINEGENERALINFO*;
inline constexpr DWORD kLineGeneralInfoSize = 52;

// The calls of the network as the cellular line sees them: active (offered
// or accepted, connected, or being dialled or ringing the other side), on
// hold, and held while a conference or transfer is set up. A conference call
// is not counted beside its members, nor are ended calls.
LONG lineGetNumberCalls(HLINE line, LPDWORD activeCalls, LPDWORD onHoldCalls, LPDWORD onHoldPendingCalls);

// Sends a code (UTF-16, size in bytes with the terminator, flags 0):
// asynchronous, a request id whose LINE_REPLY says whether the network took
// the code; its answer then comes as LINE_DEVSPECIFIC (LINE_USSD), read with
// lineGetUSSD. LINEERR_INVALPARAM for an empty code or one without its
// terminator inside size, or for flags.
LONG lineSendUSSD(HLINE line, const BYTE* ussd, DWORD size, DWORD flags);
// Reads the answer with the id LINE_USSD gave: the text with its terminator
// into ussd (size bytes) and the flags (0). LINEERR_INVALPARAM for an id the
// network does not have (it keeps its latest 16 answers),
// LINEERR_STRUCTURETOOSMALL when size cannot hold the text.
LONG lineGetUSSD(HLINE line, DWORD id, LPBYTE ussd, DWORD size, LPDWORD flags);

// LINEMUTESTATE_MUTED or LINEMUTESTATE_UNMUTED. Setting it is asynchronous:
// a request id whose LINE_REPLY follows; LINEERR_INVALPARAM for another
// value.
LONG lineGetMuteState(HLINE line, LPDWORD state);
LONG lineSetMuteState(HLINE line, DWORD state);

// A LINEEQUIPSTATE_ value, and LINERADIOSUPPORT_ON unless the radio is at
// its minimum.
LONG lineGetEquipmentState(HLINE line, LPDWORD equipmentState, LPDWORD radioSupport);
// Sets a LINEEQUIPSTATE_ value: asynchronous, a request id whose LINE_REPLY
// follows; LINEERR_INVALPARAM for another value.
LONG lineSetEquipmentState(HLINE line, DWORD state);
// Registers with the network, or leaves it: asynchronous, as above. Only the
// automatic mode without an operator (NULL, LINEOPFORMAT_NONE) is simulated;
// any other is LINEERR_OPERATIONUNAVAIL. Registering fails in its LINE_REPLY
// while the radio is off.
LONG lineRegister(HLINE line, DWORD mode, LPCWSTR operatorName, DWORD operatorFormat);
LONG lineUnregister(HLINE line);
// The device's maker, model and serial number (the revision and the
// subscriber number are empty), laid out as variable-size structures are.
LONG lineGetGeneralInfo(HLINE line, LPLINEGENERALINFO info);
// The LINESYSTEMTYPE_ flags of the network the radio is on.
LONG lineGetCurrentSystemType(HLINE line, LPDWORD systemType);
