/*
 * Maps a kind id from the settings to a new element owned by the caller. Two kinds are also told
 * which other elements are listed, so the peers must be worked out from the whole list before the
 * first element is made.
 */
#include "today/TodayElementFactory.h"

#include "today/ConnectionTogglesElement.h"
#include "today/ContactsElement.h"
#include "today/DialPadElement.h"
#include "today/FavouritesElement.h"
#include "today/MessagesElement.h"
#include "today/PhoneElement.h"
#include "today/ProfileElement.h"
#include "today/RecentCallsElement.h"

std::unique_ptr<TodayElement> CreateTodayElement(DWORD kind, const TodayElementPeers& peers)
{
    // An id no element kind is built for still takes its place in the list's
    // length, and makes no element.
    switch (kind) {
    case kTodayFavourites:
        return std::make_unique<FavouritesElement>();
    case kTodayRecentCalls:
        return std::make_unique<RecentCallsElement>();
    case kTodayConnectionToggles:
        // The flag is fixed at construction; a change in the list reaches this element when it is
        // built anew.
        return std::make_unique<ConnectionTogglesElement>(peers.togglesCarryProfile);
    case kTodayProfile:
        return std::make_unique<ProfileElement>();
    case kTodayContacts:
        return std::make_unique<ContactsElement>();
    case kTodayMessages:
        return std::make_unique<MessagesElement>();
    case kTodayPhone:
        return std::make_unique<PhoneElement>(peers.recentCallsListed);
    case kTodayDialPad:
        return std::make_unique<DialPadElement>();
    default:
        return nullptr;
    }
}
