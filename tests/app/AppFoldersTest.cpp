#include "app/AppFolders.h"
#include "app/FileHelpers.h"
#include "app/RegistryHelpers.h"
#include "platform/registry/registry.h"
#include "support/DeviceTest.h"

#include <filesystem>

using AppFoldersTest = DeviceTest;

TEST_F(AppFoldersTest, TableForTheDefaultProgramFolder)
{
    HKEY key = 0;
    ASSERT_TRUE(OpenRegKey(HKEY_LOCAL_MACHINE, u"System\\Explorer\\Shell Folders", key, true));
    ASSERT_TRUE(WriteRegString(key, u"StartUp", u"\\Windows\\StartUp"));
    CloseRegKey(key);

    ASSERT_TRUE(InitAppFolders(0, u""));
    const std::u16string expected[kAppFolderCount] = {
        u"\\Program Files\\Tolvar",
        u"\\Program Files\\Tolvar\\lang",
        u"\\Program Files\\Tolvar\\data",
        u"\\Program Files\\Tolvar\\skins",
        u"\\Program Files\\Tolvar\\temp",
        u"\\Program Files\\Tolvar\\export",
        u"\\Program Files\\Media",
        u"\\Windows\\StartUp",
        u"",
    };
    for (int index = 0; index < kAppFolderCount; ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(GetAppFolder(index), expected[index]);
    }
    for (int index : {0, 1, 2, 3, 4, 5, 6})
        EXPECT_TRUE(std::filesystem::is_directory(Host(expected[index]))) << index;
    EXPECT_EQ(GetAppFolder(kAppFolderCount), u"");
    EXPECT_EQ(GetAppFolder(-1), u"");
}

TEST_F(AppFoldersTest, BaseFolderTakesThePlaceOfTheModuleFolder)
{
    ASSERT_TRUE(InitAppFolders(0, u"\\Storage Card\\Tolvar"));
    EXPECT_EQ(GetAppFolder(kProgramFolder), u"\\Storage Card\\Tolvar");
    EXPECT_EQ(GetAppFolder(kMediaFolder), u"\\Storage Card\\Media");
    EXPECT_EQ(GetAppFolder(kDataFolder), u"\\Storage Card\\Tolvar\\data");
}

TEST_F(AppFoldersTest, MissingStartUpValueLeavesItsFolderEmpty)
{
    ASSERT_TRUE(InitAppFolders(0, u""));
    EXPECT_EQ(GetAppFolder(kStartUpFolder), u"");
}
