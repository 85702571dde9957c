// The ways a contact's name can be written from its first, middle and last
// name and its company. A format id's bits say which parts it needs: the name
// mask is 16 for a first name, times 32 for a middle name, times 64 for a last
// name (1 for none), one bit per combination; the company forms shift that
// mask left by 8. The low bits 2, 4 and 8 pick the order within a combination.
// The ids are also the values of the setting "FileAsAllContacts".
#pragma once

#include "platform/base/types.h"

#include <array>
#include <string_view>

namespace NameFormat {

// As a format: none. As the setting: each contact's own fileAs.
inline constexpr DWORD FileAs = 1;
inline constexpr DWORD First = 16;
inline constexpr DWORD Middle = 32;
inline constexpr DWORD Last = 64;
inline constexpr DWORD Company = 256;
inline constexpr DWORD LastFirst = 1024;
inline constexpr DWORD FirstLast = 1026;
inline constexpr DWORD FirstMiddle = 514;
inline constexpr DWORD MiddleLast = 2050;
inline constexpr DWORD LastMiddle = 2048;
inline constexpr DWORD FirstMiddleLast = 32770;
inline constexpr DWORD LastFirstMiddle = 32768;
inline constexpr DWORD FirstCompany = 4096;
inline constexpr DWORD CompanyFirst = 4100;
inline constexpr DWORD MiddleCompany = 8192;
inline constexpr DWORD CompanyMiddle = 8196;
inline constexpr DWORD LastCompany = 16384;
inline constexpr DWORD CompanyLast = 16388;
inline constexpr DWORD LastFirstCompany = 0x40000;
inline constexpr DWORD FirstLastCompany = 0x40002;
inline constexpr DWORD CompanyLastFirst = 0x40004;
inline constexpr DWORD FirstMiddleCompany = 0x20002;
inline constexpr DWORD CompanyFirstMiddle = 0x20008;
inline constexpr DWORD LastMiddleCompany = 0x80000;
inline constexpr DWORD CompanyLastMiddle = 0x80002;
inline constexpr DWORD LastFirstMiddleCompany = 0x800000;
inline constexpr DWORD CompanyLastFirstMiddle = 0x800004;
inline constexpr DWORD FirstMiddleLastCompany = 0x800002;
inline constexpr DWORD CompanyFirstMiddleLast = 0x800008;

// A layout names the parts by letter (F first, M middle, L last, C company);
// every other character is a separator, written as it stands.
struct Entry {
    DWORD id;
    std::u16string_view layout;
};

inline constexpr std::array<Entry, 28> kTable = {{
    {First, u"F"},
    {Middle, u"M"},
    {Last, u"L"},
    {Company, u"C"},
    {LastFirst, u"L, F"},
    {FirstLast, u"F L"},
    {FirstMiddle, u"F M"},
    {MiddleLast, u"M L"},
    {LastMiddle, u"L, M"},
    {FirstMiddleLast, u"F M L"},
    {LastFirstMiddle, u"L, F M"},
    {FirstCompany, u"F (C)"},
    {CompanyFirst, u"C (F)"},
    {MiddleCompany, u"M (C)"},
    {CompanyMiddle, u"C (M)"},
    {LastCompany, u"L (C)"},
    {CompanyLast, u"C (L)"},
    {LastFirstCompany, u"L, F (C)"},
    {FirstLastCompany, u"F L (C)"},
    {CompanyLastFirst, u"C (L, F)"},
    {FirstMiddleCompany, u"F M (C)"},
    {CompanyFirstMiddle, u"C (F M)"},
    {LastMiddleCompany, u"L, M (C)"},
    {CompanyLastMiddle, u"C (L, M)"},
    {LastFirstMiddleCompany, u"L, F M (C)"},
    {CompanyLastFirstMiddle, u"C (L, F M)"},
    {FirstMiddleLastCompany, u"F M L (C)"},
    {CompanyFirstMiddleLast, u"C (F M L)"},
}};

// Bit 2 or 8: the given name comes before the surname.
constexpr bool PutsGivenNameFirst(DWORD format)
{
    return (format & (2 | 8)) != 0;
}

constexpr DWORD NameMask(bool first, bool middle, bool last)
{
    return (first ? 16 : 1) * (middle ? 32 : 1) * (last ? 64 : 1);
}

} // namespace NameFormat
