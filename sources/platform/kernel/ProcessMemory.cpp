#include "platform/kernel/ProcessMemory.h"

#include "platform/base/errors.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <sys/uio.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

std::atomic<bool> g_refuseOthers = false;

// The kernel stops a copy at the first range it cannot reach, so giving it
// the remote side page by page makes the count it returns end exactly at the
// first unreadable page.
constexpr size_t kBatchPages = 64;

size_t PageSize()
{
    static const size_t size = size_t(sysconf(_SC_PAGESIZE));
    return size;
}

enum class Direction { Read, Write };

DWORD Copy(Direction direction, uint32_t hostProcessId, uint64_t address, uint8_t* local, size_t size,
           size_t& copied)
{
    copied = 0;
    if (size == 0)
        return ERROR_SUCCESS;
    if (address + size < address)
        return ERROR_NOACCESS;
    if (g_refuseOthers && pid_t(hostProcessId) != getpid())
        return ERROR_ACCESS_DENIED;
    const size_t page = PageSize();
    std::vector<iovec> remote;
    while (copied < size) {
        remote.clear();
        size_t batch = 0;
        for (uint64_t at = address + copied; copied + batch < size && remote.size() < kBatchPages;) {
            const size_t length = std::min<size_t>(size - copied - batch, page - at % page);
            remote.push_back(iovec{reinterpret_cast<void*>(uintptr_t(at)), length});
            batch += length;
            at += length;
        }
        iovec here{local + copied, batch};
        const ssize_t done =
            direction == Direction::Read
                ? process_vm_readv(pid_t(hostProcessId), &here, 1, remote.data(), remote.size(), 0)
                : process_vm_writev(pid_t(hostProcessId), &here, 1, remote.data(), remote.size(), 0);
        if (done < 0) {
            if (errno == EPERM || errno == EACCES || errno == ENOSYS)
                return ERROR_ACCESS_DENIED;
            if (errno == ESRCH)
                return ERROR_INVALID_PARAMETER;
            break;
        }
        copied += size_t(done);
        if (size_t(done) < batch)
            break;
    }
    if (copied == size)
        return ERROR_SUCCESS;
    return copied == 0 ? ERROR_NOACCESS : ERROR_PARTIAL_COPY;
}

} // namespace

DWORD ProcessMemory::Read(uint32_t hostProcessId, uint64_t address, std::span<uint8_t> into, size_t& copied)
{
    return Copy(Direction::Read, hostProcessId, address, into.data(), into.size(), copied);
}

DWORD ProcessMemory::Write(uint32_t hostProcessId, uint64_t address, std::span<const uint8_t> from,
                           size_t& copied)
{
    return Copy(Direction::Write, hostProcessId, address, const_cast<uint8_t*>(from.data()), from.size(),
                copied);
}

void ProcessMemory::RefuseOtherProcesses(bool refuse)
{
    g_refuseOthers = refuse;
}

} // namespace platform
