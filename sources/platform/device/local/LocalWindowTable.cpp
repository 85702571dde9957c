/*
 * Keeps a tree of windows as records in a map keyed by handle, under one root record made by the
 * constructor. A link is held at both ends, as the parent's handle in the child and the child's
 * handle in the parent's children list, and that list runs from the frontmost sibling to the
 * rearmost. Public operations take mutex_ and work through Find and the helpers named Locked,
 * which expect it to be held; the mutex is not recursive, so code holding it must use those
 * helpers. Setters copy a window's facts, change the record and let TellFacts report a difference.
 * Painting runs from Invalidate, which grows a window's update rectangle and returns the threads
 * concerned, through FindPaintWindow to TakeUpdateRegion or Validate, which empty it.
 */
#include "platform/device/local/LocalWindowTable.h"

#include "platform/base/wstring.h"
#include "platform/kernel/HandleTable.h"
#include "platform/windows/SaturatedCoordinate.h"
#include "platform/windows/window.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace platform {

namespace {

// The platform's name for the class of the parent of the top-level windows.
constexpr const char16_t* kRootClass = u"#32769";

// Inverted rectangles count as empty too, which lets Intersection and CutAway build a candidate
// first and test it afterwards.
bool IsEmpty(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

RECT Intersection(const RECT& a, const RECT& b)
{
    const RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                 std::min(a.bottom, b.bottom)};
    // Rectangles that do not meet give inverted edges, which become the zero rectangle:
    // {0,0,10,10} with {20,0,30,10} first gives {20,0,10,10}.
    return IsEmpty(r) ? RECT{} : r;
}

RECT Union(const RECT& a, const RECT& b)
{
    // An empty side is left out, since its zeros would pull the bounding box to the origin: {}
    // with {50,50,60,60} would otherwise give {0,0,60,60}.
    if (IsEmpty(a))
        return b;
    if (IsEmpty(b))
        return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

// What is left of from once cut is taken away, where that is a rectangle;
// otherwise from unchanged.
RECT Subtract(const RECT& from, const RECT& cut)
{
    const RECT overlap = Intersection(from, cut);
    if (IsEmpty(overlap))
        return from;
    RECT left = from;
    // A rectangle remains only if the overlap spans one full dimension and touches an edge in the
    // other. From {0,0,100,100}, cutting {0,0,100,40} leaves {0,40,100,100}, while cutting
    // {0,30,100,60} would leave two bands, so from is returned whole.
    const bool fullWidth = overlap.left == from.left && overlap.right == from.right;
    const bool fullHeight = overlap.top == from.top && overlap.bottom == from.bottom;
    if (fullWidth && fullHeight)
        return {};
    if (fullWidth && overlap.top == from.top)
        left.top = overlap.bottom;
    else if (fullWidth && overlap.bottom == from.bottom)
        left.bottom = overlap.top;
    else if (fullHeight && overlap.left == from.left)
        left.left = overlap.right;
    else if (fullHeight && overlap.right == from.right)
        left.right = overlap.left;
    return left;
}

// What is left of the pieces once cut is taken away, as pieces that do not
// overlap.
std::vector<RECT> CutAway(const std::vector<RECT>& pieces, const RECT& cut)
{
    std::vector<RECT> left;
    for (const RECT& piece : pieces) {
        const RECT o = Intersection(piece, cut);
        if (IsEmpty(o)) {
            left.push_back(piece);
            continue;
        }
        // The bands above and below the overlap take the piece's full width, and the left and
        // right parts only the overlap's height, so no two parts share a pixel. Cutting
        // {20,30,60,70} from {0,0,100,100} gives {0,0,100,30}, {0,70,100,100}, {0,30,20,70} and
        // {60,30,100,70}. Where the cut reaches an edge, the part on that side is empty and
        // dropped.
        for (const RECT& part :
             {RECT{piece.left, piece.top, piece.right, o.top},
              RECT{piece.left, o.bottom, piece.right, piece.bottom},
              RECT{piece.left, o.top, o.left, o.bottom}, RECT{o.right, o.top, piece.right, o.bottom}}) {
            if (!IsEmpty(part))
                left.push_back(part);
        }
    }
    return left;
}

// Every rectangle in the table fits a window (FitsWindow), so its extent is a
// LONG.
RECT ClientArea(const WindowRecord& record)
{
    return {0, 0, record.rect.right - record.rect.left, record.rect.bottom - record.rect.top};
}

bool IsTopmost(const WindowRecord& record)
{
    return (record.exStyle & WS_EX_TOPMOST) != 0;
}

} // namespace

LocalWindowTable::LocalWindowTable()
{
    root_ = HandleTable::NewValue();
    WindowRecord root;
    root.handle = root_;
    root.className = kRootClass;
    // IsVisibleLocked tests the root's style as well before it stops there, so without this bit no
    // window would count as visible.
    root.style = WS_VISIBLE;
    windows_.emplace(root_, std::move(root));
}

HWND LocalWindowTable::desktopWindow() const
{
    std::lock_guard held(mutex_);
    return desktopWindow_;
}

bool LocalWindowTable::SetDesktopWindow(HWND window)
{
    std::lock_guard held(mutex_);
    WindowRecord* record = Find(window);
    // Only a direct child of the root qualifies. An unknown handle is refused, so this call cannot
    // clear the desktop window; RemoveLocked does that when the window goes.
    if (!record || window == root_ || record->parent != root_)
        return false;
    // The exchange has already stored the new handle when TellForeground runs, and that method
    // compares the old values it is given with the members.
    TellForeground(std::exchange(desktopWindow_, window), active_);
    const WindowFacts before = *record;
    // The window is moved behind its siblings, where topmost windows do not belong, so the bit
    // goes as well.
    record->exStyle &= ~WS_EX_TOPMOST;
    TellFacts(before, *record);
    auto& tops = Find(root_)->children;
    std::erase(tops, window);
    tops.push_back(window);
    return true;
}

// Returns 0 for a rectangle that does not fit a window. The handle and children in the caller's
// record are overwritten, because the table alone keeps the links; an unknown parent makes the
// window top-level.
HWND LocalWindowTable::Add(WindowRecord record)
{
    if (!FitsWindow(record.rect))
        return 0;
    std::lock_guard held(mutex_);
    const HWND handle = HandleTable::NewValue();
    record.handle = handle;
    record.children.clear();
    WindowRecord* parent = Find(record.parent);
    if (!parent) {
        record.parent = root_;
        parent = Find(root_);
    }
    auto& siblings = parent->children;
    if (record.parent == root_) {
        // Topmost windows come before the others among the root's children. A new window goes to
        // the front of its own band: with [T1, N1], a normal N2 gives [T1, N2, N1] and a topmost
        // T2 gives [T2, T1, N1]. The search runs before the new handle is inserted, so each
        // sibling it looks up already has a record.
        const auto firstNormal =
            std::ranges::find_if(siblings, [&](HWND sibling) { return !IsTopmost(*Find(sibling)); });
        siblings.insert(IsTopmost(record) ? siblings.begin() : firstNormal, handle);
    } else {
        // A new child goes behind its existing siblings, unlike a top-level window.
        siblings.push_back(handle);
    }
    const WindowRecord& added = windows_.emplace(handle, std::move(record)).first->second;
    if (factsListener_)
        factsListener_(added, FactsChange::Changed);
    return handle;
}

// The result lists descendants before the windows they belong to. The root and unknown handles
// give an empty list.
std::vector<WindowRecord> LocalWindowTable::RemoveTree(HWND window)
{
    std::lock_guard held(mutex_);
    std::vector<WindowRecord> removed;
    if (window != root_ && Find(window))
        RemoveLocked(window, removed);
    return removed;
}

template <typename Picks> std::vector<WindowRecord> LocalWindowTable::RemoveWhere(Picks picks)
{
    std::lock_guard held(mutex_);
    // Handles are gathered first because RemoveLocked erases from windows_ and would upset the
    // loop over it.
    std::vector<HWND> windows;
    for (const auto& [handle, record] : windows_) {
        if (handle != root_ && picks(record))
            windows.push_back(handle);
    }
    std::vector<WindowRecord> removed;
    for (HWND window : windows) {
        // A picked window may already have gone as a descendant of an earlier one. The result can
        // also hold windows the predicate did not pick, when their ancestor was picked.
        if (Find(window))
            RemoveLocked(window, removed);
    }
    return removed;
}

// Works in two locked steps: the thread's procedures leave the chains first, then its windows go.
// The inner scope releases the mutex so that TellChains runs unlocked and RemoveWhere can lock it
// again; other calls may come in between.
std::vector<WindowRecord> LocalWindowTable::RemoveThreadWindows(const WindowThread& thread)
{
    std::vector<ChainChange> emptied;
    {
        std::lock_guard held(mutex_);
        emptied =
            DropProceduresLocked([&](const HostedProcedure& procedure) { return procedure.host == thread; });
    }
    TellChains(emptied);
    return RemoveWhere([&](const WindowRecord& record) {
        return record.processId == thread.processId && record.threadId == thread.threadId;
    });
}

// The same two steps as RemoveThreadWindows, but matched on the process alone, so it covers
// procedures and windows of each of its threads.
std::vector<WindowRecord> LocalWindowTable::RemoveProcessWindows(DWORD processId)
{
    std::vector<ChainChange> emptied;
    {
        std::lock_guard held(mutex_);
        emptied = DropProceduresLocked(
            [&](const HostedProcedure& procedure) { return procedure.host.processId == processId; });
    }
    TellChains(emptied);
    return RemoveWhere([&](const WindowRecord& record) { return record.processId == processId; });
}

template <typename Picks>
std::vector<LocalWindowTable::ChainChange> LocalWindowTable::DropProceduresLocked(Picks picks)
{
    std::vector<ChainChange> emptied;
    for (auto& [handle, record] : windows_) {
        // A chain is reported only if this call took something from it and nothing is left; chains
        // that were empty before stay unreported.
        if (std::erase_if(record.procedures, picks) != 0 && record.procedures.empty())
            emptied.push_back({handle, record.processId, false});
    }
    return emptied;
}

void LocalWindowTable::TellFacts(const WindowFacts& before, const WindowRecord& record) const
{
    // The comparison covers the facts part of the record, so a setter that stores an equal value
    // sends nothing. Callers must copy the facts before they change the record.
    if (factsListener_ && !(before == record))
        factsListener_(record, FactsChange::Changed);
}

void LocalWindowTable::TellForeground(HWND desktopBefore, HWND activeBefore) const
{
    if (foregroundListener_ && (desktopBefore != desktopWindow_ || activeBefore != active_))
        foregroundListener_(desktopWindow_, active_);
}

void LocalWindowTable::TellChains(const std::vector<ChainChange>& changes) const
{
    if (!chainListener_)
        return;
    for (const ChainChange& change : changes)
        chainListener_(change.window, change.processId, change.hosted);
}

std::optional<WindowRecord> LocalWindowTable::Get(HWND window) const
{
    std::lock_guard held(mutex_);
    const WindowRecord* record = Find(window);
    return record ? std::optional(*record) : std::nullopt;
}

std::optional<WindowFacts> LocalWindowTable::Facts(HWND window) const
{
    std::lock_guard held(mutex_);
    const WindowRecord* record = Find(window);
    return record ? std::optional<WindowFacts>(*record) : std::nullopt;
}

bool LocalWindowTable::Exists(HWND window) const
{
    std::lock_guard held(mutex_);
    return Find(window) != nullptr;
}

// Tests and sets the mark under one lock, so of several callers racing to destroy a window just
// one gets true. Nothing here resets the mark, and NextToActivate passes over a window that
// carries it.
bool LocalWindowTable::BeginDestroy(HWND window)
{
    std::lock_guard held(mutex_);
    WindowRecord* record = Find(window);
    if (!record || record->destroying)
        return false;
    record->destroying = true;
    return true;
}

bool LocalWindowTable::IsVisible(HWND window) const
{
    std::lock_guard held(mutex_);
    return IsVisibleLocked(window);
}

bool LocalWindowTable::IsDescendant(HWND ancestor, HWND window) const
{
    std::lock_guard held(mutex_);
    return IsDescendantLocked(ancestor, window);
}

HWND LocalWindowTable::TopLevelOf(HWND window) const
{
    std::lock_guard held(mutex_);
    const WindowRecord* record = Find(window);
    if (!record || window == root_)
        return 0;
    // No null check is needed while climbing: Add gives each window a parent that exists, and
    // RemoveLocked removes children before their parent. A top-level window is its own answer.
    while (record->parent != root_)
        record = Find(record->parent);
    return record->handle;
}

bool LocalWindowTable::HasWindowsOfClass(std::u16string_view className, DWORD processId) const
{
    std::lock_guard held(mutex_);
    return std::ranges::any_of(windows_, [&](const auto& entry) {
        return entry.second.processId == processId && entry.first != root_ &&
               EqualsNoCase(entry.second.className, className);
    });
}

std::optional<DWORD> LocalWindowTable::ChangeStyle(HWND window, DWORD add, DWORD remove)
{
    std::lock_guard held(mutex_);
    WindowRecord* record = Find(window);
    if (!record)
        return std::nullopt;
    const WindowFacts before = *record;
    // Removal comes first, so a bit named in both sets ends up set: 0110 with remove 0010 and add
    // 0011 becomes 0111.
    record->style = (record->style & ~remove) | add;
    TellFacts(before, *record);
    return before.style;
}

std::optional<DWORD> LocalWindowTable::SetExStyle(HWND window, DWORD exStyle)
{
    std::lock_guard held(mutex_);
    WindowRecord* record = Find(window);
    if (!record)
        return std::nullopt;
    const WindowFacts before = *record;
    record->exStyle = exStyle;
    TellFacts(before, *record);
    return before.exStyle;
}

std::optional<UINT_PTR> LocalWindowTable::SetId(HWND window, UINT_PTR id)
{
    std::lock_guard held(mutex_);
    WindowRecord* record = Find(window);
    if (!record)
        return std::nullopt;
    const WindowFacts before = *record;
    record->id = id;
    TellFacts(before, *record);
    return before.id;
}

bool LocalWindowTable::SetTitle(HWND window, std::u16string title)
{
    std::lock_guard held(mutex_);
    WindowRecord* record = Find(window);
    if (!record)
        return false;
    const WindowFacts before = *record;
    record->title = std::move(title);
    TellFacts(before, *record);
    return true;
}

bool LocalWindowTable::SetRect(HWND window, const RECT& rect)
{
    std::lock_guard held(mutex_);
    WindowRecord* record = Find(window);
    if (!record || window == root_ || !FitsWindow(rect))
        return false;
    const WindowFacts before = *record;
    record->rect = rect;
    TellFacts(before, *record);
    const RECT client = ClientArea(*record);
    // A smaller window must not keep an update rectangle reaching outside its client area:
    // {0,0,100,100} becomes {0,0,50,80} when the window shrinks to 50 by 80. Growing adds nothing
    // to the update; that takes a separate Invalidate.
    record->update = Intersection(record->update, client);
    return true;
}

// Ownership is for top-level windows only. The owner's handle is stored unchecked; RemoveLocked
// sets it to 0 when that owner is removed.
bool LocalWindowTable::SetOwner(HWND window, HWND owner)
{
    std::lock_guard held(mutex_);
    WindowRecord* record = Find(window);
    if (!record || record->parent != root_)
        return false;
    const WindowFacts before = *record;
    record->owner = owner;
    TellFacts(before, *record);
    return true;
}

// The last entry of the chain is the procedure in force, and an empty chain stands for the
// window's own thread with address 0. The previous one is returned in the same form, so a caller
// can pass it back to undo its change.
std::optional<HostedProcedure> LocalWindowTable::SetHostedProcedure(HWND window,
                                                                    const HostedProcedure& procedure)
{
    HostedProcedure previous;
    std::vector<ChainChange> changed;
    {
        std::lock_guard held(mutex_);
        WindowRecord* record = Find(window);
        if (!record || window == root_)
            return std::nullopt;
        const HostedProcedure own{.host = {record->processId, record->threadId}, .address = 0};
        auto& chain = record->procedures;
        const bool wasHosted = !chain.empty();
        previous = wasHosted ? chain.back() : own;
        // Setting a procedure already in the chain drops those set after it, instead of adding it
        // twice. With [A, B, C], setting A leaves [A] and returns C; setting the window's own
        // value then empties the chain and returns A.
        if (procedure == own)
            chain.clear();
        else if (const auto it = std::ranges::find(chain, procedure); it != chain.end())
            chain.erase(it + 1, chain.end());
        else
            chain.push_back(procedure);
        // The listener hears of the change between empty and filled, not of a chain growing from
        // one entry to two. The change is noted here and told once the lock is released.
        if (wasHosted != !chain.empty())
            changed.push_back({window, record->processId, !chain.empty()});
    }
    TellChains(changed);
    return previous;
}

std::optional<RECT> LocalWindowTable::ScreenRect(HWND window) const
{
    std::lock_guard held(mutex_);
    return ScreenRectLocked(window);
}

std::optional<RECT> LocalWindowTable::ScreenRectLocked(HWND window) const
{
    const WindowRecord* record = Find(window);
    if (!record)
        return std::nullopt;
    // Offsets of nested windows can add up past a LONG, so the sums stay in 64 bits and go through
    // Saturated last.
    const ScreenOffset origin = OriginLocked(*record);
    return RECT{Saturated(origin.x), Saturated(origin.y),
                Saturated(origin.x + (int64_t(record->rect.right) - record->rect.left)),
                Saturated(origin.y + (int64_t(record->rect.bottom) - record->rect.top))};
}

std::vector<RECT> LocalWindowTable::VisibleRects(HWND window) const
{
    std::lock_guard held(mutex_);
    return VisibleRectsLocked(window);
}

// Starts with the window's screen rectangle clipped to its parents, then cuts away what covers it.
// The result is a list of separate screen rectangles, empty if the window or a parent is hidden or
// nothing shows.
std::vector<RECT> LocalWindowTable::VisibleRectsLocked(HWND window) const
{
    if (window == root_ || !IsVisibleLocked(window))
        return {};
    // The root has no rectangle of its own: the screen's bounds clip later.
    RECT area = *ScreenRectLocked(window);
    for (const WindowRecord* record = Find(window); record->parent != root_; record = Find(record->parent))
        area = Intersection(area, *ScreenRectLocked(record->parent));
    if (IsEmpty(area))
        return {};
    std::vector<RECT> visible{area};
    const auto cutAwayShown = [&](HWND other) {
        // The other window's own style is enough, because its parent is the window itself or one
        // of its ancestors, already found visible. Its rectangle needs no clipping either, as the
        // remaining pieces lie inside those parents.
        if (Find(other)->style & WS_VISIBLE)
            visible = CutAway(visible, *ScreenRectLocked(other));
    };
    // As on the device, every window clips its shown children and the
    // siblings above it and above each of its parents: a window that paints
    // never draws over another that shows.
    for (HWND child : Find(window)->children)
        cutAwayShown(child);
    for (HWND level = window; level != root_;) {
        const HWND parent = Find(level)->parent;
        // Children run from front to back, so the siblings listed before level lie above it and
        // the rest are behind.
        for (HWND above : Find(parent)->children) {
            if (above == level)
                break;
            cutAwayShown(above);
        }
        level = parent;
    }
    return visible;
}

std::optional<POINT> LocalWindowTable::ClientOrigin(HWND window) const
{
    std::lock_guard held(mutex_);
    return ClientOriginLocked(window);
}

// Goes down from the root one level at a time, taking the first shown child that holds the point,
// and returns the deepest one reached, or 0.
HWND LocalWindowTable::FromPoint(POINT point) const
{
    std::lock_guard held(mutex_);
    HWND found = 0;
    // The point relative to the level's client area.
    int64_t x = point.x;
    int64_t y = point.y;
    const WindowRecord* level = Find(root_);
    for (;;) {
        const WindowRecord* hit = nullptr;
        for (HWND child : level->children) {
            const WindowRecord* record = Find(child);
            const RECT& r = record->rect;
            // Right and bottom edges lie outside, so windows side by side do not both claim a
            // point.
            if ((record->style & WS_VISIBLE) && x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
                hit = record;
                break;
            }
        }
        // A disabled child gives way to its parent, and siblings behind it are not tried. A
        // disabled top-level window is still found, since nothing has been found before it.
        if (!hit || (found && (hit->style & WS_DISABLED)))
            return found;
        found = hit->handle;
        // Child rectangles are relative to the parent's client area. Point (120,130) in a window
        // at (100,100) becomes (20,30), which is then tested against its children.
        x -= hit->rect.left;
        y -= hit->rect.top;
        level = hit;
    }
}

std::vector<HWND> LocalWindowTable::Children(HWND window) const
{
    std::lock_guard held(mutex_);
    const WindowRecord* record = Find(window);
    return record ? record->children : std::vector<HWND>{};
}

std::vector<HWND> LocalWindowTable::Owned(HWND window) const
{
    std::lock_guard held(mutex_);
    std::vector<HWND> owned;
    // Windows without an owner hold 0 there, so a search for 0 would return them as if they were
    // owned.
    if (!window)
        return owned;
    for (HWND top : Find(root_)->children) {
        if (Find(top)->owner == window)
            owned.push_back(top);
    }
    return owned;
}

// No value means an unknown window or relation; 0 means that the window has no such relative.
std::optional<HWND> LocalWindowTable::Relative(HWND window, UINT relation) const
{
    std::lock_guard held(mutex_);
    const WindowRecord* record = Find(window);
    if (!record)
        return std::nullopt;
    if (relation == GW_OWNER)
        return record->owner;
    if (relation == GW_CHILD)
        return record->children.empty() ? 0 : record->children.front();
    // GW_OWNER and GW_CHILD have higher values than GW_HWNDPREV, so they must be answered before
    // this range check. It leaves four sibling relations, and the switch's default is GW_HWNDPREV.
    if (relation > GW_HWNDPREV)
        return std::nullopt;
    const WindowRecord* parent = Find(record->parent);
    if (!parent)
        return HWND(0);
    const auto& siblings = parent->children;
    const auto it = std::ranges::find(siblings, window);
    switch (relation) {
    case GW_HWNDFIRST:
        return siblings.front();
    case GW_HWNDLAST:
        return siblings.back();
    case GW_HWNDNEXT:
        return it + 1 == siblings.end() ? 0 : *(it + 1);
    default:
        return it == siblings.begin() ? 0 : *(it - 1);
    }
}

// Takes the window out of its sibling list and puts it back at the place asked for, keeping
// topmost top-level windows ahead of the others.
bool LocalWindowTable::PlaceInZOrder(HWND window, HWND insertAfter)
{
    std::lock_guard held(mutex_);
    WindowRecord* record = Find(window);
    if (!record || window == root_)
        return false;
    // The desktop window takes no other place than the bottom; other requests report success and
    // change nothing.
    if (window == desktopWindow_ && insertAfter != HWND_BOTTOM)
        return true;
    auto& siblings = Find(record->parent)->children;
    const bool special = insertAfter == HWND_TOP || insertAfter == HWND_BOTTOM ||
                         insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST;
    if (!special && (insertAfter == window || std::ranges::find(siblings, insertAfter) == siblings.end()))
        return false;

    const bool topLevel = record->parent == root_;
    const WindowFacts before = *record;
    // The topmost bit is settled before the place is worked out, because the band is read from it.
    // HWND_TOP and a sibling's handle leave the bit alone, and HWND_NOTOPMOST does not move a
    // window that is already normal.
    if (topLevel) {
        if (insertAfter == HWND_TOPMOST)
            record->exStyle |= WS_EX_TOPMOST;
        else if (insertAfter == HWND_BOTTOM)
            record->exStyle &= ~WS_EX_TOPMOST;
        else if (insertAfter == HWND_NOTOPMOST) {
            if (!IsTopmost(*record))
                return true;
            record->exStyle &= ~WS_EX_TOPMOST;
        }
        TellFacts(before, *record);
    }
    // The window leaves the list before the band's limits are sought: erasing would invalidate the
    // iterators, and its own changed bit could mislead the search.
    std::erase(siblings, window);
    const auto bandStart = [&] {
        // Child windows have no bands, so the whole list is open to them and the topmost requests
        // simply bring them to the front.
        if (!topLevel || IsTopmost(*record))
            return siblings.begin();
        return std::ranges::find_if(siblings, [&](HWND sibling) { return !IsTopmost(*Find(sibling)); });
    }();
    const auto bandEnd = [&] {
        if (!topLevel || !IsTopmost(*record))
            return siblings.end();
        return std::ranges::find_if(siblings, [&](HWND sibling) { return !IsTopmost(*Find(sibling)); });
    }();
    // The front of the band serves the special values other than HWND_BOTTOM. A place after a
    // sibling is held within the band: in [T1, T2, N1, N2], putting N2 after T1 aims at index 1 of
    // [T1, T2, N1], is raised to 2 and gives [T1, T2, N2, N1].
    auto at = bandStart;
    if (insertAfter == HWND_BOTTOM)
        at = siblings.end();
    else if (!special)
        at = std::clamp(std::ranges::find(siblings, insertAfter) + 1, bandStart, bandEnd);
    siblings.insert(at, window);
    return true;
}

// A null name or title matches anything. The search runs from front to back, so of several matches
// the frontmost is returned.
HWND LocalWindowTable::FindTopLevel(const std::u16string* className, const std::u16string* title) const
{
    std::lock_guard held(mutex_);
    for (HWND top : Find(root_)->children) {
        const WindowRecord* record = Find(top);
        if ((!className || EqualsNoCase(record->className, *className)) &&
            (!title || EqualsNoCase(record->title, *title)))
            return top;
    }
    return 0;
}

std::vector<WindowInfo> LocalWindowTable::List() const
{
    std::lock_guard held(mutex_);
    std::vector<WindowInfo> list;
    ListLocked(root_, list);
    return list;
}

// Prefers the leaving window's owner, then the frontmost top-level window that can be activated.
// It also works once leaving has been removed, though no owner is known then.
HWND LocalWindowTable::NextToActivate(HWND leaving) const
{
    std::lock_guard held(mutex_);
    const auto candidate = [&](HWND window) {
        const WindowRecord* record = Find(window);
        return record && window != leaving && window != root_ && !record->destroying &&
               (record->style & (WS_VISIBLE | WS_DISABLED)) == WS_VISIBLE &&
               !(record->exStyle & WS_EX_NOACTIVATE);
    };
    const WindowRecord* record = Find(leaving);
    if (record && candidate(record->owner))
        return record->owner;
    const auto& tops = Find(root_)->children;
    const auto it = std::ranges::find_if(tops, candidate);
    return it == tops.end() ? 0 : *it;
}

HWND LocalWindowTable::active() const
{
    std::lock_guard held(mutex_);
    return active_;
}

HWND LocalWindowTable::SetActive(HWND window)
{
    std::lock_guard held(mutex_);
    const HWND before = std::exchange(active_, window);
    TellForeground(desktopWindow_, before);
    return before;
}

HWND LocalWindowTable::focus() const
{
    std::lock_guard held(mutex_);
    return focus_;
}

HWND LocalWindowTable::SetFocus(HWND window, HWND& lost)
{
    std::lock_guard held(mutex_);
    const HWND previous = std::exchange(focus_, window);
    // After DropFocus the focus is 0, but focusLost_ still knows who had it. If 5 drops the focus
    // and 7 then takes it, the call returns 0 with lost set to 5. The memory serves one call and
    // is then cleared.
    lost = previous ? previous : focusLost_;
    if (Find(lost) == nullptr)
        lost = 0;
    focusLost_ = 0;
    return previous;
}

bool LocalWindowTable::DropFocus(HWND from)
{
    std::lock_guard held(mutex_);
    // Checked under the lock, so a late call cannot take the focus from a window that has received
    // it since.
    if (focus_ != from)
        return false;
    focusLost_ = from;
    focus_ = 0;
    return true;
}

HWND LocalWindowTable::capture() const
{
    std::lock_guard held(mutex_);
    return capture_;
}

HWND LocalWindowTable::SetCapture(HWND window)
{
    std::lock_guard held(mutex_);
    return std::exchange(capture_, window);
}

std::vector<WindowThread> LocalWindowTable::Invalidate(HWND window, const RECT* rect, bool erase,
                                                       bool withChildren)
{
    std::lock_guard held(mutex_);
    std::vector<WindowThread> threads;
    if (window == 0) {
        for (auto& [handle, record] : windows_) {
            // The loop reaches child windows by itself, so withChildren is passed as false. A
            // given rect is applied to each window in that window's own client coordinates.
            if (handle != root_)
                InvalidateLocked(record, rect, erase, false, threads);
        }
    } else if (WindowRecord* record = Find(window); record && window != root_) {
        InvalidateLocked(*record, rect, erase, withChildren, threads);
    }
    // Unique drops only neighbouring duplicates, so the list is sorted first; a thread with
    // several affected windows then appears once.
    std::ranges::sort(threads);
    threads.erase(std::ranges::unique(threads).begin(), threads.end());
    return threads;
}

// Marks for repainting what each window shows of a screen area, except the uncovering window and
// its descendants. While that window still shows, VisibleRectsLocked keeps cutting it from the
// windows behind it, so it should be hidden or moved beforehand.
std::vector<WindowThread> LocalWindowTable::InvalidateScreen(const RECT& area, HWND uncovering)
{
    std::lock_guard held(mutex_);
    std::vector<WindowThread> threads;
    for (auto& [handle, record] : windows_) {
        if (handle == uncovering || IsDescendantLocked(uncovering, handle))
            continue;
        RECT uncovered{};
        // The visible pieces are merged into one bounding box, because a record holds a single
        // update rectangle; the box may take in covered parts. The root has no visible pieces and
        // drops out here.
        for (const RECT& visible : VisibleRectsLocked(handle))
            uncovered = Union(uncovered, Intersection(visible, area));
        if (IsEmpty(uncovered))
            continue;
        const POINT origin = *ClientOriginLocked(handle);
        // From screen to client coordinates: with the origin at (100,50), {120,60,150,90} becomes
        // {20,10,50,40}.
        const RECT client{uncovered.left - origin.x, uncovered.top - origin.y, uncovered.right - origin.x,
                          uncovered.bottom - origin.y};
        InvalidateLocked(record, &client, true, false, threads);
    }
    std::ranges::sort(threads);
    threads.erase(std::ranges::unique(threads).begin(), threads.end());
    return threads;
}

bool LocalWindowTable::Validate(HWND window, const RECT* rect)
{
    std::lock_guard held(mutex_);
    const auto validate = [&](WindowRecord& record) {
        // Subtract leaves the rectangle whole when the rest is not a rectangle, so validating
        // {20,20,40,40} of {0,0,100,100} changes nothing. Too much may be repainted, but nothing
        // still due is lost.
        record.update = rect ? Subtract(record.update, *rect) : RECT{};
        // The request to erase lasts as long as some area is left to paint.
        if (IsEmpty(record.update)) {
            record.update = {};
            record.erase = false;
        }
    };
    if (window == 0) {
        for (auto& entry : windows_)
            validate(entry.second);
        return true;
    }
    WindowRecord* record = Find(window);
    if (!record)
        return false;
    validate(*record);
    return true;
}

bool LocalWindowTable::UpdateRegion(HWND window, RECT& update, bool& erase) const
{
    std::lock_guard held(mutex_);
    const WindowRecord* record = Find(window);
    if (!record)
        return false;
    update = record->update;
    erase = record->erase;
    return true;
}

bool LocalWindowTable::TakeUpdateRegion(HWND window, RECT& update, bool& erase)
{
    std::lock_guard held(mutex_);
    WindowRecord* record = Find(window);
    if (!record)
        return false;
    // Reading and emptying happen under one lock, so an area invalidated afterwards starts a new
    // update instead of being lost with this one.
    update = std::exchange(record->update, RECT{});
    erase = std::exchange(record->erase, false);
    return true;
}

bool LocalWindowTable::ClearErase(HWND window)
{
    std::lock_guard held(mutex_);
    WindowRecord* record = Find(window);
    if (!record)
        return false;
    record->erase = false;
    return true;
}

// Returns the first match in handle order and clears nothing, so the same window comes back until
// its update is taken or validated. A hidden window keeps its update but is passed over until it
// shows.
HWND LocalWindowTable::FindPaintWindow(const WindowThread& thread, HWND filter) const
{
    std::lock_guard held(mutex_);
    for (const auto& [handle, record] : windows_) {
        if (record.processId == thread.processId && record.threadId == thread.threadId &&
            (filter == 0 || handle == filter) && !IsEmpty(record.update) && IsVisibleLocked(handle))
            return handle;
    }
    return 0;
}

// The pointer stays good while other windows are added or removed, since map nodes do not move; it
// ends with the window's own record.
WindowRecord* LocalWindowTable::Find(HWND window)
{
    const auto it = windows_.find(window);
    return it == windows_.end() ? nullptr : &it->second;
}

const WindowRecord* LocalWindowTable::Find(HWND window) const
{
    const auto it = windows_.find(window);
    return it == windows_.end() ? nullptr : &it->second;
}

bool LocalWindowTable::IsVisibleLocked(HWND window) const
{
    for (const WindowRecord* record = Find(window); record; record = Find(record->parent)) {
        if (!(record->style & WS_VISIBLE))
            return false;
        if (record->handle == root_)
            return true;
    }
    return false;
}

bool LocalWindowTable::IsDescendantLocked(HWND ancestor, HWND window) const
{
    const WindowRecord* record = Find(window);
    if (!record || !ancestor)
        return false;
    // Starts at the parent, so a window is not its own descendant, while the root counts as an
    // ancestor of the others.
    for (record = Find(record->parent); record; record = Find(record->parent)) {
        if (record->handle == ancestor)
            return true;
    }
    return false;
}

std::optional<POINT> LocalWindowTable::ClientOriginLocked(HWND window) const
{
    const WindowRecord* record = Find(window);
    if (!record)
        return std::nullopt;
    const ScreenOffset origin = OriginLocked(*record);
    return POINT{Saturated(origin.x), Saturated(origin.y)};
}

LocalWindowTable::ScreenOffset LocalWindowTable::OriginLocked(const WindowRecord& window) const
{
    ScreenOffset origin;
    // Each rectangle is relative to its parent's client area, so the offsets add up: a child at
    // (10,20) in a top-level window at (100,50) starts at (110,70).
    for (const WindowRecord* record = &window; record && record->handle != root_;
         record = Find(record->parent)) {
        origin.x += record->rect.left;
        origin.y += record->rect.top;
    }
    return origin;
}

void LocalWindowTable::Unlink(const WindowRecord& record)
{
    if (WindowRecord* parent = Find(record.parent))
        std::erase(parent->children, record.handle);
}

void LocalWindowTable::RemoveLocked(HWND window, std::vector<WindowRecord>& removed)
{
    // Works on a copy, because removing a child takes it out of this very list through Unlink.
    for (HWND child : std::vector<HWND>(Find(window)->children))
        RemoveLocked(child, removed);
    const auto it = windows_.find(window);
    Unlink(it->second);
    // Handles held elsewhere are cleared before the record goes: owners here, then the active,
    // focus, capture and desktop slots.
    for (auto& [handle, record] : windows_) {
        if (record.owner == window) {
            const WindowFacts before = record;
            record.owner = 0;
            TellFacts(before, record);
        }
    }
    const HWND desktopBefore = desktopWindow_;
    const HWND activeBefore = active_;
    for (HWND* slot : {&active_, &focus_, &focusLost_, &capture_, &desktopWindow_}) {
        if (*slot == window)
            *slot = 0;
    }
    TellForeground(desktopBefore, activeBefore);
    // The listener must read the record before the move below empties it.
    if (factsListener_)
        factsListener_(it->second, FactsChange::Removed);
    removed.push_back(std::move(it->second));
    windows_.erase(it);
}

void LocalWindowTable::InvalidateLocked(WindowRecord& record, const RECT* rect, bool erase, bool withChildren,
                                        std::vector<WindowThread>& threads)
{
    const RECT client = ClientArea(record);
    const RECT area = rect ? Intersection(*rect, client) : client;
    if (!IsEmpty(area)) {
        // The update is one bounding box: {0,0,10,10} joined by {50,50,60,60} becomes {0,0,60,60}.
        // An earlier request to erase is kept even if this one does not ask for it.
        record.update = Union(record.update, area);
        record.erase = record.erase || erase;
        threads.push_back({record.processId, record.threadId});
    }
    if (!withChildren)
        return;
    for (HWND child : record.children) {
        WindowRecord* shown = Find(child);
        // Shown children are invalidated whole, whatever rect was given, and a hidden child's
        // subtree is skipped. The window first asked for is marked even when hidden.
        if (shown->style & WS_VISIBLE)
            InvalidateLocked(*shown, nullptr, erase, true, threads);
    }
}

void LocalWindowTable::ListLocked(HWND parent, std::vector<WindowInfo>& list) const
{
    for (HWND child : Find(parent)->children) {
        const WindowRecord* record = Find(child);
        list.push_back(WindowInfo{.handle = child,
                                  .className = record->className,
                                  .title = record->title,
                                  .rect = *ScreenRectLocked(child),
                                  .style = record->style,
                                  .exStyle = record->exStyle,
                                  .visible = (record->style & WS_VISIBLE) != 0,
                                  .enabled = (record->style & WS_DISABLED) == 0,
                                  .owner = record->owner,
                                  .parent = parent == root_ ? 0 : parent,
                                  .threadId = record->threadId,
                                  .processId = record->processId});
        // Descending right after adding a window puts its descendants before its next sibling.
        // Parents precede their children, and top-level windows report 0 in place of the root.
        ListLocked(child, list);
    }
}

} // namespace platform
