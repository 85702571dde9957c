// The device's process table where it is kept: inside the device service, or
// inside the one process of a device served in-process. Processes that link
// up join it; programs started through it are launched (see ProcessLauncher)
// and reaped, so their exit codes are the host programs' own unless the
// process noted a wider one on its way out or was terminated. A process that
// nothing on the device started ends when it leaves; one that was started
// ends when its host program does and, if it linked up, has left as well, so
// that a note it sent just before it went is never overtaken by the reaping.
// Ended processes stay listed. Only programs the table launched are killed or
// read by their host id; a process that joined is asked to end itself (the id
// it gave is its own word).
#pragma once

#include "platform/device/ProcessIntro.h"
#include "platform/device/ProcessService.h"
#include "platform/device/local/ProcessLauncher.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace platform {

class LocalProcesses : public ProcessService, public std::enable_shared_from_this<LocalProcesses> {
public:
    // Asks a process that joined to end itself with an exit code; false when
    // it cannot be reached.
    using EndRequest = std::function<bool(DWORD processId, DWORD exitCode)>;

    // reserveId gives the id of each program the table starts.
    LocalProcesses(std::filesystem::path root, std::function<DWORD()> reserveId, EndRequest askToEnd = {});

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
    std::vector<ProcessRecord> List() override;
    DWORD Terminate(DWORD processId, DWORD exitCode) override;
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
    };

    Entry* FindEntry(DWORD processId);
    void Reaped(DWORD processId, HostExit exit);
    // Marks the entry ended under the lock; the listener is called after.
    EndListener End(Entry& entry, DWORD exitCode);

    const ProcessLauncher launcher_;
    const std::function<DWORD()> reserveId_;
    const EndRequest askToEnd_;
    std::mutex mutex_;
    std::vector<Entry> entries_;
    EndListener listener_;
};

} // namespace platform
