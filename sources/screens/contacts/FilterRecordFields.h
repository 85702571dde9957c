// The fields of a category or a company that the contacts filter reads, by
// one name for both records. A company counts as a platform category.
#pragma once

#include "data/CategoryRecord.h"
#include "data/CompanyRecord.h"

#include <set>
#include <string>

inline const std::u16string& FilterPictureOf(const CategoryRecord& category)
{
    return category.picture;
}
inline const std::u16string& FilterPictureOf(const CompanyRecord& company)
{
    return company.pictureFileName;
}
inline const std::u16string& FilterRingToneOf(const CategoryRecord& category)
{
    return category.sound;
}
inline const std::u16string& FilterRingToneOf(const CompanyRecord& company)
{
    return company.ringTone;
}
inline DWORD FilterKindOf(const CategoryRecord& category)
{
    return category.kind;
}
inline DWORD FilterKindOf(const CompanyRecord&)
{
    return kCategoryKindPlatform;
}
