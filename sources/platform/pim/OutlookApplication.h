// The application object of the contacts object model: a session that is
// logged on or not, over the device's \pim.vol. Only CoCreateInstance makes
// it (MakeOutlookApplication).
#pragma once

#include "platform/device/PimService.h"
#include "platform/pim/DispatchObject.h"

#include <atomic>
#include <memory>

namespace platform {

template <> struct InterfaceId<IPOutlookApp> {
    static constexpr const IID& value = IID_IPOutlookApp;
    using Parent = IDispatch;
};

class OutlookApplication : public DispatchObject<IPOutlookApp> {
public:
    explicit OutlookApplication(std::shared_ptr<PimService> volume) : volume_(std::move(volume)) {}

    HRESULT Logon(LONG window) override;
    HRESULT Logoff() override;
    HRESULT GetDefaultFolder(int folder, IFolder** result) override;
    HRESULT CreateItem(int type, IDispatch** item) override;
    HRESULT GetItemFromOid(LONG id, IDispatch** item) override;

private:
    const std::shared_ptr<PimService> volume_;
    std::atomic<bool> loggedOn_ = false;
};

// A new object with one reference, or null when the device's setting says
// the class cannot be made.
IUnknown* MakeOutlookApplication();

} // namespace platform
