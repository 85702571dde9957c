// The messages window_probe and subclass_probe answer, one list for the
// probes and the tests that drive them across processes. What each does is
// told at the top of its probe.
#pragma once

#include "platform/windows/message.h"

// window_probe's.
inline constexpr UINT kDouble = WM_USER + 1;
inline constexpr UINT kPosted = WM_USER + 2;
inline constexpr UINT kExit = WM_USER + 3;
inline constexpr UINT kCallBack = WM_USER + 4;
inline constexpr UINT kSendTo = WM_USER + 5;
inline constexpr UINT kCalledBack = WM_USER + 6;
inline constexpr UINT kDone = WM_USER + 7;
inline constexpr UINT kRestyle = WM_USER + 8;
inline constexpr UINT kDestroy = WM_USER + 9;

// subclass_probe's.
inline constexpr UINT kSwallow = WM_USER + 20;
inline constexpr UINT kSelfSend = WM_USER + 21;
inline constexpr UINT kUnhook = WM_USER + 22;
inline constexpr UINT kQuit = WM_USER + 23;
