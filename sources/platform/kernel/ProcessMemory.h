// Copies memory out of and into host processes with the kernel's
// cross-process copy, which reports an unmapped range instead of faulting, so
// a bad address fails the call and never the caller. A range is taken page by
// page: what lies before the first unreadable page is still copied. A process
// may always reach its own memory this way; the host may refuse it another's
// (ptrace restrictions), and callers then ask the other process to read for
// them.
#pragma once

#include "platform/base/types.h"

#include <cstdint>
#include <span>

namespace platform {

class ProcessMemory {
public:
    // ERROR_SUCCESS; ERROR_PARTIAL_COPY when only the first copied bytes were
    // readable; ERROR_NOACCESS when none were; ERROR_ACCESS_DENIED when the
    // host refuses this process the other's memory; ERROR_INVALID_PARAMETER
    // when the host process is gone.
    static DWORD Read(uint32_t hostProcessId, uint64_t address, std::span<uint8_t> into, size_t& copied);
    // The same for writing, page protection included.
    static DWORD Write(uint32_t hostProcessId, uint64_t address, std::span<const uint8_t> from,
                       size_t& copied);

    // For tests: refuses this process direct reads of every other process, as
    // a host that restricts ptrace does.
    static void RefuseOtherProcesses(bool refuse);
};

} // namespace platform
