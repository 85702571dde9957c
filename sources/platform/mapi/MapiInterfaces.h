// The interface ids of the message store's objects, and the common part of
// the objects that carry properties: whatever they do not simulate answers
// MAPI_E_NO_SUPPORT. Not exported.
#pragma once

#include "platform/com/ComObject.h"
#include "platform/mapi/mapi.h"

namespace platform {

// These ids differ only in their first field; the rest is the common COM ending C000-000000000046.
inline constexpr IID IID_IMAPITable = {0x00020301, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IMAPIProp = {0x00020303, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IMsgStore = {0x00020306, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IMessage = {0x00020307, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IMAPIFolder = {0x0002030C, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IMAPISession = {0x00020300, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// Ties an interface type to its id at compile time, so that templates can find the id from the
// type. The value is a reference to the one inline constant, not a second copy.
template <> struct InterfaceId<IMAPITable> {
    static constexpr const IID& value = IID_IMAPITable;
};
template <> struct InterfaceId<IMAPIProp> {
    static constexpr const IID& value = IID_IMAPIProp;
};
template <> struct InterfaceId<IMsgStore> {
    // The store, message and folder interfaces name IMAPIProp as Parent, matching the property
    // methods they share; the table and session interfaces name none.
    static constexpr const IID& value = IID_IMsgStore;
    using Parent = IMAPIProp;
};
template <> struct InterfaceId<IMessage> {
    static constexpr const IID& value = IID_IMessage;
    using Parent = IMAPIProp;
};
template <> struct InterfaceId<IMAPIFolder> {
    static constexpr const IID& value = IID_IMAPIFolder;
    using Parent = IMAPIProp;
};
template <> struct InterfaceId<IMAPISession> {
    static constexpr const IID& value = IID_IMAPISession;
};

// A derived class overrides just the methods it supports: MapiMessage replaces SaveChanges,
// GetProps, SetProps and GetIDsFromNames and inherits the other refusals. The refusals leave the
// output arguments untouched, so a caller has to test the result before reading them.
template <typename Interface> class MapiProp : public ComObject<Interface> {
public:
    HRESULT GetLastError(HRESULT, ULONG, void**) override { return MAPI_E_NO_SUPPORT; }
    HRESULT SaveChanges(ULONG) override { return MAPI_E_NO_SUPPORT; }
    HRESULT GetProps(LPSPropTagArray, ULONG, ULONG*, LPSPropValue*) override { return MAPI_E_NO_SUPPORT; }
    HRESULT GetPropList(ULONG, LPSPropTagArray*) override { return MAPI_E_NO_SUPPORT; }
    HRESULT OpenProperty(ULONG, LPCIID, ULONG, ULONG, IUnknown**) override { return MAPI_E_NO_SUPPORT; }
    HRESULT SetProps(ULONG, LPSPropValue, LPSPropProblemArray*) override { return MAPI_E_NO_SUPPORT; }
    // With this default a message's property can be replaced through SetProps but not removed.
    HRESULT DeleteProps(LPSPropTagArray, LPSPropProblemArray*) override { return MAPI_E_NO_SUPPORT; }
    // The ids that MapiMessage::GetIDsFromNames hands out cannot be turned back into names through
    // this default.
    HRESULT GetNamesFromIDs(LPSPropTagArray*, GUID*, ULONG, ULONG*, LPMAPINAMEID**) override
    {
        return MAPI_E_NO_SUPPORT;
    }
    HRESULT GetIDsFromNames(ULONG, LPMAPINAMEID*, ULONG, LPSPropTagArray*) override
    {
        return MAPI_E_NO_SUPPORT;
    }
};

} // namespace platform
