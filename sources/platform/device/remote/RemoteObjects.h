// A process's side of the device's shared kernel objects: named events made
// and opened through the device service, the proxies the process's handles
// hold, and the grants the service pushes for the process's waits. The
// service keeps each object's state; a proxy's calls are requests. A wait
// that blocks on a proxy watches its object under the wait's token, and the
// grant for that token is handed to that very wait: were it taken by another
// wait of the process, the wait it was meant for would be left without a
// watch at the service. A grant that finds its wait ended, or gone to another
// object, is given back, so that none is lost to a wait that timed out.
#pragma once

#include "platform/device/Clock.h"
#include "platform/device/ObjectService.h"
#include "platform/device/wire/RequestChannel.h"
#include "platform/device/wire/WireReader.h"
#include "platform/kernel/Waitable.h"

#include <chrono>
#include <map>
#include <memory>
#include <utility>

namespace platform {

class RemoteObjects : public ObjectService, public std::enable_shared_from_this<RemoteObjects> {
public:
    // Proxies run their waits on clock, the device clock of the process.
    RemoteObjects(std::weak_ptr<wire::RequestChannel> channel, std::shared_ptr<Clock> clock)
        : channel_(std::move(channel)), clock_(std::move(clock))
    {
    }

    // Results are the platform's error codes; RPC_S_SERVER_UNAVAILABLE when
    // the service cannot be reached (see Invoke).
    DWORD Create(std::u16string_view name, EventReset reset, bool initialState,
                 std::shared_ptr<EventObject>& event, bool& created) override;
    DWORD Open(std::u16string_view name, std::shared_ptr<EventObject>& event) override;

    // One more handle to an object the device made (a process's), known by
    // its id. ERROR_INVALID_HANDLE when the object is gone.
    DWORD OpenObject(uint32_t object, std::shared_ptr<Waitable>& waitable);
    // A proxy for a handle the device already gave this process.
    std::shared_ptr<Waitable> Adopt(uint32_t object);

    // For tests: blocks, in real time, until the named object meets condition;
    // false when that did not happen within limit.
    bool AwaitState(std::u16string_view name, const ObjectCondition& condition,
                    std::chrono::milliseconds limit = std::chrono::seconds(10));

    // The link thread's: a push of the objects service.
    void TakePush(wire::WireReader& push);

    // The proxies' calls.
    DWORD Close(uint32_t object);
    DWORD Modify(uint32_t object, DWORD function);
    DWORD GetData(uint32_t object, uint64_t& data);
    DWORD SetData(uint32_t object, uint64_t data);
    // Under the clock's lock: these serve a wait on the proxy waitable.
    bool Take(uint32_t object);
    bool Watch(uint32_t object, Waitable::WaitToken token, Waitable& waitable);
    void Unwatch(uint32_t object, Waitable::WaitToken token);

private:
    const std::weak_ptr<wire::RequestChannel> channel_;
    const std::shared_ptr<Clock> clock_;
    // Under the clock's lock: the proxy each blocked wait watches an object
    // through. A wait removes its entries before it ends, so the proxies are
    // alive while listed.
    std::map<std::pair<uint32_t, Waitable::WaitToken>, Waitable*> watches_;
};

} // namespace platform
