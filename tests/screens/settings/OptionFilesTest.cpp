// Option files on a device: the day's names, a save and a load of the sample
// tree, files that are not option files, and the disk that takes no file.
#include "screens/settings/OptionTreeTest.h"

#include "platform/files/DiskSpaceSetting.h"
#include "platform/kernel/time.h"
#include "screens/settings/OptionFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace optiontree {
namespace {

using namespace sampletree;

constexpr char16_t kFolder[] = u"\\export";

// The folder is made before the body of each test runs, and the helpers give a test the names
// found there and the date those names should carry.
class OptionFilesTest : public OptionTreeTest {
protected:
    void SetUp() override
    {
        OptionTreeTest::SetUp();
        // The folder must exist even where a test expects no files, because directory_iterator in
        // FolderNames throws on a missing one.
        std::filesystem::create_directories(Host(kFolder));
    }
    std::set<std::string> FolderNames() const
    {
        // A set, since a directory is listed in no fixed order.
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Host(kFolder)))
            names.insert(entry.path().filename().string());
        return names;
    }
    static SYSTEMTIME Today()
    {
        SYSTEMTIME today{};
        GetLocalTime(&today);
        return today;
    }
};

TEST(OptionFileName, TheDateTheProductAndFromTheSecondOnItsNumber)
{
    const SYSTEMTIME day{.wYear = 2010, .wMonth = 11, .wDay = 26};
    // The attempt counts from zero and the number in the name from one, in two digits: attempt 1
    // gives _02 and attempt 98 gives _99.
    EXPECT_EQ(OptionFileName(day, 0), u"2010_11_26_Tolvar.qopt");
    EXPECT_EQ(OptionFileName(day, 1), u"2010_11_26_Tolvar_02.qopt");
    EXPECT_EQ(OptionFileName(day, 98), u"2010_11_26_Tolvar_99.qopt");
}

TEST_F(OptionFilesTest, EachSaveOfTheDayTakesTheNextFreeName)
{
    auto root = MakeSampleTree();
    for (int attempt = 0; attempt < 3; ++attempt) {
        SCOPED_TRACE(attempt);
        const std::optional<std::u16string> name = SaveOptionFile(*root, kFolder);
        ASSERT_TRUE(name);
        // Nothing is deleted between the saves, so attempt 2 finds the plain name and _02 taken
        // and must return _03.
        EXPECT_EQ(*name, OptionFileName(Today(), attempt));
    }
    EXPECT_EQ(FolderNames().size(), 3u);
}

TEST_F(OptionFilesTest, AFileLoadedBackRestoresTheValuesItWasSavedWith)
{
    auto root = MakeSampleTree();
    const std::string saved = DumpValues(*root);
    const std::optional<std::u16string> name = SaveOptionFile(*root, kFolder);
    ASSERT_TRUE(name);
    dynamic_cast<TextOptionItem&>(*root->FindById(Id::Text)).SetText(u"Changed");
    dynamic_cast<CheckOptionItem&>(*root->FindById(Id::Check)).SetOn(false);
    // Without a visible change here, the comparison after the load would hold even if the load did
    // nothing.
    ASSERT_NE(DumpValues(*root), saved);

    EXPECT_TRUE(LoadOptionFile(*root, std::u16string(kFolder) + u"\\" + *name));
    EXPECT_EQ(DumpValues(*root), saved);
    // The second load meets values that are already restored and must leave them as they are.
    EXPECT_TRUE(LoadOptionFile(*root, std::u16string(kFolder) + u"\\" + *name));
    EXPECT_EQ(DumpValues(*root), saved);
}

TEST_F(OptionFilesTest, AFileSavedWithTheNewsPageOpenStillLoads)
{
    auto root = MakeSampleTree(true);
    const std::optional<std::u16string> name = SaveOptionFile(*root, kFolder);
    ASSERT_TRUE(name);
    EXPECT_TRUE(LoadOptionFile(*root, std::u16string(kFolder) + u"\\" + *name));
}

TEST_F(OptionFilesTest, AFileThatIsNotAnOptionFileOfThisVersionIsRefused)
{
    // The first fails on its opening four bytes, which are text and not version 1. The last has a
    // good header that announces three records, with none behind it.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {.name = "foreign", .bytes = "<?xml version=\"1.0\"?>"},
        {.name = "another version", .bytes = Stream(0, 2).str()},
        {.name = "cut short", .bytes = Stream(3).str()},
    };
    auto root = MakeSampleTree();
    // One tree serves all the cases, so a value changed by one refused file would also show in the
    // cases after it.
    const std::string before = DumpValues(*root);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteHostFile(u"\\export\\other.qopt", c.bytes);
        EXPECT_FALSE(LoadOptionFile(*root, u"\\export\\other.qopt"));
        EXPECT_EQ(DumpValues(*root), before);
    }
    EXPECT_FALSE(LoadOptionFile(*root, u"\\export\\missing.qopt"));
    // A header with a count of zero is a complete file, so having no records is no reason to
    // refuse it.
    WriteHostFile(u"\\export\\empty.qopt", Stream(0).str());
    EXPECT_TRUE(LoadOptionFile(*root, u"\\export\\empty.qopt"));
}

TEST_F(OptionFilesTest, OnAFullDiskASaveFailsAndLeavesNoFile)
{
    ASSERT_TRUE(
        platform::WriteDiskSpaceSetting(device().stateFolder(), {platform::DiskSpaceSetting::Kind::Full, 0}));
    auto root = MakeSampleTree();
    EXPECT_FALSE(SaveOptionFile(*root, kFolder));
    // A failed save must not leave a partial file behind, as that would also take one of the day's
    // names.
    EXPECT_TRUE(FolderNames().empty());
}

TEST_F(OptionFilesTest, WhenEveryNameOfTheDayIsTakenNothingIsWrittenOrReplaced)
{
    // The files hold no option data: a name counts as taken because a file has it, whatever is
    // inside.
    for (int attempt = 0; attempt < kOptionFileNamesPerDay; ++attempt)
        WriteHostFile(std::u16string(kFolder) + u"\\" + OptionFileName(Today(), attempt), "kept");
    auto root = MakeSampleTree();
    EXPECT_FALSE(SaveOptionFile(*root, kFolder));
    EXPECT_EQ(FolderNames().size(), size_t(kOptionFileNamesPerDay));
    EXPECT_EQ(ReadHostFile(std::u16string(kFolder) + u"\\" + OptionFileName(Today(), 98)), "kept");
}

} // namespace
} // namespace optiontree
