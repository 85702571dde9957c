/*
 * Holds a vertical list's items, selection and scroll offset, and keeps the scroll bar, the
 * buffers and an open edit in step with them. Layout stacks the items, and the code that maps
 * between offsets and items rests on the tops it sets. SetSelection stops any movement, finds a
 * selectable item and scrolls it into view through SetScrollOffset, which clamps. ScrollBy only
 * sets up motion_ and leaves offset_ as it is.
 */
#include "ui/ListControl.h"

#include "app/ScreenMetrics.h"
#include "app/TickCounter.h"
#include "ui/EditControlManager.h"
#include "ui/ScrollBar.h"

#include <algorithm>
#include <memory>
#include <utility>

ListControl::ListControl(int id) : SkinElement(id)
{
    threshold_ = IsHighResolution() ? 40 : 15;
    scrollBar_ = AddChild(std::make_unique<ScrollBar>(kScrollBarId));
}

ListControl::~ListControl()
{
    // An edit begun for this list must not outlive its client.
    EditControlManager& edit = EditControlManager::Instance();
    if (edit.client() == static_cast<EditClient*>(this))
        edit.EndEdit(false);
}

bool ListControl::IsEditOpen() const
{
    return EditControlManager::Instance().IsEditing();
}

bool ListControl::IsEditOpenForThis() const
{
    const EditControlManager& edit = EditControlManager::Instance();
    return edit.IsEditing() && edit.client() == static_cast<const EditClient*>(this);
}

int ListControl::PageHeight() const
{
    // An edit open for any client makes the page count as empty, so MaxOffset grows to the whole
    // content: 1000 pixels in a view of 400 allow 600 normally and 1000 while editing. Even the
    // last item can then reach the top.
    return IsEditOpen() ? 0 : height();
}

int ListControl::MaxOffset() const
{
    return std::max(0, contentHeight_ - PageHeight());
}

void ListControl::SetItems(std::vector<ListItem> items, OffsetReset reset, HeaderReserve reserve)
{
    if (reset == OffsetReset::Reset) {
        offset_ = 0;
        firstVisible_ = 0;
        selected_ = 0;
    }
    items_ = std::move(items);
    headerReserve_ = reserve == HeaderReserve::On;
    // Has to come before the selection and offset are settled below, since both use the new tops
    // and content height.
    Layout();
    if (width() != laidOutWidth_ || height() != laidOutHeight_) {
        ReleasePageBuffers();
        laidOutWidth_ = width();
        laidOutHeight_ = height();
    }
    const ListItem* selected = GetItem(selected_);
    // A kept selection bypasses SetSelection, so the selection hooks do not run and a movement in
    // progress goes on; the offset is only clamped to the new content.
    if (reset == OffsetReset::Keep && selected && selected->selectable) {
        SetScrollOffset(offset_, Overscroll::Denied);
    } else {
        OnSelectionChanging(selected_, selected_);
        SetSelection(selected_, Search::Forward, HeaderPull::On);
    }
    buffers_.ClearPainted();
    Invalidate();
}

void ListControl::Layout()
{
    int top = 0;
    for (ListItem& item : items_) {
        item.top = top;
        top += item.height;
    }
    contentHeight_ = top;
    scrollBar_->SetContentHeight(contentHeight_);
}

void ListControl::RefreshItems()
{
    selected_ = -1;
    OnSelectionChanged();
    // Read again because the hook may have selected an item during the call.
    if (selected_ >= 0)
        buffers_.Drop(selected_);
    else
        buffers_.ClearPainted();
    Invalidate();
}

void ListControl::SetSelection(int index, Search search, HeaderPull pull)
{
    StopScroll();
    buffers_.Drop(selected_);
    const int count = itemCount();
    if (count == 0) {
        selected_ = -1;
        offset_ = 0;
        scrollBar_->SetOffset(offset_);
    } else {
        index = std::clamp(index, 0, count - 1);
        const auto selectable = [this](int i) { return items_[size_t(i)].selectable; };
        const auto walk = [&](int from, int step) {
            for (int i = from; i >= 0 && i < count; i += step)
                if (selectable(i))
                    return i;
            return -1;
        };
        const int first = search == Search::Forward ? 1 : -1;
        // The search turns round when its direction holds nothing selectable. Moving up from item
        // 1 below a header at 0 starts at 0, finds nothing, and comes back to 1, with the header
        // now pulled into view.
        int found = walk(index, first);
        if (found < 0)
            found = walk(index, -first);
        selected_ = found;
        if (found < 0) {
            offset_ = 0;
            scrollBar_->SetOffset(offset_);
        } else {
            const ListItem& item = items_[size_t(found)];
            int viewTop = item.top;
            bool pulled = false;
            if (pull == HeaderPull::On) {
                // Ends at the topmost of the unselectable items directly above, so a group of
                // headers comes into view together.
                for (int i = found - 1; i >= 0 && !selectable(i); --i) {
                    viewTop = items_[size_t(i)].top;
                    pulled = true;
                }
            }
            int offset = offset_;
            // Bottom first, top second: when the item and its headers are taller than the view,
            // the top wins. With a height of 200 and an offset of 0, an item from 220 to 270 gives
            // 70.
            const int bottom = item.top + item.height;
            if (bottom > offset + height())
                offset = bottom - height();
            if (viewTop < offset)
                offset = viewTop;
            // Leaves room for the pinned header, which would otherwise cover the item: an item at
            // 300 under a header 30 high allows an offset of 270 at most.
            if (!pulled && headerReserve_) {
                if (const ListItem* header = GetItem(item.headerIndex))
                    offset = std::min(offset, item.top - header->height);
            }
            SetScrollOffset(offset, Overscroll::Allowed);
        }
    }
    OnSelectionChanged();
    buffers_.Drop(selected_);
    Invalidate();
}

const ListItem* ListControl::GetItem(int index) const
{
    if (index < 0 || index >= itemCount())
        return nullptr;
    return &items_[size_t(index)];
}

int ListControl::ItemAtOffset(int y) const
{
    // The last item whose top is at or above y, when y lies inside it.
    const auto after = std::upper_bound(items_.begin(), items_.end(), y,
                                        [](int offset, const ListItem& item) { return offset < item.top; });
    if (after == items_.begin())
        return -1;
    const auto found = std::prev(after);
    if (y >= found->top + found->height)
        return -1;
    return int(found - items_.begin());
}

std::optional<ListControl::PinnedHeader> ListControl::PinnedHeaderAt() const
{
    const int first = ItemAtOffset(offset_);
    const ListItem* item = GetItem(first);
    if (offset_ <= 0 || !item)
        return std::nullopt;
    const int header = item->selectable ? item->headerIndex : first;
    const ListItem* headerItem = GetItem(header);
    if (!headerItem)
        return std::nullopt;
    PinnedHeader pinned{.index = header};
    for (int next = first + 1; next < itemCount(); ++next) {
        const int at = items_[size_t(next)].top - offset_;
        if (at >= headerItem->height)
            break;
        // The next header pushes the pinned one out: with a height of 30 and the next header 12
        // pixels below the top, the pinned one moves to -18.
        if (!items_[size_t(next)].selectable) {
            pinned.top = at - headerItem->height;
            break;
        }
    }
    return pinned;
}

void ListControl::InvalidateItem(int index)
{
    if (GetItem(index))
        buffers_.Drop(index);
    else
        buffers_.ClearPainted();
    Invalidate();
}

void ListControl::SetScrollOffset(int offset, Overscroll overscroll)
{
    const int max = MaxOffset();
    const int half = std::max(0, height()) / 2;
    const int before = offset_;
    // Half a page past either end: a height of 400 and a maximum of 600 allow -200 to 800.
    if (overscroll == Overscroll::Allowed)
        offset_ = std::clamp(offset, -half, max + half);
    else
        offset_ = std::clamp(offset, 0, max);
    scrollBar_->SetOffset(offset_);
    Invalidate();
    // The edit follows its item by the distance left after clamping, against the offset: going
    // from 100 to 130 passes -30.
    if (offset_ != before && IsEditOpenForThis())
        EditControlManager::Instance().MoveBy(before - offset_);
}

void ListControl::ScrollPastFirstItem()
{
    const ListItem* first = GetItem(0);
    if (first && first->height <= MaxOffset())
        SetScrollOffset(first->height, Overscroll::Denied);
}

void ListControl::ClampScroll()
{
    // Unlike SetScrollOffset, this neither repaints nor moves an open edit.
    offset_ = std::min(std::max(0, offset_), MaxOffset());
    scrollBar_->SetOffset(offset_);
}

void ListControl::ScrollBy(int distance, uint32_t duration)
{
    // A timed movement replaces whatever was pending, while drags add up until they are used.
    if (duration > 0) {
        motion_.Start(GetTickTotal(), duration, distance, offset_);
        return;
    }
    if (distance == 0) {
        StopScroll();
        return;
    }
    motion_.AddDrag(distance, offset_);
}

bool ListControl::StopScroll()
{
    // True only for a timed movement; a pending drag is dropped without being reported, and
    // offset_ stays where it was.
    const bool running = motion_.Stop(GetTickTotal());
    Invalidate();
    return running;
}

bool ListControl::IsOutOfBounds() const
{
    return offset_ < 0 || offset_ > MaxOffset();
}

bool ListControl::IsMoving() const
{
    // Travel adds up in both directions, so a finger still down that went out and came back counts
    // as moving.
    return motion_.IsTimed() || motion_.distance() != 0 ||
           (pressed_ && motion_.totalMovement() > threshold_) || IsOutOfBounds();
}

bool ListControl::IsFlinging() const
{
    const int height = this->height();
    if (!motion_.IsTimed() || contentHeight_ <= 3 * height || IsOutOfBounds())
        return false;
    if (std::abs(motion_.distance()) <= 3 * height)
        return false;
    const uint32_t elapsed = motion_.Elapsed(GetTickTotal());
    const uint32_t duration = motion_.duration();
    // Testing elapsed first keeps the unsigned difference from wrapping. Of 1000 ms the fling
    // counts through 749; by then the ease has covered over 99 percent of the distance.
    return elapsed < duration && duration - elapsed > duration / 4;
}

bool ListControl::IsDragPastThreshold() const
{
    if (!motion_.IsTimed())
        return false;
    // What counts is the distance a timed movement still has to go: more than 300 pixels in a view
    // of 400.
    const int left = motion_.target() - offset_;
    return std::abs(left) > height() * 3 / 4;
}

void ListControl::ReleasePageBuffers()
{
    buffers_.Release();
    Invalidate();
}

void ListControl::OnResize(int width, int height)
{
    const int barWidth = scrollBar_->barWidth();
    scrollBar_->MoveTo(width - barWidth * 3 / 2, 0);
    scrollBar_->Resize(barWidth * 3 / 2, height);
    if (width != laidOutWidth_ || height != laidOutHeight_) {
        ReleasePageBuffers();
        laidOutWidth_ = width;
        laidOutHeight_ = height;
    }
    SetScrollOffset(offset_, Overscroll::Denied);
    buffers_.ClearPainted();
    Invalidate();
}

bool ListControl::Notify(NotifyCode code)
{
    if (code == NotifyCode::StyleLoaded || code == NotifyCode::StyleChanged) {
        buffers_.ClearPainted();
        Invalidate();
    }
    return SkinElement::Notify(code);
}

void ListControl::SetActive(bool active)
{
    // The stop time is kept: a press right after still only stops the list.
    StopScroll();
    Invalidate();
    animator_.SetEnabled(active);
    SkinElement::SetActive(active);
}

void ListControl::OnShow(bool shown)
{
    if (!shown) {
        buffers_.ReleaseSurfaces();
        animator_.Reset(true);
    } else if (width() != laidOutWidth_ || height() != laidOutHeight_) {
        buffers_.ReleaseSurfaces();
        laidOutWidth_ = width();
        laidOutHeight_ = height();
    }
    buffers_.ClearPainted();
    Invalidate();
    SkinElement::OnShow(shown);
}

void ListControl::MoveSelection(SelectionMove move)
{
    if (move != SelectionMove::Up && move != SelectionMove::Down)
        return;
    const bool down = move == SelectionMove::Down;
    const int next = selected_ + (down ? 1 : -1);
    // The hook gets next as computed: it can be -1, past the end or an unselectable item, which
    // SetSelection then settles.
    OnSelectionChanging(next, selected_);
    SetSelection(next, down ? Search::Forward : Search::Backward, HeaderPull::On);
}

void ListControl::OnItemTap(int index, int, int)
{
    const ListItem* item = GetItem(index);
    if (!item || !item->selectable)
        return;
    OnSelectionChanging(index, selected_);
    // With the pull off, a tap does not scroll up to the headers above the item; headerReserve_
    // still applies.
    SetSelection(index, Search::Forward, HeaderPull::Off);
}

bool ListControl::OnItemPress(int, int, int)
{
    return false;
}

void ListControl::OnSelectionChanging(int, int) {}

void ListControl::OnSelectionChanged()
{
    // SetSelection calls this for an unchanged index too, so selecting the same item again starts
    // its marquee from rest.
    animator_.Reset(true);
}

void ListControl::OnEditBegun()
{
    animator_.Reset(true);
}
