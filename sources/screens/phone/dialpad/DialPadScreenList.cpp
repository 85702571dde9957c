// The dial pad with its match list: showing a match in the field, and
// stepping through the matches or the calls with the list hidden.
#include "screens/phone/dialpad/DialPadScreen.h"

#include "data/CallLogEntry.h"
#include "data/ContactRecord.h"
#include "data/PhoneNumber.h"
#include "screens/phone/calllog/CallLogPage.h"
#include "screens/phone/dialpad/DialMatchList.h"
#include "screens/phone/pages/MainPagesWindow.h"

// Makes the given match the one the field shows. The contact, the call or both may be given; with
// neither, the field stays as it is.
void DialPadScreen::SelectMatch(ContactRecord* contact, const CallLogEntry* entry, Relayout relayout)
{
    if (!contact && !entry)
        return;
    callEntry_ = entry;
    SelectContact(contact, PhotoReload::IfOtherContact);
    // phoneIndex_ counts within the shown contact. A bare call has no such phone, a contact with a
    // call takes the phone the call's number matches, and a contact alone takes the phone in which
    // the typed digits are found. The position of the digits is not used here.
    if (!contact) {
        phoneIndex_ = -1;
    } else if (entry) {
        phoneIndex_ = PhoneNumber::MatchContact(*contact, entry->Number);
    } else {
        DWORD start = 0;
        DWORD end = 0;
        std::u16string matched;
        PhoneNumber::FindDigitsInContact(*contact, number_, phoneIndex_, start, end, matched);
    }
    if (relayout == Relayout::Yes)
        ShowList(false);
    Invalidate();
}

void DialPadScreen::StepThroughMatches(bool forward)
{
    const ListControl::SelectionMove move =
        forward ? ListControl::SelectionMove::Down : ListControl::SelectionMove::Up;
    ContactRecord* contact = nullptr;
    const CallLogEntry* entry = nullptr;
    // With digits typed the steps go through the match list, and the first step picks its top row
    // whichever way it goes.
    if (!number_.empty()) {
        if (!contact_ && !callEntry_)
            matchList_->SetSelection(0, ListControl::Search::Forward, ListControl::HeaderPull::On);
        else
            matchList_->MoveSelection(move);
        matchList_->GetSelectedMatch(contact, entry);
    } else if (contact_ || callEntry_) {
        CallLogPage& calls = pages_.callLogPage();
        calls.GetSelectedCall(contact, entry);
        // The call log moves only if the field already shows its selected call. Otherwise this
        // step just brings the field to that call.
        if (contact == contact_ && entry == callEntry_) {
            const int from = calls.selectedIndex();
            calls.SetSelection(forward ? from + 1 : from - 1,
                               forward ? ListControl::Search::Forward : ListControl::Search::Backward,
                               ListControl::HeaderPull::On);
            calls.GetSelectedCall(contact, entry);
        }
    }
    // If the step led to what is already shown, nothing is selected or laid out again.
    if ((contact || entry) && (contact != contact_ || entry != callEntry_))
        SelectMatch(contact, entry, Relayout::Yes);
}
