// The common part of the platform's COM objects: the reference count, and
// QueryInterface over the interfaces the object lists. Each listed interface
// names its id, and the interface it extends if any, through InterfaceId. Objects are made with new and start
// with one reference, which the creator hands out.
#pragma once

#include "platform/com/com.h"

#include <atomic>

namespace platform {

template <typename Interface> struct InterfaceId;

template <> struct InterfaceId<IUnknown> {
    static constexpr const IID& value = IID_IUnknown;
};
template <> struct InterfaceId<ISequentialStream> {
    static constexpr const IID& value = IID_ISequentialStream;
};
template <> struct InterfaceId<IStream> {
    static constexpr const IID& value = IID_IStream;
    using Parent = ISequentialStream;
};

template <typename First, typename... Rest> class ComObject : public First, public Rest... {
public:
    ComObject() = default;
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (iid == IID_IUnknown)
            *object = static_cast<IUnknown*>(static_cast<First*>(this));
        else
            *object = Find<First, Rest...>(iid);
        if (!*object)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override
    {
        const ULONG left = --references_;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    virtual ~ComObject() = default;

private:
    // Also answers the interfaces an interface derives from, as IStream
    // answers for ISequentialStream.
    template <typename Interface, typename... More> void* Find(REFIID iid)
    {
        if (void* found = Match<Interface>(iid))
            return found;
        if constexpr (sizeof...(More) > 0)
            return Find<More...>(iid);
        return nullptr;
    }
    template <typename Interface> void* Match(REFIID iid)
    {
        if (iid == InterfaceId<Interface>::value)
            return static_cast<Interface*>(this);
        if constexpr (requires { typename InterfaceId<Interface>::Parent; })
            return Match<typename InterfaceId<Interface>::Parent>(iid);
        return nullptr;
    }

    std::atomic<ULONG> references_ = 1;
};

} // namespace platform
