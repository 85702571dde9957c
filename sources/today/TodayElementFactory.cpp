#include "today/TodayElementFactory.h"

#include "today/ConnectionTogglesElement.h"
#include "today/ProfileElement.h"

std::unique_ptr<TodayElement> CreateTodayElement(DWORD kind, const TodayElementPeers& peers)
{
    // An id no element kind is built for still takes its place in the list's
    // length, and makes no element.
    switch (kind) {
    case kTodayConnectionToggles:
        return std::make_unique<ConnectionTogglesElement>(peers.togglesCarryProfile);
    case kTodayProfile:
        return std::make_unique<ProfileElement>();
    default:
        return nullptr;
    }
}
