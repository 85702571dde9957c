/*
 * Keeps a tree of elements, passes size, visibility and notifications down it, and runs its modal
 * popups from showing to deletion. A pass enters at ProcessTree, which descends to the topmost
 * popup before processing anything; painting enters at DrawTree, which goes through the whole tree
 * within the clip. Changes do not paint: they add to the dirty region and raise a request that
 * TakeRedrawRequests later clears. Closing a popup and deleting it are two steps, with closed_
 * holding it in between. The requests, the skin pointer and the measuring context are shared by
 * all elements through one state object.
 */
#include "ui/SkinElement.h"

#include "platform/gdi/gdi.h"
#include "platform/kernel/ProcessState.h"
#include "ui/DirtyRegion.h"
#include "ui/Skin.h"

#include <algorithm>
#include <utility>

namespace {

// One copy for all elements. Never destroyed, so that elements that live
// until exit can still reach it on their way out.
struct SharedState {
    SkinElement::RedrawHook redrawHook;
    bool redrawRequested = false;
    bool fullRedraw = false;
    // The earliest tick a pass was asked for; empty when no element waits.
    std::optional<uint32_t> passDeadline;
    // Not owned. OnShow calls through it, so it has to be set to null before the skin goes.
    Skin* skin = nullptr;
    // Elements alive now; the first creates the measuring context and the last deletes it.
    int instances = 0;
    HDC measuringDC = 0;
    HBITMAP measuringBitmap = 0;
    // The bitmap the context was created with, selected back before the context is deleted.
    HGDIOBJ replacedBitmap = 0;
};

SharedState& Shared()
{
    static auto* state = new SharedState;
    return *state;
}

void MakeMeasuringDC(SharedState& shared)
{
    const HDC screen = GetDC(0);
    // Made compatible with the screen and not with the memory context, because a new memory
    // context holds a monochrome bitmap and would pass that format on.
    shared.measuringBitmap = CreateCompatibleBitmap(screen, 1, 1);
    shared.measuringDC = CreateCompatibleDC(screen);
    if (shared.measuringDC && shared.measuringBitmap)
        shared.replacedBitmap = SelectObject(shared.measuringDC, shared.measuringBitmap);
    if (screen)
        ReleaseDC(0, screen);
}

void DeleteMeasuringDC(SharedState& shared)
{
    // A bitmap still selected into a context cannot be deleted.
    if (shared.measuringDC && shared.replacedBitmap)
        SelectObject(shared.measuringDC, shared.replacedBitmap);
    if (shared.measuringDC)
        DeleteDC(shared.measuringDC);
    if (shared.measuringBitmap)
        DeleteObject(shared.measuringBitmap);
    shared.measuringDC = 0;
    shared.measuringBitmap = 0;
    shared.replacedBitmap = 0;
}

// Goes through Shared(), which creates the state on first use, so the function does not depend on
// the order in which globals are initialised.
platform::ProcessState::Holder g_passDeadlineReset([] { Shared().passDeadline.reset(); });

bool IsEmpty(const RECT& rect)
{
    return rect.right <= rect.left || rect.bottom <= rect.top;
}

bool Intersects(const RECT& a, const RECT& b)
{
    // Right and bottom edges are exclusive, so rectangles that only touch do not intersect: with a
    // spanning 0 to 10 and b 10 to 20, b.left < a.right is 10 < 10, false.
    return !IsEmpty(a) && !IsEmpty(b) && a.left < b.right && b.left < a.right && a.top < b.bottom &&
           b.top < a.bottom;
}

// Moves the element to the front of a list and takes it out, so that its
// destructor runs while the list no longer holds it.
std::unique_ptr<SkinElement> TakeOut(std::vector<std::unique_ptr<SkinElement>>& list, SkinElement* element)
{
    const auto found = std::ranges::find(list, element, &std::unique_ptr<SkinElement>::get);
    // ClosePopup relies on this null to learn that a popup is not in the queue.
    if (found == list.end())
        return nullptr;
    std::unique_ptr<SkinElement> taken = std::move(*found);
    list.erase(found);
    return taken;
}

} // namespace

SkinElement::SkinElement(int id) : id_(id)
{
    SharedState& shared = Shared();
    if (shared.instances++ == 0)
        MakeMeasuringDC(shared);
}

// Closed popups go first, then queued ones, the current one and the children. This element is
// still counted while they are destroyed, so the measuring context outlasts the whole subtree.
SkinElement::~SkinElement()
{
    DeleteClosedPopups();
    DeleteQueuedPopups();
    std::unique_ptr<SkinElement> popup = std::move(popup_);
    popup.reset();
    // Takes the front anew each round instead of iterating, so a child's destructor may remove
    // siblings from the list.
    while (!children_.empty()) {
        std::unique_ptr<SkinElement> child = std::move(children_.front());
        children_.erase(children_.begin());
        child.reset();
    }
    SharedState& shared = Shared();
    if (--shared.instances == 0)
        DeleteMeasuringDC(shared);
}

void SkinElement::AdoptChild(std::unique_ptr<SkinElement> child)
{
    if (!child)
        return;
    child->parent_ = this;
    children_.push_back(std::move(child));
}

// Queued and closed popups are not searched. Unlike ClosePopup, taking out the current popup gives
// no answer, leaves the owner's visibility as it is and does not bring up the next queued popup.
std::unique_ptr<SkinElement> SkinElement::RemoveChild(SkinElement* element)
{
    if (!element)
        return nullptr;
    std::unique_ptr<SkinElement> removed;
    if (popup_.get() == element)
        removed = std::move(popup_);
    else
        removed = TakeOut(children_, element);
    if (removed)
        removed->parent_ = nullptr;
    return removed;
}

SkinElement* SkinElement::FindChild(int id) const
{
    if (popup_) {
        if (popup_->id_ == id)
            return popup_.get();
        for (const auto& queued : queued_)
            if (queued->id_ == id)
                return queued.get();
    }
    for (const auto& child : children_)
        if (child->id_ == id)
            return child.get();
    return nullptr;
}

// Children keep their rectangles, which are relative to this one. Nothing is invalidated here; a
// caller that needs a repaint asks for it.
void SkinElement::MoveTo(int x, int y)
{
    if (x == rect_.left && y == rect_.top)
        return;
    const int width = this->width();
    const int height = this->height();
    rect_ = {x, y, x + width, y + height};
    OnMove(x, y);
}

void SkinElement::Resize(int width, int height)
{
    if (width == this->width() && height == this->height())
        return;
    // Saved before the change, so that OnResize can compare previousRect() with the new size.
    previousRect_ = rect_;
    rect_.right = rect_.left + width;
    rect_.bottom = rect_.top + height;
    // The popup is not among the children, so OnResize would not reach it. Queued popups get their
    // size in ShowAsCurrent.
    if (popup_)
        popup_->Resize(width, height);
    OnResize(width, height);
}

// The move comes first, so OnMove still sees the old size. An element at (0, 0) sized 80 x 40 and
// given {10, 20, 110, 70} becomes {10, 20, 90, 60}, which Resize saves as previousRect_, and then
// grows to 100 x 50.
void SkinElement::SetRect(const RECT& rect)
{
    MoveTo(rect.left, rect.top);
    Resize(rect.right - rect.left, rect.bottom - rect.top);
}

void SkinElement::SetVisible(bool show)
{
    Visibility next = Visibility::Hidden;
    // An element hidden by its ancestor stays so when asked to show; the ancestor's OnShow reveals
    // it later. Hiding it turns the state into Hidden, which the ancestor's return no longer
    // undoes.
    if (show)
        next = visibility_ == Visibility::HiddenByAncestor ? Visibility::HiddenByAncestor : Visibility::Shown;
    if (next == visibility_)
        return;
    visibility_ = next;
    Invalidate();
    OnShow(show);
}

RECT SkinElement::ScreenRect() const
{
    RECT screen = rect_;
    for (const SkinElement* ancestor = parent_; ancestor; ancestor = ancestor->parent_) {
        screen.left += ancestor->rect_.left;
        screen.top += ancestor->rect_.top;
        screen.right += ancestor->rect_.left;
        screen.bottom += ancestor->rect_.top;
    }
    return screen;
}

bool SkinElement::ToLocal(POINT point, POINT& local) const
{
    const RECT screen = ScreenRect();
    // Written even when the point misses the element; it may then be negative or beyond the size.
    local = {point.x - screen.left, point.y - screen.top};
    return point.x >= screen.left && point.x < screen.right && point.y >= screen.top &&
           point.y < screen.bottom;
}

void SkinElement::Invalidate(const RECT* rect)
{
    // Only the hook is held back while a request is pending; the dirty region grows with each
    // call.
    RequestRedraw();
    if (!rect) {
        DirtyRegion::Add(ScreenRect());
        return;
    }
    const RECT screen = ScreenRect();
    DirtyRegion::Add({rect->left + screen.left, rect->top + screen.top, rect->right + screen.left,
                      rect->bottom + screen.top});
}

void SkinElement::AdoptPopup(std::unique_ptr<SkinElement> popup, OwnerView view)
{
    if (!popup)
        return;
    // Set for a queued popup too, since ClosePopup finds the owner through it. The view is not
    // stored with the queue: ClosePopup later shows the popup with OwnerView::Shown.
    popup->parent_ = this;
    if (popup_) {
        SkinElement* queued = popup.get();
        queued_.push_back(std::move(popup));
        queued->Invalidate();
        return;
    }
    ShowAsCurrent(std::move(popup), view);
}

// Expects no current popup, because storing the new one would destroy it at once.
void SkinElement::ShowAsCurrent(std::unique_ptr<SkinElement> popup, OwnerView view)
{
    Visibility next = Visibility::Hidden;
    if (view == OwnerView::Shown)
        next = visibility_ == Visibility::HiddenByAncestor ? Visibility::HiddenByAncestor : Visibility::Shown;
    SkinElement* shown = popup.get();
    popup_ = std::move(popup);
    if (next != visibility_) {
        visibility_ = next;
        Invalidate();
        OnShow(view == OwnerView::Shown);
    }
    shown->MoveTo(rect_.left, rect_.top);
    shown->Resize(width(), height());
    // Sent after the move and the resize, so that a handler can lay out with the final rectangle.
    shown->Notify(NotifyCode::Shown);
    shown->Invalidate();
}

void SkinElement::ClosePopup(PopupResult result)
{
    SkinElement* owner = parent_;
    if (!owner || closing_)
        return;
    if (std::unique_ptr<SkinElement> queued = TakeOut(owner->queued_, this)) {
        // Moved to closed_ before the answer, so closing it again from the answer finds it neither
        // queued nor current and does nothing.
        owner->closed_.push_back(std::move(queued));
        owner->Answer(this, result);
        return;
    }
    if (owner->popup_.get() != this)
        return;
    // The popup stays current while the owner hears the answer, so that a
    // popup the owner shows from its answer waits for this one to go.
    closing_ = true;
    // The handler may take this popup out of the tree but must not destroy it, because its members
    // are used after the call returns.
    owner->Answer(this, result);
    closing_ = false;
    if (owner->popup_.get() != this)
        return;
    // Ownership moves on without destroying the popup, as this function and its callers are still
    // running on it.
    owner->closed_.push_back(std::move(owner->popup_));
    RequestRedraw();
    RequestFullRedraw();
    // Brings back an owner hidden with OwnerView::Hidden. One that is HiddenByAncestor is left for
    // its ancestor to reveal.
    if (owner->visibility_ == Visibility::Hidden) {
        owner->visibility_ = Visibility::Shown;
        owner->Invalidate();
        owner->OnShow(true);
    }
    if (!owner->queued_.empty()) {
        std::unique_ptr<SkinElement> next = std::move(owner->queued_.front());
        owner->queued_.erase(owner->queued_.begin());
        // If the answer or OnShow has meanwhile led to another current popup, AdoptPopup puts this
        // one at the end of the queue instead.
        owner->AdoptPopup(std::move(next), OwnerView::Shown);
    }
}

void SkinElement::Answer(SkinElement* popup, PopupResult result)
{
    if (result == PopupResult::Accepted)
        OnMessageOk(popup);
    else
        OnMessageCancel(popup);
}

void SkinElement::DeleteClosedPopups()
{
    if (closed_.empty())
        return;
    // Taken out first: a popup's destructor may close further popups of this
    // element, which then wait for the next pass.
    std::vector<std::unique_ptr<SkinElement>> closed = std::move(closed_);
    closed_.clear();
    for (auto& popup : closed)
        popup.reset();
    RequestRedraw();
    DirtyRegion::Add(ScreenRect());
}

// These popups go without an answer: neither OnMessageOk nor OnMessageCancel is called for them.
void SkinElement::DeleteQueuedPopups()
{
    if (queued_.empty())
        return;
    std::vector<std::unique_ptr<SkinElement>> queued = std::move(queued_);
    queued_.clear();
    for (auto& popup : queued)
        popup.reset();
    RequestRedraw();
    DirtyRegion::Add(ScreenRect());
}

void SkinElement::ProcessTree()
{
    DeleteClosedPopups();
    if (!active_)
        return;
    SkinElement* top = this;
    // With A showing B and B showing C, all three drop their closed popups, but only C and its
    // children are processed, which is what makes a popup modal. An inactive popup on the way ends
    // the pass.
    while (top->popup_) {
        top = top->popup_.get();
        top->DeleteClosedPopups();
        if (!top->active_)
            return;
    }
    // May close top itself: it then waits in its owner's closed_, so the loop below still has a
    // live element.
    top->Process();
    // By index: a child's pass may add or remove children.
    for (size_t i = 0; i < top->children_.size(); ++i)
        top->children_[i]->ProcessTree();
}

void SkinElement::DrawTree(Surface& surface, int x, int y)
{
    const RECT placed{x, y, x + width(), y + height()};
    // Leaves out the whole subtree, including children or a popup that reach beyond this
    // rectangle.
    if (!Intersects(placed, DirtyRegion::ClipRect()))
        return;
    if (visibility_ == Visibility::Shown) {
        Draw(surface, x, y);
        for (size_t i = 0; i < children_.size(); ++i) {
            SkinElement& child = *children_[i];
            child.DrawTree(surface, x + child.rect_.left, y + child.rect_.top);
        }
        DrawForeground(surface, x, y);
    }
    // Outside the visibility test, so a popup is still painted when its owner was hidden for it,
    // and last, so it covers the owner's foreground.
    if (popup_)
        popup_->DrawTree(surface, x + popup_->rect_.left, y + popup_->rect_.top);
}

void SkinElement::RequestRedraw()
{
    SharedState& shared = Shared();
    if (shared.redrawRequested)
        return;
    // Set before the hook runs, so a request made from inside the hook returns early instead of
    // recursing.
    shared.redrawRequested = true;
    if (shared.redrawHook)
        shared.redrawHook();
}

bool SkinElement::IsRedrawRequested()
{
    return Shared().redrawRequested;
}

void SkinElement::SetRedrawHook(RedrawHook hook)
{
    // A request left from before the hook would swallow every later one: the
    // hook only hears of a request that finds none pending.
    SharedState& shared = Shared();
    shared.redrawHook = std::move(hook);
    shared.redrawRequested = false;
}

// The signed difference holds while the ticks are less than 2^31 apart. With a deadline of 0x10
// and a tick of 0xFFFFFFF0, the difference is 0xFFFFFFE0, or -32, so the tick from before the wrap
// counts as earlier.
void SkinElement::RequestPassBy(uint32_t tick)
{
    std::optional<uint32_t>& deadline = Shared().passDeadline;
    // Ticks wrap: the earlier of two is the one the other lies ahead of.
    if (!deadline || int32_t(tick - *deadline) < 0)
        deadline = tick;
}

std::optional<uint32_t> SkinElement::TakePassDeadline()
{
    return std::exchange(Shared().passDeadline, std::nullopt);
}

void SkinElement::RequestFullRedraw()
{
    Shared().fullRedraw = true;
}

bool SkinElement::IsFullRedrawRequested()
{
    return Shared().fullRedraw;
}

bool SkinElement::TakeRedrawRequests()
{
    SharedState& shared = Shared();
    // Lets the hook fire again: a change made from here on raises a new request.
    shared.redrawRequested = false;
    return std::exchange(shared.fullRedraw, false);
}

void SkinElement::SetSkin(Skin* skin)
{
    Shared().skin = skin;
}

Skin* SkinElement::skin()
{
    return Shared().skin;
}

// One context serves all elements, and a font selected into it stays selected, so select the font
// to measure with before each use.
HDC SkinElement::MeasuringDC()
{
    return Shared().measuringDC;
}

void SkinElement::OnMove(int, int) {}

// Children take the full size but keep their positions; an element that lays out its children
// differently overrides this.
void SkinElement::OnResize(int width, int height)
{
    for (size_t i = 0; i < children_.size(); ++i)
        children_[i]->Resize(width, height);
}

// Popups are not in children_, so the code does not reach them from here.
bool SkinElement::Notify(NotifyCode code)
{
    for (size_t i = 0; i < children_.size(); ++i)
        if (!children_[i]->Notify(code))
            return false;
    return true;
}

void SkinElement::SetActive(bool active)
{
    active_ = active;
}

// When a parent with one Shown and one Hidden child is hidden, the first becomes HiddenByAncestor
// and the second stays Hidden; showing the parent again reveals just the first.
void SkinElement::OnShow(bool shown)
{
    for (size_t i = 0; i < children_.size(); ++i) {
        SkinElement& child = *children_[i];
        // The second condition keeps children hidden while this element itself still waits for an
        // ancestor.
        if (shown && child.visibility_ == Visibility::HiddenByAncestor &&
            visibility_ != Visibility::HiddenByAncestor) {
            child.visibility_ = Visibility::Shown;
            child.OnShow(true);
        } else if (!shown && child.visibility_ == Visibility::Shown) {
            child.visibility_ = Visibility::HiddenByAncestor;
            child.OnShow(false);
        }
    }
    // Runs on showing as well as hiding. An override that does not call this version leaves the
    // element's pinned images decoded in their slots.
    if (Skin* skin = Shared().skin)
        skin->ReleaseControlImages(this);
}

void SkinElement::OnMessageOk(SkinElement*) {}

void SkinElement::OnMessageCancel(SkinElement*) {}

void SkinElement::Process() {}

void SkinElement::Draw(Surface&, int, int) {}

void SkinElement::DrawForeground(Surface&, int, int) {}
