/*
 * Answers process requests from one process table and adds what needs the rest of the service:
 * request counts, objects that signal an end, and memory reads carried out by the target itself. A
 * read is filed under a token, pushed to the target, and then waits until the target's note, its
 * leaving or the time limit settles it. Ends arrive from the table in Ended, which frees the id,
 * signals the opened object and tells the listener last. The listener, the objects and the pending
 * reads have a mutex each.
 */
#include "platform/device/service/ProcessServer.h"

#include "platform/base/errors.h"
#include "platform/device/service/DeviceServer.h"
#include "platform/device/service/ObjectServer.h"
#include "platform/device/service/ServiceAnswers.h"
#include "platform/device/wire/ProcessWire.h"

#include <algorithm>
#include <chrono>

namespace platform {

namespace {

// Bounds how long a thread sits in ReadMemory for a target that stays linked but does not reply.
constexpr auto kReadLimit = std::chrono::seconds(5);

} // namespace

ProcessServer::ProcessServer(DeviceServer& server)
    : server_(server), table_(std::make_shared<LocalProcesses>(
                           server.root(), [&server] { return server.ReserveProcessId(); },
                           [&server](DWORD processId, DWORD exitCode) {
                               return server.Push(processId, wire::ProcessEndPush(exitCode));
                           },
                           [&server](DWORD processId) { server.ReleaseProcessId(processId); }))
{
    // Set in the body, when the mutexes and maps that Ended uses have been built.
    table_->SetEndListener([this](DWORD processId, DWORD exitCode) { Ended(processId, exitCode); });
    wire::AnswerProcessCalls(calls_, *this);
}

std::vector<uint8_t> ProcessServer::Answer(DWORD caller, wire::WireReader& request)
{
    return calls_.Answer(caller, request);
}

void ProcessServer::Note(DWORD caller, wire::WireReader& note)
{
    uint8_t kind = 0;
    if (!note.U8(kind))
        return;
    switch (wire::ProcessNote(kind)) {
    case wire::ProcessNote::MemoryRead:
        MemoryRead(caller, note);
        return;
    case wire::ProcessNote::Exiting: {
        uint32_t exitCode = 0;
        // A note with bytes left over is dropped whole, so a malformed one cannot record an exit
        // code.
        if (note.U32(exitCode) && note.AtEnd())
            table_->Exiting(caller, exitCode);
        return;
    }
    }
}

void ProcessServer::ProcessJoined(DWORD processId, const ProcessIntro& intro)
{
    table_->Joined(processId, intro);
}

void ProcessServer::ProcessLeft(DWORD processId)
{
    {
        // Reads waiting on this process are failed now; otherwise their callers would sleep out
        // the full limit. Reads already answered keep their result.
        std::lock_guard guard(readsMutex_);
        for (auto& [token, read] : reads_) {
            if (read.target == processId && !read.done) {
                read.done = true;
                read.status = ERROR_INVALID_PARAMETER;
            }
        }
    }
    readsDone_.notify_all();
    // Called after readsMutex_ is released, so the table's own work does not hold up other reads.
    table_->Left(processId);
}

DWORD ProcessServer::Start(DWORD parentId, std::u16string_view modulePath, std::u16string_view commandLine,
                           ProcessRecord& started)
{
    return table_->Start(parentId, modulePath, commandLine, started);
}

DWORD ProcessServer::Find(DWORD processId, ProcessRecord& record)
{
    const DWORD status = table_->Find(processId, record);
    // The table does not fill in the request count here; the server supplies it, and only for a
    // record that was found.
    if (status == ERROR_SUCCESS)
        record.requests = server_.RequestsAnswered(record.id);
    return status;
}

DWORD ProcessServer::List(std::vector<ProcessRecord>& processes)
{
    const DWORD status = table_->List(processes);
    if (status == ERROR_SUCCESS) {
        for (ProcessRecord& record : processes)
            record.requests = server_.RequestsAnswered(record.id);
    }
    return status;
}

DWORD ProcessServer::Terminate(DWORD processId, DWORD exitCode)
{
    return table_->Terminate(processId, exitCode);
}

DWORD ProcessServer::ReadMemory(DWORD processId, uint64_t address, uint32_t size, std::vector<uint8_t>& bytes)
{
    const auto linked = server_.LinkedProcesses();
    if (std::ranges::find(linked, processId) == linked.end())
        return table_->ReadMemory(processId, address, size, bytes);
    uint64_t token = 0;
    {
        // The read is filed before the push goes out, because the answer may come back on another
        // thread before Push returns, and MemoryRead ignores a token it cannot find.
        std::lock_guard guard(readsMutex_);
        token = nextToken_++;
        reads_[token] = PendingRead{.target = processId, .size = size};
    }
    // Stands when the push is refused, which gives the same status as a process that leaves during
    // the read.
    DWORD status = ERROR_INVALID_PARAMETER;
    if (server_.Push(processId, wire::ProcessReadMemoryPush(token, address, size))) {
        std::unique_lock guard(readsMutex_);
        // The reference stays good while the wait gives up the mutex: other reads adding or
        // erasing their own map entries do not move this one, and its token is erased only at the
        // end of this call.
        PendingRead& read = reads_[token];
        // One condition variable serves all reads, so a wake-up may be for another token; the
        // predicate checks this one.
        if (readsDone_.wait_for(guard, kReadLimit, [&] { return read.done; })) {
            status = read.status;
            bytes = std::move(read.bytes);
        } else {
            status = ERROR_TIMEOUT;
        }
    }
    // Erased whatever the outcome, so an answer that comes after the timeout finds no token and is
    // dropped.
    std::lock_guard guard(readsMutex_);
    reads_.erase(token);
    return status;
}

void ProcessServer::MemoryRead(DWORD caller, wire::WireReader& note)
{
    uint64_t token = 0;
    uint32_t status = 0;
    std::vector<uint8_t> bytes;
    if (!note.U64(token) || !note.U32(status) || !note.Bytes(bytes) || !note.AtEnd())
        return;
    {
        std::lock_guard guard(readsMutex_);
        const auto found = reads_.find(token);
        // Only the process asked may answer, and only once.
        if (found == reads_.end() || found->second.target != caller || found->second.done)
            return;
        PendingRead& read = found->second;
        read.done = true;
        // The byte count must agree with the status. For a read of 16 bytes, success needs exactly
        // 16 and a partial copy at most 15; any other error must bring none. Success with 10 bytes
        // is turned into ERROR_NOACCESS, and the bytes are discarded.
        const bool whole = status == ERROR_SUCCESS && bytes.size() == read.size;
        const bool partial = status == ERROR_PARTIAL_COPY && bytes.size() < read.size;
        if (whole || partial || (status != ERROR_SUCCESS && status != ERROR_PARTIAL_COPY && bytes.empty())) {
            read.status = status;
            read.bytes = std::move(bytes);
        } else {
            read.status = ERROR_NOACCESS;
        }
    }
    // Wakes every waiting read, since notifying one could wake a thread whose own token is still
    // open.
    readsDone_.notify_all();
}

void ProcessServer::SetEndListener(EndListener listener)
{
    std::lock_guard guard(listenerMutex_);
    listener_ = std::move(listener);
}

ObjectServer& ProcessServer::objects()
{
    // The cast is unchecked: an ObjectServer must be registered under this id before a process is
    // opened or an opened one ends.
    return *static_cast<ObjectServer*>(server_.Service(wire::DeviceServiceId::Objects));
}

DWORD ProcessServer::OpenObject(DWORD caller, DWORD processId, uint32_t& object)
{
    ProcessRecord record;
    // Held from the lookup until the object is in the map. If the process ends after it was found
    // running, Ended waits here and then finds the object to signal.
    std::lock_guard guard(objectsMutex_);
    if (table_->Find(processId, record) != ERROR_SUCCESS)
        return ERROR_INVALID_PARAMETER;
    if (!record.running) {
        // Its end has been signalled to the handles open then; this one gets
        // an object of its own that the handle alone keeps.
        const uint32_t ended = objects().CreateProcessObject();
        // Signalled and handed over before the release, because the device's hold is what keeps
        // the object alive until the caller has a handle.
        objects().Signal(ended);
        const DWORD status = objects().GiveHandle(ended, caller);
        objects().ReleaseObject(ended);
        object = ended;
        return status == ERROR_SUCCESS ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER;
    }
    // Later opens of the same running process share the first one's object, so a single signal
    // reaches all their handles.
    auto [found, made] = objects_.try_emplace(processId, 0);
    if (made)
        found->second = objects().CreateProcessObject();
    object = found->second;
    return objects().GiveHandle(object, caller) == ERROR_SUCCESS ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER;
}

void ProcessServer::Ended(DWORD processId, DWORD exitCode)
{
    server_.ReleaseProcessId(processId);
    {
        std::lock_guard guard(objectsMutex_);
        if (const auto found = objects_.find(processId); found != objects_.end()) {
            // Signal comes before release, as the object may be gone once the device lets go.
            // Erasing the entry keeps a later process with the same id from being given this
            // object.
            objects().Signal(found->second);
            objects().ReleaseObject(found->second);
            objects_.erase(found);
        }
    }
    // The listener is copied and then called with no mutex held, so it may open processes or
    // replace itself without deadlock.
    EndListener listener;
    {
        std::lock_guard guard(listenerMutex_);
        listener = listener_;
    }
    if (listener)
        listener(processId, exitCode);
}

} // namespace platform
