// The Today screen's custom items: libraries that the shell's Today host
// loads, one per item of HKLM "Software\Microsoft\Today\Items" (a subkey
// each, with DWORD "Enabled", DWORD "Type" (tlitCustom for a library),
// string "DLL" (the library's device path) and DWORD "Order").
//
// For each enabled library item, in order, the host loads the library and
// calls its export kTodayInitializeOrdinal with the item's record and the host
// window; the item answers with a child window of the host, or null for no
// item (the host then frees the library). The host asks each item for its
// height by sending WM_TODAYCUSTOM_QUERYREFRESHCACHE with the record's cyp at
// 0; the item sets cyp and answers TRUE. A WM_SETTINGCHANGE of
// kTodayItemsChanged makes the host destroy every item (its window, then its
// library) and build the list again.
//
// The records are in layouts of this system, not the device's.
#pragma once

#include "platform/base/types.h"
#include "platform/windows/message.h"

inline constexpr DWORD tlitCustom = 4;
inline constexpr WORD kTodayInitializeOrdinal = 240;
// WM_SETTINGCHANGE's wParam when the Today items changed.
inline constexpr WPARAM kTodayItemsChanged = 0xF2;

struct TODAYLISTITEM {
    WCHAR szName[MAX_PATH];
    DWORD tlit;
    DWORD dwOrder;
    // The item's height in pixels, which the item sets.
    DWORD cyp;
    BOOL fEnabled;
    WCHAR szDLLPath[MAX_PATH];
    HINSTANCE hinstDLL;
    HWND hwndCustom;
};

using PFNCUSTOMINITIALIZEITEM = HWND (*)(TODAYLISTITEM* item, HWND host);

// An item asks the host for its theme's colour: wParam one of the
// TODAYCOLOR_ ids, the answer a COLORREF.
inline constexpr UINT TODAYM_GETCOLOR = WM_USER + 100;
// An item asks the host to paint the background behind the record's rc,
// given in the item window's coordinates, into the record's hdc: lParam a
// TODAYDRAWWATERMARKINFO.
inline constexpr UINT TODAYM_DRAWWATERMARK = WM_USER + 101;
// An item took the selection: wParam its window.
inline constexpr UINT TODAYM_TOOKSELECTION = WM_USER + 102;

// The host to an item: lParam its TODAYLISTITEM; TRUE when it set cyp.
inline constexpr UINT WM_TODAYCUSTOM_QUERYREFRESHCACHE = WM_USER + 243;
// The selection came to the item (wParam the key that moved it) or left it.
inline constexpr UINT WM_TODAYCUSTOM_RECEIVEDSELECTION = WM_USER + 244;
inline constexpr UINT WM_TODAYCUSTOM_LOSTSELECTION = WM_USER + 245;
// A navigation key other than up and down on the selected item: wParam the
// key.
inline constexpr UINT WM_TODAYCUSTOM_USERNAVIGATION = WM_USER + 246;
// The action key on the selected item.
inline constexpr UINT WM_TODAYCUSTOM_ACTION = WM_USER + 247;

inline constexpr WPARAM TODAYCOLOR_TEXT = 0x10000006;
inline constexpr WPARAM TODAYCOLOR_HIGHLIGHT = 0x10000022;

struct TODAYDRAWWATERMARKINFO {
    HDC hdc;
    RECT rc;
    HWND hwnd;
};
