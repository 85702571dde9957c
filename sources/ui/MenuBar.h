// The soft-key bar at the bottom of a screen (at the left edge in landscape,
// where the screen asks for it) and the menus that slide out of it. The bar
// owns a tree of items: the top-level items are the soft keys, and an item
// with sub-items shows them as a popup grid beside the bar while it is open.
// Every screen derives its bar from this class and overrides OnCommand (an
// item was chosen, toggled, opened or closed) and OnUpdateCommandUI (refresh
// the items' states before a menu opens).
//
// The control spans the bar and, once the popup has slid out, the popup too:
// it grows over the screen above it (to the right in landscape side mode).
// The bar and the popup are each drawn once into a surface of their own and
// only copied afterwards; a surface is drawn again after a size change, a
// forced layout or an item's change of state.
//
// A failure inside drawing, processing, opening and closing, command-UI
// updates or a triggered command is logged with the operation's tag and an
// integer 0 is thrown on to the caller in its place.
#pragma once

#include "ui/FittedFont.h"
#include "ui/MenuItem.h"
#include "ui/MenuStyle.h"
#include "ui/SkinElement.h"
#include "ui/Surface.h"

#include <cstdint>
#include <memory>
#include <optional>

class Skin;

class MenuBar : public SkinElement {
public:
    // Whether a layout drops the surfaces even when no size changed.
    enum class Layout { Keep, Force };
    // Whether the bar stands at the left edge while the screen is landscape.
    enum class Side { Bottom, LandscapeLeft };
    enum class Opening { Close, Open };

    // The popup reaches its full size this long after it opened.
    static constexpr uint32_t kSlideMs = 200;
    // A long press fires after this long and at least kLongPressPasses passes.
    static constexpr uint32_t kLongPressMs = 500;
    static constexpr int kLongPressPasses = 3;
    // The first row of a menu holds at most this many items.
    static constexpr int kFirstRowItems = 4;

    // background: the bar's own background image, used in place of the
    // style's middle image when the skin holds it.
    MenuBar(int id, int32_t background = kNoMenuId, Side side = Side::Bottom);
    ~MenuBar() override;

    // Appends to the top level or to an item's sub-items; gives the item back.
    static MenuItem* AddItem(MenuItems& items, std::unique_ptr<MenuItem> item);
    // The bar that draws every item of the tree.
    static void SetOwner(MenuBar* bar, MenuItems& items);
    // Deletes the tree, last to first.
    static void ClearItems(MenuItems& items);
    // Depth first; null when no item has the command.
    static MenuItem* FindItem(const MenuItems& items, int32_t command);
    // Whether the press of this pass went to a menu, so that the screen below
    // leaves it alone. Cleared by the release.
    static bool IsPressTaken();

    MenuItems& items() { return items_; }

    // Runs the first top-level item with the command as if it were tapped;
    // nothing for an unknown command.
    void TriggerCommand(int32_t command);
    // Asks OnUpdateCommandUI about every top-level item, last to first, then
    // lays the bar out.
    void UpdateCommandUI();
    // Opening covers the other items of the level and opens the item (asking
    // OnUpdateCommandUI and telling OnCommand); closing uncovers them all and
    // closes every open one, telling OnCommand. Closing gives true when
    // something closed; opening, whether the item is open.
    bool SetOpenItem(Opening opening, MenuItem* item, MenuItems& items);
    // Sizes the bar and the popup, drops surfaces whose size changed (every
    // surface when forced), resizes the control and asks for a redraw: the
    // call a screen makes after changing items or states.
    void UpdateLayout(Layout layout);
    // The bar's thickness: 0 without items.
    int GetBarHeight() const;
    // The popup's size across the bar: 0 unless an item is open, and 0 when
    // the skin has no cell.
    int GetPopupExtent() const;
    bool IsLandscapeSide() const;

    int barLength() const { return barLength_; }
    int barThickness() const { return barThickness_; }
    int popupExtent() const { return popupExtent_; }
    bool isSliding() const { return slideStart_.has_value(); }
    // How far the popup has slid out; 0 while no slide runs.
    int slideOffset() const { return slideOffset_; }
    bool needsRedraw() const { return needsRedraw_; }
    const Surface& barSurface() const { return barSurface_; }
    const Surface& popupSurface() const { return popupSurface_; }

    void OnResize(int width, int height) override;
    // The style codes lay the bar out afresh and refresh the items.
    bool Notify(NotifyCode code) override;
    void SetActive(bool active) override;
    // Item states survive hiding.
    void OnShow(bool shown) override;
    void Process() override;
    void Draw(Surface& surface, int x, int y) override;

    // An item was chosen, or opened or closed; empty here.
    virtual void OnCommand(MenuItem* item);
    // Refreshes an open item's sub-items, or with null every top-level item.
    virtual void OnUpdateCommandUI(MenuItem* item);

private:
    struct Pressed {
        MenuItem* item = nullptr;
        MenuItems* siblings = nullptr;
        // The open item whose sub-menu holds it; null at the top level.
        MenuItem* parent = nullptr;
    };
    enum class Part { Bar, Popup };

    // The length of the bar and how thick the control stands now.
    int ControlLength() const;
    int ControlThickness() const;
    // The last open top-level item; null when none is.
    MenuItem* LastOpenItem() const;
    const MenuStyle& StyleOf(Part part) const;

    void StepSlide(uint32_t now);
    void StepLongPress(uint32_t now);
    void Press(POINT point, uint32_t now);
    void Release();
    // The click of a released press on the bar.
    void Click();
    static Pressed FindPressed(MenuItems& items, MenuItem* parent);
    bool CloseAll();
    bool CloseItems(MenuItems& items);
    bool OpenOne(MenuItem* item, MenuItems& items);
    void ResizeControl(int thickness);
    // The control and whatever of the popup has slid out beyond it.
    void InvalidateDrawn();

    // Places the items in rows (columns in landscape side mode) across a
    // surface of the style's cells; nothing is placed without a cell.
    void LayOut(MenuItems& items, Part part);
    void BuildSurface(Part part);
    void PaintBackground(Part part, const RECT& area);
    void DrawItems(MenuItems& items, Part part);
    void DrawItem(MenuItem& item, Part part);
    void CopySurfaces(Surface& target, int x, int y);

    bool needsRedraw_ = true;
    Side side_ = Side::Bottom;
    int32_t background_ = kNoMenuId;
    int barLength_ = 0;
    int barThickness_ = 0;
    Surface barSurface_;
    int popupLength_ = 0;
    int popupExtent_ = 0;
    Surface popupSurface_;
    FittedFont barLabels_;
    FittedFont popupLabels_;
    int slideOffset_ = 0;
    float slideRate_ = 0;
    std::optional<uint32_t> slideStart_;
    MenuItems items_;
};
