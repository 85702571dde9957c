/*
 * Runs a bar of menu items and the popup that holds the open item's sub items. Process advances
 * the popup's slide and then routes the gesture: Press marks the item under the finger, Release
 * passes to Click, which finds the marked item and applies its kind, and a long enough hold fires
 * the item early. Opening and closing only change item flags; UpdateLayout derives the sizes from
 * them, drops surfaces that no longer fit and starts the slide. The taken press and the long press
 * record are shared between bars, so a bar checks the item's owner before it counts a hold.
 */
#include "ui/MenuBar.h"

#include "app/Log.h"
#include "app/ScreenMetrics.h"
#include "app/TickCounter.h"
#include "platform/kernel/ProcessState.h"
#include "ui/InputQueue.h"
#include "ui/Skin.h"

#include <algorithm>
#include <cmath>

namespace {

// One flag for all bars: set when a press hits an item, cleared by Release. IsPressTaken shows it
// to other code.
bool g_pressTaken = false;
platform::ProcessState::Holder g_pressTakenReset([] { g_pressTaken = false; });

// Without a skin the width is 0, so a caller that divides by it has to check first.
int ImageWidth(int32_t id)
{
    const Skin* skin = SkinElement::skin();
    return skin ? int(skin->GetImageWidth(uint32_t(id))) : 0;
}

int ImageHeight(int32_t id)
{
    const Skin* skin = SkinElement::skin();
    return skin ? int(skin->GetImageHeight(uint32_t(id))) : 0;
}

bool Contains(const MenuItem::Cell& cell, POINT point)
{
    return point.x >= cell.x && point.x < cell.x + cell.width && point.y >= cell.y &&
           point.y < cell.y + cell.height;
}

MenuItem* HitTest(const MenuItems& items, POINT point)
{
    for (const auto& item : items)
        if (Contains(item->cell(), point))
            return item.get();
    return nullptr;
}

} // namespace

MenuBar::MenuBar(int id, int32_t background, Side side)
    : SkinElement(id), side_(side), background_(background)
{
}

MenuBar::~MenuBar() = default;

// The list takes ownership. The returned pointer stays valid while the list grows, since the items
// are held by pointer, and ends with the item's removal.
MenuItem* MenuBar::AddItem(MenuItems& items, std::unique_ptr<MenuItem> item)
{
    if (!item)
        return nullptr;
    items.push_back(std::move(item));
    return items.back().get();
}

// Goes down through all sub items, because StepLongPress compares the owner of a popup's item as
// well.
void MenuBar::SetOwner(MenuBar* bar, MenuItems& items)
{
    for (auto& item : items) {
        item->owner_ = bar;
        SetOwner(bar, item->subItems_);
    }
}

void MenuBar::ClearItems(MenuItems& items)
{
    while (!items.empty()) {
        ClearItems(items.back()->subItems_);
        items.pop_back();
    }
}

// Depth first: an item comes before its sub items, and these before its next sibling. Of several
// items with the same command the first in this order is found.
MenuItem* MenuBar::FindItem(const MenuItems& items, int32_t command)
{
    for (const auto& item : items) {
        if (item->command() == command)
            return item.get();
        if (MenuItem* found = FindItem(item->subItems(), command))
            return found;
    }
    return nullptr;
}

bool MenuBar::IsPressTaken()
{
    return g_pressTaken;
}

bool MenuBar::IsLandscapeSide() const
{
    return side_ == Side::LandscapeLeft && GetScreenMetrics().orientation == ScreenOrientation::Landscape;
}

int MenuBar::ControlLength() const
{
    return IsLandscapeSide() ? height() : width();
}

int MenuBar::ControlThickness() const
{
    return IsLandscapeSide() ? width() : height();
}

const MenuStyle& MenuBar::StyleOf(Part part) const
{
    return part == Part::Bar ? BarStyle() : PopupStyle();
}

// Looks at the bar's own items only. The popup shows the sub items of the one found here, for its
// size as for hit testing.
MenuItem* MenuBar::LastOpenItem() const
{
    for (auto item = items_.rbegin(); item != items_.rend(); ++item)
        if ((*item)->Has(MenuState::Open))
            return item->get();
    return nullptr;
}

// The bar's thickness: a width when the bar stands at the landscape side, a height otherwise.
// Without items it is 0.
int MenuBar::GetBarHeight() const
{
    if (items_.empty())
        return 0;
    const MenuStyle& style = BarStyle();
    if (IsLandscapeSide())
        return ImageWidth(style[MenuStyleSlot::LandscapeStart]) + ImageWidth(style[MenuStyleSlot::Cell]) +
               ImageWidth(style[MenuStyleSlot::LandscapeEnd]);
    return ImageHeight(style[MenuStyleSlot::PortraitStart]) + ImageHeight(style[MenuStyleSlot::Cell]) +
           ImageHeight(style[MenuStyleSlot::PortraitEnd]);
}

int MenuBar::GetPopupExtent() const
{
    const MenuItem* open = LastOpenItem();
    if (!open)
        return 0;
    const MenuStyle& style = PopupStyle();
    const bool side = IsLandscapeSide();
    const int cellAlong =
        side ? ImageHeight(style[MenuStyleSlot::Cell]) : ImageWidth(style[MenuStyleSlot::Cell]);
    const int cellAcross =
        side ? ImageWidth(style[MenuStyleSlot::Cell]) : ImageHeight(style[MenuStyleSlot::Cell]);
    // Without a cell there is nothing to count the grid in.
    if (cellAlong <= 0 || cellAcross <= 0)
        return 0;
    const int margins = side ? ImageWidth(style[MenuStyleSlot::LandscapeStart]) +
                                   ImageWidth(style[MenuStyleSlot::LandscapeEnd])
                             : ImageHeight(style[MenuStyleSlot::PortraitStart]) +
                                   ImageHeight(style[MenuStyleSlot::PortraitEnd]);
    // A bar shorter than one cell still shows one column.
    const int columns = std::clamp(ControlLength() / cellAlong, 1, kFirstRowItems);
    // Rounded up to whole rows: a length of 480 with cells of 100 gives 4 columns if
    // kFirstRowItems allows them, and 6 sub items then need (6 + 3) / 4 = 2 rows.
    const int rows = (int(open->subItems().size()) + columns - 1) / columns;
    return margins + rows * cellAcross;
}

void MenuBar::InvalidateDrawn()
{
    // While the popup slides the control keeps its old size, so the part already out lies beyond
    // its rectangle: to the right at the landscape side, above it otherwise.
    RECT drawn{0, 0, width(), height()};
    if (IsLandscapeSide())
        drawn.right += slideOffset_;
    else
        drawn.top -= slideOffset_;
    Invalidate(&drawn);
}

// At the landscape side the size is set directly. Otherwise the bottom edge stays and the top
// moves: with the bottom at 800, going from 60 to 200 moves the top from 740 to 600.
void MenuBar::ResizeControl(int thickness)
{
    if (IsLandscapeSide()) {
        Resize(thickness, height());
        return;
    }
    const RECT& now = rect();
    SetRect({now.left, now.bottom - thickness, now.right, now.bottom});
}

void MenuBar::UpdateLayout(Layout layout)
{
    const bool force = layout == Layout::Force;
    // What showed until now goes, wherever it was.
    InvalidateDrawn();
    const int length = ControlLength();
    const int thickness = GetBarHeight();
    if (force || length != barLength_ || thickness != barThickness_) {
        barSurface_.Release();
        barLength_ = length;
        barThickness_ = thickness;
    }
    const int extent = GetPopupExtent();
    if (force || extent != popupExtent_ || length != popupLength_) {
        // Only a popup that appears from nothing slides; a change from one extent to another takes
        // effect without a slide.
        if (popupExtent_ == 0 && extent != 0) {
            slideStart_ = GetTickTotal();
            slideOffset_ = 0;
        }
        if (extent == 0) {
            slideStart_.reset();
            slideOffset_ = 0;
        }
        popupSurface_.Release();
        popupLength_ = length;
        popupExtent_ = extent;
    }
    const int total = thickness + extent;
    // During a slide the control is not resized; StepSlide calls back here when the popup is fully
    // out. A total of 0 leaves the size as it was.
    if (total != 0 && total != ControlThickness() && !slideStart_)
        ResizeControl(total);
    needsRedraw_ = true;
    InvalidateDrawn();
}

bool MenuBar::SetOpenItem(Opening opening, MenuItem* item, MenuItems& items)
{
    try {
        const bool result = opening == Opening::Close ? CloseItems(items) : OpenOne(item, items);
        // The popup's size follows the open item; the item's dirty flag may
        // have spared the relayout of its own change.
        UpdateLayout(Layout::Keep);
        return result;
    } catch (...) {
        WriteLogWarning(u"MBA_I: EI");
        // Whatever was thrown leaves as the int 0, so a caller can catch it only as int or with an
        // ellipsis.
        throw 0;
    }
}

bool MenuBar::CloseItems(MenuItems& items)
{
    bool closed = false;
    for (size_t i = items.size(); i-- > 0;) {
        MenuItem* each = items[i].get();
        each->ClearFlags(MenuState::Covered);
        if (each->Has(MenuState::Open)) {
            // Cleared before OnCommand, so the handler can tell a closing from an opening by the
            // flag.
            each->ClearFlags(MenuState::Open);
            OnCommand(each);
            closed = true;
        }
    }
    return closed;
}

bool MenuBar::OpenOne(MenuItem* item, MenuItems& items)
{
    for (size_t i = items.size(); i-- > 0;) {
        MenuItem* each = items[i].get();
        if (each != item) {
            each->SetFlags(MenuState::Covered);
            continue;
        }
        if (each->Has(MenuState::Open))
            continue;
        // Set before both calls: OnUpdateCommandUI skips the sub items of an item that is not
        // open, and the OnCommand handler refuses the opening by clearing the flag.
        each->SetFlags(MenuState::Open);
        OnUpdateCommandUI(each);
        OnCommand(each);
        // The walk runs from the back, so only the items behind this one have been covered so far,
        // and only those are uncovered.
        if (!each->Has(MenuState::Open)) {
            // The handler would not have it open: nothing stays covered.
            for (size_t j = i + 1; j < items.size(); ++j)
                items[j]->ClearFlags(MenuState::Covered);
            return false;
        }
    }
    return item && item->Has(MenuState::Open);
}

bool MenuBar::CloseAll()
{
    return SetOpenItem(Opening::Close, nullptr, items_);
}

// Searches the bar's own items, not the popups, and goes through Click, so toggles, radio items
// and sub menus behave as if tapped. An unknown command does nothing.
void MenuBar::TriggerCommand(int32_t command)
{
    try {
        for (const auto& item : items_) {
            if (item->command() == command) {
                item->SetFlags(MenuState::Pressed);
                Click();
                return;
            }
        }
    } catch (...) {
        WriteLogWarning(u"Menu: %d", command);
        throw 0;
    }
}

void MenuBar::UpdateCommandUI()
{
    for (size_t i = items_.size(); i-- > 0;)
        OnUpdateCommandUI(items_[i].get());
    UpdateLayout(Layout::Keep);
}

// Hook for derived classes. It is called when an item fires, opens, closes or is held long, and
// the item's flags tell these apart: Open is already set or cleared, and LongPressed is set during
// the call for a hold.
void MenuBar::OnCommand(MenuItem*) {}

// Null stands for the bar itself. An override that does not call this leaves the open item's sub
// items without their update.
void MenuBar::OnUpdateCommandUI(MenuItem* item)
{
    try {
        MenuItems& items = item ? item->subItems_ : items_;
        if (item && !item->Has(MenuState::Open))
            return;
        for (size_t i = items.size(); i-- > 0;)
            OnUpdateCommandUI(items[i].get());
    } catch (...) {
        WriteLogWarning(u"Menu: cmdUI");
        throw 0;
    }
}

void MenuBar::OnResize(int width, int height)
{
    UpdateLayout(Layout::Keep);
    SkinElement::OnResize(width, height);
}

bool MenuBar::Notify(NotifyCode code)
{
    if (code == NotifyCode::StyleLoaded || code == NotifyCode::StyleChanged) {
        // Forced, because new images may have the old sizes, and the surfaces would then be kept
        // with the old look.
        UpdateLayout(Layout::Force);
        UpdateCommandUI();
    }
    return SkinElement::Notify(code);
}

void MenuBar::SetActive(bool active)
{
    UpdateLayout(Layout::Keep);
    SkinElement::SetActive(active);
}

void MenuBar::OnShow(bool shown)
{
    // The forced layout releases both surfaces, so a hidden bar does not hold them.
    if (!shown)
        UpdateLayout(Layout::Force);
    SkinElement::OnShow(shown);
}

void MenuBar::Process()
{
    try {
        const uint32_t now = GetTickTotal();
        StepSlide(now);
        const InputQueue& input = InputQueue::Instance();
        const Gesture gesture = input.gesture();
        // Read after StepSlide, so a press in the pass that ends the slide already counts. During
        // a slide new presses are ignored and a taken one is released; one whose pointer is up
        // without a Release gesture is released too.
        const bool sliding = slideStart_.has_value();
        if (gesture == Gesture::Press && !sliding)
            Press(input.currentPoint(), now);
        else if ((gesture == Gesture::Release && !sliding) ||
                 (g_pressTaken && (sliding || !input.IsPointerDown())))
            Release();
        else if (gesture != Gesture::Press && gesture != Gesture::Release)
            StepLongPress(now);
    } catch (...) {
        WriteLogWarning(u"MBA: P");
        throw 0;
    }
}

void MenuBar::StepSlide(uint32_t now)
{
    if (!slideStart_ || popupExtent_ <= 0)
        return;
    const int extent = popupExtent_;
    // Set only at the first step. For an extent of 100 the rate is 50: after 50 ms the offset is
    // the root of 2500, 50, and after 200 ms it is 100.
    if (slideOffset_ == 0)
        slideRate_ = float(extent) * float(extent) * 0.005f;
    // Fast at first and slowing down: the whole extent after kSlideMs.
    const int offset = int(std::sqrt(float(now - *slideStart_) * slideRate_));
    // At least 1, since an offset of 0 marks a slide that has not begun and would set the rate
    // again.
    slideOffset_ = std::clamp(offset, 1, extent);
    InvalidateDrawn();
    if (slideOffset_ < extent)
        return;
    // Reset first: UpdateLayout does not resize the control while a start time is set.
    slideStart_.reset();
    slideOffset_ = 0;
    UpdateLayout(Layout::Keep);
}

void MenuBar::StepLongPress(uint32_t now)
{
    LongPressRecord& record = CurrentLongPress();
    if (!record.item || record.item->owner() != this)
        return;
    ++record.passes;
    // Both limits must be met, so a single slow pass does not turn a short press into a long one.
    if (record.passes < kLongPressPasses || now - record.pressTime < kLongPressMs)
        return;
    MenuItem* item = record.item;
    // LongPressed tells the handler what kind of call this is. Pressed goes, so that the finger's
    // later release finds nothing to click.
    item->SetFlags(MenuState::LongPressed);
    item->ClearFlags(MenuState::Pressed);
    OnCommand(item);
    // The handler may have deleted the item, which forgets the record.
    if (CurrentLongPress().item == item)
        item->ClearFlags(MenuState::LongPressed);
    CurrentLongPress() = {};
    CloseAll();
    UpdateLayout(Layout::Keep);
}

void MenuBar::Press(POINT point, uint32_t now)
{
    const RECT screen = ScreenRect();
    if (point.x < screen.left || point.x >= screen.right || point.y < screen.top || point.y >= screen.bottom)
        return;
    POINT onBar{point.x - screen.left, point.y - screen.top};
    POINT onPopup = onBar;
    if (IsLandscapeSide()) {
        onPopup.x -= barThickness_;
    } else {
        // The control spans the bar and as much of the popup as has slid out.
        const int shift = barThickness_ + popupExtent_ - ControlThickness();
        onPopup.y += shift;
        onBar.y += shift - popupExtent_;
    }
    MenuItem* hit = HitTest(items_, onBar);
    if (!hit && popupExtent_ > 0)
        if (MenuItem* open = LastOpenItem())
            hit = HitTest(open->subItems(), onPopup);
    if (!hit)
        return;
    hit->SetFlags(MenuState::Pressed);
    if (hit->kind() & MenuKind::LongPress)
        CurrentLongPress() = {.passes = 0, .pressTime = now, .item = hit};
    UpdateLayout(Layout::Keep);
    // Set only after a hit; a press beside the items stays free for others.
    g_pressTaken = true;
}

void MenuBar::Release()
{
    // Cleared before Click, whose handlers may already ask IsPressTaken.
    g_pressTaken = false;
    Click();
}

// Searches a whole level before going into its open items. The siblings come along because radio
// items and opening act on all of them; a null parent means the item is on the bar.
MenuBar::Pressed MenuBar::FindPressed(MenuItems& items, MenuItem* parent)
{
    for (auto& item : items)
        if (item->Has(MenuState::Pressed))
            return {.item = item.get(), .siblings = &items, .parent = parent};
    for (auto& item : items) {
        if (!item->Has(MenuState::Open))
            continue;
        if (const Pressed found = FindPressed(item->subItems_, item.get()); found.item)
            return found;
    }
    return {};
}

void MenuBar::Click()
{
    LongPressRecord& record = CurrentLongPress();
    if (record.item) {
        record.item->ClearFlags(MenuState::LongPressed);
        record = {};
    }
    const Pressed pressed = FindPressed(items_, nullptr);
    if (!pressed.item)
        return;
    MenuItem* item = pressed.item;
    // Copied before anything changes: opening and closing below alter the Covered flags, but the
    // decisions have to follow the state at the tap.
    const uint32_t state = item->state();
    const uint32_t kind = item->kind();
    item->ClearFlags(MenuState::Pressed);
    bool fires = false;
    if (!(state & (MenuState::Disabled | MenuState::Covered))) {
        if (kind & MenuKind::Command)
            fires = true;
        if (kind & MenuKind::Toggle) {
            if (item->Has(MenuState::Checked))
                item->ClearFlags(MenuState::Checked);
            else
                item->SetFlags(MenuState::Checked);
            fires = true;
        }
        if (kind & MenuKind::SubMenu) {
            // For a radio item with a sub menu the first tap checks and fires it, and the next one
            // opens the menu.
            const bool open = item->Has(MenuState::Open);
            // An unchecked radio item is checked below instead of opening.
            if (open || !(kind & MenuKind::Radio) || item->Has(MenuState::Checked))
                SetOpenItem(open ? Opening::Close : Opening::Open, item, *pressed.siblings);
        }
        // A radio item that is already checked does not fire again.
        if ((kind & MenuKind::Radio) && !item->Has(MenuState::Checked)) {
            for (auto& sibling : *pressed.siblings)
                if (sibling.get() != item)
                    sibling->ClearFlags(MenuState::Checked);
            item->SetFlags(MenuState::Checked);
            fires = true;
        }
    }
    const bool inSubMenu = pressed.parent != nullptr;
    // A tap on a covered item only closes the popup. Inside a popup a tap closes it as well,
    // unless the item is disabled or is to stay open.
    if ((state & MenuState::Covered) ||
        (inSubMenu && !(state & MenuState::Disabled) && !(kind & MenuKind::StayOpen)))
        CloseAll();
    // Called last, so handlers hear of the closing before the command, and the item is not touched
    // after its own handler has run.
    if (fires)
        OnCommand(item);
}
