// One open phone device of the process: the application it calls back, its
// device and the privilege it was opened with.
#pragma once

#include "platform/device/TelephonyService.h"
#include "platform/kernel/HandleTable.h"
#include "platform/tapi/LineApp.h"

#include <memory>

namespace platform {

class PhoneObject : public KernelObject {
public:
    PhoneObject(std::shared_ptr<LineApp> app, HANDLE appHandle, DWORD deviceId, PhoneDeviceInfo device,
                DWORD_PTR instance, DWORD privilege)
        : app_(std::move(app)), appHandle_(appHandle), deviceId_(deviceId), device_(std::move(device)),
          instance_(instance), privilege_(privilege)
    {
    }

    // The sink the network tells this phone through; it holds the phone
    // weakly, so a closed phone hears nothing more.
    static LineEventSink SinkFor(const std::shared_ptr<PhoneObject>& phone, DWORD handle);

    HANDLE appHandle() const { return appHandle_; }
    DWORD deviceId() const { return deviceId_; }
    const PhoneDeviceInfo& device() const { return device_; }
    DWORD privilege() const { return privilege_; }

private:
    const std::shared_ptr<LineApp> app_;
    const HANDLE appHandle_;
    const DWORD deviceId_;
    const PhoneDeviceInfo device_;
    const DWORD_PTR instance_;
    const DWORD privilege_;
};

} // namespace platform
