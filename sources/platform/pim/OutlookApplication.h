// The application object of the contacts object model: a session that is
// logged on or not. Only CoCreateInstance makes it (MakeOutlookApplication).
#pragma once

#include "platform/com/ComObject.h"
#include "platform/pim/pim.h"

#include <atomic>

namespace platform {

template <> struct InterfaceId<IDispatch> {
    static constexpr const IID& value = IID_IDispatch;
};
template <> struct InterfaceId<IPOutlookApp> {
    static constexpr const IID& value = IID_IPOutlookApp;
    using Parent = IDispatch;
};

class OutlookApplication : public ComObject<IPOutlookApp> {
public:
    OutlookApplication() = default;

    HRESULT GetTypeInfoCount(UINT* count) override;
    HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
    HRESULT GetIDsOfNames(REFIID reserved, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override;
    HRESULT Invoke(DISPID member, REFIID reserved, LCID locale, WORD flags, DISPPARAMS* parameters,
                   VARIANT* result, EXCEPINFO* exception, UINT* argumentError) override;

    HRESULT Logon(LONG window) override;
    HRESULT Logoff() override;

private:
    std::atomic<bool> loggedOn_ = false;
};

// A new object with one reference, or null when the device's setting says
// the class cannot be made.
IUnknown* MakeOutlookApplication();

} // namespace platform
