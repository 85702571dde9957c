// The platform's message store (CEMAPI) as far as programs use it: one
// session per log-on, its table of stores, stores with their properties,
// folders, messages with properties, named properties, recipients and
// submission, and advise sinks, whose notifications arrive on a notification
// thread of the process, several in one call when the store batches them.
// The stores are the device's messaging service's (MessagingService.h), so
// every process of the device sees the same ones.
//
// Simulated: the store table's QueryRows (rows of PR_ENTRYID and
// PR_DISPLAY_NAME_W); IMsgStore GetProps, Advise, Unadvise and OpenEntry of a
// folder or a message; IMAPIFolder CreateMessage; IMessage GetProps, SetProps,
// GetIDsFromNames (the named properties are the device's, created on
// demand), ModifyRecipients (MODRECIP_ADD), GetRecipientTable, SaveChanges,
// SubmitMessage; IMAPISession OpenEntry of a message. Everything else answers
// MAPI_E_NO_SUPPORT. MailComposeMessage opens no window: the messaging
// service records the request with its fields (devicectl messages). Every
// simulated step can be made to fail through the messaging service
// (devicectl messages fail).
// Rule clients (IMailRuleClient) are in-process servers that the device's SMS
// transport loads for incoming messages (the rules under HKEY_LOCAL_MACHINE
// "\Software\Microsoft\Inbox\Svc\SMS\Rules").
#pragma once

#include "platform/com/com.h"

using SCODE = LONG;
using FLAGS = ULONG;
using LPCIID = const IID*;

inline constexpr HRESULT MAPI_E_NO_SUPPORT = HRESULT(0x80040102u);
inline constexpr HRESULT MAPI_E_NOT_FOUND = HRESULT(0x8004010Fu);
inline constexpr HRESULT MAPI_E_INVALID_ENTRYID = HRESULT(0x80040107u);
inline constexpr HRESULT MAPI_E_NOT_INITIALIZED = HRESULT(0x80040605u);
inline constexpr HRESULT MAPI_E_NO_RECIPIENTS = HRESULT(0x80040607u);
inline constexpr HRESULT MAPI_E_INVALID_PARAMETER = HRESULT(0x80070057u);
inline constexpr HRESULT MAPI_E_NOT_ENOUGH_MEMORY = HRESULT(0x8007000Eu);
inline constexpr HRESULT MAPI_W_ERRORS_RETURNED = HRESULT(0x00040380);

inline constexpr ULONG MAPI_MODIFY = 0x00000001;
inline constexpr ULONG MAPI_UNICODE = 0x80000000;
inline constexpr ULONG MAPI_BEST_ACCESS = 0x00000010;
inline constexpr ULONG MAPI_CREATE = 0x00000002;
inline constexpr ULONG MODRECIP_ADD = 0x00000002;
inline constexpr ULONG KEEP_OPEN_READWRITE = 0x00000002;
inline constexpr ULONG MAPI_TO = 1;

inline constexpr ULONG MAPI_STORE = 1;
inline constexpr ULONG MAPI_FOLDER = 3;
inline constexpr ULONG MAPI_MESSAGE = 5;

inline constexpr ULONG fnevCriticalError = 0x00000001;
inline constexpr ULONG fnevNewMail = 0x00000002;
inline constexpr ULONG fnevObjectCreated = 0x00000004;
inline constexpr ULONG fnevObjectDeleted = 0x00000008;
inline constexpr ULONG fnevObjectModified = 0x00000010;
inline constexpr ULONG fnevObjectMoved = 0x00000020;
inline constexpr ULONG fnevObjectCopied = 0x00000040;

inline constexpr ULONG MSGFLAG_READ = 0x00000001;
inline constexpr ULONG MSGFLAG_UNSENT = 0x00000008;
inline constexpr ULONG MSGFLAG_FROMME = 0x00000020;

inline constexpr ULONG MNID_ID = 0;
inline constexpr ULONG MNID_STRING = 1;

// Property types, in the low word of a tag.
inline constexpr ULONG PT_UNSPECIFIED = 0x0000;
inline constexpr ULONG PT_LONG = 0x0003;
inline constexpr ULONG PT_ERROR = 0x000A;
inline constexpr ULONG PT_BOOLEAN = 0x000B;
inline constexpr ULONG PT_STRING8 = 0x001E;
inline constexpr ULONG PT_UNICODE = 0x001F;
inline constexpr ULONG PT_SYSTIME = 0x0040;
inline constexpr ULONG PT_BINARY = 0x0102;

constexpr ULONG PROP_TYPE(ULONG tag)
{
    return tag & 0xFFFF;
}
constexpr ULONG PROP_ID(ULONG tag)
{
    return tag >> 16;
}
constexpr ULONG PROP_TAG(ULONG type, ULONG id)
{
    return (id << 16) | type;
}
constexpr ULONG CHANGE_PROP_TYPE(ULONG tag, ULONG type)
{
    return (tag & 0xFFFF0000) | type;
}

inline constexpr ULONG PR_ENTRYID = 0x0FFF0102;
inline constexpr ULONG PR_DISPLAY_NAME_W = 0x3001001F;
inline constexpr ULONG PR_EMAIL_ADDRESS_W = 0x3003001F;
inline constexpr ULONG PR_ADDRTYPE_W = 0x3002001F;
inline constexpr ULONG PR_RECIPIENT_TYPE = 0x0C150003;
inline constexpr ULONG PR_SUBJECT_W = 0x0037001F;
inline constexpr ULONG PR_MESSAGE_CLASS_W = 0x001A001F;
inline constexpr ULONG PR_MESSAGE_FLAGS = 0x0E070003;
inline constexpr ULONG PR_MSG_STATUS = 0x0E170003;
inline constexpr ULONG PR_MESSAGE_DELIVERY_TIME = 0x0E060040;
inline constexpr ULONG PR_LAST_MODIFICATION_TIME = 0x30080040;
inline constexpr ULONG PR_PARENT_ENTRYID = 0x0E090102;
inline constexpr ULONG PR_SENDER_NAME_W = 0x0C1A001F;
inline constexpr ULONG PR_SENDER_EMAIL_ADDRESS_W = 0x0C1F001F;
inline constexpr ULONG PR_ORIGINATOR_DELIVERY_REPORT_REQUESTED = 0x0023000B;
inline constexpr ULONG PR_IPM_OUTBOX_ENTRYID = 0x35E20102;
inline constexpr ULONG PR_IPM_WASTEBASKET_ENTRYID = 0x35E30102;
inline constexpr ULONG PR_IPM_SENTMAIL_ENTRYID = 0x35E40102;
// The platform's own store properties: the Inbox's and the Drafts' ids, and
// a message's service ("SMS", ...).
inline constexpr ULONG PR_CE_IPM_INBOX_ENTRYID = 0x81060102;
inline constexpr ULONG PR_CE_IPM_DRAFTS_ENTRYID = 0x81040102;
inline constexpr ULONG PR_CE_MESSAGE_SERVICE_W = 0x3D09001F;

inline constexpr IID PS_MAPI = {0x00020328, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

struct ENTRYID {
    BYTE abFlags[4];
    BYTE ab[1];
};
using LPENTRYID = ENTRYID*;

struct SBinary {
    ULONG cb;
    LPBYTE lpb;
};

union _PV {
    short i;
    LONG l;
    ULONG ul;
    unsigned short b;
    FILETIME ft;
    char* lpszA;
    LPWSTR lpszW;
    SBinary bin;
    SCODE err;
    LONGLONG li;
};

struct SPropValue {
    ULONG ulPropTag;
    ULONG dwAlignPad;
    _PV Value;
};
using LPSPropValue = SPropValue*;

struct SPropTagArray {
    ULONG cValues;
    ULONG aulPropTag[1];
};
using LPSPropTagArray = SPropTagArray*;

// The bytes of a tag array of count tags, which callers allocate.
constexpr size_t CbNewSPropTagArray(ULONG count)
{
    return offsetof(SPropTagArray, aulPropTag) + count * sizeof(ULONG);
}

struct SPropProblem {
    ULONG ulIndex;
    ULONG ulPropTag;
    SCODE scode;
};
struct SPropProblemArray {
    ULONG cProblem;
    SPropProblem aProblem[1];
};
using LPSPropProblemArray = SPropProblemArray*;

struct SRow {
    ULONG ulAdrEntryPad;
    ULONG cValues;
    LPSPropValue lpProps;
};
struct SRowSet {
    ULONG cRows;
    SRow aRow[1];
};
using LPSRowSet = SRowSet*;

struct ADRENTRY {
    ULONG ulReserved1;
    ULONG cValues;
    LPSPropValue rgPropVals;
};
struct ADRLIST {
    ULONG cEntries;
    ADRENTRY aEntries[1];
};
using LPADRLIST = ADRLIST*;

// The bytes of an address list of count entries.
constexpr size_t CbNewADRLIST(ULONG count)
{
    return offsetof(ADRLIST, aEntries) + count * sizeof(ADRENTRY);
}

struct MAPINAMEID {
    GUID* lpguid;
    ULONG ulKind;
    union {
        LONG lID;
        LPWSTR lpwstrName;
    } Kind;
};
using LPMAPINAMEID = MAPINAMEID*;

struct OBJECT_NOTIFICATION {
    ULONG cbEntryID;
    LPENTRYID lpEntryID;
    ULONG ulObjType;
    ULONG cbParentID;
    LPENTRYID lpParentID;
    ULONG cbOldID;
    LPENTRYID lpOldID;
    ULONG cbOldParentID;
    LPENTRYID lpOldParentID;
    LPSPropTagArray lpPropTagArray;
};

// Only object notifications are simulated.
struct NOTIFICATION {
    ULONG ulEventType;
    ULONG ulAlignPad;
    union {
        OBJECT_NOTIFICATION obj;
    } info;
};
using LPNOTIFICATION = NOTIFICATION*;

struct IMAPIAdviseSink : IUnknown {
    virtual ULONG OnNotify(ULONG count, LPNOTIFICATION notifications) = 0;

protected:
    ~IMAPIAdviseSink() = default;
};

struct IMAPITable : IUnknown {
    virtual HRESULT GetLastError(HRESULT result, ULONG flags, void** error) = 0;
    virtual HRESULT SetColumns(LPSPropTagArray columns, ULONG flags) = 0;
    virtual HRESULT QueryRows(LONG rowCount, ULONG flags, LPSRowSet* rows) = 0;

protected:
    ~IMAPITable() = default;
};

struct IMAPIProp : IUnknown {
    virtual HRESULT GetLastError(HRESULT result, ULONG flags, void** error) = 0;
    virtual HRESULT SaveChanges(ULONG flags) = 0;
    virtual HRESULT GetProps(LPSPropTagArray tags, ULONG flags, ULONG* count, LPSPropValue* values) = 0;
    virtual HRESULT GetPropList(ULONG flags, LPSPropTagArray* tags) = 0;
    virtual HRESULT OpenProperty(ULONG tag, LPCIID iid, ULONG options, ULONG flags, IUnknown** object) = 0;
    virtual HRESULT SetProps(ULONG count, LPSPropValue values, LPSPropProblemArray* problems) = 0;
    virtual HRESULT DeleteProps(LPSPropTagArray tags, LPSPropProblemArray* problems) = 0;
    virtual HRESULT GetNamesFromIDs(LPSPropTagArray* tags, GUID* guid, ULONG flags, ULONG* count,
                                    LPMAPINAMEID** names) = 0;
    virtual HRESULT GetIDsFromNames(ULONG count, LPMAPINAMEID* names, ULONG flags, LPSPropTagArray* tags) = 0;

protected:
    ~IMAPIProp() = default;
};

struct IMessage : IMAPIProp {
    virtual HRESULT GetRecipientTable(ULONG flags, IMAPITable** table) = 0;
    virtual HRESULT ModifyRecipients(ULONG flags, LPADRLIST recipients) = 0;
    virtual HRESULT SubmitMessage(ULONG flags) = 0;

protected:
    ~IMessage() = default;
};

struct IMAPIFolder : IMAPIProp {
    virtual HRESULT CreateMessage(LPCIID iid, ULONG flags, IMessage** message) = 0;

protected:
    ~IMAPIFolder() = default;
};

struct IMsgStore : IMAPIProp {
    virtual HRESULT Advise(ULONG cbEntryId, LPENTRYID entryId, ULONG eventMask, IMAPIAdviseSink* sink,
                           ULONG* connection) = 0;
    virtual HRESULT Unadvise(ULONG connection) = 0;
    virtual HRESULT OpenEntry(ULONG cbEntryId, LPENTRYID entryId, LPCIID iid, ULONG flags, ULONG* objectType,
                              IUnknown** object) = 0;

protected:
    ~IMsgStore() = default;
};

struct IMAPISession : IUnknown {
    virtual HRESULT GetLastError(HRESULT result, ULONG flags, void** error) = 0;
    virtual HRESULT GetMsgStoresTable(ULONG flags, IMAPITable** table) = 0;
    virtual HRESULT OpenMsgStore(ULONG_PTR window, ULONG cbEntryId, LPENTRYID entryId, LPCIID iid,
                                 ULONG flags, IMsgStore** store) = 0;
    virtual HRESULT OpenEntry(ULONG cbEntryId, LPENTRYID entryId, LPCIID iid, ULONG flags, ULONG* objectType,
                              IUnknown** object) = 0;
    virtual HRESULT Logoff(ULONG_PTR window, ULONG flags, ULONG reserved) = 0;

protected:
    ~IMAPISession() = default;
};

// What a rule client asks to do with the messages it is given, and what it
// answers for each.
enum MRCACCESS { MRC_ACCESS_NONE = 0, MRC_ACCESS_READ = 1, MRC_ACCESS_WRITE = 2 };
enum MRCHANDLED { MRC_NOT_HANDLED = 0, MRC_HANDLED_CONTINUE = 1, MRC_HANDLED_DONTCONTINUE = 2 };

inline constexpr IID IID_IMailRuleClient = {
    0x96D2552D, 0xB83B, 0x4B48, {0x8E, 0x89, 0xDC, 0xC2, 0x65, 0x12, 0xDB, 0xA4}};

struct IMailRuleClient : IUnknown {
    virtual HRESULT Initialize(IMsgStore* store, MRCACCESS* desired) = 0;
    // A message that arrived in the folder; eventType is the fnev event.
    virtual HRESULT ProcessMessage(IMsgStore* store, ULONG cbMessage, LPENTRYID message, ULONG cbFolder,
                                   LPENTRYID folder, ULONG* eventType, MRCHANDLED* handled) = 0;

protected:
    ~IMailRuleClient() = default;
};

// The session's calls run on any thread. MAPIInitialize counts, and
// MAPIUninitialize of the last one stops the notification thread.
HRESULT MAPIInitialize(void* init);
void MAPIUninitialize();
HRESULT MAPILogonEx(ULONG_PTR window, LPWSTR profile, LPWSTR password, FLAGS flags, IMAPISession** session);
// Buffers the calls hand out (property values, tag arrays) are one block
// each, freed with MAPIFreeBuffer.
SCODE MAPIAllocateBuffer(ULONG size, void** buffer);
ULONG MAPIFreeBuffer(void* buffer);
// Frees a row set and the values of each row.
void FreeProws(LPSRowSet rows);

// The compose window's fields, of the platform's size whatever a pointer's
// size is here. With kComposeBodyBytes the body holds code-page bytes (a
// business card) ended by a zero byte, not UTF-16; pszAttachments holds
// cAttachments paths, each ended by its zero.
inline constexpr UINT kMailComposeFieldsSize = 44;
inline constexpr DWORD kComposeBodyText = 1;
inline constexpr DWORD kComposeBodyBytes = 2;
struct MAILCOMPOSEFIELDS {
    UINT cbSize;
    DWORD dwFlags;
    LPCWSTR pszTo;
    LPCWSTR pszCc;
    LPCWSTR pszBcc;
    LPCWSTR pszSubject;
    LPCWSTR pszBody;
    LPCWSTR pszAttachments;
    DWORD cAttachments;
    LPCWSTR pszAccount;
    LPCWSTR pszMsgClass;
};

// E_INVALIDARG for no fields, another size, or attachments counted without
// their list.
HRESULT MailComposeMessage(MAILCOMPOSEFIELDS* fields);
