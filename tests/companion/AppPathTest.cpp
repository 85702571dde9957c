/*
 * Checks GetFolderOfPath against a table of paths, covering the root, missing separators and empty
 * input.
 */
#include "companion/AppPath.h"

#include <gtest/gtest.h>

#include <string>

TEST(AppPathTest, TheFolderOfAPathIsWhatStandsBeforeItsLastBackslash)
{
    // The result drops the last backslash itself, so a file in the root and a bare file name both
    // give an empty folder. In the mixed path the cut falls after "\Windows", because the later
    // slash does not count.
    const struct {
        const char* name;
        std::u16string path;
        std::u16string folder;
    } cases[] = {
        {.name = "a program",
         .path = u"\\Program Files\\Tolvar\\TolvarLaunch.exe",
         .folder = u"\\Program Files\\Tolvar"},
        {.name = "in the root", .path = u"\\TolvarLaunch.exe", .folder = u""},
        {.name = "no backslash", .path = u"TolvarLaunch.exe", .folder = u""},
        {.name = "a folder's own backslash", .path = u"\\Windows\\", .folder = u"\\Windows"},
        {.name = "slashes are no separators", .path = u"\\Windows\\Tolvar/x.exe", .folder = u"\\Windows"},
        {.name = "empty", .path = u"", .folder = u""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(GetFolderOfPath(row.path), row.folder);
    }
}
