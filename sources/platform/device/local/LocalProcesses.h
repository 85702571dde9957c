// The device's process table where it is kept: inside the device service, or
// inside the one process of a device served in-process. Processes that link
// up join it; programs started through it are launched (see ProcessLauncher)
// and reaped, so their exit codes are the host programs' own unless the
// process noted a wider one on its way out or was terminated. A process that
// nothing on the device started ends when it leaves; one that was started
// ends when its host program does and, if it linked up, has left as well, so
// that a note it sent just before it went is never overtaken by the reaping.
// Running processes stay listed, and the latest kKeptEnded ended ones: a
// device that runs program after program, or a peer that says hello again and
// again, would otherwise grow the table, and every listing, without end. An
// id given again replaces the ended record that had it. Only programs the
// table launched are killed or read by their host id; a process that joined
// is asked to end itself (the id it gave is its own word).
#pragma once

#include "platform/device/ProcessIntro.h"
#include "platform/device/ProcessService.h"
#include "platform/device/local/ProcessLauncher.h"

#include <filesystem>
#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <vector>

namespace platform {

class LocalProcesses : public ProcessService {
public:
    // Asks a process that joined to end itself with an exit code; false when
    // it cannot be reached.
    using EndRequest = std::function<bool(DWORD processId, DWORD exitCode)>;

    // The ended processes kept. A device runs a few dozen programs at once at
    // most; this keeps a couple of such rounds for a program to read the exit
    // codes of what it started and for a look at what ran, while the ended
    // records hold a few MiB at most even with the longest texts, and a
    // listing of them and the running ones fits a frame.
    static constexpr size_t kKeptEnded = 64;

    // reserveId gives the id of each program the table starts (0 when none is
    // free); releaseId takes back one whose program never started. Ids of
    // programs that end are given back by the end listener.
    LocalProcesses(std::filesystem::path root, std::function<DWORD()> reserveId, EndRequest askToEnd = {},
                   std::function<void(DWORD)> releaseId = {});

    // A process that linked up (or the process an in-process device runs
    // in). A process the table started keeps its record.
    void Joined(DWORD processId, const ProcessIntro& intro);
    // Its links closed: a process the table did not start has ended.
    void Left(DWORD processId);
    // The process is about to end with exitCode; it outranks what the host
    // reports, which keeps only 8 bits.
    void Exiting(DWORD processId, DWORD exitCode);

    DWORD Start(DWORD parentId, std::u16string_view modulePath, std::u16string_view commandLine,
                ProcessRecord& started) override;
    DWORD Find(DWORD processId, ProcessRecord& record) override;
    DWORD List(std::vector<ProcessRecord>& processes) override;
    DWORD Terminate(DWORD processId, DWORD exitCode) override;
    // A soft reset: every program the table launched that still runs is
    // killed; their ends come as their reaping does.
    void KillLaunched();
    // Reads a launched program's memory directly; ERROR_ACCESS_DENIED for a
    // process that joined.
    DWORD ReadMemory(DWORD processId, uint64_t address, uint32_t size, std::vector<uint8_t>& bytes) override;
    DWORD OpenObject(DWORD caller, DWORD processId, uint32_t& object) override;
    void SetEndListener(EndListener listener) override;

private:
    struct Entry {
        ProcessRecord record;
        // Ended by its host program's end, not by leaving.
        bool launched = false;
        // Joined and not yet left.
        bool linked = false;
        std::optional<DWORD> exitNoted;
        // What the host reported of a launched program reaped while it was
        // still linked.
        std::optional<DWORD> hostExit;
        // When it ended, among the ends: the earliest go first.
        uint64_t endOrder = 0;
        // Start has yet to give it, so it stays even if it has already ended.
        bool starting = false;
    };

    Entry* FindEntry(DWORD processId);
    // A new process takes an id that an ended one may still have.
    void DropEnded(DWORD processId);
    void DropOldEnds();
    void Reaped(DWORD processId, HostExit exit);
    // Marks the entry ended under the lock; the listener is called after.
    // Older ends may make way for it, so the entry is not to be used after.
    EndListener End(Entry& entry, DWORD exitCode);

    const std::function<DWORD()> reserveId_;
    const EndRequest askToEnd_;
    const std::function<void(DWORD)> releaseId_;
    std::mutex mutex_;
    // A list: entries leave from anywhere, and the others stay where they are.
    std::list<Entry> entries_;
    uint64_t ends_ = 0;
    EndListener listener_;
    // Last, so that it goes first: the ends its reaping tells until then use
    // the rest.
    ProcessLauncher launcher_;
};

} // namespace platform
