// The contacts object model over the device's \pim.vol: the application
// object, made by CoCreateInstance with CLSID_Application (in-process) and
// asked for IPOutlookApp, logs on and off, gives the contacts and calendar
// folders with their item counts, creates contact and appointment items and
// finds an item by its id. An item's properties use the store's own property
// ids; setting them and saving writes the item's record, so the store
// announces the change to its watchers; deleting removes it. Variant dates
// (CEVT_R8) are stored as FILETIMEs. The picture property opens as a stream
// whose commit hands its bytes to the item for its next save. Adding a
// category that the categories database lacks creates it when the item is
// saved. An item's editor answers what the device is told to answer. The
// IDispatch methods are not simulated (E_NOTIMPL).
// A device setting (PimAvailability.h, `devicectl poom`) makes the object's
// creation fail with REGDB_E_CLASSNOTREG, as on a device without the
// contacts store, or its log-on fail with E_FAIL.
#pragma once

#include "platform/com/com.h"
#include "platform/objectstore/objectstore.h"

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

inline constexpr IID IID_IFolder = {
    0x7A1D3C51, 0x5E0B, 0x4C2E, {0x9A, 0x61, 0x3B, 0x0F, 0x52, 0x11, 0x6D, 0x01}};
inline constexpr IID IID_IPOutlookItemCollection = {
    0x7A1D3C51, 0x5E0B, 0x4C2E, {0x9A, 0x61, 0x3B, 0x0F, 0x52, 0x11, 0x6D, 0x02}};
inline constexpr IID IID_IItem = {
    0x7A1D3C51, 0x5E0B, 0x4C2E, {0x9A, 0x61, 0x3B, 0x0F, 0x52, 0x11, 0x6D, 0x03}};

inline constexpr int olFolderCalendar = 9;
inline constexpr int olFolderContacts = 10;
inline constexpr int olAppointmentItem = 1;
inline constexpr int olContactItem = 2;

// A variant date, as SetProps takes an appointment's start and end.
inline constexpr WORD CEVT_R8 = 5;

struct IPOutlookItemCollection : IDispatch {
    // The number of records of the folder's database.
    virtual HRESULT get_Count(int* count) = 0;

protected:
    ~IPOutlookItemCollection() = default;
};

struct IFolder : IDispatch {
    virtual HRESULT get_Items(IPOutlookItemCollection** items) = 0;

protected:
    ~IFolder() = default;
};

struct IItem : IDispatch {
    // The properties named, in their order, into *values: a buffer of *size
    // bytes of the caller's, or with CEDB_ALLOWREALLOC one of the process
    // heap's (hHeap 0 or GetProcessHeap()) that LocalFree frees. A buffer too
    // small fails with HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER) and the size needed in
    // *size. A property the item lacks has CEDB_PROPNOTFOUND in wFlags.
    virtual HRESULT GetProps(const CEPROPID* ids, ULONG flags, WORD count, CEPROPVAL** values, ULONG* size,
                             HANDLE heap) = 0;
    // Kept for the next Save; a property given again replaces the earlier.
    virtual HRESULT SetProps(ULONG flags, WORD count, CEPROPVAL* values) = 0;
    // Writes what was set since the last save: a new item gets its record
    // and its id.
    virtual HRESULT Save() = 0;
    virtual HRESULT Delete() = 0;
    // Kept for the next Save, as the categories property; S_FALSE when the
    // item already has the category (add) or lacks it (remove).
    virtual HRESULT AddCategory(LPCWSTR category) = 0;
    virtual HRESULT RemoveCategory(LPCWSTR category) = 0;
    // The picture property (0xFF0064) only; access STGM_READ or
    // STGM_READWRITE.
    virtual HRESULT OpenProperty(CEPROPID id, DWORD access, IStream** stream) = 0;
    // 0 until the item is saved.
    virtual HRESULT get_Oid(LONG* id) = 0;
    // Opens the platform's editor on the item and gives its answer.
    virtual HRESULT Display(HWND owner) = 0;

protected:
    ~IItem() = default;
};

struct IPOutlookApp : IDispatch {
    // The window is the owner of what the session shows; 0 for none. S_FALSE
    // when already logged on.
    virtual HRESULT Logon(LONG window) = 0;
    // S_FALSE when not logged on.
    virtual HRESULT Logoff() = 0;
    // olFolderContacts or olFolderCalendar.
    virtual HRESULT GetDefaultFolder(int folder, IFolder** result) = 0;
    // olContactItem or olAppointmentItem: an item not yet saved, which
    // answers IItem.
    virtual HRESULT CreateItem(int type, IDispatch** item) = 0;
    // The item of that id (as get_Oid gives it); E_INVALIDARG when there is
    // none.
    virtual HRESULT GetItemFromOid(LONG id, IDispatch** item) = 0;

protected:
    ~IPOutlookApp() = default;
};
