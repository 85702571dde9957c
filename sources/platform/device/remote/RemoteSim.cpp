/*
 * Passes each SIM phone book call to the device service as one request and keeps no copy of the
 * entries. What it does keep is the table of change sinks, shared with the handler from
 * PushHandler: Watch adds to it, Unwatch removes from it, and each push is matched to its sink by
 * watch number.
 */
#include "platform/device/remote/RemoteSim.h"

#include "platform/base/errors.h"
#include "platform/device/wire/SimWire.h"

namespace platform {

namespace sim_calls = wire::sim_calls;

DWORD RemoteSim::PhoneBookStatus(DWORD& used, DWORD& total)
{
    return wire::Invoke<sim_calls::PhoneBookStatus>(channel_.get(), used, total);
}

DWORD RemoteSim::ReadEntry(DWORD index, SimEntry& entry)
{
    return wire::Invoke<sim_calls::ReadEntry>(channel_.get(), index, entry);
}

DWORD RemoteSim::WriteEntry(const SimEntry& entry)
{
    return wire::Invoke<sim_calls::WriteEntry>(channel_.get(), entry);
}

DWORD RemoteSim::DeleteEntry(DWORD index)
{
    return wire::Invoke<sim_calls::DeleteEntry>(channel_.get(), index);
}

DWORD RemoteSim::Card(std::vector<SimEntry>& entries, DWORD& size, bool& inserted)
{
    return wire::Invoke<sim_calls::Card>(channel_.get(), entries, size, inserted);
}

DWORD RemoteSim::SetSize(DWORD size)
{
    return wire::Invoke<sim_calls::SetSize>(channel_.get(), size);
}

DWORD RemoteSim::SetInserted(bool inserted)
{
    return wire::Invoke<sim_calls::SetInserted>(channel_.get(), inserted);
}

DWORD RemoteSim::Watch(DWORD watch, SimChangeSink sink)
{
    {
        // Listed before the request, so that an early push finds its sink, and removed again if
        // the service refuses. The mutex is not held during the request, as the push handler needs
        // it.
        std::lock_guard guard(sinks_->mutex);
        if (!sinks_->sinks.emplace(watch, std::move(sink)).second)
            return ERROR_ALREADY_EXISTS;
    }
    const DWORD status = wire::Invoke<sim_calls::Watch>(channel_.get(), watch);
    if (status != ERROR_SUCCESS) {
        std::lock_guard guard(sinks_->mutex);
        sinks_->sinks.erase(watch);
    }
    return status;
}

// Removes the sink even when the request fails. Once this returns the sink is neither running nor
// called again.
DWORD RemoteSim::Unwatch(DWORD watch)
{
    const DWORD status = wire::Invoke<sim_calls::Unwatch>(channel_.get(), watch);
    std::lock_guard guard(sinks_->mutex);
    sinks_->sinks.erase(watch);
    return status;
}

std::function<void(wire::WireReader& push)> RemoteSim::PushHandler() const
{
    return [sinks = sinks_](wire::WireReader& push) {
        uint8_t kind = 0;
        uint32_t watch = 0;
        SimChange change;
        if (!push.U8(kind) || kind != uint8_t(wire::SimPush::Change) || !push.U32(watch) ||
            !push.U32(change.code) || !push.U32(change.index) || !push.AtEnd())
            return;
        // Held during the call, so a sink must not use Watch or Unwatch here. An empty sink is
        // skipped.
        std::lock_guard guard(sinks->mutex);
        if (const auto found = sinks->sinks.find(watch); found != sinks->sinks.end() && found->second)
            found->second(change);
    };
}

} // namespace platform
