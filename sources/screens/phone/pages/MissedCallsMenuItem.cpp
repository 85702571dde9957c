/*
 * Settles missed calls as a side effect of drawing, so a repaint in view clears the counter.
 */
#include "screens/phone/pages/MissedCallsMenuItem.h"

#include "companion/TodayItemMessages.h"
#include "phone/PhoneControl.h"
#include "phone/ShellIntegration.h"
#include "screens/common/MenuBadge.h"

void MissedCallsMenuItem::DrawOverlay(Surface& surface, const Cell& cell)
{
    const bool inView = Has(MenuState::Checked | MenuState::Pressed | MenuState::Open) &&
                        !Has(MenuState::Disabled | MenuState::Covered);
    if (inView) {
        // True also clears the counter, so the notice goes out once and later repaints read 0.
        if (PhoneControl::GetMissedCallCount(true) != 0)
            NotifyTodayItem(kTodayCallsSeen);
        return;
    }
    DrawMenuBadge(surface, cell, CountBadgeImage(PhoneControl::GetMissedCallCount(false)));
}
