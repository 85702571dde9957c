// The device's window table as every process of the device sees it: every
// window's handle, class name, title, rectangle, styles, owner thread and
// process, its place in the z-order, and which windows are active (the
// foreground window), have the focus and have the capture. Window procedures
// and message queues stay with the processes. The table only keeps the
// records: it runs no procedure and sends no message, so the message functions
// call it and send what follows.
//
// Top-level windows are the children of a root that no program sees, in one
// z-order with a topmost band (WS_EX_TOPMOST) above the rest. The desktop
// window is the top-level window the shell names as such: it stays at the
// bottom of the band below, under every window not put beneath it on
// purpose. Handles are the table's, never
// reused. Each call answers from one consistent state of the table, but two
// calls may see other processes' changes in between. Thread ids are a
// process's own, so a thread is named with its process.
//
// In-process the table is a LocalWindowTable; a process linked to the device
// service reaches the service's with one request per call, except for what it
// knows of its own windows (RemoteWindowTable).
#pragma once

#include "platform/windows/WindowList.h"
#include "platform/windows/WindowRecord.h"

#include <compare>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class WindowTable {
public:
    virtual ~WindowTable() = default;

    // The parent of the top-level windows: exists from the start, covers the
    // screen and belongs to no thread.
    virtual HWND root() const = 0;
    // The shell's desktop window; 0 while there is none.
    virtual HWND desktopWindow() const = 0;
    // Makes a top-level window the desktop window, at the bottom of the
    // z-order below the topmost band; it stops being one when it is removed.
    // False when the window is not a top-level window.
    virtual bool SetDesktopWindow(HWND window) = 0;

    // Gives the record a handle and links it under its parent: a top-level
    // window at the top of its band, a child below its siblings. 0 when the
    // table cannot be reached or no window may have the record's rectangle
    // (FitsWindow).
    virtual HWND Add(WindowRecord record) = 0;
    // Removes the window with its descendants, children first, and clears the
    // active, focus and capture windows among them. The records removed.
    virtual std::vector<WindowRecord> RemoveTree(HWND window) = 0;
    // Every window of an ended thread.
    virtual std::vector<WindowRecord> RemoveThreadWindows(const WindowThread& thread) = 0;

    virtual std::optional<WindowRecord> Get(HWND window) const = 0;
    // The window's record without what changes with other windows, painting
    // or procedures: all that most window functions read.
    virtual std::optional<WindowFacts> Facts(HWND window) const = 0;
    // The window's thread without asking the device service: nothing for a
    // window that does not exist, and in a linked process also for every
    // window but its own.
    virtual std::optional<WindowThread> ThreadAtHand(HWND window) const
    {
        const auto facts = Facts(window);
        return facts ? std::optional(WindowThread{facts->processId, facts->threadId}) : std::nullopt;
    }
    virtual bool Exists(HWND window) const = 0;
    // Marks the window as being destroyed; false when it is gone or already
    // marked, so that destruction runs once.
    virtual bool BeginDestroy(HWND window) = 0;
    // Its WS_VISIBLE and its ancestors'.
    virtual bool IsVisible(HWND window) const = 0;
    virtual bool IsDescendant(HWND ancestor, HWND window) const = 0;
    // The window itself for a top-level window; 0 for the root or a window
    // that does not exist.
    virtual HWND TopLevelOf(HWND window) const = 0;
    virtual bool HasWindowsOfClass(std::u16string_view className, DWORD processId) const = 0;

    // Each gives the previous value, nothing when the window does not exist.
    // The style becomes (style & ~remove) | add.
    virtual std::optional<DWORD> ChangeStyle(HWND window, DWORD add, DWORD remove) = 0;
    virtual std::optional<DWORD> SetExStyle(HWND window, DWORD exStyle) = 0;
    virtual std::optional<UINT_PTR> SetId(HWND window, UINT_PTR id) = 0;
    virtual bool SetTitle(HWND window, std::u16string title) = 0;
    // False, and the window left as it was, for a rectangle no window may
    // have (FitsWindow).
    virtual bool SetRect(HWND window, const RECT& rect) = 0;
    virtual bool SetOwner(HWND window, HWND owner) = 0;
    // Makes the procedure the window's current one and gives the one it
    // replaces (the window's own, {its thread, 0}, when none was set from
    // outside). A procedure already in the window's chain, or the window's
    // own, cuts the chain back to it; any other goes on top. Nothing when the
    // window does not exist.
    virtual std::optional<HostedProcedure> SetHostedProcedure(HWND window,
                                                              const HostedProcedure& procedure) = 0;

    // Screen coordinates past a LONG's range are given at its end.
    virtual std::optional<RECT> ScreenRect(HWND window) const = 0;
    // Where the client area's top-left corner is on the screen.
    virtual std::optional<POINT> ClientOrigin(HWND window) const = 0;
    // The deepest visible window at the point: hidden windows are skipped and
    // disabled children are not entered. 0 when no window is there.
    virtual HWND FromPoint(POINT point) const = 0;
    // Where the window shows on the screen: its rectangle within its
    // ancestors', less its shown children and every shown sibling above it
    // or above one of its ancestors, as rectangles that do not overlap.
    // Empty for a hidden window, the root or a window that does not exist.
    virtual std::vector<RECT> VisibleRects(HWND window) const = 0;

    // Top of the z-order first; the root's are the top-level windows.
    virtual std::vector<HWND> Children(HWND window) const = 0;
    // The top-level windows the window owns, top first.
    virtual std::vector<HWND> Owned(HWND window) const = 0;
    // GetWindow's relations: GW_HWNDFIRST, LAST, NEXT, PREV among siblings,
    // GW_OWNER, GW_CHILD. Nothing for an unknown relation or window.
    virtual std::optional<HWND> Relative(HWND window, UINT relation) const = 0;
    // HWND_TOP, HWND_BOTTOM, HWND_TOPMOST, HWND_NOTOPMOST or a sibling to go
    // below; a top-level window stays in its band, except that HWND_TOPMOST,
    // HWND_NOTOPMOST and HWND_BOTTOM move it to another. HWND_BOTTOM puts a
    // window below the desktop window; the desktop window itself only moves
    // to the bottom. False when the window or the sibling is not there.
    virtual bool PlaceInZOrder(HWND window, HWND insertAfter) = 0;
    // Among top-level windows, hidden ones too, from the top; a null name or
    // title takes any. Names and titles ignore case.
    virtual HWND FindTopLevel(const std::u16string* className, const std::u16string* title) const = 0;
    virtual std::vector<WindowInfo> List() const = 0;
    // The window to activate when leaving stops being active: its owner if
    // that is visible, enabled and not WS_EX_NOACTIVATE, else the top such
    // top-level window. 0 for none.
    virtual HWND NextToActivate(HWND leaving) const = 0;

    virtual HWND active() const = 0;
    // Gives the previous active window.
    virtual HWND SetActive(HWND window) = 0;
    // One focus for the device, whatever thread its window belongs to.
    virtual HWND focus() const = 0;
    // Gives the previous focus. lost is the window that last lost the focus:
    // the previous one, or, when there was none, the one activation took it
    // from (see DropFocus).
    virtual HWND SetFocus(HWND window, HWND& lost) = 0;
    // Activation takes the focus from a window outside the new active one;
    // the window it was taken from is remembered for the next SetFocus.
    // False when focus is no longer there.
    virtual bool DropFocus(HWND from) = 0;
    virtual HWND capture() const = 0;
    virtual HWND SetCapture(HWND window) = 0;

    // Adds the rectangle (client coordinates; null for the whole client
    // area), clipped to the client area, to the update region; withChildren
    // adds every shown descendant's whole client area too. Null window: every
    // window. The threads of the windows whose region grew, each once.
    virtual std::vector<WindowThread> Invalidate(HWND window, const RECT* rect, bool erase,
                                                 bool withChildren) = 0;
    // Adds to the update region of every shown window, with erasing, the
    // part of the screen rectangle where the window shows: what the
    // uncovering window, which moved, shrank, went down or went away, has
    // uncovered; it and its descendants are left alone. The threads of the
    // windows whose region grew, each once.
    virtual std::vector<WindowThread> InvalidateScreen(const RECT& area, HWND uncovering) = 0;
    // Removes the rectangle (null for all) from the update region; a part the
    // bounding rectangle cannot express stays invalid. Null window: every
    // window.
    virtual bool Validate(HWND window, const RECT* rect) = 0;
    virtual bool UpdateRegion(HWND window, RECT& update, bool& erase) const = 0;
    // Gives the update region and empties it, as BeginPaint does.
    virtual bool TakeUpdateRegion(HWND window, RECT& update, bool& erase) = 0;
    virtual bool ClearErase(HWND window) = 0;
    // The first visible window of the thread (in the order they were made)
    // with something to paint; filter 0 takes any window.
    virtual HWND FindPaintWindow(const WindowThread& thread, HWND filter) const = 0;
};

} // namespace platform
