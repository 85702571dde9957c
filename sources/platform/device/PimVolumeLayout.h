// What a fresh \pim.vol holds, and the properties the device service itself
// reads or writes: the item number, the categories text and a category's id
// and name. The databases carry no property that another database's
// recognition looks for; the call log comes last in walk order.
#pragma once

#include "platform/base/types.h"

#include <array>

namespace platform {

// Property types: the low word of a property id.
inline constexpr WORD CEVT_I2 = 2;
inline constexpr WORD CEVT_I4 = 3;
inline constexpr WORD CEVT_BOOL = 11;
inline constexpr WORD CEVT_UI4 = 19;
inline constexpr WORD CEVT_LPWSTR = 31;
inline constexpr WORD CEVT_FILETIME = 64;
inline constexpr WORD CEVT_BLOB = 65;
inline constexpr WORD CEVT_STREAM = 100;
inline constexpr WORD CEVT_RECID = 102;

inline constexpr DWORD PropertyId(WORD number, WORD type)
{
    return DWORD(number) << 16 | type;
}
inline constexpr WORD PropertyType(DWORD id)
{
    return WORD(id & 0xFFFF);
}
inline constexpr WORD PropertyNumber(DWORD id)
{
    return WORD(id >> 16);
}

inline constexpr DWORD kItemNumberProperty = PropertyId(0x1000, CEVT_RECID);
inline constexpr DWORD kCategoriesProperty = PropertyId(0x101D, CEVT_LPWSTR);
inline constexpr DWORD kNotesProperty = PropertyId(0x101F, CEVT_LPWSTR);
inline constexpr DWORD kPictureProperty = PropertyId(0xFF, CEVT_STREAM);
inline constexpr DWORD kCategoryIdProperty = PropertyId(0x1, CEVT_RECID);
inline constexpr DWORD kCategoryNameProperty = PropertyId(0x2, CEVT_LPWSTR);
// An item's id is its item number with the high bit set.
inline constexpr DWORD kItemIdBit = 0x80000000;

// The object model's item types.
inline constexpr DWORD kAppointmentItem = 1;
inline constexpr DWORD kContactItem = 2;

enum class PimVolumeDatabase { Appointments, Tasks, Contacts, Categories, SpeedDial, CallLog };

struct PimDatabaseLayout {
    PimVolumeDatabase which;
    const char16_t* name;
    DWORD type;
};

inline constexpr std::array kPimVolumeDatabases = {
    PimDatabaseLayout{PimVolumeDatabase::Appointments, u"appointments", 0x101},
    PimDatabaseLayout{PimVolumeDatabase::Tasks, u"tasks", 0x102},
    PimDatabaseLayout{PimVolumeDatabase::Contacts, u"contacts", 0x103},
    PimDatabaseLayout{PimVolumeDatabase::Categories, u"categories", 0x104},
    PimDatabaseLayout{PimVolumeDatabase::SpeedDial, u"speed dial", 0x105},
    PimDatabaseLayout{PimVolumeDatabase::CallLog, u"call log", 0x106},
};

} // namespace platform
