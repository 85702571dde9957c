/*
 * Numbers other processes' procedures by their place in a list: a token is the tag in the top
 * sixteen bits over a one-based index, so turning it back is a bounds check and a lookup. The list
 * only grows, which keeps a token good once it is given out. The window and address pairs form a
 * separate set, under the same mutex.
 */
#include "platform/windows/ProcedureTokens.h"

#include <algorithm>

namespace platform {

namespace {

// Addresses of this process never have the top bits set, so a token can.
constexpr uint64_t kTokenTag = 0xFFFE'0000'0000'0000u;
constexpr uint64_t kTokenMask = 0xFFFF'0000'0000'0000u;

} // namespace

bool ProcedureTokens::IsToken(LONG_PTR value)
{
    return (uint64_t(value) & kTokenMask) == kTokenTag;
}

LONG_PTR ProcedureTokens::TokenFor(const HostedProcedure& procedure)
{
    std::lock_guard held(mutex_);
    if (const auto it = tokens_.find(procedure); it != tokens_.end())
        return it->second;
    procedures_.push_back(procedure);
    // The procedure is already in the list, so the size is its one-based index: the first gets
    // 0xFFFE000000000001, which Resolve reads back as procedures_[0].
    const auto token = LONG_PTR(kTokenTag | procedures_.size());
    tokens_.emplace(procedure, token);
    return token;
}

std::optional<HostedProcedure> ProcedureTokens::Resolve(LONG_PTR value) const
{
    if (!IsToken(value))
        return std::nullopt;
    const uint64_t index = uint64_t(value) & ~kTokenMask;
    std::lock_guard held(mutex_);
    if (index == 0 || index > procedures_.size())
        return std::nullopt;
    return procedures_[index - 1];
}

void ProcedureTokens::Installed(HWND window, uint64_t address)
{
    std::lock_guard held(mutex_);
    installed_.emplace(window, address);
}

bool ProcedureTokens::IsInstalled(HWND window, uint64_t address) const
{
    std::lock_guard held(mutex_);
    return installed_.contains({window, address});
}

void ProcedureTokens::Forget(HWND window)
{
    std::lock_guard held(mutex_);
    std::erase_if(installed_, [&](const auto& entry) { return entry.first == window; });
}

} // namespace platform
