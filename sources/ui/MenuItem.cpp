/*
 * Keeps an item's state bits and tells its owner bar when they change, and holds the long-press
 * record that the bars share. The flag setters all end in ChangeState, which decides whether a
 * layout is needed.
 */
#include "ui/MenuItem.h"

#include "platform/kernel/ProcessState.h"
#include "ui/MenuBar.h"

namespace {

LongPressRecord g_longPress;
platform::ProcessState::Holder g_longPressReset([] { g_longPress = {}; });

} // namespace

LongPressRecord& CurrentLongPress()
{
    return g_longPress;
}

MenuItem::MenuItem(int32_t command, uint32_t kind, int32_t textId, int32_t image, int32_t disabledImage,
                   int32_t checkedImage, int32_t pressedBackground, int32_t checkedTextId)
    : command_(command), kind_(kind), textId_(textId), checkedTextId_(checkedTextId), image_(image),
      disabledImage_(disabledImage), checkedImage_(checkedImage), pressedBackground_(pressedBackground)
{
}

MenuItem::~MenuItem()
{
    // The record keeps a bare pointer, which must not outlive the item; a press armed for another
    // item is left alone.
    if (g_longPress.item == this)
        g_longPress = {};
}

void MenuItem::SetFlags(uint32_t bits)
{
    ChangeState(state_ | bits);
}

void MenuItem::ClearFlags(uint32_t bits)
{
    ChangeState(state_ & ~bits);
}

void MenuItem::SetHighlight(bool on)
{
    if (on)
        SetFlags(MenuState::Highlighted);
    else
        ClearFlags(MenuState::Highlighted);
}

void MenuItem::ChangeState(uint32_t state)
{
    if (state == state_)
        return;
    state_ = state;
    // The new state is already stored, so the next drawing shows it without a second layout.
    if (dirty_)
        return;
    dirty_ = true;
    if (owner_)
        owner_->UpdateLayout(MenuBar::Layout::Keep);
}

void MenuItem::DrawOverlay(Surface&, const Cell&) {}
