// What the window benchmarks' peer process answers, shared by the peer and
// the benchmarks that drive it.
#pragma once

#include "platform/windows/message.h"

// Answers wParam + 1.
inline constexpr UINT kPeerEcho = WM_USER + 1;
// Posted: does nothing, so that a post costs only its way there.
inline constexpr UINT kPeerPosted = WM_USER + 2;
// Answers once every post sent before it has been taken.
inline constexpr UINT kPeerSync = WM_USER + 3;
