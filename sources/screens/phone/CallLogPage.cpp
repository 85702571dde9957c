/*
 * Stands in for the call log with a list that has no calls to hand out, leaving row drawing to the
 * shared picture list.
 */
#include "screens/phone/CallLogPage.h"

CallLogPage::CallLogPage(SettingsStore& settings) : PictureListScreen(kElementId, settings) {}

void CallLogPage::CollectCallsOfContact(const ContactRecord*, std::vector<const CallLogEntry*>& calls) const
{
    // Emptied so that a caller's reused vector keeps nothing from before.
    calls.clear();
}

void CallLogPage::CollectCallsOfNumber(const CallLogEntry&, std::vector<const CallLogEntry*>& calls) const
{
    calls.clear();
}

void CallLogPage::SaveNumberToContact(ContactRecord*, int) {}

void CallLogPage::DeleteSelectedRow() {}

void CallLogPage::DeleteAllShown() {}

void CallLogPage::DrawItem(Surface& surface, int y, int index, int height)
{
    DrawRow(surface, y, index, height, {});
}

void CallLogPage::OnItemAction(TapPart) {}
