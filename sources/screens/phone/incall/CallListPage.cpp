/*
 * Keeps a small copy of the line's calls for the in-call screen and turns it into text. Rebuild
 * picks the primary and second call, has UpdateEntry copy their records, drops the other entries
 * and then lets the view update its buttons. The state and duration texts are built from these
 * copies, with a look back at the call list only for conferenced calls. Once StartClock has made
 * the timer, TakeClockChange tells whether those texts differ from the last ones seen. Contact
 * pointers in the entries are borrowed, so the two listener methods clear them when records go
 * away.
 */
#include "screens/phone/incall/CallListPage.h"

#include "app/AppSettings.h"
#include "app/DateTime.h"
#include "app/LanguageTable.h"
#include "app/Resources.h"
#include "app/SystemUtils.h"
#include "data/ContactRecord.h"
#include "data/ContactsDatabase.h"
#include "data/PhoneNumber.h"
#include "phone/CallList.h"
#include "phone/TapiLine.h"
#include "screens/ScreenHost.h"
#include "screens/phone/incall/CallInfoView.h"
#include "ui/Skin.h"

#include <algorithm>
#include <utility>

namespace {

// A FILETIME counts in units of 100 nanoseconds.
constexpr uint64_t kUnitsPerSecond = 10000000;
// The "ScreenOff" setting that darkens the screen while a call is connected.
uint64_t Units(const FILETIME& time)
{
    // The high half is widened before the shift, which would otherwise lose it. High 1 and low 0
    // give 4294967296 units, about 429 seconds.
    return uint64_t(time.dwHighDateTime) << 32 | time.dwLowDateTime;
}

// A zero time stands for "not set": a call not yet connected, or an ended one without a duration.
bool IsZero(const FILETIME& time)
{
    return Units(time) == 0;
}

uint32_t ImageHeight(int number)
{
    const Skin* appSkin = SkinElement::skin();
    return appSkin != nullptr ? appSkin->GetImageHeight(uint32_t(number)) : 0;
}

} // namespace

CallListPage::CallListPage(InCallStatus& calls, InCallPageHost& host) : SkinElement(kElementId)
{
    // The view has to stay the first child, because view() casts child 0 without a check.
    AddChild(std::make_unique<CallInfoView>(calls, host));
}

CallListPage::~CallListPage()
{
    entries_.clear();
    if (ScreenHost* host = ScreenHost::Current())
        host->DestroyTimer(clockTimer_);
}

CallInfoView& CallListPage::view() const
{
    return static_cast<CallInfoView&>(*child(0));
}

// Both calls are updated before the others are erased, so an entry that stays keeps its contact
// and photos. The order of entries_ is that of their arrival, not of importance, hence the two
// indexes.
void CallListPage::Rebuild(CallList& list)
{
    CallRecord* primary = list.FindAnyCall();
    CallRecord* second = nullptr;
    if (primary != nullptr) {
        // A call held before the primary one in the list shows too.
        for (const CallState state : {CallState::Connected, CallState::OnHold, CallState::Conferenced}) {
            second = list.FindByState(state, primary);
            if (second != nullptr)
                break;
        }
        UpdateEntry(*primary);
        if (second != nullptr)
            UpdateEntry(*second);
        std::erase_if(entries_, [&](const CallEntry& entry) {
            return entry.callHandle != primary->hCall &&
                   (second == nullptr || entry.callHandle != second->hCall);
        });
        // Looked up only after the erase, which shifts positions: if the entry at 0 goes, a
        // primary call at 1 moves to 0.
        primaryIndex_ = FindEntry(primary->hCall);
    } else {
        entries_.clear();
        primaryIndex_ = -1;
    }
    secondIndex_ = second != nullptr ? FindEntry(second->hCall) : -1;
    view().UpdateButtons(list);
}

void CallListPage::UpdateEntry(const CallRecord& record)
{
    int index = FindEntry(record.hCall);
    if (index < 0) {
        entries_.push_back(CallEntry{.callHandle = record.hCall});
        index = int(entries_.size()) - 1;
    }
    // Taken after the push_back above, which may move the entries in memory and would leave an
    // earlier reference dangling.
    CallEntry& entry = entries_[size_t(index)];
    entry.state = record.state;
    const std::u16string unknown = GetLanguageString(StringId::UnknownNumber);
    entry.displayText = record.number == unknown
                            ? unknown
                            : PhoneNumber::Format(record.number, PhoneNumber::FormatMode::Whole);
    // A caller the network did not name has no number to match.
    if (entry.contact == nullptr && !entry.displayText.empty() && entry.displayText != unknown) {
        entry.contact = ContactsDatabase::FindByNumber(entry.displayText);
        if (entry.contact != nullptr) {
            const PhotoBox box =
                AppSettings::Instance().GetFlag(SettingsFlag::PictureFill) ? PhotoBox::Fill : PhotoBox::Fit;
            // Photos of an earlier contact may still be here, since a deleted or reloaded contact
            // clears only the pointer.
            entry.photo.reset();
            entry.smallPhoto.reset();
            entry.contact->LoadPhotoImage(ImageHeight(SkinImageId::CallerPhoto), box, &entry.photo, nullptr);
            entry.contact->LoadPhotoImage(ImageHeight(SkinImageId::PictureFrame), box, &entry.smallPhoto,
                                          nullptr);
        }
    }
    // Tests the entry's old connect time, so it has to run before the assignment below. An entry
    // that already holds a time does not switch the display off again, and the user can wake it
    // during the call.
    if (IsZero(entry.connectTime) && record.state == CallState::Connected &&
        AppSettings::Instance().GetScreenOff() == AppSettings::kScreenOffDuringCalls)
        SystemUtils::SetDisplayPower(DisplayPower::Off);
    entry.connectTime = record.connectTime;
    entry.finalDuration = record.duration;
}

int CallListPage::FindEntry(HCALL call) const
{
    const auto found =
        std::ranges::find_if(entries_, [call](const CallEntry& entry) { return entry.callHandle == call; });
    return found != entries_.end() ? int(found - entries_.begin()) : -1;
}

void CallListPage::Reset(bool clearEntries)
{
    view().ForgetCalls();
    if (clearEntries) {
        entries_.clear();
        primaryIndex_ = -1;
        secondIndex_ = -1;
    }
    if (ScreenHost* host = ScreenHost::Current())
        host->DestroyTimer(clockTimer_);
}

// Changes the entries alone, not the call list; a later UpdateEntry for the same call copies the
// record's state over it.
void CallListPage::MarkBusyEnded()
{
    view().DisableAll();
    for (CallEntry& entry : entries_) {
        if (entry.state == CallState::EndedBusy)
            entry.state = CallState::Ended;
    }
}

void CallListPage::StartClock(bool fromIncoming)
{
    ScreenHost* host = ScreenHost::Current();
    if (clockTimer_ == 0 && host != nullptr)
        clockTimer_ = host->CreateTimer(kClockPeriodMs, kClockTimerId);
    CallInfoView& info = view();
    // The delay is set first because SetLock may start the countdown that is measured against it.
    info.SetAutoLockDelay(AppSettings::Instance().GetAutolockTimerShort());
    if (fromIncoming)
        info.SetLock(true, false);
    else
        info.SetLock(false, true);
}

std::u16string CallListPage::GetDurationText(HCALL call) const
{
    const int index = FindEntry(call);
    if (index < 0 || IsZero(entries_[size_t(index)].connectTime))
        return u"00:00";
    // The division drops the started second: 759000000 units give 75.
    return FormatCallDuration(GetElapsedFileTime(entries_[size_t(index)].connectTime) / kUnitsPerSecond);
}

std::u16string CallListPage::FormatDuration(const FILETIME& span)
{
    return FormatCallDuration(Units(span) / kUnitsPerSecond);
}

std::u16string CallListPage::GetStateText(const CallEntry& entry) const
{
    return StateTextOf(entry, entry.state);
}

// The state comes apart from the entry so that a conferenced call can be described by its parent's
// state, yet with its own times.
std::u16string CallListPage::StateTextOf(const CallEntry& entry, CallState state) const
{
    const auto text = [](int offset) { return GetLanguageString(StringId::CallStateFirst + offset); };
    switch (state) {
    case CallState::Dialing:
        return text(0) + u"...";
    case CallState::Connected:
        return text(1) + u" " + GetDurationText(entry.callHandle);
    case CallState::OnHold:
    case CallState::HoldPendingConference:
        return text(2) + u" (" + GetDurationText(entry.callHandle) + u")";
    case CallState::Conferenced: {
        // A call left alone of its conference shows what the conference does.
        CallState parentState = CallState::Conferenced;
        {
            TapiLine::CallListLock lock;
            CallList& list = CallList::Instance();
            // The parent is asked for only while the list reports no conference. Without one, or
            // when the parent is this very call, the state stays Conferenced.
            const CallRecord* parent = list.IsConference() ? nullptr : list.GetConferenceParent();
            if (parent != nullptr && parent->hCall != entry.callHandle)
                parentState = parent->state;
        }
        // The recursion ends after one step, since it is entered only with a state other than
        // Conferenced. The call-list lock is already released here.
        if (parentState != CallState::Conferenced)
            return StateTextOf(entry, parentState);
        return text(3) + u" (" + GetDurationText(entry.callHandle) + u")";
    }
    case CallState::Ended:
        if (IsZero(entry.finalDuration))
            return text(4);
        return text(4) + u" (" + FormatDuration(entry.finalDuration) + u")";
    case CallState::EndedBusy:
        return text(5);
    case CallState::Offering:
    // Calls still coming in and new ones get an empty text.
    case CallState::New:
        break;
    }
    return {};
}

bool CallListPage::TakeClockChange()
{
    std::u16string clock;
    // The line break keeps the texts of two entries apart, so that text moving from one to the
    // other still counts as a change.
    for (const CallEntry& entry : entries_)
        clock += GetStateText(entry) + u'\n';
    if (clock == shownClock_)
        return false;
    shownClock_ = std::move(clock);
    return true;
}

std::u16string CallListPage::GetTitleText() const
{
    return entries_.empty() ? std::u16string() : GetStateText(entries_.front());
}

// Clears the pointer before it can dangle and reopens the lookup in UpdateEntry. The entry's text
// and photos stay for now.
void CallListPage::OnContactDeleted(ContactRecord& contact)
{
    // The next rebuild may match the number to another contact.
    for (CallEntry& entry : entries_) {
        if (entry.contact == &contact)
            entry.contact = nullptr;
    }
}

void CallListPage::OnContactsReloaded()
{
    // A reload makes every record anew.
    for (CallEntry& entry : entries_)
        entry.contact = nullptr;
}
