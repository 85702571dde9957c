// What a tool (devicectl) asks of the device's window service over a
// connection of its own: the windows and hot keys of every process, and
// posting or sending a message to one of them. A tool's message carries its
// lParam as a number.
#pragma once

#include "platform/device/wire/RequestChannel.h"
#include "platform/windows/HotKeyService.h"
#include "platform/windows/WindowList.h"

#include <optional>
#include <string>
#include <vector>

namespace platform {

// As ListWindows lists them: ERROR_SUCCESS with the list in windows,
// ERROR_NOT_ENOUGH_MEMORY when the list is too long to send, or
// RPC_S_SERVER_UNAVAILABLE. windows is written only on success.
DWORD RequestWindowList(wire::RequestChannel& channel, std::vector<WindowInfo>& windows);
// Every hot key of the device; nothing when the service cannot be reached.
std::optional<std::vector<HotKey>> RequestHotKeyList(wire::RequestChannel& channel);
// ERROR_SUCCESS, ERROR_INVALID_WINDOW_HANDLE, or RPC_S_SERVER_UNAVAILABLE.
DWORD RequestPost(wire::RequestChannel& channel, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Waits for the window's answer up to timeout device milliseconds (INFINITE
// for no limit): ERROR_SUCCESS with the answer in result (0 when the window's
// process left first), ERROR_TIMEOUT, ERROR_INVALID_WINDOW_HANDLE, or
// RPC_S_SERVER_UNAVAILABLE. result is written only on success.
DWORD RequestSend(wire::RequestChannel& channel, HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                  DWORD timeout, LRESULT& result);

// The windows as a listing, one line each: handle, process, thread, shown or
// hidden, screen rectangle, class and title (quoted, UTF-8); children
// indented below their parents.
std::string DescribeWindows(const std::vector<WindowInfo>& windows);

} // namespace platform
