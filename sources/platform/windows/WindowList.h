// The windows of the device as its control interface and tools list them:
// top-level windows from the top of the z-order, each followed by its
// children (depth first, each level from the top). The shell's desktop window
// is listed among the top-level windows.
#pragma once

#include "platform/base/types.h"

#include <string>
#include <vector>

namespace platform {

struct WindowInfo {
    HWND handle = 0;
    std::u16string className;
    std::u16string title;
    // In screen coordinates.
    RECT rect{};
    DWORD style = 0;
    DWORD exStyle = 0;
    // Its own WS_VISIBLE bit, whether or not its ancestors are shown.
    bool visible = false;
    bool enabled = false;
    HWND owner = 0;
    // 0 for a top-level window.
    HWND parent = 0;
    DWORD threadId = 0;
    DWORD processId = 0;
};

std::vector<WindowInfo> ListWindows();

} // namespace platform
