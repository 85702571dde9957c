// A local date (and hour) as the contacts store keeps dates: a variant time.
#pragma once

#include "platform/oleaut/oleaut.h"

#include <gtest/gtest.h>

inline double VariantDate(WORD year, WORD month, WORD day, WORD hour = 0)
{
    const SYSTEMTIME time{.wYear = year, .wMonth = month, .wDay = day, .wHour = hour};
    double date = 0;
    EXPECT_TRUE(SystemTimeToVariantTime(&time, &date));
    return date;
}
