#include "today/TodayElementFactory.h"

std::unique_ptr<TodayElement> CreateTodayElement(DWORD, const TodayElementPeers&)
{
    // No element kind is built yet: every id still takes its place in the
    // list's length, and none makes an element.
    return nullptr;
}
