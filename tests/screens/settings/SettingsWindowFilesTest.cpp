// The choosers of the settings window: an option file saved from the first
// page into a chosen folder and loaded back, the notices each ends with, and
// a path row's sound chosen in the sound chooser.
#include "SettingsWindowTest.h"

#include "app/AppFolders.h"
#include "platform/files/DiskSpaceSetting.h"
#include "screens/settings/FileChooserMenuBar.h"
#include "screens/settings/FileChooserTitle.h"
#include "screens/settings/FileChooserWindow.h"
#include "screens/settings/FileListControl.h"
#include "support/MovingClock.h"
#include "ui/MessageDialog.h"
#include "ui/WaitCursor.h"

#include <filesystem>

namespace settingswindow {
namespace {

// Drives the window's file choosers from its menu commands and a path row. A chooser hangs as
// popup on the top page, while the notice about its outcome hangs on the window itself, so Chooser
// and Notice look in different places.
class SettingsWindowFilesTest : public SettingsWindowTest {
protected:
    void SetUp() override
    {
        SettingsWindowTest::SetUp();
        // Each entry pairs a text number with its text. The checks below compare against these
        // exact words, and %s is where the file name goes.
        UseTexts(u"||528|Save in||\n||817|Loaded %s||\n||818|Not options||\n||819|Saved as %s||\n"
                 u"||820|Not saved||\n||719|OK||\n||718|Cancel||\n");
        SetAppFolder(kExportFolder, u"\\Program Files\\export");
        SetAppFolder(kMediaFolder, u"\\Program Files\\Media");
        // The folders have to exist on the host as well: the file count at the end of the first
        // test iterates the export folder and would throw on a missing one.
        std::filesystem::create_directories(Host(u"\\Program Files\\export"));
        std::filesystem::create_directories(Host(u"\\Program Files\\Media"));
        // Paired with the End in TearDown, which comes after the base's own teardown, so the wait
        // spans the whole test.
        CallMovingClock([] { WaitCursor::Begin(); });
    }
    void TearDown() override
    {
        SettingsWindowTest::TearDown();
        WaitCursor::End();
    }

    FileChooserWindow& Chooser(int id)
    {
        auto* chooser = dynamic_cast<FileChooserWindow*>(Top().popup());
        EXPECT_NE(chooser, nullptr);
        EXPECT_EQ(chooser->id(), id);
        return *chooser;
    }
    // Chose the folder with the save chooser, or the file with the load one.
    void Save(const std::u16string& folder)
    {
        Top().RunCommand(OptionsMenuBar::SaveOptions);
        FileChooserWindow& chooser = Chooser(OptionPageWindow::kSaveChooserId);
        chooser.list().ShowFolder(folder);
        // Save accepts through the menu bar, taking the folder the list shows. Load skips the
        // list, setting a path and closing the chooser itself.
        chooser.menuBar().TriggerCommand(FileChooserMenuBar::Choose);
        Pass();
    }
    void Load(const std::u16string& path)
    {
        Top().RunCommand(OptionsMenuBar::LoadOptions);
        FileChooserWindow& chooser = Chooser(OptionPageWindow::kLoadChooserId);
        chooser.SetChosenPath(path);
        chooser.ClosePopup(PopupResult::Accepted);
        Pass();
    }
    // The notice over the window, taken away.
    std::u16string Notice()
    {
        auto* dialog = dynamic_cast<MessageDialog*>(window_->popup());
        if (!dialog)
            return u"(none)";
        EXPECT_EQ(dialog->caption(), Top().item().name());
        // Copied before the close, since the dialog need not outlive it.
        std::u16string text = dialog->text();
        dialog->ClosePopup(PopupResult::Accepted);
        Pass();
        return text;
    }
};

TEST_F(SettingsWindowFilesTest, OptionsSavedInTheChosenFolderLoadBackAndFailuresAreReported)
{
    Open();
    Top().RunCommand(OptionsMenuBar::SaveOptions);
    FileChooserWindow& folders = Chooser(OptionPageWindow::kSaveChooserId);
    EXPECT_EQ(folders.chooserState().mode, ChooserMode::Folders);
    ASSERT_NE(folders.captionLabel(), nullptr);
    EXPECT_EQ(folders.captionLabel()->text(), u"Save in");
    EXPECT_EQ(folders.startFolder(), u"\\Program Files\\export");
    // Cancelling must end without any notice, unlike the three outcomes checked below.
    folders.ClosePopup(PopupResult::Cancelled);
    Pass();
    EXPECT_EQ(window_->popup(), nullptr);

    Save(u"\\Program Files\\export");
    const std::u16string saved = Notice();
    ASSERT_TRUE(saved.starts_with(u"Saved as ")) << std::string(saved.begin(), saved.end());
    // "Saved as " is nine characters long, so what follows is the file name, kept whole for the
    // load.
    const std::u16string name = saved.substr(9);
    EXPECT_TRUE(name.ends_with(u"_Tolvar.qopt"));

    auto& text = static_cast<TextOptionItem&>(*window_->root().FindById(Id::Text));
    const std::u16string before = text.text();
    // Changed after the save, so that only the load can bring the earlier text back.
    text.SetText(u"0301");
    Load(u"\\Program Files\\export\\" + name);
    EXPECT_EQ(Notice(), u"Loaded " + name);
    EXPECT_EQ(text.text(), before);

    WriteHostFile(u"\\Program Files\\export\\foreign.qopt", "not options");
    Load(u"\\Program Files\\export\\foreign.qopt");
    EXPECT_EQ(Notice(), u"Not options");

    // With the device's disk reported full, the next save has to fail.
    ASSERT_TRUE(
        platform::WriteDiskSpaceSetting(device().stateFolder(), {platform::DiskSpaceSetting::Kind::Full, 0}));
    Save(u"\\Program Files\\export");
    EXPECT_EQ(Notice(), u"Not saved");
    // The two files are the first save and foreign.qopt: the failed save leaves nothing behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Host(u"\\Program Files\\export")),
                            std::filesystem::directory_iterator()),
              2);
}

TEST_F(SettingsWindowFilesTest, APathRowOpensTheSoundChooserAndTakesTheChosenSound)
{
    Open();
    OpenRow(1);
    const int row = RowOf(Id::Sound);
    // The first tap selects the row and the second opens it; the chooser is looked for once the
    // press time has passed.
    TapRow(row, 10);
    TapRow(row, 10);
    Pass(OptionsScreen::kPressMs);
    FileChooserWindow& sounds = Chooser(OptionPageWindow::kPathChooserId);
    EXPECT_EQ(sounds.chooserState().mode, ChooserMode::Audio);
    EXPECT_EQ(sounds.chooserState().folderSlot, size_t(kSoundsSlot));
    sounds.SetChosenPath(u"\\Program Files\\Media\\bell.wav");
    sounds.ClosePopup(PopupResult::Accepted);
    Pass();
    // The item is looked up again from the top page, which is the options page once more after the
    // chooser has closed.
    EXPECT_EQ(static_cast<PathOptionItem&>(*Top().item().FindById(Id::Sound)).path(),
              u"\\Program Files\\Media\\bell.wav");
}

} // namespace
} // namespace settingswindow
