// The file list as the program ships it: the default device's media folders,
// the default skin and the English texts, at both screen sizes the skin is
// drawn for. With TOLVAR_SHOTS set to a folder, each scene is also saved
// there as a picture to look at.
#include "FileListTest.h"

#include "app/LanguageTable.h"
#include "ui/AppSkin.h"
#include "ui/Display.h"
#include "ui/Skin.h"

namespace filelist {
namespace {

constexpr char kDeviceFiles[] = TOLVAR_DEVICE_FILES;

class FileListDefaultSkinTest : public FileListTest {
protected:
    void SetUp() override
    {
        FileListTest::SetUp();
        const auto copy = [this](const char* built, std::u16string_view folder) {
            std::filesystem::create_directories(Host(folder));
            std::filesystem::copy(std::filesystem::path(kDeviceFiles) / built, Host(folder),
                                  std::filesystem::copy_options::recursive |
                                      std::filesystem::copy_options::overwrite_existing);
        };
        copy("Program Files/Media", kMedia);
        copy("My Documents", u"\\My Documents");
    }

    // The list in the mode on a screen of this size with the default skin
    // drawn for it and the English texts.
    void OpenShipped(ChooserMode mode, int width, int height, std::u16string_view callerList = {})
    {
        CloseScreen();
        OpenScreen(width, height);
        UseShippedSkin(std::filesystem::path(kDeviceFiles) / "Program Files/Tolvar");
        owner_.state = {mode, 0, callerList.empty() ? ChooserFilter(mode, {}) : std::u16string(callerList)};
        owner_.appSettings.SetExplorerFolder(0, {});
        list_ = Place(std::make_unique<FileListControl>(owner_));
        list_->Notify(NotifyCode::Shown);
    }

    void ShootScene(const std::string& scene) { Shoot("file-list-" + scene); }
};

TEST_F(FileListDefaultSkinTest, TheMediaFolderInEveryModeAtBothSizes)
{
    using NameList = std::vector<std::u16string>;
    for (const auto& [width, height] : {std::pair{480, 800}, std::pair{240, 320}}) {
        SCOPED_TRACE(width);
        device().SetStorageCards({});
        OpenShipped(ChooserMode::Audio, width, height);
        EXPECT_EQ(Names(), (NameList{u"Sounds", u"Wallpapers", u"My Music"}));
        ShootScene("audio");
        list_->OpenItem(RowNamed(u"Sounds"));
        const int row = RowNamed(u"Rise.wav");
        ASSERT_NE(row, -1);
        Tap(RowPoint(row));
        Tap(RowPoint(row, width - 4));
        EXPECT_TRUE(list_->playing());
        ShootScene("audio-preview");

        std::filesystem::create_directories(Host(u"\\Storage Card"));
        device().SetStorageCards({u"Storage Card"});
        OpenShipped(ChooserMode::Files, width, height, u"wav;jpg;");
        EXPECT_EQ(Names(), (NameList{u"Sounds", u"Wallpapers", u"Storage Card"}));
        ShootScene("files");

        OpenShipped(ChooserMode::Pictures, width, height);
        EXPECT_EQ(Names(), (NameList{u"Sounds", u"Wallpapers", u"Camera", u"My Pictures", u"Storage Card"}));
        ShootScene("pictures");
        list_->OpenItem(RowNamed(u"Wallpapers"));
        ASSERT_EQ(list_->fileCount(), 2);
        Tap(RowPoint(list_->itemCount() - 1, list_->gap() + list_->cellSize() + list_->gap() + 4));
        EXPECT_EQ(list_->selectedColumn(), 1);
        ShootScene("picture-grid");
    }
}

TEST_F(FileListDefaultSkinTest, ThumbnailsFillInWhileTheListStandsStill)
{
    // The shipped photos, again and again, in a folder of their own.
    const std::filesystem::path shipped = std::filesystem::path(kDeviceFiles);
    const std::filesystem::path photos[] = {shipped / "Program Files/Media/Wallpapers/01.jpg",
                                            shipped / "Program Files/Media/Wallpapers/07.jpg",
                                            shipped / "My Documents/My Pictures/Harbour.jpg"};
    std::filesystem::create_directories(Host(u"\\Program Files\\Media\\Album"));
    for (int copy = 0; copy < 30; ++copy) {
        const std::string name = "Photo " + std::to_string(10 + copy) + ".jpg";
        std::filesystem::copy_file(photos[copy % 3], Host(u"\\Program Files\\Media\\Album") / name);
    }
    for (const auto& [width, height] : {std::pair{480, 800}, std::pair{240, 320}}) {
        SCOPED_TRACE(width);
        OpenShipped(ChooserMode::Pictures, width, height);
        list_->OpenItem(RowNamed(u"Album"));
        ASSERT_EQ(list_->fileCount(), 30);
        // The first still pass queues the visible cells, each later one
        // makes one.
        for (int pass = 0; pass < 6; ++pass)
            Pass();
        EXPECT_EQ(list_->loadedThumbnails(), 5);
        ShootScene("thumbnails-filling");
        for (int pass = 0; pass < 60; ++pass)
            Pass();
        EXPECT_EQ(list_->loadedThumbnails(), std::min(30, 2 * list_->screenful()));
        ShootScene("thumbnails");
    }
}

} // namespace
} // namespace filelist
