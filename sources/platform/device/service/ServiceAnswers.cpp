/*
 * Binds the calls of each service to the code that answers them, so that a request's call byte is
 * enough to find its handler. Where a service method already fits the call it is registered
 * directly; a lambda stands in where arguments must be adapted, a wait limited or one of several
 * methods picked. The tables have to be filled before requests come in. AnswerObjectRequest then
 * serves object requests from such a table, checking what the caller may ask before a handler
 * runs.
 */
#include "platform/device/service/ServiceAnswers.h"

#include "platform/base/errors.h"
#include "platform/device/wire/ServiceCalls.h"
#include "platform/kernel/sync.h"

#include <algorithm>
#include <chrono>

namespace platform::wire {

namespace {

// Long enough for any test; short enough that a stray request does not keep
// a connection's thread for long.
constexpr uint32_t kMaxAwaitMilliseconds = 60000;

// Turns the function code of a Modify call into Set, Reset or Pulse; a code other than these three
// gets ERROR_INVALID_PARAMETER and the table is not touched.
DWORD Modify(SharedObjectTable& table, DWORD caller, uint32_t object, DWORD function)
{
    switch (function) {
    case EVENT_SET:
        return table.Set(caller, object);
    case EVENT_RESET:
        return table.Reset(caller, object);
    case EVENT_PULSE:
        return table.Pulse(caller, object);
    default:
        return ERROR_INVALID_PARAMETER;
    }
}

} // namespace

void AnswerClipboardCalls(CallTable& calls, ClipboardService& clipboard)
{
    calls.On<clipboard_calls::Open>(&clipboard, &ClipboardService::Open);
    calls.On<clipboard_calls::Close>(&clipboard, &ClipboardService::Close);
    calls.On<clipboard_calls::Empty>(&clipboard, &ClipboardService::Empty);
    calls.On<clipboard_calls::Set>(&clipboard, &ClipboardService::Set);
    calls.On<clipboard_calls::Get>(&clipboard, &ClipboardService::Get);
    calls.On<clipboard_calls::Has>(&clipboard, &ClipboardService::Has);
}

void AnswerHotKeyCalls(CallTable& calls, HotKeyService& hotKeys)
{
    calls.On<hot_key_calls::Register>(&hotKeys, &HotKeyService::Register);
    calls.On<hot_key_calls::Unregister>(&hotKeys, &HotKeyService::Unregister);
    calls.On<hot_key_calls::Find>(&hotKeys, &HotKeyService::Find);
    calls.On<hot_key_calls::List>(&hotKeys, &HotKeyService::List);
}

void AnswerNotificationCalls(CallTable& calls, NotificationService& notifications)
{
// The list macro applies this to each name in it, so a name must exist both as a call type in
// notification_calls and as a method of NotificationService; otherwise this does not compile.
#define TOLVAR_ANSWER_NOTIFICATION_CALL(Name)                                                                \
    calls.On<notification_calls::Name>(&notifications, &NotificationService::Name);
    TOLVAR_NOTIFICATION_CALLS(TOLVAR_ANSWER_NOTIFICATION_CALL)
#undef TOLVAR_ANSWER_NOTIFICATION_CALL
}

void AnswerSoundCalls(CallTable& calls, SoundService& sounds)
{
#define TOLVAR_ANSWER_SOUND_CALL(Name) calls.On<sound_calls::Name>(&sounds, &SoundService::Name);
    TOLVAR_SOUND_CALLS(TOLVAR_ANSWER_SOUND_CALL)
#undef TOLVAR_ANSWER_SOUND_CALL
}

void AnswerProcessCalls(CallTable& calls, ProcessService& processes)
{
    calls.On<process_calls::Start>(&processes, &ProcessService::Start);
    calls.On<process_calls::Find>(&processes, &ProcessService::Find);
    calls.On<process_calls::List>(&processes, &ProcessService::List);
    calls.On<process_calls::Terminate>(&processes, &ProcessService::Terminate);
    // A lambda rather than the method itself, because the size arrives wrapped in a MemoryReadSize
    // and ReadMemory is given the plain number.
    calls.On<process_calls::ReadMemory>(
        [&processes](DWORD processId, uint64_t address, MemoryReadSize size, std::vector<uint8_t>& bytes) {
            // What goes back is what was read, never what the request carried.
            bytes.clear();
            return processes.ReadMemory(processId, address, size.bytes, bytes);
        });
    calls.On<process_calls::OpenObject>(&processes, &ProcessService::OpenObject);
}

void AnswerObjectCalls(CallTable& calls, SharedObjectTable& table)
{
    calls.On<object_calls::CreateEvent>(&table, &SharedObjectTable::CreateEvent);
    calls.On<object_calls::OpenEvent>(&table, &SharedObjectTable::OpenEvent);
    calls.On<object_calls::OpenObject>(&table, &SharedObjectTable::OpenObject);
    calls.On<object_calls::Close>(&table, &SharedObjectTable::Close);
    calls.On<object_calls::Modify>([&table](DWORD caller, uint32_t object, DWORD function) {
        return Modify(table, caller, object, function);
    });
    calls.On<object_calls::GetData>(&table, &SharedObjectTable::GetData);
    calls.On<object_calls::SetData>(&table, &SharedObjectTable::SetData);
    calls.On<object_calls::Take>(&table, &SharedObjectTable::Take);
    calls.On<object_calls::Watch>(&table, &SharedObjectTable::Watch);
    calls.On<object_calls::Unwatch>(&table, &SharedObjectTable::Unwatch);
    calls.On<object_calls::GiveBack>(&table, &SharedObjectTable::GiveBack);
    calls.On<object_calls::AwaitState>(
        [&table](std::u16string_view name, const ObjectCondition& condition, uint32_t limit) {
            // The wait blocks the thread that answers, so the caller's limit is capped: 5000 waits
            // up to 5 seconds, 90000 only 60.
            const auto wait = std::chrono::milliseconds(std::min(limit, kMaxAwaitMilliseconds));
            return table.AwaitState(name, condition, wait) ? DWORD(NO_ERROR) : DWORD(WAIT_TIMEOUT);
        });
    calls.On<object_calls::SetNamed>([&table](std::u16string_view name) { return table.SetNamed(name); });
}

std::vector<uint8_t> AnswerObjectRequest(const CallTable& calls, DWORD caller, WireReader& request)
{
    uint8_t call = 0;
    if (!request.U8(call))
        return StatusAnswer(ERROR_INVALID_PARAMETER);
    // The table's handlers take caller as the process that owns a handle. Handles opened as 0
    // would be shared by all tools, so tools are kept to the two calls that work by name and need
    // no handle.
    if (caller == 0 && ObjectCall(call) != ObjectCall::AwaitState && ObjectCall(call) != ObjectCall::SetNamed)
        return StatusAnswer(ERROR_ACCESS_DENIED);
    auto answer = calls.Answer(caller, call, request);
    // An empty result from the call table still has to be answered, so it becomes an error status.
    return answer ? std::move(*answer) : StatusAnswer(ERROR_INVALID_PARAMETER);
}

} // namespace platform::wire
