// The base of everything the program draws itself: one tree of elements,
// rooted in the frame window, processed once per pass and painted through the
// dirty region. Each element has a rectangle in its parent's coordinates, owns
// its children and its popups, and keeps a visibility state that lets an
// element hidden by itself stay hidden while its ancestors come and go.
//
// An element shows at most one modal popup at a time; further popups wait in
// a queue. A popup's parent is its owner, and it is placed in the owner's
// coordinates like a child. A closed popup is kept until its owner's next pass
// so that the code that closed it can still return through it.
//
// The tree belongs to the user-interface thread.
#pragma once

#include "platform/base/types.h"

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Skin;
class Surface;

enum class Visibility { Hidden = 0, Shown = 1, HiddenByAncestor = 2 };
// Whether the owner stays drawn under a popup.
enum class OwnerView { Shown, Hidden };
enum class PopupResult { Accepted, Cancelled };

// What Notify broadcasts down the tree.
enum class NotifyCode {
    // The element has just been shown as a popup or page.
    Shown = 0,
    // Sent to the frame at start-up; also asks lists to reload their cached
    // skin colours and fonts.
    StyleLoaded = 1,
    // The skin or the fonts changed: cached colours and fonts are reloaded.
    StyleChanged = 2,
};

class SkinElement {
public:
    // Installed by the frame window: asked to run the processing soon.
    using RedrawHook = std::function<void()>;

    explicit SkinElement(int id);
    virtual ~SkinElement();
    SkinElement(const SkinElement&) = delete;
    SkinElement& operator=(const SkinElement&) = delete;

    int id() const { return id_; }
    SkinElement* parent() const { return parent_; }
    const RECT& rect() const { return rect_; }
    // The rectangle before the last size change.
    const RECT& previousRect() const { return previousRect_; }
    int width() const { return rect_.right - rect_.left; }
    int height() const { return rect_.bottom - rect_.top; }
    bool isActive() const { return active_; }
    Visibility visibility() const { return visibility_; }
    SkinElement* popup() const { return popup_.get(); }
    size_t queuedPopupCount() const { return queued_.size(); }
    size_t childCount() const { return children_.size(); }
    SkinElement* child(size_t index) const { return children_[index].get(); }

    // Appended last; null is ignored. Gives the child back for the caller's
    // own use.
    template <std::derived_from<SkinElement> T> T* AddChild(std::unique_ptr<T> child)
    {
        T* added = child.get();
        AdoptChild(std::move(child));
        return added;
    }
    // Takes the current popup or a child out of the tree and hands it back;
    // null for anything else.
    std::unique_ptr<SkinElement> RemoveChild(SkinElement* element);
    // The current popup and the queued ones (only while a popup shows), then
    // the direct children; not recursive.
    SkinElement* FindChild(int id) const;

    // Each does nothing when the value is unchanged.
    void MoveTo(int x, int y);
    void Resize(int width, int height);
    void SetRect(const RECT& rect);
    void SetVisible(bool show);

    // A rectangle in the element's own coordinates, or null for all of it,
    // goes to the dirty region in screen coordinates.
    void Invalidate(const RECT* rect = nullptr);
    // The element's rectangle in screen coordinates.
    RECT ScreenRect() const;
    // A screen point in the element's own coordinates; true when it lies on
    // the element.
    bool ToLocal(POINT point, POINT& local) const;

    // Shows popup over this element, or queues it while another shows.
    template <std::derived_from<SkinElement> T>
    T* ShowPopup(std::unique_ptr<T> popup, OwnerView view = OwnerView::Shown)
    {
        T* shown = popup.get();
        AdoptPopup(std::move(popup), view);
        return shown;
    }
    // Called on the popup itself; it is deleted on its owner's next pass. A
    // queued popup leaves the queue without showing. Anything that is not a
    // current or queued popup is left alone.
    void ClosePopup(PopupResult result);

    // One processing pass: closed popups are deleted first, then only the
    // topmost popup of the chain and its children are processed.
    void ProcessTree();
    // Paints the element whose top-left corner is at (x, y) of the surface,
    // its children and its popups, within the dirty region's clip.
    void DrawTree(Surface& surface, int x, int y);
    void DeleteClosedPopups();

    // Fires the redraw hook once until the next paint begins.
    static void RequestRedraw();
    static bool IsRedrawRequested();
    static void SetRedrawHook(RedrawHook hook);
    // A pass is due by the tick (the program's tick total): an element that
    // waits for a time of its own says so on every pass that finds it
    // waiting, so that the passes may sleep while nothing moves.
    static void RequestPassBy(uint32_t tick);
    // The earliest tick asked for since the last call; none when nothing
    // waits. Clears the request.
    static std::optional<uint32_t> TakePassDeadline();
    // The next paint covers the whole screen.
    static void RequestFullRedraw();
    static bool IsFullRedrawRequested();
    // Clears both requests and tells whether the full redraw was asked for.
    static bool TakeRedrawRequests();
    // The skin whose control images an element gives up when it shows or
    // hides; set by start-up, null until then. The owner the skin knows the
    // images by is the element's SkinElement address, which with several
    // bases is not always the derived object's.
    static void SetSkin(Skin* skin);
    static Skin* skin();
    // A memory context compatible with the screen for measuring text; it
    // exists while any element does.
    static HDC MeasuringDC();

    // Hooks for derived classes; the defaults are the base behaviour.
    virtual void OnMove(int x, int y);
    // By default every child takes the new size.
    virtual void OnResize(int width, int height);
    // Passes the code to the children in order; false at the first child that
    // answers false.
    virtual bool Notify(NotifyCode code);
    virtual void SetActive(bool active);
    // By default carries the change to the children, sparing the hidden ones.
    virtual void OnShow(bool shown);
    virtual void OnMessageOk(SkinElement* popup);
    virtual void OnMessageCancel(SkinElement* popup);
    virtual void Process();
    // (x, y) is the element's top-left corner on the surface.
    virtual void Draw(Surface& surface, int x, int y);
    // Painted over the children.
    virtual void DrawForeground(Surface& surface, int x, int y);

private:
    void AdoptChild(std::unique_ptr<SkinElement> child);
    void AdoptPopup(std::unique_ptr<SkinElement> popup, OwnerView view);
    void ShowAsCurrent(std::unique_ptr<SkinElement> popup, OwnerView view);
    void DeleteQueuedPopups();
    // Hands the owner the popup's answer.
    void Answer(SkinElement* popup, PopupResult result);

    RECT previousRect_{};
    RECT rect_{};
    bool active_ = true;
    int id_ = 0;
    SkinElement* parent_ = nullptr;
    std::unique_ptr<SkinElement> popup_;
    std::vector<std::unique_ptr<SkinElement>> closed_;
    std::vector<std::unique_ptr<SkinElement>> children_;
    std::vector<std::unique_ptr<SkinElement>> queued_;
    Visibility visibility_ = Visibility::Shown;
    // Set while ClosePopup runs on this popup, so that an owner that closes
    // it again from its answer does not answer twice.
    bool closing_ = false;
};
