// The device's window table: every window's handle, class name, title,
// rectangle, styles, owner thread and process, its place in the z-order, and
// which windows are active (the foreground window), have the focus and have
// the capture. It is device-wide state that several processes will share
// through the device service; window procedures and message queues stay with
// the processes. It only keeps the records: it runs no procedure and sends no
// message, so the message functions call it and send what follows.
//
// Top-level windows are the desktop window's children, in one z-order with a
// topmost band (WS_EX_TOPMOST) above the rest. Handles come from the handle
// table's values and are never reused. Every member takes the table's lock,
// answers from one consistent state and never calls out.
#pragma once

#include "platform/windows/WindowList.h"
#include "platform/windows/WindowRecord.h"

#include <map>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

namespace platform {

class WindowManager {
public:
    WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // Exists from the start and covers the screen; belongs to no thread.
    HWND desktop() const { return desktop_; }

    // Gives the record a handle and links it under its parent: a top-level
    // window at the top of its band, a child below its siblings.
    HWND Add(WindowRecord record);
    // Removes the window with its descendants, children first, and clears the
    // active, focus and capture windows among them. The records removed.
    std::vector<WindowRecord> RemoveTree(HWND window);
    // Every window of an ended thread.
    std::vector<WindowRecord> RemoveThreadWindows(DWORD threadId);

    std::optional<WindowRecord> Get(HWND window) const;
    bool Exists(HWND window) const;
    // Marks the window as being destroyed; false when it is gone or already
    // marked, so that destruction runs once.
    bool BeginDestroy(HWND window);
    // Its WS_VISIBLE and its ancestors'.
    bool IsVisible(HWND window) const;
    bool IsDescendant(HWND ancestor, HWND window) const;
    // The window itself for a top-level window; 0 for the desktop or a window
    // that does not exist.
    HWND TopLevelOf(HWND window) const;
    bool HasWindowsOfClass(std::u16string_view className, DWORD processId) const;

    // Each gives the previous value, nothing when the window does not exist.
    // The style becomes (style & ~remove) | add.
    std::optional<DWORD> ChangeStyle(HWND window, DWORD add, DWORD remove);
    std::optional<DWORD> SetExStyle(HWND window, DWORD exStyle);
    std::optional<UINT_PTR> SetId(HWND window, UINT_PTR id);
    bool SetTitle(HWND window, std::u16string title);
    bool SetRect(HWND window, const RECT& rect);
    bool SetOwner(HWND window, HWND owner);

    std::optional<RECT> ScreenRect(HWND window) const;
    // Where the client area's top-left corner is on the screen.
    std::optional<POINT> ClientOrigin(HWND window) const;
    // The deepest visible window at the point: hidden windows are skipped and
    // disabled children are not entered. 0 when no window is there.
    HWND FromPoint(POINT point) const;

    // Top of the z-order first; the desktop's are the top-level windows.
    std::vector<HWND> Children(HWND window) const;
    // The top-level windows the window owns, top first.
    std::vector<HWND> Owned(HWND window) const;
    // GetWindow's relations: GW_HWNDFIRST, LAST, NEXT, PREV among siblings,
    // GW_OWNER, GW_CHILD. Nothing for an unknown relation or window.
    std::optional<HWND> Relative(HWND window, UINT relation) const;
    // HWND_TOP, HWND_BOTTOM, HWND_TOPMOST, HWND_NOTOPMOST or a sibling to go
    // below; a top-level window stays in its band, except that HWND_TOPMOST,
    // HWND_NOTOPMOST and HWND_BOTTOM move it to another. False when the window
    // or the sibling is not there.
    bool PlaceInZOrder(HWND window, HWND insertAfter);
    // Among top-level windows, hidden ones too, from the top; a null name or
    // title takes any. Names and titles ignore case.
    HWND FindTopLevel(const std::u16string* className, const std::u16string* title) const;
    std::vector<WindowInfo> List() const;
    // The window to activate when leaving stops being active: its owner if
    // that is visible and enabled, else the top visible and enabled top-level
    // window. 0 for none.
    HWND NextToActivate(HWND leaving) const;

    HWND active() const;
    // Gives the previous active window.
    HWND SetActive(HWND window);
    // One focus for the device, whatever thread its window belongs to.
    HWND focus() const;
    // Gives the previous focus. lost is the window that last lost the focus:
    // the previous one, or, when there was none, the one activation took it
    // from (see DropFocus).
    HWND SetFocus(HWND window, HWND& lost);
    // Activation takes the focus from a window outside the new active one;
    // the window it was taken from is remembered for the next SetFocus.
    // False when focus is no longer there.
    bool DropFocus(HWND from);
    HWND capture() const;
    HWND SetCapture(HWND window);

    // Adds the rectangle (client coordinates; null for the whole client
    // area), clipped to the client area, to the update region; withChildren
    // adds every shown descendant's whole client area too. Null window: every
    // window. The threads of the windows whose region grew.
    std::vector<DWORD> Invalidate(HWND window, const RECT* rect, bool erase, bool withChildren);
    // Removes the rectangle (null for all) from the update region; a part the
    // bounding rectangle cannot express stays invalid. Null window: every
    // window.
    bool Validate(HWND window, const RECT* rect);
    bool UpdateRegion(HWND window, RECT& update, bool& erase) const;
    // Gives the update region and empties it, as BeginPaint does.
    bool TakeUpdateRegion(HWND window, RECT& update, bool& erase);
    bool ClearErase(HWND window);
    // The first visible window of the thread (in the order they were made)
    // with something to paint; filter 0 takes any window.
    HWND FindPaintWindow(DWORD threadId, HWND filter) const;

private:
    // Under mutex_.
    WindowRecord* Find(HWND window);
    const WindowRecord* Find(HWND window) const;
    bool IsVisibleLocked(HWND window) const;
    bool IsDescendantLocked(HWND ancestor, HWND window) const;
    std::optional<POINT> ClientOriginLocked(HWND window) const;
    std::optional<RECT> ScreenRectLocked(HWND window) const;
    void Unlink(const WindowRecord& record);
    void RemoveLocked(HWND window, std::vector<WindowRecord>& removed);
    void InvalidateLocked(WindowRecord& record, const RECT* rect, bool erase, bool withChildren,
                          std::vector<DWORD>& threads);
    void ListLocked(HWND parent, std::vector<WindowInfo>& list) const;

    mutable std::mutex mutex_;
    // Ordered by handle, which is the order windows were made in.
    std::map<HWND, WindowRecord> windows_;
    HWND desktop_ = 0;
    HWND active_ = 0;
    HWND focus_ = 0;
    HWND focusLost_ = 0;
    HWND capture_ = 0;
};

} // namespace platform
