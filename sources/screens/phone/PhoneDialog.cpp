/*
 * Shows the current calls as lines of text, one for each call that is not a conference parent.
 * Process copies the call list into lines_ and callMode_ under the TAPI lock, and Draw and
 * GetTitleText work from that copy, so painting never needs the lock. A repaint is asked for only
 * when the copy differs from the last one. When the last call has ended, the frame is told to
 * leave its in-call display.
 */
#include "screens/phone/PhoneDialog.h"

#include "app/LanguageTable.h"
#include "app/Log.h"
#include "app/Resources.h"
#include "data/PhoneNumber.h"
#include "phone/CallList.h"
#include "phone/PhoneManager.h"
#include "phone/TapiLine.h"
#include "platform/gdi/text.h"
#include "screens/ScreenHost.h"
#include "screens/phone/ScreenDrawing.h"
#include "ui/Surface.h"

#include <algorithm>

namespace {

constexpr int kLineHeight = 24;
constexpr int kMargin = 8;

// The language string of a state, as an offset from the first state text;
// -1 for the states that show no text.
int StateText(CallState state)
{
    switch (state) {
    case CallState::Dialing:
        return 0;
    case CallState::Connected:
        return 1;
    case CallState::OnHold:
    case CallState::HoldPendingConference:
        return 2;
    case CallState::Conferenced:
        return 3;
    case CallState::Ended:
        return 4;
    case CallState::EndedBusy:
        return 5;
    case CallState::Offering:
    case CallState::New:
        break;
    }
    return -1;
}

// Ended busy counts as ended here: the page has no busy tone to wait for.
bool EveryCallEnded(const CallList& list)
{
    // True for an empty list too, which Process relies on to end up in Hidden mode. Conference
    // parents are passed over, so one that remains does not keep the page open.
    return std::ranges::all_of(
        list.records, [](const CallRecord& each) { return each.isConferenceParent || each.IsEnded(); });
}

std::u16string LineOf(const CallRecord& record)
{
    const std::u16string unknown = GetLanguageString(StringId::UnknownNumber);
    // The placeholder for an unknown number is text and must not go through the number formatter.
    std::u16string line = record.number == unknown
                              ? record.number
                              : PhoneNumber::Format(record.number, PhoneNumber::FormatMode::Whole);
    // A call on hold gives 2 and so adds the string CallStateFirst + 2; a call still offered gives
    // -1 and shows its number alone.
    if (const int text = StateText(record.state); text >= 0)
        line += u"  " + GetLanguageString(StringId::CallStateFirst + text);
    return line;
}

} // namespace

PhoneDialog::PhoneDialog() : SkinElement(kElementId), InstanceSlot(this) {}

PhoneDialog::~PhoneDialog() = default;

void PhoneDialog::Process()
{
    try {
        std::vector<std::u16string> lines;
        CallMode mode = CallMode::Hidden;
        {
            // The lock lasts for this block only. The records are turned into strings inside it,
            // and the repaint and the call to the frame happen after it is released.
            TapiLine::CallListLock lock;
            CallList& list = CallList::Instance();
            if (!EveryCallEnded(list)) {
                // A single offered call makes the whole page Incoming, even beside a connected
                // one.
                const bool offering = list.FindByState(CallState::Offering) != nullptr;
                mode = offering ? CallMode::Incoming : CallMode::InCall;
                for (const CallRecord& record : list.records) {
                    if (!record.isConferenceParent)
                        lines.push_back(LineOf(record));
                }
            } else if (!list.records.empty()) {
                list.RemoveEnded();
            }
        }
        if (mode == callMode_ && lines == lines_)
            return;
        // Must be worked out before callMode_ is overwritten. It is true only on the pass that
        // goes from showing calls to Hidden, so the frame is told once per series of calls.
        const bool callsEnded = mode == CallMode::Hidden && callMode_ != CallMode::Hidden;
        callMode_ = mode;
        lines_ = std::move(lines);
        Invalidate();
        // The page served the calls: the frame leaves its in-call display.
        if (callsEnded) {
            if (ScreenHost* host = *ScreenHost::Instance())
                host->OnCallsEnded();
        }
    } catch (...) {
        WriteLogWarning(u"PD: process");
        throw;
    }
}

void PhoneDialog::OnTimer(uint32_t) {}

void PhoneDialog::StopEndedTimer()
{
    if (ScreenHost* host = *ScreenHost::Instance())
        host->DestroyTimer(endedTimer_);
}

void PhoneDialog::ShowPlatformCallScreen()
{
    if (ScreenHost* host = *ScreenHost::Instance())
        host->HideProgram();
    PhoneManager::RestoreWindows(PhoneManager::Reopen::PhoneApplication);
}

void PhoneDialog::Activate(bool) {}

void PhoneDialog::OnAudioStateChanged(uint32_t, uint32_t) {}

std::u16string PhoneDialog::GetTitleText() const
{
    switch (callMode_) {
    case CallMode::Incoming:
        return GetLanguageString(StringId::IncomingCallTitle);
    case CallMode::InCall:
        return lines_.empty() ? std::u16string() : lines_.front();
    default:
        return {};
    }
}

void PhoneDialog::Draw(Surface& surface, int x, int y)
{
    surface.FillRect(x, y, width(), height(), ElementSkinColor(SkinColorId::CallViewBackground));
    const SkinColor text = ElementSkinColor(SkinColorId::PageText);
    int top = y + kMargin;
    for (const std::u16string& line : lines_) {
        // The first line's box runs from y + 8 to y + 32, and the bottom is cut at the element's
        // edge.
        const RECT box{x + kMargin, top, x + width() - kMargin, std::min(top + kLineHeight, y + height())};
        DrawSurfaceText(surface, line, box, text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        top += kLineHeight;
    }
}
