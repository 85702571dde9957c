// The common part of the contacts object model's objects: late binding is not
// simulated, so every IDispatch method answers E_NOTIMPL.
#pragma once

#include "platform/com/ComObject.h"
#include "platform/pim/pim.h"

namespace platform {

template <> struct InterfaceId<IDispatch> {
    static constexpr const IID& value = IID_IDispatch;
};

template <typename Interface> class DispatchObject : public ComObject<Interface> {
public:
    HRESULT GetTypeInfoCount(UINT* count) override
    {
        if (!count)
            return E_POINTER;
        *count = 0;
        return E_NOTIMPL;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** info) override
    {
        if (!info)
            return E_POINTER;
        *info = nullptr;
        return E_NOTIMPL;
    }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }
};

} // namespace platform
