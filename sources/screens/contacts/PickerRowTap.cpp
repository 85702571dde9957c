/*
 * Turns a tap or key on the selected row into a single choice and the pressed look that follows
 * it. Arm notes the time, the next Advance reports Choose, and later ones report nothing until the
 * pressed time is over and Released ends it.
 */
#include "screens/contacts/PickerRowTap.h"

#include "app/AppSettings.h"
#include "app/Resources.h"
#include "app/SettingsFlags.h"
#include "app/TickCounter.h"
#include "ui/ListControl.h"
#include "ui/MenuBar.h"
#include "ui/Skin.h"

#include <algorithm>

bool PickerRowTap::TapSelected(uint32_t now, bool secondTapActs)
{
    // The unsigned difference stays right when the tick count wraps: taps at 0xFFFFFFF0 and 0x10
    // are 32 ms apart.
    const bool counts = !secondTapActs || (lastTap_ != 0 && now - lastTap_ <= kSecondTapMs);
    lastTap_ = now;
    if (counts)
        Arm(now);
    return counts;
}

void PickerRowTap::Arm(uint32_t now)
{
    tapTime_ = std::max<uint32_t>(now, 1);
    // Arming again while the row still shows pressed starts a new choice.
    chosen_ = false;
}

PickerRowTap::Step PickerRowTap::Advance(uint32_t now)
{
    if (tapTime_ == 0)
        return Step::None;
    // tapTime_ stays set after the choice, which keeps the row pressed. Armed at 10000 with the
    // default of 1500, the row is released by the first pass from 11500 on.
    if (!chosen_) {
        chosen_ = true;
        return Step::Choose;
    }
    if (now - tapTime_ < pressedMs_)
        return Step::None;
    tapTime_ = 0;
    chosen_ = false;
    return Step::Released;
}

void PickerRowTap::OnItemTap(ListControl& list, MenuBar& commands, int index)
{
    const uint32_t now = GetTickTotal();
    if (index != list.selectedIndex()) {
        // Only noted, as it may be the first of two quick taps on that row.
        TapOther(now);
        return;
    }
    if (commands.SetOpenItem(MenuBar::Opening::Close, nullptr, commands.items()))
        commands.UpdateLayout(MenuBar::Layout::Keep);
    list.InvalidateItem(index);
    TapSelected(now, AppSettings::Instance().GetFlag(SettingsFlag::DoubleTapActs));
}

void PickerRowTap::OnKey(ListControl& list, bool held)
{
    if (held || !list.GetItem(list.selectedIndex()))
        return;
    Arm(GetTickTotal());
    list.InvalidateItem(list.selectedIndex());
}

bool PickerRowTap::Process(ListControl& list)
{
    const Step step = Advance(GetTickTotal());
    if (step != Step::None)
        list.InvalidateItem(list.selectedIndex());
    // Asks for a pass when the pressed time ends, so that the release does not have to wait for
    // other input.
    if (tapTime_ != 0)
        SkinElement::RequestPassBy(tapTime_ + pressedMs_);
    return step == Step::Choose;
}

void PickerRowTap::DrawBackground(ListControl& list, Surface& surface, int y, int index, int height) const
{
    Skin* skin = SkinElement::skin();
    if (!skin)
        return;
    int background = SkinImageId::ListRow;
    if (index == list.selectedIndex())
        background = pending() ? SkinImageId::ListRowTapped : SkinImageId::ListRowSelected;
    list.DrawThreePartBackground(surface, y, {0, y, list.width(), y + height}, nullptr,
                                 skin->GetImage(uint32_t(background), &list), nullptr);
}
