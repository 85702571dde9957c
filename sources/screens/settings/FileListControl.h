// The list inside the file chooser: one folder of the device at a time, its
// sub-folders, the shortcuts that lead to a folder usable in the chooser's
// mode, then the files that pass the chooser's filter, each sorted ignoring
// case. Rows open 300 ms after the tap or key that asked for it. The
// pictures chooser shows its pictures as a grid of cells; the audio
// chooser previews a file's sound from the right end of its row. The folder
// shown last is remembered in the chooser's slot of the settings.
#pragma once

#include "phone/SoundClient.h"
#include "platform/com/ComPtr.h"
#include "screens/settings/FileChooserState.h"
#include "screens/settings/MediaShortcuts.h"
#include "ui/ListControl.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class BitmapImage;
class FileListOwner;
class Image;
struct IImage;
struct SHCAMERACAPTURE;

struct FileListEntry {
    enum class Kind { Folder = 1, Shortcut = 2, File = 3 };
    Kind kind = Kind::File;
    // A shortcut's display name, the key of the shortcut map.
    std::u16string name;
    // Counts of a folder or a shortcut's folder, or a file's size.
    std::u16string detail;
};

// A picture to crop decoded at its own size, else fitted inside a square of
// min(2 x the screen's longer side, 1024) and never enlarged; null when
// neither decodes.
std::unique_ptr<Image> DecodeCropPicture(const std::u16string& path);

// The camera's answer up to its terminator; empty when its units hold none,
// so that nothing past the answer is read.
std::u16string CapturedPicturePath(const SHCAMERACAPTURE& request);

class FileListControl : public ListControl, public SoundClient {
public:
    static constexpr int kElementId = 0;
    static constexpr uint32_t kOpenDelayMs = 300;
    static constexpr uint32_t kDoubleTapMs = 400;
    // A limited scan stops once either count has reached this.
    static constexpr size_t kCountLimit = 25;
    // Storage cards looked at by a scan.
    static constexpr int kMaxCards = 10;
    // The grid keeps the thumbnails of this many screenfuls.
    static constexpr int kHeldScreenfuls = 4;

    explicit FileListControl(FileListOwner& owner);
    // Remembers the folder shown in the chooser's slot and saves the
    // settings.
    ~FileListControl() override;

    // Scans the folder, shows it from its first row and fills the rows'
    // details.
    void ShowFolder(const std::u16string& path);
    // -1 goes up to the parent folder, selecting the folder left.
    void OpenItem(int index);
    void StopPreview();
    // The scratch lists hold the folder's sub-folders, listed shortcuts and
    // passing files; a limited scan stops at kCountLimit of either count.
    void ScanFolder(const std::u16string& path, bool limited);
    void ScanFolderEntries(const std::u16string& path, bool limited);

    // The grid's thumbnails are made while the list stands still, one a
    // pass, the visible cells first and then outward.
    void ResetThumbnails();
    void ClearThumbnails();
    // Queues the pictures first..last that are still to be made, then those
    // up to a screenful above and below, nearest first and alternately;
    // the loaded ones beyond that wait for eviction, farthest first.
    void QueueThumbnails(int first, int last);
    // At most one eviction, while more than the capacity is held, and one
    // decode.
    void LoadNextThumbnail();

    const std::u16string& currentFolder() const { return currentFolder_; }
    bool upAllowed() const { return upAllowed_; }
    int folderRowCount() const { return folderRowCount_; }
    int fileCount() const { return fileCount_; }
    const std::vector<FileListEntry>& entries() const { return entries_; }
    const std::map<std::u16string, std::u16string>& shortcutMap() const { return shortcutMap_; }
    const std::vector<std::u16string>& scannedFolders() const { return folders_; }
    const std::vector<std::u16string>& scannedFiles() const { return files_; }
    const std::vector<std::u16string>& scannedShortcuts() const { return shortcuts_; }
    bool playing() const { return playing_; }
    uint32_t pendingOpen() const { return pendingOpen_; }
    int selectedColumn() const { return selectedColumn_; }
    int columns() const { return columns_; }
    int cellSize() const { return cell_; }
    int gap() const { return gap_; }
    int screenful() const { return screenful_; }
    int thumbnailCapacity() const { return capacity_; }
    int loadedThumbnails() const { return loadedCount_; }
    // The picture's thumbnail; null while it is not made.
    IImage* thumbnail(int picture) const;
    const std::set<int>& failedPictures() const { return failedPictures_; }

    void OnResize(int width, int height) override;
    bool Notify(NotifyCode code) override;
    void Process() override;
    void MoveSelection(SelectionMove move) override;
    void DrawItem(Surface& surface, int y, int index, int height) override;
    void OnItemTap(int index, int x, int yInItem) override;
    void OnSelectionChanged() override;

    void OnPlaybackNotify() override;
    void OnPlaybackDone() override;

private:
    struct Card {
        std::u16string name;
        DWORD objectId = 0;
    };

    static DWORD ScanCardCallback(LPVOID context);
    void AddShortcut(const std::u16string& path, const std::u16string& name);
    bool Passes(const std::u16string& name) const;
    // The count text of the last limited scan.
    std::u16string CountText() const;
    void FillDetails(const std::u16string& path);
    void BuildRows();
    void BuildGridGeometry();
    // The pictures of the rows that fit in the list from its first visible
    // row are queued, when those rows reach the grid.
    void QueueVisibleThumbnails();
    bool IsInputInProgress() const;
    // The pass's step of the cache: nothing while the list moves or input
    // is in progress, the queue rebuilt on the first still pass, then a
    // decode a pass.
    void ProcessThumbnails();
    void DrawThumbnail(Surface& surface, IImage& thumbnail, int left, int top);
    void OpenEntry(size_t entry);
    void OpenShortcut(const FileListEntry& entry);
    void OpenFile(const std::u16string& name);
    void TakePicture();
    void OpenCropWindow(const std::u16string& path);
    void TogglePreview();
    void SetPendingOpen();
    // The entry a row stands for in modes 1 to 3 and for a folder row; -1
    // for a picture row of the grid.
    int EntryOfRow(int row) const;
    bool IsPictureRow(int row) const;
    // The entry of the picture in the cell; -1 for an empty cell.
    int PictureEntry(int row, int column) const;
    // Selects the row of the entry, and its cell in the grid.
    void SelectEntry(size_t entry);
    ShortcutClass ClassOfShortcut(const FileListEntry& entry) const;
    void BuildIcons();

    void DrawRow(Surface& surface, int y, int row, int height);
    void DrawPictureRow(Surface& surface, int y, int row, int height);

    FileListOwner& owner_;
    ChooserMode mode_;
    uint32_t pendingOpen_ = 0;
    uint32_t lastTap_ = 0;
    std::u16string currentFolder_;
    bool upAllowed_ = false;
    int folderRowCount_ = 0;
    int fileCount_ = 0;
    bool rebuildVisibleRange_ = false;
    std::map<std::u16string, std::u16string> shortcutMap_;
    std::vector<FileListEntry> entries_;
    int selectedColumn_ = 0;
    int columns_ = 1;
    int cell_ = 0;
    int gap_ = 0;
    bool playing_ = false;
    std::unique_ptr<BitmapImage> folderIcon_;
    std::unique_ptr<BitmapImage> fileIcon_;

    // The pictures in display order, their thumbnails and what the cache
    // knows of them.
    std::vector<std::u16string> pictureNames_;
    std::vector<platform::ComPtr<IImage>> thumbnails_;
    // Not tried again while the folder stays shown.
    std::set<int> failedPictures_;
    std::deque<int> loadQueue_;
    std::deque<int> evictionQueue_;
    int loadedCount_ = 0;
    int capacity_ = 0;
    int screenful_ = 0;
    int thumbnailSide_ = 0;

    // The scratch lists every scan refills.
    std::vector<std::u16string> folders_;
    std::vector<std::u16string> files_;
    std::vector<std::u16string> shortcuts_;
    // What a scan on a storage card runs through the card's callback.
    std::u16string cardScanPath_;
    bool cardScanLimited_ = false;
    bool cardScanDone_ = false;
};
