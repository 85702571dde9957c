// Registers a window class that tests only need to exist: no extra bytes, no
// brush or icon, the given procedure.
#pragma once

#include "platform/windows/window.h"

inline ATOM RegisterTestWindowClass(const WCHAR* name, WNDPROC procedure = DefWindowProcW)
{
    const WNDCLASSW windowClass{.style = 0,
                                .lpfnWndProc = procedure,
                                .cbClsExtra = 0,
                                .cbWndExtra = 0,
                                .hInstance = 0,
                                .hIcon = 0,
                                .hCursor = 0,
                                .hbrBackground = 0,
                                .lpszMenuName = nullptr,
                                .lpszClassName = name};
    return RegisterClassW(&windowClass);
}
