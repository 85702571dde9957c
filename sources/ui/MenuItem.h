// One soft key of a menu bar or one entry of its popup menus. Its kind, fixed
// at construction, says what choosing it does; its state says how it stands.
// Every change of the state marks the item dirty: the bar redraws only dirty
// items, and only the first change after a drawing asks the bar for a new
// layout, so that many changes cost one.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class MenuBar;
class MenuItem;
class Surface;

using MenuItems = std::vector<std::unique_ptr<MenuItem>>;

// What choosing an item does; a bit set.
namespace MenuKind {
inline constexpr uint32_t Command = 1;
inline constexpr uint32_t SubMenu = 2;
// Choosing flips the checked state.
inline constexpr uint32_t Toggle = 4;
// Choosing checks it and unchecks its siblings.
inline constexpr uint32_t Radio = 8;
// The menu stays open after the item is chosen.
inline constexpr uint32_t StayOpen = 16;
inline constexpr uint32_t LongPress = 32;
} // namespace MenuKind

namespace MenuState {
inline constexpr uint32_t Checked = 1;
inline constexpr uint32_t Pressed = 2;
// Its sub-menu is showing.
inline constexpr uint32_t Open = 4;
inline constexpr uint32_t Disabled = 8;
// Another item of its level has its sub-menu open.
inline constexpr uint32_t Covered = 16;
// Set only while OnCommand runs for a long press.
inline constexpr uint32_t LongPressed = 32;
// Marks what the item stands for as present, drawn as a checked item is; it
// is not Covered, so a highlighted item still fires.
inline constexpr uint32_t Highlighted = 64;
} // namespace MenuState

// A skin image id or language string number that names nothing.
inline constexpr int32_t kNoMenuId = -1;

class MenuItem {
public:
    struct Cell {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };

    MenuItem(int32_t command, uint32_t kind, int32_t textId = kNoMenuId, int32_t image = kNoMenuId,
             int32_t disabledImage = kNoMenuId, int32_t checkedImage = kNoMenuId,
             int32_t pressedBackground = kNoMenuId, int32_t checkedTextId = kNoMenuId);
    // Forgets the long press it was armed for.
    virtual ~MenuItem();
    MenuItem(const MenuItem&) = delete;
    MenuItem& operator=(const MenuItem&) = delete;

    // Runs each time the bar has drawn the item into its cell on surface, so
    // that an item can add what the skin's images cannot say, such as a
    // count; nothing here.
    virtual void DrawOverlay(Surface& surface, const Cell& cell);

    // Both mark the item dirty when the state changes; the first change after
    // a drawing lays the owner bar out again.
    void SetFlags(uint32_t bits);
    void ClearFlags(uint32_t bits);
    void SetHighlight(bool on);

    int32_t command() const { return command_; }
    uint32_t kind() const { return kind_; }
    uint32_t state() const { return state_; }
    bool Has(uint32_t bits) const { return (state_ & bits) != 0; }
    int32_t textId() const { return textId_; }
    int32_t checkedTextId() const { return checkedTextId_; }
    int32_t image() const { return image_; }
    int32_t disabledImage() const { return disabledImage_; }
    int32_t checkedImage() const { return checkedImage_; }
    int32_t pressedBackground() const { return pressedBackground_; }
    MenuBar* owner() const { return owner_; }
    bool isDirty() const { return dirty_; }
    // The item is drawn again with the bar's next drawing, its state as it is.
    void MarkDirty() { dirty_ = true; }
    // In the coordinates of the surface that draws it: the bar's for a soft
    // key, the popup's for a sub-item.
    const Cell& cell() const { return cell_; }
    MenuItems& subItems() { return subItems_; }
    const MenuItems& subItems() const { return subItems_; }

private:
    friend class MenuBar;

    void ChangeState(uint32_t state);

    MenuBar* owner_ = nullptr;
    Cell cell_;
    bool dirty_ = false;
    int32_t command_ = 0;
    uint32_t kind_ = 0;
    uint32_t state_ = 0;
    int32_t textId_ = kNoMenuId;
    int32_t checkedTextId_ = kNoMenuId;
    int32_t image_ = kNoMenuId;
    int32_t disabledImage_ = kNoMenuId;
    int32_t checkedImage_ = kNoMenuId;
    int32_t pressedBackground_ = kNoMenuId;
    MenuItems subItems_;
};

// The one long press in progress, shared by every bar: armed by a press on a
// long-press item, counted each pass until it fires or the finger lifts.
struct LongPressRecord {
    int passes = 0;
    uint32_t pressTime = 0;
    MenuItem* item = nullptr;
};

// Process-wide, reset with the process state.
LongPressRecord& CurrentLongPress();
