// The object store's volumes as far as \pim.vol is simulated: mounting it
// (open existing only), walking its databases (every type), opening one by
// object id without a session or sort order, with or without a change
// notification request, seeking (by object id, from the beginning, from the
// current record), reading all properties of the current record, deleting a
// record, and freeing change reports. Each open handle has its own current
// record. Writing records and creating databases (the contacts object model
// and the device's tools write), sort orders, sessions, opening by name,
// reading chosen properties and other volumes are not simulated; asking for
// them fails with ERROR_NOT_SUPPORTED.
//
// Mounting takes OPEN_EXISTING (files.h) only. Reads give CEPROPVALs followed by their data in one buffer.
// With CEDB_ALLOWREALLOC the buffer is (re)allocated on the process heap (hHeap 0 or GetProcessHeap()) and
// LocalFree frees it; without it, a buffer that is too small fails with ERROR_INSUFFICIENT_BUFFER and the
// size needed. A stream property comes with its id and type and no data; the contacts object model opens it.
//
// A database opened with a request (CEDB_EXNOTIFICATION) posts
// WM_DBNOTIFICATION to the request's window for every later change of its
// records, whoever makes it, in the order of the changes, until its handle is
// closed. The lParam is a CENOTIFICATION allocated on the request's heap,
// which CeFreeNotification frees; a post to a window that is gone frees it
// at once.
#pragma once

#include "platform/base/types.h"
#include "platform/kernel/memory.h"
#include "platform/objectstore/dbnotify.h"

using CEPROPID = DWORD;
using PCEGUID = CEGUID*;
using PCEOID = CEOID*;

struct CEBLOB {
    DWORD dwCount;
    LPBYTE lpb;
};

union CEVALUNION {
    SHORT iVal;
    WORD uiVal;
    LONG lVal;
    ULONG ulVal;
    FILETIME filetime;
    LPWSTR lpwstr;
    CEBLOB blob;
    BOOL boolVal;
    double dblVal;
};

struct CEPROPVAL {
    CEPROPID propid;
    WORD wLenData;
    WORD wFlags;
    CEVALUNION val;
};

struct CENOTIFYREQUEST {
    DWORD dwSize;
    HWND hwnd;
    DWORD dwFlags;
    HANDLE hHeap;
    DWORD dwParam;
};
// What dwSize must hold.
inline constexpr DWORD CENOTIFYREQUEST_SIZE = 20;

// Sort orders are not simulated; only a null one is taken.
inline constexpr WORD CEDB_MAXSORTPROP = 3;
inline constexpr WORD CEDB_MAXSORTORDER = 4;
struct SORTORDERSPECEX {
    WORD wVersion;
    WORD wNumProps;
    WORD wKeyFlags;
    WORD wReserved;
    CEPROPID rgPropID[CEDB_MAXSORTPROP];
    DWORD rgdwFlags[CEDB_MAXSORTPROP];
};
struct CEVOLUMEOPTIONS;

inline constexpr WORD CEDB_MAXDBASENAMELEN = 32;
inline constexpr WORD CEDBASEINFOEX_VERSION = 1;
inline constexpr WORD BY_HANDLE_DB_INFORMATION_VERSION = 1;

struct CEDBASEINFOEX {
    WORD wVersion;
    WORD wNumSortOrder;
    DWORD dwFlags;
    WCHAR szDbaseName[CEDB_MAXDBASENAMELEN];
    DWORD dwDbaseType;
    DWORD dwNumRecords;
    DWORD dwSize;
    FILETIME ftLastModified;
    SORTORDERSPECEX rgSortSpecs[CEDB_MAXSORTORDER];
};

struct BY_HANDLE_DB_INFORMATION {
    WORD wVersion;
    WORD wReserved;
    CEGUID guidVol;
    CEOID oidDbase;
    CEDBASEINFOEX infDatabase;
};
using LPBY_HANDLE_DB_INFORMATION = BY_HANDLE_DB_INFORMATION*;

inline constexpr DWORD CEDB_SEEK_CEOID = 0x00000001;
inline constexpr DWORD CEDB_SEEK_BEGINNING = 0x00000002;
inline constexpr DWORD CEDB_SEEK_END = 0x00000004;
inline constexpr DWORD CEDB_SEEK_CURRENT = 0x00000008;

inline constexpr DWORD CEDB_ALLOWREALLOC = 0x00000001;
inline constexpr DWORD CEDB_EXNOTIFICATION = 0x00000001;
inline constexpr WORD CEDB_PROPNOTFOUND = 0x0400;
inline constexpr WORD CEDB_MAXPROPERTIES = 0xFFFF;

BOOL CeMountDBVolEx(PCEGUID pGuid, LPCWSTR lpszVol, CEVOLUMEOPTIONS* pOptions, DWORD dwFlags);
BOOL CeUnmountDBVol(PCEGUID pGuid);
HANDLE CeFindFirstDatabaseEx(PCEGUID pGuid, DWORD dwDbaseType);
// 0 at the end, with ERROR_NO_MORE_ITEMS.
CEOID CeFindNextDatabaseEx(HANDLE hEnum, PCEGUID pGuid);
HANDLE CeOpenDatabaseInSession(HANDLE hSession, PCEGUID pGuid, PCEOID poid, LPCWSTR lpszName,
                               SORTORDERSPECEX* pSort, DWORD dwFlags, CENOTIFYREQUEST* pRequest);
// The record reached, which becomes the current one; 0 when there is none,
// and the current record stays. CEDB_SEEK_CEOID, CEDB_SEEK_BEGINNING (the
// value counts from the first record) and CEDB_SEEK_CURRENT (a signed
// offset) are simulated; lpdwIndex is left as it is.
CEOID CeSeekDatabaseEx(HANDLE hDatabase, DWORD dwSeekType, DWORD dwValue, WORD wNumVals, LPDWORD lpdwIndex);
// rgPropID must be null (all properties); lpcPropID gets their count.
CEOID CeReadRecordPropsEx(HANDLE hDbase, DWORD dwFlags, WORD* lpcPropID, CEPROPID* rgPropID,
                          LPBYTE* lplpBuffer, LPDWORD lpcbBuffer, HANDLE hHeap);
BOOL CeDeleteRecord(HANDLE hDatabase, CEOID oidRecord);
// The open database's volume, id, name, type and number of records, the
// count in one answer of the device rather than a seek a record. Size, last
// change and sort orders are not simulated: they are given as 0. A name too
// long for the structure is cut to fit with its terminator.
BOOL CeGetDBInformationByHandle(HANDLE hDbase, LPBY_HANDLE_DB_INFORMATION lpDBInfo);
BOOL CeFreeNotification(CENOTIFYREQUEST* pRequest, CENOTIFICATION* pNotify);
