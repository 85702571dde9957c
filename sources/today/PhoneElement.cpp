/*
 * Opens the main program's page on a tap and, when no recent-calls element is listed, owns the
 * missed-call watch and draws its count.
 */
#include "today/PhoneElement.h"

#include "app/Resources.h"
#include "companion/MainWindowIdentity.h"
#include "companion/TodayItemMessages.h"
#include "today/TodayItemController.h"

PhoneElement::PhoneElement(bool recentCallsListed)
    : TodayButtonElement(kTodayPhone, SkinImageId::TodayPhone), recentCallsListed_(recentCallsListed)
{
    // Without the watch this element neither shows nor clears the count, which is then left to the
    // recent-calls element.
    if (!recentCallsListed_)
        watch_.emplace();
}

PhoneElement::~PhoneElement() = default;

void PhoneElement::OnRefresh(UINT message)
{
    if (recentCallsListed_ || message != kTodayCallsSeen)
        return;
    MissedCallWatch::ClearPending();
    TodayItemController::Instance().Redraw();
}

bool PhoneElement::Activate()
{
    OpenMainPage(kPhoneKeyPageOffset);
    return true;
}

DWORD PhoneElement::BadgeCount()
{
    if (recentCallsListed_)
        return 0;
    return MissedCallWatch::Refresh();
}
