// The window table kept in one process: the in-process device's, and the one
// the device service shares among the processes of the device. Handles come
// from the handle table's values. Every member takes the table's lock, answers
// from one consistent state and calls out to nothing but its facts listener.
#pragma once

#include "platform/windows/WindowTable.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

namespace platform {

class LocalWindowTable : public WindowTable {
public:
    // Told, outside the table's lock, when a window's chain of procedures set
    // by other processes fills or empties; processId is the window's own.
    using ChainListener = std::function<void(HWND window, DWORD processId, bool hosted)>;

    // Told, under the table's lock and in the order the calls made them, of
    // each change to a window's facts and of each window removed, so that a
    // copy that takes them in turn stays true; it must not call the table.
    enum class FactsChange { Changed, Removed };
    using FactsListener = std::function<void(const WindowFacts& facts, FactsChange change)>;
    // Told, under the table's lock and in the order the calls made them, of
    // each change to the desktop or the active window; it must not call the
    // table.
    using ForegroundListener = std::function<void(HWND desktop, HWND active)>;

    LocalWindowTable();
    LocalWindowTable(const LocalWindowTable&) = delete;
    LocalWindowTable& operator=(const LocalWindowTable&) = delete;

    HWND root() const override { return root_; }
    HWND desktopWindow() const override;
    bool SetDesktopWindow(HWND window) override;
    // Set before the table is shared.
    void SetChainListener(ChainListener listener) { chainListener_ = std::move(listener); }
    void SetFactsListener(FactsListener listener) { factsListener_ = std::move(listener); }
    void SetForegroundListener(ForegroundListener listener) { foregroundListener_ = std::move(listener); }

    HWND Add(WindowRecord record) override;
    std::vector<WindowRecord> RemoveTree(HWND window) override;
    std::vector<WindowRecord> RemoveThreadWindows(const WindowThread& thread) override;
    // Every window of a process that left the device; the procedures it
    // set on other windows leave their chains.
    std::vector<WindowRecord> RemoveProcessWindows(DWORD processId);

    std::optional<WindowRecord> Get(HWND window) const override;
    std::optional<WindowFacts> Facts(HWND window) const override;
    bool Exists(HWND window) const override;
    bool BeginDestroy(HWND window) override;
    bool IsVisible(HWND window) const override;
    bool IsDescendant(HWND ancestor, HWND window) const override;
    HWND TopLevelOf(HWND window) const override;
    bool HasWindowsOfClass(std::u16string_view className, DWORD processId) const override;

    std::optional<DWORD> ChangeStyle(HWND window, DWORD add, DWORD remove) override;
    std::optional<DWORD> SetExStyle(HWND window, DWORD exStyle) override;
    std::optional<UINT_PTR> SetId(HWND window, UINT_PTR id) override;
    bool SetTitle(HWND window, std::u16string title) override;
    bool SetRect(HWND window, const RECT& rect) override;
    bool SetOwner(HWND window, HWND owner) override;
    std::optional<HostedProcedure> SetHostedProcedure(HWND window, const HostedProcedure& procedure) override;

    std::optional<RECT> ScreenRect(HWND window) const override;
    std::optional<POINT> ClientOrigin(HWND window) const override;
    HWND FromPoint(POINT point) const override;
    std::vector<RECT> VisibleRects(HWND window) const override;

    std::vector<HWND> Children(HWND window) const override;
    std::vector<HWND> Owned(HWND window) const override;
    std::optional<HWND> Relative(HWND window, UINT relation) const override;
    bool PlaceInZOrder(HWND window, HWND insertAfter) override;
    HWND FindTopLevel(const std::u16string* className, const std::u16string* title) const override;
    std::vector<WindowInfo> List() const override;
    HWND NextToActivate(HWND leaving) const override;

    HWND active() const override;
    HWND SetActive(HWND window) override;
    HWND focus() const override;
    HWND SetFocus(HWND window, HWND& lost) override;
    bool DropFocus(HWND from) override;
    HWND capture() const override;
    HWND SetCapture(HWND window) override;

    std::vector<WindowThread> Invalidate(HWND window, const RECT* rect, bool erase,
                                         bool withChildren) override;
    std::vector<WindowThread> InvalidateScreen(const RECT& area, HWND uncovering) override;
    bool Validate(HWND window, const RECT* rect) override;
    bool UpdateRegion(HWND window, RECT& update, bool& erase) const override;
    bool TakeUpdateRegion(HWND window, RECT& update, bool& erase) override;
    bool ClearErase(HWND window) override;
    HWND FindPaintWindow(const WindowThread& thread, HWND filter) const override;

private:
    // Under mutex_.
    WindowRecord* Find(HWND window);
    const WindowRecord* Find(HWND window) const;
    bool IsVisibleLocked(HWND window) const;
    bool IsDescendantLocked(HWND ancestor, HWND window) const;
    // Where a window's client area is on the screen, summed without limit.
    struct ScreenOffset {
        int64_t x = 0;
        int64_t y = 0;
    };
    ScreenOffset OriginLocked(const WindowRecord& window) const;
    std::optional<POINT> ClientOriginLocked(HWND window) const;
    std::optional<RECT> ScreenRectLocked(HWND window) const;
    std::vector<RECT> VisibleRectsLocked(HWND window) const;
    void Unlink(const WindowRecord& record);
    // Removes every window the predicate picks, with its descendants.
    template <typename Picks> std::vector<WindowRecord> RemoveWhere(Picks picks);
    void RemoveLocked(HWND window, std::vector<WindowRecord>& removed);
    void InvalidateLocked(WindowRecord& record, const RECT* rect, bool erase, bool withChildren,
                          std::vector<WindowThread>& threads);
    void ListLocked(HWND parent, std::vector<WindowInfo>& list) const;
    struct ChainChange {
        HWND window;
        DWORD processId;
        bool hosted;
    };
    // The windows whose chains emptied.
    template <typename Picks> std::vector<ChainChange> DropProceduresLocked(Picks picks);
    void TellChains(const std::vector<ChainChange>& changes) const;
    // Tells the facts listener when the record's facts are no longer those
    // it had before.
    void TellFacts(const WindowFacts& before, const WindowRecord& record) const;

    // Tells the foreground listener when the desktop or the active window is
    // no longer what it was; under mutex_.
    void TellForeground(HWND desktopBefore, HWND activeBefore) const;

    ChainListener chainListener_;
    FactsListener factsListener_;
    ForegroundListener foregroundListener_;
    mutable std::mutex mutex_;
    // Ordered by handle, which is the order windows were made in.
    std::map<HWND, WindowRecord> windows_;
    HWND root_ = 0;
    HWND desktopWindow_ = 0;
    HWND active_ = 0;
    HWND focus_ = 0;
    HWND focusLost_ = 0;
    HWND capture_ = 0;
};

} // namespace platform
