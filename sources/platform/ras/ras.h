// Remote access over the device's packet data connection (NetworkService):
// the dial-up connection RAS lists while the data connection is up, its
// phone-book entry "GPRS" with the local phone number the device dials, and
// hanging it up. Dialling, other phone-book entries and their editing, and
// connection statistics are not simulated.
#pragma once

#include "platform/base/types.h"

using HRASCONN = HANDLE;

inline constexpr DWORD RAS_MaxEntryName = 20;
inline constexpr DWORD RAS_MaxAreaCode = 10;
inline constexpr DWORD RAS_MaxPhoneNumber = 128;
inline constexpr DWORD RAS_MaxDeviceType = 16;
inline constexpr DWORD RAS_MaxDeviceName = 128;
inline constexpr DWORD RAS_MaxPadType = 32;
inline constexpr DWORD RAS_MaxX25Address = 200;
inline constexpr DWORD RAS_MaxFacilities = 200;
inline constexpr DWORD RAS_MaxUserData = 200;

inline constexpr DWORD ERROR_BUFFER_TOO_SMALL = 603;
inline constexpr DWORD ERROR_CANNOT_FIND_PHONEBOOK_ENTRY = 623;
inline constexpr DWORD ERROR_INVALID_SIZE = 632;

struct RASCONN {
    DWORD dwSize;
    HRASCONN hrasconn;
    WCHAR szEntryName[RAS_MaxEntryName + 1];
};
using LPRASCONN = RASCONN*;
inline constexpr DWORD kRasConnSize = 52;
static_assert(sizeof(RASCONN) == kRasConnSize);

struct RASIPADDR {
    BYTE a;
    BYTE b;
    BYTE c;
    BYTE d;
};

struct RASENTRY {
    DWORD dwSize;
    DWORD dwfOptions;
    DWORD dwCountryID;
    DWORD dwCountryCode;
    WCHAR szAreaCode[RAS_MaxAreaCode + 1];
    WCHAR szLocalPhoneNumber[RAS_MaxPhoneNumber + 1];
    DWORD dwAlternateOffset;
    RASIPADDR ipaddr;
    RASIPADDR ipaddrDns;
    RASIPADDR ipaddrDnsAlt;
    RASIPADDR ipaddrWins;
    RASIPADDR ipaddrWinsAlt;
    DWORD dwFrameSize;
    DWORD dwfNetProtocols;
    DWORD dwFramingProtocol;
    WCHAR szScript[MAX_PATH];
    WCHAR szAutodialDll[MAX_PATH];
    WCHAR szAutodialFunc[MAX_PATH];
    WCHAR szDeviceType[RAS_MaxDeviceType + 1];
    WCHAR szDeviceName[RAS_MaxDeviceName + 1];
    WCHAR szX25PadType[RAS_MaxPadType + 1];
    WCHAR szX25Address[RAS_MaxX25Address + 1];
    WCHAR szX25Facilities[RAS_MaxFacilities + 1];
    WCHAR szX25UserData[RAS_MaxUserData + 1];
    DWORD dwChannels;
    DWORD dwReserved1;
    DWORD dwReserved2;
    DWORD dwCustomAuthKey;
};
using LPRASENTRY = RASENTRY*;
inline constexpr DWORD kRasEntrySize = 3472;
static_assert(sizeof(RASENTRY) == kRasEntrySize);

// The first record's dwSize must be kRasConnSize (ERROR_INVALID_SIZE); a
// buffer too small for every connection gets ERROR_BUFFER_TOO_SMALL with the
// size it needs in *bufferSize.
DWORD RasEnumConnections(LPRASCONN connections, LPDWORD bufferSize, LPDWORD count);
// The entry's properties; without an entry buffer, or with *entrySize too
// small, ERROR_BUFFER_TOO_SMALL with the size needed. Device information is
// not given (its size, when asked, is 0).
DWORD RasGetEntryProperties(LPCWSTR phoneBook, LPCWSTR entryName, LPRASENTRY entry, LPDWORD entrySize,
                            LPBYTE deviceInfo, LPDWORD deviceInfoSize);
DWORD RasHangUp(HRASCONN connection);
