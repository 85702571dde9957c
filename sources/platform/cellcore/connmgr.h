// The Connection Manager of the cellular library, over the device's packet
// data connection (NetworkService). Only requests for the Internet
// destination network are simulated: a disabled request (bDisabled 1) only
// tests for a path and settles as CONNMGR_STATUS_CONNECTIONDISABLED while the
// data connection can be made, CONNMGR_STATUS_NOPATHTODESTINATION otherwise; a
// real request brings the dial-up connection up and holds it until released.
// Requests settle at once: a connection handle is an event handle, signalled
// when its status is settled, which the caller closes with CloseHandle after
// releasing the request. Scheduled connections, priorities, costs, proxies and
// the status window messages are not simulated.
#pragma once

#include "platform/base/types.h"
#include "platform/com/com.h"

inline constexpr WORD kConnMgrEstablishConnectionOrdinal = 120;
inline constexpr WORD kConnMgrConnectionStatusOrdinal = 121;
inline constexpr WORD kConnMgrReleaseConnectionOrdinal = 122;
inline constexpr WORD kConnMgrApiReadyEventOrdinal = 129;
inline constexpr WORD kConnMgrEstablishConnectionSyncOrdinal = 130;

// {436EF144-B4FB-4863-A041-8F905A62C572}
inline constexpr GUID IID_DestNetInternet{
    0x436EF144, 0xB4FB, 0x4863, {0xA0, 0x41, 0x8F, 0x90, 0x5A, 0x62, 0xC5, 0x72}};

inline constexpr DWORD CONNMGR_PARAM_GUIDDESTNET = 0x1;
inline constexpr DWORD CONNMGR_PRIORITY_USERINTERACTIVE = 0x08000;

inline constexpr DWORD CONNMGR_STATUS_UNKNOWN = 0x00;
inline constexpr DWORD CONNMGR_STATUS_CONNECTED = 0x10;
inline constexpr DWORD CONNMGR_STATUS_DISCONNECTED = 0x20;
inline constexpr DWORD CONNMGR_STATUS_CONNECTIONFAILED = 0x21;
inline constexpr DWORD CONNMGR_STATUS_CONNECTIONCANCELED = 0x22;
inline constexpr DWORD CONNMGR_STATUS_CONNECTIONDISABLED = 0x23;
inline constexpr DWORD CONNMGR_STATUS_NOPATHTODESTINATION = 0x24;

// The request record; the program fills cbSize with kConnMgrConnectionInfoSize.
struct CONNMGR_CONNECTIONINFO {
    DWORD cbSize;
    DWORD dwParams;
    DWORD dwFlags;
    DWORD dwPriority;
    BOOL bExclusive;
    BOOL bDisabled;
    GUID guidDestNet;
    DWORD hWnd;
    UINT uMsg;
    DWORD lParam;
    DWORD ulMaxCost;
    DWORD ulMinRcvBw;
    DWORD ulMaxConnLatency;
};
inline constexpr DWORD kConnMgrConnectionInfoSize = 64;

// An event handle, set once the Connection Manager takes requests; the
// caller closes it.
HANDLE ConnMgrApiReadyEvent();
HRESULT ConnMgrEstablishConnection(const CONNMGR_CONNECTIONINFO* info, HANDLE* connection);
HRESULT ConnMgrEstablishConnectionSync(const CONNMGR_CONNECTIONINFO* info, HANDLE* connection, DWORD timeout,
                                       DWORD* status);
HRESULT ConnMgrConnectionStatus(HANDLE connection, DWORD* status);
// cache 1 keeps the connection up after its last holder let it go.
HRESULT ConnMgrReleaseConnection(HANDLE connection, LONG cache);
