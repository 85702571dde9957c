/*
 * Loads the shipped English language file and checks that each id in kLanguageStringRanges has a
 * string that is not empty.
 */
#include "app/LanguageTable.h"
#include "app/Resources.h"
#include "support/DeviceTest.h"

#include <filesystem>
#include <vector>

namespace {

class EnglishLanguageFileTest : public DeviceTest {};

TEST_F(EnglishLanguageFileTest, ShippedFileGivesEveryStringTheCodeUses)
{
    const std::u16string path = u"\\Program Files\\Tolvar\\lang\\1033.lng";
    // copy_file does not create folders, so the target's folder has to exist first.
    std::filesystem::create_directories(Host(path).parent_path());
    std::filesystem::copy_file(TOLVAR_DEVICE_FILES "/Program Files/Tolvar/lang/1033.lng", Host(path));

    ASSERT_TRUE(LoadLanguageFile(path));
    for (const ResourceRange& range : kLanguageStringRanges) {
        // The last id checked is first + count - 1.
        for (uint32_t id = range.first; id < range.first + range.count; ++id) {
            SCOPED_TRACE(testing::Message() << range.name << " " << id);
            EXPECT_FALSE(GetLanguageString(int(id)).empty());
        }
    }
}

} // namespace
