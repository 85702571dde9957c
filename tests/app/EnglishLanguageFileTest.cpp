#include "app/LanguageTable.h"
#include "app/Resources.h"
#include "support/DeviceTest.h"

#include <filesystem>
#include <vector>

namespace {

struct StringRange {
    const char* name;
    int first;
    int count;
};

#define STRING_RANGE(name, first, count, role) StringRange{#name, first, count},
constexpr StringRange kUsedStrings[] = {TOLVAR_LANGUAGE_STRINGS(STRING_RANGE)};
#undef STRING_RANGE

class EnglishLanguageFileTest : public DeviceTest {};

TEST_F(EnglishLanguageFileTest, ShippedFileGivesEveryStringTheCodeUses)
{
    const std::u16string path = u"\\Program Files\\Tolvar\\lang\\1033.lng";
    std::filesystem::create_directories(Host(path).parent_path());
    std::filesystem::copy_file(TOLVAR_DEVICE_FILES "/Program Files/Tolvar/lang/1033.lng", Host(path));

    ASSERT_TRUE(LoadLanguageFile(path));
    for (const StringRange& range : kUsedStrings) {
        for (int id = range.first; id < range.first + range.count; ++id) {
            SCOPED_TRACE(testing::Message() << range.name << " " << id);
            EXPECT_FALSE(GetLanguageString(id).empty());
        }
    }
}

} // namespace
