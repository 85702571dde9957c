// Values the program reads once per process and keeps are checked in a child
// process of their own, so the check holds however the tests are run: one
// process per test or all in one.
#pragma once

#include "platform/base/wstring.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

// Runs read at the point of the call in a freshly started copy of the test
// program (the test's SetUp and the statements before the call run again
// there) and expects the text it returns. tearDown runs in the child before it
// exits.
template <typename Read, typename TearDown>
void ExpectInFreshProcess(Read read, TearDown tearDown, std::u16string_view expected)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::string seen = platform::ToUtf8(read());
            tearDown();
            std::fputs(seen.c_str(), stderr);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), ::testing::Eq(platform::ToUtf8(expected)));
}
