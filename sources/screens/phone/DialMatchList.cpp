/*
 * Answers each rebuild by clearing the items, the count and the pad's hint, and by telling the pad
 * not to show the list.
 */
#include "screens/phone/DialMatchList.h"

#include "screens/phone/DialPadScreen.h"

#include <vector>

DialMatchList::DialMatchList(DialPadScreen& pad) : ListControl(kElementId), pad_(pad) {}

bool DialMatchList::Rebuild(const ContactRecord*, const CallLogEntry*)
{
    SetItems({}, OffsetReset::Reset, HeaderReserve::On);
    matchCount_ = 0;
    pad_.ShowList(false);
    pad_.SetHint(u"");
    return false;
}

void DialMatchList::GetSelectedMatch(ContactRecord*& contact, const CallLogEntry*& entry) const
{
    // Both are overwritten, so the caller's earlier pointers can't pass for a selection.
    contact = nullptr;
    entry = nullptr;
}

void DialMatchList::DrawItem(Surface&, int, int, int) {}
