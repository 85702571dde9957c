// Makes the Today bar's elements by kind. The controller calls a factory of
// this form, so that tests can give it elements of their own.
#pragma once

#include "today/TodayElement.h"

#include <functional>
#include <memory>

// What an element learns at creation of the list it is part of.
struct TodayElementPeers {
    // No profile element is listed: the connection toggles carry the profile
    // switch themselves.
    bool togglesCarryProfile = false;
    // A recent-calls element is listed.
    bool recentCallsListed = false;
};

using TodayElementFactory =
    std::function<std::unique_ptr<TodayElement>(DWORD kind, const TodayElementPeers&)>;

// The element of the kind; null for an id no element kind answers to.
std::unique_ptr<TodayElement> CreateTodayElement(DWORD kind, const TodayElementPeers& peers);
