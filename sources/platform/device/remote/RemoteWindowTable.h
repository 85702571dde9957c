// A process's side of the device's window table: each call is one request to
// the device service, except that whether one of this process's own windows
// exists, its facts, whether it is shown and where it is on the screen are
// answered from the copy the service keeps true (OwnWindows), and the desktop
// and active windows from the copy of those (ForegroundCopy), when there is
// one. When the service cannot
// be reached, or answers with something unreadable, a call answers as if the
// windows it names did not exist (nothing, false, 0, empty).
#pragma once

#include "platform/device/remote/ForegroundCopy.h"
#include "platform/device/remote/OwnWindows.h"
#include "platform/device/wire/RequestChannel.h"
#include "platform/windows/WindowTable.h"

#include <atomic>
#include <memory>

namespace platform {

class RemoteWindowTable : public WindowTable {
public:
    // own is null for a process with no windows of its own (a tool).
    explicit RemoteWindowTable(std::shared_ptr<wire::RequestChannel> channel,
                               std::shared_ptr<const OwnWindows> own = nullptr,
                               std::shared_ptr<const ForegroundCopy> foreground = nullptr)
        : channel_(std::move(channel)), own_(std::move(own)), foreground_(std::move(foreground))
    {
    }

    // Asked for once: the root never changes.
    HWND root() const override;
    HWND desktopWindow() const override;
    bool SetDesktopWindow(HWND window) override;

    HWND Add(WindowRecord record) override;
    std::vector<WindowRecord> RemoveTree(HWND window) override;
    // The thread is always one of this process's: the service takes the
    // process from the connection.
    std::vector<WindowRecord> RemoveThreadWindows(const WindowThread& thread) override;

    std::optional<WindowRecord> Get(HWND window) const override;
    // Another process's window's from its whole record: the service has no
    // call of its own for them.
    std::optional<WindowFacts> Facts(HWND window) const override;
    std::optional<WindowThread> ThreadAtHand(HWND window) const override;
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
    // As RemoveThreadWindows, for one of this process's threads.
    HWND FindPaintWindow(const WindowThread& thread, HWND filter) const override;

private:
    const std::shared_ptr<wire::RequestChannel> channel_;
    const std::shared_ptr<const OwnWindows> own_;
    const std::shared_ptr<const ForegroundCopy> foreground_;
    mutable std::atomic<HWND> root_ = 0;
};

} // namespace platform
