// One open line of the process: the application it calls back, the calls it
// has been given with its privilege on each, and how the network's events
// become the line's messages. An event for a call the line was never given
// is not the line's business and is dropped.
#pragma once

#include "platform/device/TelephonyService.h"
#include "platform/kernel/HandleTable.h"
#include "platform/tapi/LineApp.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace platform {

class LineObject : public KernelObject {
public:
    LineObject(std::shared_ptr<LineApp> app, HLINEAPP appHandle, DWORD deviceId, LineDeviceInfo device,
               DWORD_PTR instance, DWORD privileges)
        : app_(std::move(app)), appHandle_(appHandle), deviceId_(deviceId), device_(std::move(device)),
          instance_(instance), privileges_(privileges)
    {
    }

    // The sink the network tells this line through; it holds the line
    // weakly, so a closed line hears nothing more.
    static LineEventSink SinkFor(const std::shared_ptr<LineObject>& line, HLINE handle);

    HLINEAPP appHandle() const { return appHandle_; }
    DWORD deviceId() const { return deviceId_; }
    // The device as it was when the line opened; the network's devices do not
    // change, and asking again would cost a round trip to the device service.
    const LineDeviceInfo& device() const { return device_; }

    // Gives the line a call it found itself (lineGetNewCalls) with monitor
    // privilege, unless it has it already.
    void Know(HCALL call);
    std::optional<DWORD> Privilege(HCALL call);
    void SetPrivilege(HCALL call, DWORD privilege);

    // The open line of this process that has call, with its handle.
    static std::shared_ptr<LineObject> Holding(HCALL call, HLINE& handle);
    static void Register(HLINE handle, const std::shared_ptr<LineObject>& line);
    static void Unregister(HLINE handle);

private:
    void Take(HLINE handle, const LineEvent& event);

    const std::shared_ptr<LineApp> app_;
    const HLINEAPP appHandle_;
    const DWORD deviceId_;
    const LineDeviceInfo device_;
    const DWORD_PTR instance_;
    const DWORD privileges_;
    std::mutex mutex_;
    std::map<HCALL, DWORD> calls_;
};

} // namespace platform
