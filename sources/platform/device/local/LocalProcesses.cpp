/*
 * Keeps the process table under one mutex and turns joins, leaves, exit notes and reaped host
 * programs into one end for each entry. Start adds an entry and launches its program; Reaped and
 * Left then settle between them when it ends, whichever comes second calling End. A process that
 * only joined has no reaping, so Left alone ends it. Callbacks to the owner (the end listener, the
 * id release, the request to end) run after the mutex is released, because it is not recursive and
 * they may call back into the table.
 */
#include "platform/device/local/LocalProcesses.h"

#include "platform/base/errors.h"
#include "platform/kernel/ProcessMemory.h"
#include "platform/kernel/thread.h"

#include <algorithm>
#include <csignal>

namespace platform {

namespace {

// The shell's convention for a program a signal ended.
constexpr DWORD kSignalExitBase = 128;

} // namespace

LocalProcesses::LocalProcesses(std::filesystem::path root, std::function<DWORD()> reserveId,
                               EndRequest askToEnd, std::function<void(DWORD)> releaseId)
    : reserveId_(std::move(reserveId)), askToEnd_(std::move(askToEnd)), releaseId_(std::move(releaseId)),
      launcher_(std::move(root))
{
}

LocalProcesses::Entry* LocalProcesses::FindEntry(DWORD processId)
{
    for (Entry& entry : entries_) {
        if (entry.record.id == processId)
            return &entry;
    }
    return nullptr;
}

void LocalProcesses::DropEnded(DWORD processId)
{
    std::erase_if(entries_, [processId](const Entry& entry) {
        return entry.record.id == processId && !entry.record.running;
    });
}

// Needs the mutex held. Each pass scans for the ended entry with the smallest endOrder and erases
// it, so with 65 ended entries one goes and 64 stay. Entries still starting are neither counted
// nor erased, which is why Start calls this again once it clears that flag.
void LocalProcesses::DropOldEnds()
{
    const auto ended = [](const Entry& entry) { return !entry.record.running && !entry.starting; };
    for (auto count = size_t(std::ranges::count_if(entries_, ended)); count > kKeptEnded; --count) {
        auto earliest = std::ranges::find_if(entries_, ended);
        for (auto entry = earliest; entry != entries_.end(); ++entry) {
            if (ended(*entry) && entry->endOrder < earliest->endOrder)
                earliest = entry;
        }
        entries_.erase(earliest);
    }
}

void LocalProcesses::Joined(DWORD processId, const ProcessIntro& intro)
{
    std::lock_guard guard(mutex_);
    // A program launched by Start already has a running entry here; only its link is marked, so
    // its parent id and texts stay as Start recorded them.
    if (Entry* entry = FindEntry(processId); entry && entry->record.running) {
        entry->linked = true;
        return;
    }
    DropEnded(processId);
    entries_.push_back(Entry{.record = ProcessRecord{.id = processId,
                                                     .parentId = 0,
                                                     .hostProcessId = intro.hostProcessId,
                                                     .modulePath = intro.modulePath,
                                                     .commandLine = intro.commandLine,
                                                     .running = true,
                                                     .exitCode = STILL_ACTIVE},
                             .linked = true});
}

void LocalProcesses::Left(DWORD processId)
{
    EndListener notify;
    DWORD exitCode = 0;
    {
        std::lock_guard guard(mutex_);
        Entry* entry = FindEntry(processId);
        if (!entry || !entry->record.running)
            return;
        entry->linked = false;
        // A launched program that is still running ends when it is reaped.
        if (entry->launched && !entry->hostExit)
            return;
        // A noted code comes first, then the host's. A joined process that noted nothing has
        // neither and ends with 0.
        exitCode = entry->exitNoted.value_or(entry->hostExit.value_or(0));
        notify = End(*entry, exitCode);
    }
    if (notify)
        notify(processId, exitCode);
}

void LocalProcesses::Exiting(DWORD processId, DWORD exitCode)
{
    // Only notes the code, a later note replacing an earlier one; the entry keeps running until
    // Left or Reaped ends it.
    std::lock_guard guard(mutex_);
    if (Entry* entry = FindEntry(processId); entry && entry->record.running)
        entry->exitNoted = exitCode;
}

DWORD LocalProcesses::Start(DWORD parentId, std::u16string_view modulePath, std::u16string_view commandLine,
                            ProcessRecord& started)
{
    if (modulePath.empty())
        return ERROR_INVALID_PARAMETER;
    if (const DWORD status = CheckProcessTexts(modulePath, commandLine); status != ERROR_SUCCESS)
        return status;
    // Reserved only after the arguments pass, so a refused request uses up no id. From here on, a
    // path that runs no program has to give the id back.
    const DWORD id = reserveId_();
    if (id == 0)
        return ERROR_NOT_ENOUGH_MEMORY;
    ProcessRecord record{.id = id,
                         .parentId = parentId,
                         .hostProcessId = 0,
                         .modulePath = std::u16string(modulePath),
                         .commandLine = std::u16string(commandLine),
                         .running = true,
                         .exitCode = STILL_ACTIVE};
    const auto program = launcher_.HostProgram(modulePath);
    if (!program) {
        // A program of the platform itself: it is known to have started, and
        // ends at once.
        record.running = false;
        record.exitCode = 0;
        {
            std::lock_guard guard(mutex_);
            DropEnded(id);
            // Added as already ended without going through End, so the end listener hears nothing
            // and the id is released here instead.
            entries_.push_back(Entry{.record = record, .launched = true, .endOrder = ++ends_});
            DropOldEnds();
        }
        if (releaseId_)
            releaseId_(id);
        started = record;
        return ERROR_SUCCESS;
    }
    // The entry is in the table before the program runs, so that its Hello
    // and its end always find it.
    {
        std::lock_guard guard(mutex_);
        DropEnded(id);
        entries_.push_back(Entry{.record = record, .launched = true, .starting = true});
    }
    const ProcessEnvironment environment{
        .processId = id, .modulePath = record.modulePath, .commandLine = record.commandLine};
    // Launched without the mutex, as Reaped and Joined both take it and may run before this thread
    // goes on.
    const auto pid = launcher_.Launch(*program, environment, [this, id](HostExit exit) { Reaped(id, exit); });
    std::unique_lock guard(mutex_);
    if (!pid) {
        // Removed outright rather than ended: the caller gets the error, and no end is told for a
        // program that never ran.
        std::erase_if(entries_, [id](const Entry& candidate) { return candidate.record.id == id; });
        guard.unlock();
        if (releaseId_)
            releaseId_(id);
        return ERROR_BAD_EXE_FORMAT;
    }
    // The program may have ended already; its record keeps the host id.
    Entry* entry = FindEntry(id);
    entry->record.hostProcessId = uint32_t(*pid);
    entry->starting = false;
    // Copied before DropOldEnds, which may erase this very entry now that it no longer counts as
    // starting. For a program that was quick to finish, the copy already shows it ended, with its
    // exit code.
    started = entry->record;
    DropOldEnds();
    return ERROR_SUCCESS;
}

void LocalProcesses::Reaped(DWORD processId, HostExit exit)
{
    EndListener notify;
    DWORD exitCode = 0;
    {
        std::lock_guard guard(mutex_);
        Entry* entry = FindEntry(processId);
        if (!entry || !entry->record.running)
            return;
        // A program killed by signal 9 gets 128 + 9 = 137. If a process noted 300 and then exited
        // with it, the host reports only 300 - 256 = 44, and the noted 300 wins below.
        entry->hostExit = exit.signal ? kSignalExitBase + DWORD(exit.signal) : DWORD(exit.code);
        // Its connections close with it; what it noted on its way out is read
        // before they are, and it ends as it leaves.
        if (entry->linked)
            return;
        exitCode = entry->exitNoted.value_or(*entry->hostExit);
        notify = End(*entry, exitCode);
    }
    if (notify)
        notify(processId, exitCode);
}

ProcessService::EndListener LocalProcesses::End(Entry& entry, DWORD exitCode)
{
    entry.record.running = false;
    entry.record.exitCode = exitCode;
    // Numbered before old ends are dropped: left at 0, this entry would look like the earliest and
    // be the first to go.
    entry.endOrder = ++ends_;
    DropOldEnds();
    // Returned as a copy, for the caller to call once it has let go of the mutex.
    return listener_;
}

DWORD LocalProcesses::Find(DWORD processId, ProcessRecord& record)
{
    // An ended process is still found, with its exit code, until its entry is dropped; after that
    // its id is as unknown as one never used.
    std::lock_guard guard(mutex_);
    const Entry* entry = FindEntry(processId);
    if (!entry)
        return ERROR_INVALID_PARAMETER;
    record = entry->record;
    return ERROR_SUCCESS;
}

DWORD LocalProcesses::List(std::vector<ProcessRecord>& processes)
{
    std::lock_guard guard(mutex_);
    processes.clear();
    processes.reserve(entries_.size());
    for (const Entry& entry : entries_)
        processes.push_back(entry.record);
    return ERROR_SUCCESS;
}

DWORD LocalProcesses::Terminate(DWORD processId, DWORD exitCode)
{
    std::unique_lock guard(mutex_);
    Entry* entry = FindEntry(processId);
    if (!entry || !entry->record.running)
        return ERROR_INVALID_PARAMETER;
    // Noted before the signal, so that the reaping reports this code rather than 137. Success
    // means the end was asked for; the entry still shows as running until Reaped or Left ends it.
    entry->exitNoted = exitCode;
    if (entry->launched) {
        // The reaper records the end with the noted code.
        if (entry->record.hostProcessId != 0)
            kill(pid_t(entry->record.hostProcessId), SIGKILL);
        return ERROR_SUCCESS;
    }
    // Unlocked first, since the request leaves the table and the process may leave in answer to
    // it. The entry must not be used from here on.
    guard.unlock();
    return askToEnd_ && askToEnd_(processId, exitCode) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

void LocalProcesses::KillLaunched()
{
    std::lock_guard guard(mutex_);
    for (const Entry& entry : entries_) {
        // A host id of 0 is skipped because kill with 0 signals the caller's own process group.
        // Nothing is noted here, so a program that noted no code itself ends with 137.
        if (entry.launched && entry.record.running && entry.record.hostProcessId != 0)
            kill(pid_t(entry.record.hostProcessId), SIGKILL);
    }
}

DWORD LocalProcesses::ReadMemory(DWORD processId, uint64_t address, uint32_t size,
                                 std::vector<uint8_t>& bytes)
{
    uint32_t hostProcessId = 0;
    {
        std::lock_guard guard(mutex_);
        const Entry* entry = FindEntry(processId);
        if (!entry || !entry->record.running)
            return ERROR_INVALID_PARAMETER;
        if (!entry->launched)
            return ERROR_ACCESS_DENIED;
        // Only the host id is taken out of the lock, so a long read does not hold up the table.
        hostProcessId = entry->record.hostProcessId;
    }
    bytes.assign(size, 0);
    size_t copied = 0;
    const DWORD status = ProcessMemory::Read(hostProcessId, address, bytes, copied);
    // Cut to what was copied, so after a short read the size of bytes tells how much is real
    // rather than zero filling.
    bytes.resize(copied);
    return status;
}

DWORD LocalProcesses::OpenObject(DWORD, DWORD, uint32_t&)
{
    return ERROR_NOT_SUPPORTED;
}

void LocalProcesses::SetEndListener(EndListener listener)
{
    // Applies to ends recorded from now on; an end that already copied the earlier listener may
    // still call it after this returns.
    std::lock_guard guard(mutex_);
    listener_ = std::move(listener);
}

} // namespace platform
