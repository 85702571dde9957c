#include "ui/MenuStyle.h"

#include "platform/kernel/ProcessState.h"

namespace {

MenuStyle g_barStyle;
MenuStyle g_popupStyle;
platform::ProcessState::Holder g_stylesReset([] {
    g_barStyle.Clear();
    g_popupStyle.Clear();
});

} // namespace

MenuStyle& BarStyle()
{
    return g_barStyle;
}

MenuStyle& PopupStyle()
{
    return g_popupStyle;
}
