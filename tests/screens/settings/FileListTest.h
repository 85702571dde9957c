// A file list in a stand-in for the chooser window, on a device whose
// folders the test lays out, with the texts of the counts and sizes.
#pragma once

#include "support/MovingClock.h"
#include "support/ScreenTest.h"

#include "app/AppFolders.h"
#include "app/AppSettings.h"
#include "platform/com/com.h"
#include "platform/shell/ShortcutText.h"
#include "screens/settings/FileListControl.h"
#include "screens/settings/FileListOwner.h"
#include "ui/WaitCursor.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace filelist {

inline constexpr std::u16string_view kMedia = u"\\Program Files\\Media";
inline constexpr std::u16string_view kTexts =
    u"||161|bytes||\n||162|KB||\n||163|MB||\n||164|GB||\n||165|Size:||\n"
    u"||521|folders||\n||522|files||\n||526|Camera||\n||527|Take a picture||\n";

class ChooserStandIn : public FileListOwner {
public:
    const FileChooserState& chooserState() const override { return state; }
    SettingsStore& settings() override { return appSettings; }
    HWND mainWindow() const override { return 0x1234; }
    void SetChosenPath(const std::u16string& path) override { chosen = path; }
    void CloseChooser(PopupResult result) override { closed.push_back(result); }
    void UpdateCommands() override { ++commandUpdates; }
    void ShowCropWindow(std::unique_ptr<Image>, const std::u16string& path) override
    {
        cropped.push_back(path);
    }

    FileChooserState state;
    AppSettings appSettings;
    std::u16string chosen;
    std::vector<PopupResult> closed;
    // The pictures the crop window was asked to show.
    std::vector<std::u16string> cropped;
    int commandUpdates = 0;
};

class FileListTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The pictures grid makes its thumbnails through the imaging
        // component, as the program does on its COM-initialised thread.
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        SetAppFolder(kMediaFolder, kMedia);
        // The list shows folders under the wait cursor, whose first Begin
        // waits on the device clock: held from here, the list's own Begins
        // only nest.
        CallMovingClock([] { WaitCursor::Begin(); });
    }
    void TearDown() override
    {
        CloseScreen();
        WaitCursor::End();
        CoUninitialize();
        ScreenTest::TearDown();
    }

    void Open(ChooserMode mode, int width = 480, int height = 800, std::u16string_view callerList = {})
    {
        OpenScreen(width, height);
        UseSkin({.width = uint32_t(width),
                 .height = uint32_t(height),
                 .sizes = {{92, {4, 20}}, {94, {4, 20}}, {124, {30, 30}}}});
        UseTexts(kTexts);
        // The decoders' list is the device's; a test may give its own.
        owner_.state = {mode, 0, callerList.empty() ? ChooserFilter(mode, {}) : std::u16string(callerList)};
        list_ = Place(std::make_unique<FileListControl>(owner_));
        list_->Notify(NotifyCode::Shown);
    }

    void File(std::u16string_view path, std::string_view bytes = "x") { WriteHostFile(path, bytes); }
    void Folder(std::u16string_view path) { std::filesystem::create_directories(Host(path)); }
    void Shortcut(std::u16string_view path, std::u16string_view target)
    {
        WriteHostFile(path, platform::FormatShortcut(target));
    }

    std::vector<std::u16string> Names() const
    {
        std::vector<std::u16string> names;
        for (const FileListEntry& entry : list_->entries())
            names.push_back(entry.name);
        return names;
    }
    int RowNamed(std::u16string_view name) const
    {
        const auto& entries = list_->entries();
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].name == name)
                return int(i);
        return -1;
    }
    // The centre of the row, in the list.
    POINT RowPoint(int row, int x = 100) const
    {
        const ListItem* item = list_->GetItem(row);
        return {x, item->top + item->height / 2 - list_->scrollOffset()};
    }

    ChooserStandIn owner_;
    FileListControl* list_ = nullptr;
};

} // namespace filelist
