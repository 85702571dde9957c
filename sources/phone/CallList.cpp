#include "phone/CallList.h"

#include "app/Log.h"
#include "platform/kernel/ProcessState.h"

#include <algorithm>
#include <optional>

namespace {

// Made again in place by a reset, so references to it stay good.
std::optional<CallList>& ListSlot()
{
    static std::optional<CallList> list{std::in_place};
    return list;
}

platform::ProcessState::Holder g_listReset([] { ListSlot().emplace(); });

} // namespace

CallList& CallList::Instance()
{
    return *ListSlot();
}

size_t CallList::Count() const
{
    const bool hasParent = std::any_of(records.begin(), records.end(),
                                       [](const CallRecord& each) { return each.isConferenceParent; });
    return records.size() - (hasParent ? 1 : 0);
}

bool CallList::AllEnded() const
{
    return std::all_of(records.begin(), records.end(), [](const CallRecord& each) {
        return each.isConferenceParent || each.state == CallState::Ended;
    });
}

bool CallList::AnyDialed() const
{
    return std::any_of(records.rbegin(), records.rend(),
                       [](const CallRecord& each) { return each.wasDialed; });
}

bool CallList::IsConference() const
{
    return std::count_if(records.begin(), records.end(),
                         [](const CallRecord& each) { return each.state == CallState::Conferenced; }) >= 2;
}

CallRecord* CallList::FindByState(CallState state, const CallRecord* excluded)
{
    for (CallRecord& each : records) {
        if (each.state == state && !each.isConferenceParent && &each != excluded)
            return &each;
    }
    return nullptr;
}

CallRecord* CallList::GetConferenceParent()
{
    const auto found = std::find_if(records.begin(), records.end(),
                                    [](const CallRecord& each) { return each.isConferenceParent; });
    return found == records.end() ? nullptr : &*found;
}

CallRecord* CallList::FindAnyCall()
{
    for (const CallState state : {CallState::Dialing, CallState::Connected, CallState::OnHold,
                                  CallState::Conferenced, CallState::Ended, CallState::EndedBusy}) {
        if (CallRecord* found = FindByState(state))
            return found;
    }
    return nullptr;
}

int CallList::IndexOf(HCALL call) const
{
    const auto found = std::find_if(records.begin(), records.end(),
                                    [&](const CallRecord& each) { return each.hCall == call; });
    return found == records.end() ? -1 : int(found - records.begin());
}

CallRecord* CallList::Find(HCALL call)
{
    const int index = IndexOf(call);
    return index < 0 ? nullptr : &records[size_t(index)];
}

void CallList::RemoveEnded()
{
    try {
        changed = false;
        for (CallRecord& each : records)
            each.wasDialed = false;
        if (std::erase_if(records, [](const CallRecord& each) { return each.IsEnded(); }) > 0)
            changed = true;
    } catch (...) {
        WriteLogWarning(u"TL: RCS");
    }
}
