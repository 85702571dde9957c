// Small questions and moves about other programs' windows that the phone
// takeover and the frame share: class names, child chains, the z-order
// around the desktop, the shell's menu bar of a window, and parking a window
// outside the screen. All of them work on any window of the device and fail
// quietly: a window that is gone answers empty, false or 0.
#pragma once

#include "platform/base/types.h"

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// True when the window is met walking the z-order upward (GW_HWNDPREV) from
// the desktop window.
bool IsWindowAboveDesktop(HWND window);

std::u16string WindowClassName(HWND window);
bool HasWindowClass(HWND window, std::u16string_view className);
// The direct children, first to last.
std::vector<HWND> ChildWindows(HWND window);
// The top-level windows in z-order, topmost first.
std::vector<HWND> TopLevelWindows();
// A window with its class name, read once for the several questions asked of
// it: each read of another program's window is a trip to the device.
struct ClassedWindow {
    HWND window = 0;
    std::u16string className;
};
// The direct children with their classes, first to last.
std::vector<ClassedWindow> ClassedChildWindows(HWND window);
// True when the window has a child of the first class that has a child of the
// second, and so on down the chain.
bool HasChildChain(HWND window, std::initializer_list<std::u16string_view> classes);
// The same, starting from the window's children as already read.
bool HasChildChain(std::span<const ClassedWindow> children,
                   std::initializer_list<std::u16string_view> classes);
// The owner chain of the window (GW_OWNER, repeatedly) reaches owner.
bool IsOwnedBy(HWND window, HWND owner);

// The shell's menu bar of the window (aygshell ordinal 188); 0 when it has
// none or the shell cannot tell.
HWND FindMenuBar(HWND window);

// The larger side of the screen as last read; a window at this x and y lies
// outside the screen in either orientation.
int OffScreenCoordinate();
// Moves the window to x = y = coordinate with zero size, without activating
// it or changing its z-order.
void MoveWindowTo(HWND window, int coordinate);
// left <= x < right and top <= y < bottom.
bool RectContainsPoint(const RECT& rect, int x, int y);
