/*
 * Builds the window side of a linked device and wires its parts together. Notes go out through the
 * route to the link, and window pushes come back through one handler that offers each to the
 * copies before the route.
 */
#include "platform/device/remote/LinkedWindows.h"

#include "platform/device/remote/MessageLink.h"
#include "platform/device/remote/RemoteWindowTable.h"

namespace platform {

LinkedWindows LinkWindows(const std::shared_ptr<DeviceLink>& link, std::shared_ptr<Clock> clock)
{
    // The route holds the link weakly: the link holds the route through its
    // push handler.
    auto route = std::make_shared<MessageLink>(
        [weak = std::weak_ptr(link)](std::span<const uint8_t> note) {
            // Once the link is gone this returns false, which the route takes as the service being
            // unreachable.
            const auto strong = weak.lock();
            return strong && strong->Note(note);
        },
        link);
    LinkedWindows windows;
    windows.own = std::make_shared<OwnWindows>();
    windows.foreground = std::make_shared<ForegroundCopy>();
    windows.table = std::make_shared<RemoteWindowTable>(link, windows.own, windows.foreground);
    windows.local =
        std::make_shared<ProcessWindows>(windows.table, std::move(clock), link->processId(), route);
    route->Serve(windows.local);
    link->SetPushHandler(wire::DeviceServiceId::Windows,
                         [route, own = windows.own, foreground = windows.foreground](wire::WireReader& push) {
                             // The order is free of side effects: a copy that declines a push
                             // leaves the reader where it was.
                             if (!own->Follow(push) && !foreground->Follow(push))
                                 route->Receive(push);
                         });
    return windows;
}

} // namespace platform
