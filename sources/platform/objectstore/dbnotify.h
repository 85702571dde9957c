// The object store's change reports, as the lParam of WM_DBNOTIFICATION
// points to them (objectstore.h has the store itself).
#pragma once

#include "platform/base/types.h"

using CEOID = DWORD;

struct CEGUID {
    DWORD Data1;
    DWORD Data2;
    DWORD Data3;
    DWORD Data4;
};

// dwParam is the value given with the notification request, which tells the
// databases apart.
struct CENOTIFICATION {
    DWORD dwSize;
    DWORD dwParam;
    UINT uType;
    CEGUID guid;
    CEOID oid;
    CEOID oidParent;
};

inline constexpr UINT DB_CEOID_CREATED = 0x0401;
inline constexpr UINT DB_CEOID_DATABASE_DELETED = 0x0402;
inline constexpr UINT DB_CEOID_RECORD_DELETED = 0x0403;
inline constexpr UINT DB_CEOID_FILE_DELETED = 0x0404;
inline constexpr UINT DB_CEOID_DIRECTORY_DELETED = 0x0405;
inline constexpr UINT DB_CEOID_CHANGED = 0x0406;
