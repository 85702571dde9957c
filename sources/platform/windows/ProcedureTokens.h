// The window procedures that cross this process's border. Another process's
// procedure cannot be called here, so this process knows it by a token, a
// value no address of this process can have, handed out once per procedure
// and kept for the life of the process; CallWindowProcW and SetWindowLongW
// turn it back into the procedure. The addresses of this process's own
// procedures that it set on windows are remembered by window, so that a call
// from another process runs only a procedure this process put there.
#pragma once

#include "platform/windows/WindowRecord.h"

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace platform {

class ProcedureTokens {
public:
    LONG_PTR TokenFor(const HostedProcedure& procedure);
    // Nothing for a value that is not one of this process's tokens.
    std::optional<HostedProcedure> Resolve(LONG_PTR value) const;
    static bool IsToken(LONG_PTR value);

    void Installed(HWND window, uint64_t address);
    bool IsInstalled(HWND window, uint64_t address) const;
    void Forget(HWND window);

private:
    mutable std::mutex mutex_;
    std::vector<HostedProcedure> procedures_;
    std::map<HostedProcedure, LONG_PTR> tokens_;
    std::set<std::pair<HWND, uint64_t>> installed_;
};

} // namespace platform
