/*
 * Drives a file list through changes of folder on a laid-out device: up to the root, away and back
 * through the settings, onto a storage card, and to the camera and back. The list tests lay out
 * folders first, open the list, then act through OpenItem and compare the current folder, the
 * selection or the names. OpenItem(-1) goes up, and RowNamed gives -1 for a name that is not
 * listed, so a missing row shows up as a wrong folder in the checks after it.
 */
#include "FileListTest.h"

#include "app/SettingsStore.h"
#include "platform/shell/camera.h"

#include <fstream>

namespace filelist {
namespace {

using FileListNavigationTest = FileListTest;

TEST_F(FileListNavigationTest, GoingUpSelectsTheFolderLeftDownToTheRoot)
{
    Folder(u"\\Program Files\\Media\\Sounds");
    File(u"\\Program Files\\Media\\Sounds\\a.wav");
    Open(ChooserMode::Audio);
    list_->OpenItem(RowNamed(u"Sounds"));
    EXPECT_EQ(list_->currentFolder(), u"\\Program Files\\Media\\Sounds");

    // The root is the empty path, so three steps up from Sounds pass through Media and Program
    // Files and end at u"". At each stop the selected entry is the folder just left.
    const std::u16string expected[] = {u"\\Program Files\\Media", u"\\Program Files", u""};
    const std::u16string_view left[] = {u"Sounds", u"Media", u"Program Files"};
    for (size_t step = 0; step < std::size(expected); ++step) {
        list_->OpenItem(-1);
        EXPECT_EQ(list_->currentFolder(), expected[step]);
        // Stops the test before a negative index is turned into a huge size_t for entries().
        ASSERT_GE(list_->selectedIndex(), 0);
        EXPECT_EQ(list_->entries()[size_t(list_->selectedIndex())].name, left[step]);
    }
    EXPECT_FALSE(list_->upAllowed());
}

TEST_F(FileListNavigationTest, EachSlotRemembersItsFolderWhenTheListGoes)
{
    Folder(u"\\Program Files\\Media\\Sounds");
    Folder(u"\\Program Files\\Media\\Pictures");
    Open(ChooserMode::Audio);
    list_->OpenItem(RowNamed(u"Sounds"));
    CloseScreen();
    // Open would assign the whole chooser state anew and lose this slot, so the second list is
    // built by hand. It keeps the audio mode and filter of the first.
    owner_.state.folderSlot = 1;
    OpenScreen(480, 800);
    list_ = Place(std::make_unique<FileListControl>(owner_));
    list_->Notify(NotifyCode::Shown);
    list_->OpenItem(RowNamed(u"Pictures"));
    CloseScreen();

    AppSettings stored;
    stored.Load(u"Software\\Tolvar", u"");
    EXPECT_EQ(owner_.appSettings.GetExplorerFolder(0), u"\\Program Files\\Media\\Sounds");
    EXPECT_EQ(owner_.appSettings.GetExplorerFolder(1), u"\\Program Files\\Media\\Pictures");
}

TEST_F(FileListNavigationTest, AFolderThatIsGoneOpensTheMediaFolder)
{
    // Nothing creates this folder on the device, so the list has to fall back to the media folder.
    owner_.appSettings.SetExplorerFolder(0, u"\\Gone\\Away");
    Open(ChooserMode::Files);
    EXPECT_EQ(list_->currentFolder(), kMedia);
}

TEST_F(FileListNavigationTest, AStorageCardIsScannedThroughTheCardAndItsShortcutLeadsThere)
{
    // The row takes its name from the card, not from the shortcut file: Card.lnk is listed as "SD
    // Card".
    Shortcut(u"\\Program Files\\Media\\Card.lnk", u"Storage");
    Open(ChooserMode::Audio);
    // Without a card the shortcut is not listed.
    EXPECT_EQ(RowNamed(u"SD Card"), -1);

    File(u"\\SD Card\\song.mp3");
    Folder(u"\\SD Card\\Albums");
    device().SetStorageCards({u"SD Card"});
    list_->ShowFolder(std::u16string(kMedia));
    ASSERT_NE(RowNamed(u"SD Card"), -1);
    EXPECT_EQ(list_->entries()[size_t(RowNamed(u"SD Card"))].detail, u"1 folders, 1 files");

    list_->OpenItem(RowNamed(u"SD Card"));
    EXPECT_EQ(list_->currentFolder(), u"\\SD Card");
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Albums", u"song.mp3"}));
}

// The four pictures give the captured one neighbours on both sides in the sorted grid, so its cell
// shows that it was sorted in and not appended.
class FileListCameraTest : public FileListTest {
protected:
    void SetUp() override
    {
        FileListTest::SetUp();
        Shortcut(u"\\Program Files\\Media\\Camera.lnk", u"Camera");
        Folder(u"\\My Documents\\My Pictures");
        File(u"\\My Documents\\My Pictures\\a.jpg");
        File(u"\\My Documents\\My Pictures\\b.jpg");
        File(u"\\My Documents\\My Pictures\\c.jpg");
        File(u"\\My Documents\\My Pictures\\d.jpg");
    }
};

TEST_F(FileListCameraTest, ACapturedPictureIsShownSelectedAndChosen)
{
    // The picture lies beside the device's root, not inside it, so no folder of the device lists
    // it before the capture. It also outlives the device's folders, so the test removes it itself.
    const auto picture =
        DeviceTest::root_.parent_path() / (DeviceTest::root_.filename().string() + "-shot.jpg");
    std::ofstream(picture) << "picture";
    ASSERT_TRUE(platform::SetCameraPicture(device().stateFolder(), picture));
    Open(ChooserMode::Pictures);
    list_->OpenItem(RowNamed(u"Camera"));

    const std::u16string captured = u"\\My Documents\\My Pictures\\Camera_001.jpg";
    EXPECT_EQ(list_->currentFolder(), u"\\My Documents\\My Pictures");
    EXPECT_EQ(owner_.chosen, captured);
    // Camera_001 sorts after a, b and c: the first cell of the second
    // picture row.
    ASSERT_EQ(list_->columns(), 3);
    // Picture rows are numbered after the folder rows. Camera_001 is picture 3, counted from 0,
    // which at three columns gives row 3 / 3 = 1 and column 3 % 3 = 0.
    EXPECT_EQ(list_->selectedIndex(), list_->folderRowCount() + 1);
    EXPECT_EQ(list_->selectedColumn(), 0);
    const auto requests = platform::ReadCameraRequests(device().stateFolder());
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].owner, HWND(0x1234));
    std::filesystem::remove(picture);
}

TEST_F(FileListCameraTest, ACancelledCaptureChangesNothing)
{
    const auto picture =
        DeviceTest::root_.parent_path() / (DeviceTest::root_.filename().string() + "-shot.jpg");
    std::ofstream(picture) << "picture";
    ASSERT_TRUE(platform::SetCameraPicture(device().stateFolder(), picture));
    // A picture is ready all the same, so it is the cancelling, not the lack of a picture, that
    // leaves the list as it was.
    ASSERT_TRUE(platform::CancelNextCapture(device().stateFolder()));
    Open(ChooserMode::Pictures);
    const std::vector<std::u16string> before = Names();
    list_->OpenItem(RowNamed(u"Camera"));
    EXPECT_EQ(list_->currentFolder(), kMedia);
    EXPECT_EQ(Names(), before);
    EXPECT_EQ(owner_.chosen, u"");
    std::filesystem::remove(picture);
}

TEST(FileListCameraAnswer, APathWithoutATerminatorIsIgnored)
{
    SHCAMERACAPTURE request{};
    std::ranges::fill(request.szFile, u'a');
    EXPECT_EQ(CapturedPicturePath(request), u"");
    // The zero at index 3 ends the path after three characters, though the rest of the array is
    // still filled.
    request.szFile[3] = 0;
    EXPECT_EQ(CapturedPicturePath(request), u"aaa");
}

} // namespace
} // namespace filelist
