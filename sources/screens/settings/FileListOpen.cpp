/*
 * Translates between rows and entries and opens what a row stands for: a folder is shown, a
 * shortcut leads to a folder or the camera, and a file is handed to the owner. In the picture mode
 * the first folderRowCount_ rows hold one entry each and every later row holds up to columns_
 * pictures. IsPictureRow, EntryOfRow, PictureEntry and SelectEntry all rest on that layout and
 * must change together. Starting and stopping the sound preview is done here too, with playing_
 * recording whether one runs.
 */
#include "screens/settings/FileListControl.h"

#include "app/LibraryOrdinal.h"
#include "app/Log.h"
#include "app/PathHelpers.h"
#include "app/ScreenMetrics.h"
#include "image/Image.h"
#include "phone/SoundEngine.h"
#include "phone/TapiPhone.h"
#include "platform/base/wstring.h"
#include "platform/shell/camera.h"
#include "screens/settings/FileListOwner.h"
#include "ui/WaitCursor.h"

#include <algorithm>
#include <exception>

namespace {

// The side a picture too large to decode whole is fitted into.
constexpr uint32_t kMaxCropSide = 1024;
constexpr DWORD kCaptureAnyKind = 0xFFFF;
// The preview's level and script.
constexpr DWORD kPreviewLevel = 2;
constexpr char16_t kPreviewScript[] = u"p";

using CameraCaptureFunction = HRESULT (*)(SHCAMERACAPTURE*);

} // namespace

// Returns an empty path when the buffer holds no terminator, so the text is never read past its
// end.
std::u16string CapturedPicturePath(const SHCAMERACAPTURE& request)
{
    const auto end = std::ranges::find(request.szFile, u'\0');
    if (end == std::end(request.szFile))
        return {};
    return std::u16string(std::begin(request.szFile), end);
}

// Tries the picture at its full size first and falls back to a reduced one. Null means that both
// tries failed.
std::unique_ptr<Image> DecodeCropPicture(const std::u16string& path)
{
    auto picture = std::make_unique<Image>();
    if (picture->LoadFile(path, 0, 0, FitMode::Source) && !picture->empty())
        return picture;
    // Twice the screen's longer side, up to the limit: 320 gives 640, while 800 would give 1600
    // and is held to 1024.
    const uint32_t side = std::min(uint32_t(2 * GetScreenMetrics().longerSide), kMaxCropSide);
    // A fresh image, so that nothing left by the failed try is carried over.
    picture = std::make_unique<Image>();
    if (picture->LoadFile(path, side, side, FitMode::InsideNoLarger) && !picture->empty())
        return picture;
    return nullptr;
}

bool FileListControl::IsPictureRow(int row) const
{
    return mode_ == ChooserMode::Pictures && row >= folderRowCount_ && row < itemCount();
}

// Gives -1 for a picture row, because its entry depends on the column as well; PictureEntry
// answers for those.
int FileListControl::EntryOfRow(int row) const
{
    if (row < 0 || row >= itemCount() || IsPictureRow(row))
        return -1;
    return row < int(entries_.size()) ? row : -1;
}

int FileListControl::PictureEntry(int row, int column) const
{
    if (!IsPictureRow(row) || column < 0 || column >= columns_)
        return -1;
    // With 2 folders and three columns, row 3 and column 1 give picture 4, which is entry 6. A
    // picture number of fileCount_ or more is an empty cell of the last row.
    const int picture = column + (row - folderRowCount_) * columns_;
    return picture < fileCount_ ? folderRowCount_ + picture : -1;
}

// The map leads from the name shown to the shortcut's file in the current folder. A name it lacks
// counts as Other.
ShortcutClass FileListControl::ClassOfShortcut(const FileListEntry& entry) const
{
    const auto found = shortcutMap_.find(entry.name);
    if (found == shortcutMap_.end())
        return ShortcutClass::Other;
    std::u16string target;
    std::u16string arguments;
    ResolveShortcut(currentFolder_ + u"\\" + found->second, target, arguments);
    return ClassifyShortcutTarget(target);
}

// The reverse of PictureEntry: with 2 folders and three columns, entry 6 is picture 4, so row 3
// and column 1.
void FileListControl::SelectEntry(size_t entry)
{
    int row = int(entry);
    if (mode_ == ChooserMode::Pictures && int(entry) >= folderRowCount_) {
        const int picture = int(entry) - folderRowCount_;
        row = folderRowCount_ + picture / columns_;
        selectedColumn_ = picture % columns_;
    }
    // Changing the row can move the column through OnSelectionChanged, so the wanted one is kept
    // and put back. The row is then redrawn for it.
    const int column = selectedColumn_;
    SetSelection(row, Search::Forward, HeaderPull::Off);
    selectedColumn_ = column;
    InvalidateItem(row);
}

void FileListControl::OpenItem(int index)
{
    // Exceptions from any kind of open end here in the log, and the list stays in use.
    try {
        // Index -1 is the way up. The name of the folder being left is taken before ShowFolder
        // changes the current one, and is then looked up among the parent's folders, ignoring
        // case, to select the folder just left.
        if (index == -1) {
            const std::u16string left = GetFileNameFromPath(currentFolder_);
            ShowFolder(GetParentFolder(currentFolder_));
            for (int row = 0; row < folderRowCount_ && row < int(entries_.size()); ++row) {
                if (entries_[size_t(row)].kind == FileListEntry::Kind::Folder &&
                    platform::CompareNoCase(entries_[size_t(row)].name, left) == 0) {
                    SetSelection(row, Search::Forward, HeaderPull::Off);
                    break;
                }
            }
            return;
        }
        if (IsPictureRow(index)) {
            const int entry = PictureEntry(index, selectedColumn_);
            if (entry >= 0)
                OpenFile(entries_[size_t(entry)].name);
            return;
        }
        const int entry = EntryOfRow(index);
        if (entry >= 0)
            OpenEntry(size_t(entry));
    } catch (const std::exception&) {
        WriteLogWarning(u"EW:FL:OI");
    }
}

void FileListControl::OpenEntry(size_t index)
{
    const FileListEntry& entry = entries_[index];
    switch (entry.kind) {
    case FileListEntry::Kind::Folder:
        ShowFolder(currentFolder_ + u"\\" + entry.name);
        break;
    case FileListEntry::Kind::Shortcut:
        OpenShortcut(entry);
        break;
    case FileListEntry::Kind::File:
        OpenFile(entry.name);
        break;
    }
}

void FileListControl::OpenShortcut(const FileListEntry& entry)
{
    const auto found = shortcutMap_.find(entry.name);
    if (found == shortcutMap_.end())
        return;
    const std::u16string shortcut = currentFolder_ + u"\\" + found->second;
    std::u16string target;
    std::u16string arguments;
    ResolveShortcut(shortcut, target, arguments);
    // A camera shortcut starts a capture; any other is followed only if it leads to a folder.
    if (ClassifyShortcutTarget(target) == ShortcutClass::Camera) {
        TakePicture();
        return;
    }
    const std::u16string folder = ResolveShortcutFolder(shortcut);
    if (!folder.empty())
        ShowFolder(folder);
}

// The library is loaded at run time, so a device without it or without the function takes no
// picture, and nothing changes. A capture that does not succeed ends the same way.
void FileListControl::TakePicture()
{
    const HMODULE shell = LoadLibraryW(u"aygshell.dll");
    const auto capture = LibraryOrdinal<CameraCaptureFunction>(shell, kShellCameraCaptureOrdinal);
    SHCAMERACAPTURE request{};
    request.cbSize = kCameraCaptureRequestSize;
    request.hwndOwner = owner_.mainWindow();
    request.captureKinds = kCaptureAnyKind;
    // The function lives in the library, which may be released only after the call. The result
    // stays readable, as the request is a local structure.
    const bool taken = capture && SUCCEEDED(capture(&request));
    if (shell)
        FreeLibrary(shell);
    if (!taken)
        return;
    const std::u16string path = CapturedPicturePath(request);
    const std::u16string folder = GetParentFolder(path);
    if (folder.empty())
        return;
    // The folder is shown first so that entries_ lists the new file and it can be selected. If it
    // is not found there, the crop window is still opened.
    ShowFolder(folder);
    const std::u16string name = GetFileNameFromPath(path);
    const auto found = std::ranges::find_if(entries_, [&](const FileListEntry& entry) {
        return entry.kind == FileListEntry::Kind::File && entry.name == name;
    });
    if (found != entries_.end())
        SelectEntry(size_t(found - entries_.begin()));
    owner_.SetChosenPath(path);
    OpenCropWindow(path);
}

void FileListControl::OpenFile(const std::u16string& name)
{
    WaitCursor::Begin();
    const std::u16string path = currentFolder_ + u"\\" + name;
    // The path is set before the chooser closes, so the owner already holds it when told Accepted.
    // Pictures leave the chooser open under the crop window, and the folder mode does no more than
    // set the path.
    owner_.SetChosenPath(path);
    switch (mode_) {
    case ChooserMode::Pictures:
        OpenCropWindow(path);
        break;
    case ChooserMode::Audio:
        StopPreview();
        owner_.CloseChooser(PopupResult::Accepted);
        break;
    case ChooserMode::Files:
        owner_.CloseChooser(PopupResult::Accepted);
        break;
    case ChooserMode::Folders:
        break;
    }
    WaitCursor::End();
}

void FileListControl::OpenCropWindow(const std::u16string& path)
{
    try {
        // ShowCropWindow takes the picture over. One that cannot be decoded opens no window.
        if (std::unique_ptr<Image> picture = DecodeCropPicture(path))
            owner_.ShowCropWindow(std::move(picture), path);
    } catch (const std::exception&) {
        WriteLogWarning(u"EW:FL:OIC error.");
    }
}

// Does nothing when no preview runs, so callers need not ask first.
void FileListControl::StopPreview()
{
    if (!playing_)
        return;
    SoundEngine::Stop();
    playing_ = false;
    InvalidateItem(selectedIndex());
}

// Only starts the selected entry's sound; OnItemTap looks at playing_ and calls StopPreview for
// the other direction.
void FileListControl::TogglePreview()
{
    const int entry = EntryOfRow(selectedIndex());
    if (entry < 0)
        return;
    const std::u16string path = currentFolder_ + u"\\" + entries_[size_t(entry)].name;
    SoundEngine::Play(TapiPhone::Instance(), path.c_str(), kPreviewLevel, kPreviewScript);
    // A file the device cannot play starts nothing: no stop icon for it.
    playing_ = SoundEngine::IsPlaying();
}
