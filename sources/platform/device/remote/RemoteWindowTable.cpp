/*
 * Implements the window table as requests over the channel, with a few reads tried first against
 * copies kept in this process. Such a read goes to the service when the copy is absent or cannot
 * answer, so a miss in a copy is not a verdict about the window. Changes are sent to the service
 * and do not touch the copies, which are held here as pointers to const. The one thing this class
 * stores itself is the root handle, after its first successful request.
 */
#include "platform/device/remote/RemoteWindowTable.h"

#include "platform/device/wire/WindowWire.h"

namespace platform {

HWND RemoteWindowTable::root() const
{
    // 0 stands for not known yet. If the service could not be reached, the 0 stored below leaves
    // the next call to ask again. Two threads arriving together may both ask, which does no harm
    // as both store the same root.
    if (const HWND known = root_.load())
        return known;
    const HWND asked = wire::Invoke<wire::window_calls::Root>(channel_.get());
    root_.store(asked);
    return asked;
}

HWND RemoteWindowTable::desktopWindow() const
{
    // The optional tells a desktop that is not known from one known to be 0: a 0 inside it is
    // returned as it is, without a request.
    if (const std::optional<HWND> known = foreground_ ? foreground_->desktop() : std::nullopt)
        return *known;
    return wire::Invoke<wire::window_calls::DesktopWindow>(channel_.get());
}

bool RemoteWindowTable::SetDesktopWindow(HWND window)
{
    return wire::Invoke<wire::window_calls::SetDesktopWindow>(channel_.get(), window);
}

HWND RemoteWindowTable::Add(WindowRecord record)
{
    return wire::Invoke<wire::window_calls::Add>(channel_.get(), record);
}

std::vector<WindowRecord> RemoteWindowTable::RemoveTree(HWND window)
{
    // An empty vector can mean that nothing was removed or that the service could not be reached;
    // the caller cannot tell these apart.
    return wire::Invoke<wire::window_calls::RemoveTree>(channel_.get(), window);
}

std::vector<WindowRecord> RemoteWindowTable::RemoveThreadWindows(const WindowThread& thread)
{
    return wire::Invoke<wire::window_calls::RemoveThreadWindows>(channel_.get(), thread);
}

std::optional<WindowRecord> RemoteWindowTable::Get(HWND window) const
{
    return wire::Invoke<wire::window_calls::Get>(channel_.get(), window);
}

std::optional<WindowFacts> RemoteWindowTable::Facts(HWND window) const
{
    // The copy comes first because it saves a request. On a miss the whole record is fetched and
    // only its facts are kept, so for another process's window this costs as much as Get.
    if (own_) {
        if (auto facts = own_->Find(window))
            return facts;
    }
    auto record = Get(window);
    return record ? std::optional<WindowFacts>(std::move(*record)) : std::nullopt;
}

std::optional<WindowThread> RemoteWindowTable::ThreadAtHand(HWND window) const
{
    // Does not fall back to the service, unlike Facts. Nothing means only that the thread is not
    // known here, not that the window is gone, and a caller that must know has to ask with Get.
    return own_ ? own_->Thread(window) : std::nullopt;
}

bool RemoteWindowTable::Exists(HWND window) const
{
    // Only a yes from the copy is final. A no may just mean that the window belongs to another
    // process, so the service decides.
    if (own_ && own_->Has(window))
        return true;
    return wire::Invoke<wire::window_calls::Exists>(channel_.get(), window);
}

bool RemoteWindowTable::BeginDestroy(HWND window)
{
    return wire::Invoke<wire::window_calls::BeginDestroy>(channel_.get(), window);
}

bool RemoteWindowTable::IsVisible(HWND window) const
{
    // The copy gives three answers: shown, hidden, or nothing when it cannot tell. Testing the
    // optional rather than its value makes a known false final instead of sending it on to the
    // service. Passing root() may itself cost a request the first time.
    if (own_) {
        if (const auto visible = own_->IsVisible(window, root()))
            return *visible;
    }
    return wire::Invoke<wire::window_calls::IsVisible>(channel_.get(), window);
}

bool RemoteWindowTable::IsDescendant(HWND ancestor, HWND window) const
{
    return wire::Invoke<wire::window_calls::IsDescendant>(channel_.get(), ancestor, window);
}

HWND RemoteWindowTable::TopLevelOf(HWND window) const
{
    return wire::Invoke<wire::window_calls::TopLevelOf>(channel_.get(), window);
}

bool RemoteWindowTable::HasWindowsOfClass(std::u16string_view className, DWORD processId) const
{
    return wire::Invoke<wire::window_calls::HasWindowsOfClass>(channel_.get(), className, processId);
}

std::optional<DWORD> RemoteWindowTable::ChangeStyle(HWND window, DWORD add, DWORD remove)
{
    // Both masks travel in one request, so this side never reads a style and writes it back, which
    // could lose a change another process made in between.
    return wire::Invoke<wire::window_calls::ChangeStyle>(channel_.get(), window, add, remove);
}

std::optional<DWORD> RemoteWindowTable::SetExStyle(HWND window, DWORD exStyle)
{
    // Failure is an empty optional, not 0, so callers must test the optional before using the
    // value.
    return wire::Invoke<wire::window_calls::SetExStyle>(channel_.get(), window, exStyle);
}

std::optional<UINT_PTR> RemoteWindowTable::SetId(HWND window, UINT_PTR id)
{
    return wire::Invoke<wire::window_calls::SetId>(channel_.get(), window, id);
}

bool RemoteWindowTable::SetTitle(HWND window, std::u16string title)
{
    return wire::Invoke<wire::window_calls::SetTitle>(channel_.get(), window, title);
}

bool RemoteWindowTable::SetRect(HWND window, const RECT& rect)
{
    return wire::Invoke<wire::window_calls::SetRect>(channel_.get(), window, rect);
}

bool RemoteWindowTable::SetOwner(HWND window, HWND owner)
{
    return wire::Invoke<wire::window_calls::SetOwner>(channel_.get(), window, owner);
}

std::optional<HostedProcedure> RemoteWindowTable::SetHostedProcedure(HWND window,
                                                                     const HostedProcedure& procedure)
{
    return wire::Invoke<wire::window_calls::SetHostedProcedure>(channel_.get(), window, procedure);
}

std::optional<RECT> RemoteWindowTable::ScreenRect(HWND window) const
{
    // As in IsVisible, the copy is given the root and may decline; an empty rectangle it does
    // return is still an answer.
    if (own_) {
        if (const auto rect = own_->ScreenRect(window, root()))
            return rect;
    }
    return wire::Invoke<wire::window_calls::ScreenRect>(channel_.get(), window);
}

std::optional<POINT> RemoteWindowTable::ClientOrigin(HWND window) const
{
    // The same order as ScreenRect: an origin of (0,0) from the copy counts as found, because the
    // optional is tested and not the point.
    if (own_) {
        if (const auto origin = own_->ClientOrigin(window, root()))
            return origin;
    }
    return wire::Invoke<wire::window_calls::ClientOrigin>(channel_.get(), window);
}

HWND RemoteWindowTable::FromPoint(POINT point) const
{
    return wire::Invoke<wire::window_calls::FromPoint>(channel_.get(), point);
}

std::vector<RECT> RemoteWindowTable::VisibleRects(HWND window) const
{
    return wire::Invoke<wire::window_calls::VisibleRects>(channel_.get(), window);
}

std::vector<HWND> RemoteWindowTable::Children(HWND window) const
{
    return wire::Invoke<wire::window_calls::Children>(channel_.get(), window);
}

std::vector<HWND> RemoteWindowTable::Owned(HWND window) const
{
    return wire::Invoke<wire::window_calls::Owned>(channel_.get(), window);
}

std::optional<HWND> RemoteWindowTable::Relative(HWND window, UINT relation) const
{
    return wire::Invoke<wire::window_calls::Relative>(channel_.get(), window, relation);
}

bool RemoteWindowTable::PlaceInZOrder(HWND window, HWND insertAfter)
{
    return wire::Invoke<wire::window_calls::PlaceInZOrder>(channel_.get(), window, insertAfter);
}

HWND RemoteWindowTable::FindTopLevel(const std::u16string* className, const std::u16string* title) const
{
    // The pointers are handed on as they are, so a null stays distinct from a pointer to an empty
    // string.
    return wire::Invoke<wire::window_calls::FindTopLevel>(channel_.get(), className, title);
}

std::vector<WindowInfo> RemoteWindowTable::List() const
{
    return wire::Invoke<wire::window_calls::List>(channel_.get());
}

HWND RemoteWindowTable::NextToActivate(HWND leaving) const
{
    return wire::Invoke<wire::window_calls::NextToActivate>(channel_.get(), leaving);
}

HWND RemoteWindowTable::active() const
{
    // As with desktopWindow, a known 0 is returned without asking the service.
    if (const std::optional<HWND> known = foreground_ ? foreground_->active() : std::nullopt)
        return *known;
    return wire::Invoke<wire::window_calls::Active>(channel_.get());
}

HWND RemoteWindowTable::SetActive(HWND window)
{
    // The foreground copy is not updated here. Until it has been brought up to date elsewhere,
    // active() may still answer with the window it held before.
    return wire::Invoke<wire::window_calls::SetActive>(channel_.get(), window);
}

HWND RemoteWindowTable::focus() const
{
    // Focus has no copy in this process, so unlike active() each call is a request.
    return wire::Invoke<wire::window_calls::Focus>(channel_.get());
}

HWND RemoteWindowTable::SetFocus(HWND window, HWND& lost)
{
    return wire::Invoke<wire::window_calls::SetFocus>(channel_.get(), window, lost);
}

bool RemoteWindowTable::DropFocus(HWND from)
{
    return wire::Invoke<wire::window_calls::DropFocus>(channel_.get(), from);
}

HWND RemoteWindowTable::capture() const
{
    return wire::Invoke<wire::window_calls::Capture>(channel_.get());
}

HWND RemoteWindowTable::SetCapture(HWND window)
{
    return wire::Invoke<wire::window_calls::SetCapture>(channel_.get(), window);
}

std::vector<WindowThread> RemoteWindowTable::Invalidate(HWND window, const RECT* rect, bool erase,
                                                        bool withChildren)
{
    // rect goes on as a pointer, so a null reaches the call as null and is not turned into an
    // empty rectangle. InvalidateScreen takes a reference instead and so must be given an area.
    return wire::Invoke<wire::window_calls::Invalidate>(channel_.get(), window, rect, erase, withChildren);
}

std::vector<WindowThread> RemoteWindowTable::InvalidateScreen(const RECT& area, HWND uncovering)
{
    return wire::Invoke<wire::window_calls::InvalidateScreen>(channel_.get(), area, uncovering);
}

bool RemoteWindowTable::Validate(HWND window, const RECT* rect)
{
    return wire::Invoke<wire::window_calls::Validate>(channel_.get(), window, rect);
}

bool RemoteWindowTable::UpdateRegion(HWND window, RECT& update, bool& erase) const
{
    return wire::Invoke<wire::window_calls::UpdateRegion>(channel_.get(), window, update, erase);
}

bool RemoteWindowTable::TakeUpdateRegion(HWND window, RECT& update, bool& erase)
{
    // A call of its own rather than UpdateRegion followed by Validate, so no other request can
    // come between reading the region and taking it.
    return wire::Invoke<wire::window_calls::TakeUpdateRegion>(channel_.get(), window, update, erase);
}

bool RemoteWindowTable::ClearErase(HWND window)
{
    return wire::Invoke<wire::window_calls::ClearErase>(channel_.get(), window);
}

HWND RemoteWindowTable::FindPaintWindow(const WindowThread& thread, HWND filter) const
{
    return wire::Invoke<wire::window_calls::FindPaintWindow>(channel_.get(), thread, filter);
}

} // namespace platform
