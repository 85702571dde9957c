// The finger-driven vertical list the list screens stand on. It keeps the
// items with their extents, one selected item and a scroll offset that may
// run past either end while the finger pulls it (overscroll) and bounces
// back. The finger's movement is followed with a smoothing of one half per
// pass, a fast release flings the list with a quartic ease-out, and a
// release without movement taps the item under it; a press held 500 ms
// without movement offers the item a long press. Keys move the selection.
//
// Items are painted by the derived class into two page buffers of the
// control's size, each holding one page (a control height of content): the
// page under the offset and the next one. An item is painted into a buffer
// once, until it is invalidated or the buffer moves to another page, and a
// pass that only scrolls copies the buffers.
//
// While an in-place edit box is open the list may scroll until its last item
// is at the top (the input panel covers the rest), does not bounce, and
// carries the box along; a tap elsewhere on the list ends the edit, and so
// does moving the list.
#pragma once

#include "ui/EditClient.h"
#include "ui/InputQueue.h"
#include "ui/KineticScroll.h"
#include "ui/ListAnimator.h"
#include "ui/PageBuffers.h"
#include "ui/SkinElement.h"
#include "ui/Surface.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

class BitmapImage;
class ScrollBar;

struct ListItem {
    // The derived class's own datum.
    uint32_t value = 0;
    // The item's content offset; Layout sets it.
    int top = 0;
    int height = 0;
    // The item of the item's group header; -1 for none.
    int headerIndex = -1;
    // Headers and separators are not.
    bool selectable = true;
};

class ListControl : public SkinElement, public EditClient {
public:
    enum class OffsetReset { Keep, Reset };
    // Selecting an item keeps its group header's height free above it (the
    // derived class pins the header at the top).
    enum class HeaderReserve { Off, On };
    // Where the search for a selectable item goes first.
    enum class Search { Backward, Forward };
    // The non-selectable items right above the selection are scrolled into
    // view with it.
    enum class HeaderPull { Off, On };
    enum class Overscroll { Denied, Allowed };
    enum class SelectionMove { Up = 0, Down = 1, Left = 2, Right = 3, Action = 4, Talk = 5 };
    struct PinnedHeader {
        int index = -1;
        // In the control: 0, or above it while the next group's header
        // pushes this one out.
        int top = 0;
    };

    static constexpr int kScrollBarId = 0;
    static constexpr uint32_t kFlingMs = 2500;
    static constexpr uint32_t kBounceMs = KineticScroll::kBounceMs;
    static constexpr uint32_t kLongPressMs = 500;
    // A press this soon after a movement stopped only stops the list.
    static constexpr uint32_t kTapAfterStopMs = 50;

    // The movement threshold follows the display's shorter side: 15 pixels
    // below 321, else 40.
    explicit ListControl(int id);
    // Ends an edit of this list's field; the box would keep telling a list
    // that is gone.
    ~ListControl() override;

    // Lays the items out. Without a reset a selection that is still valid
    // and selectable is kept and the offset only clamped; otherwise the
    // selection is searched forward from the old one (from the top on a
    // reset) and scrolled into view with its header.
    void SetItems(std::vector<ListItem> items, OffsetReset reset, HeaderReserve reserve);
    void Layout();
    // Lets the derived class rebuild its items and selection in
    // OnSelectionChanged.
    void RefreshItems();
    // Stops the list and selects the selectable item nearest the index in the
    // search's direction (then in the other), scrolling it into view; an
    // empty list, or one without a selectable item, selects -1 at offset 0.
    void SetSelection(int index, Search search, HeaderPull pull);
    // Null out of range.
    const ListItem* GetItem(int index) const;
    // The item whose extent holds the content offset; -1 for none.
    int ItemAtOffset(int y) const;
    // The group header a scrolled list keeps at its top: that of the topmost
    // visible item (headers are the items that cannot be selected). None
    // while the list is not scrolled down.
    std::optional<PinnedHeader> PinnedHeaderAt() const;
    // The item is painted again at the next Draw; -1 repaints every item.
    void InvalidateItem(int index);

    // Overscroll lets the offset run up to half the height past either end.
    // While an edit box is open the last item may scroll up to the top, and
    // a box of this list's moves with the content.
    void SetScrollOffset(int offset, Overscroll overscroll);
    void ClampScroll();
    // A leading row such as a search field waits just above the visible
    // rows; a list too short to hide it whole shows it whole instead of a
    // clipped strip of it.
    void ScrollPastFirstItem();
    // With a duration: a timed movement by distance from the current offset.
    // Without one: distance 0 stops the list, any other distance adds to the
    // drag that the passes follow.
    void ScrollBy(int distance, uint32_t duration);
    // Whether a timed movement was running.
    bool StopScroll();
    bool IsOutOfBounds() const;
    bool IsMoving() const;
    // A long fast fling, for a fast-scroll indication.
    bool IsFlinging() const;
    // A timed movement still has more than three quarters of a control
    // height to go.
    bool IsDragPastThreshold() const;
    // A list's overshoot goes at most half its height past the end.
    using Overshoot = KineticScroll::Overshoot;
    static Overshoot OvershootOf(uint32_t remainingMs, int remainingDistance, int height);
    void ReleasePageBuffers();

    // The item's label, through the marquee when animated (the selected
    // item) with the second colour set, else in place with the first.
    void DrawItemLabel(bool animated, Surface& surface, HFONT font, std::u16string_view text,
                       const RECT& rect, const ColorSet& colours, const ColorSet& animatedColours);
    // Fills the rectangle's height from y, from its left edge across the
    // control: the top image first (at most that height), the bottom image
    // last, the middle one stretched between them by the nearest row. A
    // missing image leaves its place as it was.
    void DrawThreePartBackground(Surface& surface, int y, const RECT& rect, const BitmapImage* top,
                                 const BitmapImage* middle, const BitmapImage* bottom) const;
    // The background where no item is, for DrawItem's index -1 (above the
    // list) and index past the last item. The texture repeats down the
    // control in step with the content; contentAtY is the content offset of
    // y above the list (-height for index -1 as Draw paints it). Past the
    // last item the edge image's upper half starts at y; above the list its
    // lower half ends at the first item, with the mark at the right edge.
    void DrawListBackground(Surface& surface, int y, int index, int contentAtY, const BitmapImage* texture,
                            const BitmapImage* edge, const BitmapImage* mark) const;
    // The same with the skin's images of an empty list, for Draw's contentAtY.
    void DrawListBackground(Surface& surface, int y, int index);
    // A group header: the skin's header band stretched over band and the
    // title in the section font, vertically centred with its shadow, in text.
    void DrawGroupHeader(Surface& surface, const RECT& band, const RECT& text, std::u16string_view title);

    const std::vector<ListItem>& items() const { return items_; }
    int itemCount() const { return int(items_.size()); }
    int selectedIndex() const { return selected_; }
    int scrollOffset() const { return offset_; }
    int contentHeight() const { return contentHeight_; }
    int threshold() const { return threshold_; }
    bool headerReserve() const { return headerReserve_; }
    ScrollBar& scrollBar() const { return *scrollBar_; }
    ListAnimator& animator() { return animator_; }
    void SetPointerInput(bool enabled) { pointerInput_ = enabled; }
    void SetScrollBarEnabled(bool enabled) { scrollBarEnabled_ = enabled; }

    void OnResize(int width, int height) override;
    // The style codes repaint every item.
    bool Notify(NotifyCode code) override;
    // Stops the list; the marquee runs only while the list is active.
    void SetActive(bool active) override;
    // A hidden list gives its page buffers up.
    void OnShow(bool shown) override;
    void Process() override;
    void Draw(Surface& surface, int x, int y) override;

    // Up and down select the previous and next selectable item.
    virtual void MoveSelection(SelectionMove move);
    // Paints one item at y of the buffer, clipped by it: an item across the
    // page border is painted into both buffers.
    virtual void DrawItem(Surface& surface, int y, int index, int height) = 0;
    // By default selects a selectable item.
    virtual void OnItemTap(int index, int x, int yInItem);
    // True takes the press: no drag or tap follows.
    virtual bool OnItemPress(int index, int x, int yInItem);
    virtual void OnSelectionChanging(int newIndex, int oldIndex);
    // By default restarts the marquee.
    virtual void OnSelectionChanged();

    void OnEditBegun() override;

protected:
    // The move's key is held: the move repeats rather than starts.
    static bool IsHeld(SelectionMove move);

private:
    // The height the last item may scroll up to: 0 while an edit box is
    // open, else the control's.
    int PageHeight() const;
    int MaxOffset() const;
    bool IsEditOpen() const;
    bool IsEditOpenForThis() const;

    void ProcessPointer(uint32_t now);
    void OnPress(POINT point, uint32_t now);
    void OnDragOrRelease(Gesture gesture, POINT point, int dy, uint32_t now);
    void OnRelease(POINT point, uint32_t now);
    void OnTap(POINT point);
    void ProcessKeys();
    void StepMovement(uint32_t now);
    // A running movement ran past an end: it turns into an overshoot from
    // that end.
    void StartOvershoot(uint32_t now);

    void MoveFirstVisible();
    // Paints the items of [from, to) of the content into the buffer; -1
    // stands for the background above the list.
    void PaintPage(PageBuffers::Page& buffer, int from, int to);

    ListAnimator animator_{*this};
    int contentHeight_ = 0;
    int offset_ = 0;
    int selected_ = -1;
    bool headerReserve_ = false;
    int firstVisible_ = -1;
    std::vector<ListItem> items_;
    int laidOutWidth_ = 0;
    int laidOutHeight_ = 0;
    PageBuffers buffers_;
    bool pressed_ = false;
    bool longPressArmed_ = false;
    bool tapAllowed_ = false;
    KineticScroll motion_;
    bool pointerInput_ = true;
    bool scrollBarEnabled_ = true;
    int threshold_ = 40;
    ScrollBar* scrollBar_ = nullptr;
};
