// The contacts object model, as far as a program logs on to it: the
// application object, made by CoCreateInstance with CLSID_Application
// (in-process) and asked for IPOutlookApp, answers IUnknown, IDispatch and
// IPOutlookApp, counts its references and logs on and off. Its IDispatch
// methods are not simulated (E_NOTIMPL); folders, items, the store behind
// them and the rest of the application interface are not simulated yet.
// A device setting (PimAvailability.h, `devicectl poom`) makes the object's
// creation fail with REGDB_E_CLASSNOTREG, as on a device without the
// contacts store, or its log-on fail with E_FAIL.
#pragma once

#include "platform/com/com.h"

inline constexpr CLSID CLSID_Application = {
    0x05058F23, 0x20BE, 0x11D2, {0x8F, 0x18, 0x00, 0x00, 0xF8, 0x7A, 0x43, 0x35}};
inline constexpr IID IID_IDispatch = {
    0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IPOutlookApp = {
    0xAF7D0DC7, 0x3D35, 0x424B, {0xAA, 0x60, 0x27, 0xA3, 0x8B, 0x8B, 0x62, 0x9E}};

// Late binding is not simulated, so its types stay opaque here.
struct ITypeInfo;
struct DISPPARAMS;
struct VARIANT;
struct EXCEPINFO;
using DISPID = LONG;

struct IDispatch : IUnknown {
    virtual HRESULT GetTypeInfoCount(UINT* count) = 0;
    virtual HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) = 0;
    virtual HRESULT GetIDsOfNames(REFIID reserved, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) = 0;
    virtual HRESULT Invoke(DISPID member, REFIID reserved, LCID locale, WORD flags, DISPPARAMS* parameters,
                           VARIANT* result, EXCEPINFO* exception, UINT* argumentError) = 0;

protected:
    ~IDispatch() = default;
};

struct IPOutlookApp : IDispatch {
    // The window is the owner of what the session shows; 0 for none. S_FALSE
    // when already logged on.
    virtual HRESULT Logon(LONG window) = 0;
    // S_FALSE when not logged on.
    virtual HRESULT Logoff() = 0;

protected:
    ~IPOutlookApp() = default;
};
