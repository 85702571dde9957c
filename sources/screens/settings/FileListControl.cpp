/*
 * Reads one folder of the device and turns it into the rows of the chooser's list. ShowFolder
 * leads: ScanFolder fills the scratch lists, these are sorted and copied into entries_, BuildRows
 * makes the rows, and FillDetails scans each listed folder for its counts. Those later scans
 * refill the same scratch lists, so afterwards entries_ is the record of the folder shown and the
 * scratch lists are not. Mode, filter and settings come from the owner, which has to outlive the
 * control because the destructor still writes to its settings.
 */
#include "screens/settings/FileListControl.h"

#include "app/AppFolders.h"
#include "app/FileHelpers.h"
#include "app/FormatString.h"
#include "app/LanguageTable.h"
#include "app/Log.h"
#include "app/PathHelpers.h"
#include "app/Resources.h"
#include "app/ScreenMetrics.h"
#include "app/SettingsStore.h"
#include "app/TextHelpers.h"
#include "platform/notes/flashcard.h"
#include "screens/common/ScreenDrawing.h"
#include "screens/settings/FileListOwner.h"
#include "ui/BitmapImage.h"
#include "ui/ScrollBar.h"
#include "ui/Skin.h"
#include "ui/WaitCursor.h"

#include <algorithm>
#include <exception>

namespace {

constexpr int kCardOperation = 2;
// A shortcut file's extension, compared exactly: "LNK" is an ordinary file.
constexpr std::u16string_view kShortcutExtension = u"lnk";

// Names that differ only in case count as equal, and as the sort is not stable they may end up in
// either order.
bool LessIgnoringCase(const std::u16string& a, const std::u16string& b)
{
    return LowerCaseCopy(a) < LowerCaseCopy(b);
}

// The part after the last dot, with its case kept: "a.tar.gz" gives "gz", while "notes" and
// "notes." both give an empty string.
std::u16string ExtensionOf(const std::u16string& name)
{
    const size_t dot = name.rfind(u'.');
    return dot == std::u16string::npos ? std::u16string() : name.substr(dot + 1);
}

} // namespace

FileListControl::FileListControl(FileListOwner& owner)
    : ListControl(kElementId), owner_(owner), mode_(owner.chooserState().mode)
{
    // A remembered folder may have gone since, for instance with a removed card, so the media
    // folder takes its place and is created if need be. Nothing is scanned yet; that waits for the
    // Shown notification.
    currentFolder_ = owner_.settings().GetExplorerFolder(owner_.chooserState().folderSlot);
    if (currentFolder_.empty() || !FileExists(currentFolder_)) {
        currentFolder_ = GetAppFolder(kMediaFolder);
        if (!FileExists(currentFolder_))
            CreateFolderTree(currentFolder_, FolderCreation::WithParents);
    }
    BuildIcons();
}

FileListControl::~FileListControl()
{
    SettingsStore& settings = owner_.settings();
    // The folder is saved however the chooser was closed, after a cancel too.
    settings.SetExplorerFolder(owner_.chooserState().folderSlot, currentFolder_);
    settings.Save();
}

void FileListControl::BuildIcons()
{
    Skin* skin = SkinElement::skin();
    if (!skin)
        return;
    // Unselected rows draw their icons ready laid on the row's own
    // background; the selected row draws the plain images over its colour.
    const BitmapImage* row = skin->GetImage(SkinImageId::ListRow, this);
    // Works on a copy, as the plain image is still needed for the selected row. Gives null when
    // the skin lacks the image, and the icon as it is when there is no row background.
    const auto laidOnRow = [&](int number) -> std::unique_ptr<BitmapImage> {
        const BitmapImage* image = skin->GetImage(uint32_t(number), this);
        if (!image)
            return nullptr;
        auto icon = std::make_unique<BitmapImage>(*image);
        if (row)
            icon->FlattenOnImage(*row, 0, 0, 0, 0);
        return icon;
    };
    folderIcon_ = laidOnRow(SkinImageId::FileChooserFolderIcon);
    switch (mode_) {
    case ChooserMode::Pictures:
        fileIcon_ = laidOnRow(SkinImageId::FileChooserPictureIcon);
        break;
    case ChooserMode::Audio:
        fileIcon_ = laidOnRow(SkinImageId::FileChooserAudioIcon);
        break;
    case ChooserMode::Files:
        fileIcon_ = laidOnRow(SkinImageId::FileChooserFileIcon);
        break;
    // No file icon is needed, since the scan lists no files in this mode.
    case ChooserMode::Folders:
        break;
    }
}

bool FileListControl::Passes(const std::u16string& name) const
{
    const std::u16string& filter = owner_.chooserState().filter;
    if (filter.empty())
        return true;
    const std::u16string extension = ExtensionOf(name);
    // The extension is lowered but the filter is not, so the filter has to be in lower case
    // already. The test for an empty extension matters because an empty string is found at
    // position 0 of any filter, and names without an extension would pass.
    return !extension.empty() && filter.find(LowerCaseCopy(extension)) != std::u16string::npos;
}

// Refills the scratch lists from one folder, which may lie on a storage card. A folder that does
// not exist leaves them empty. Callers read the lists as soon as this returns, so the card's
// callback has to have run by then.
void FileListControl::ScanFolder(const std::u16string& path, bool limited)
{
    try {
        std::vector<std::u16string> components;
        // Starts at 1 to step over the leading backslash: "\Storage Card\Music" gives "Storage
        // Card" and "Music". A missing next backslash yields npos, which the minimum turns into
        // the end of the path.
        for (size_t start = 1; start < path.size();) {
            const size_t end = std::min(path.find(u'\\', start), path.size());
            components.push_back(path.substr(start, end - start));
            start = end + 1;
        }
        std::vector<Card> cards;
        WIN32_FIND_DATAW data;
        const HANDLE find = FindFirstFlashCard(&data);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                cards.push_back({data.cFileName, data.dwOID});
            } while (int(cards.size()) < kMaxCards && FindNextFlashCard(find, &data));
            FindClose(find);
        }
        // The path lies on a card when one of its components equals the card's name, case
        // included.
        const auto card = std::ranges::find_if(cards, [&](const Card& each) {
            return std::ranges::find(components, each.name) != components.end();
        });

        folders_.clear();
        files_.clear();
        shortcuts_.clear();
        if (card != cards.end()) {
            // The callback receives a single pointer, so the arguments of the scan travel in
            // members. They have to be set before the call.
            cardScanPath_ = path;
            cardScanLimited_ = limited;
            cardScanDone_ = false;
            FlashCardCall(&FileListControl::ScanCardCallback, card->objectId, kCardOperation, this);
        } else if (FileExists(path + u"\\*.*")) {
            ScanFolderEntries(path, limited);
        }
    } catch (const std::exception&) {
        WriteLogWarning(u"EW:FL:GF");
    }
}

DWORD FileListControl::ScanCardCallback(LPVOID context)
{
    auto* list = static_cast<FileListControl*>(context);
    // Exceptions are stopped here because they must not pass through the platform code that makes
    // the call.
    try {
        if (!list->cardScanDone_) {
            // Set before the scan: ScanFolderEntries appends, so a second call of the callback
            // would list everything twice.
            list->cardScanDone_ = true;
            list->ScanFolderEntries(list->cardScanPath_, list->cardScanLimited_);
        }
    } catch (const std::exception&) {
        WriteLogWarning(u"FL:StrPr");
    }
    return 1;
}

// Appends to the scratch lists without clearing them, which ScanFolder has done.
void FileListControl::ScanFolderEntries(const std::u16string& path, bool limited)
{
    const std::u16string pattern = path + u"\\*.*";
    WIN32_FIND_DATAW data;
    const HANDLE find = FindFirstFileW(pattern.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        // Each entry adds at most one name, so a limited scan ends with no more than kCountLimit
        // in either count; 20 folders and 5 shortcuts already stop it.
        if (limited && (folders_.size() + shortcuts_.size() >= kCountLimit || files_.size() >= kCountLimit))
            break;
        const std::u16string name(data.cFileName);
        if (name == u"." || name == u"..")
            continue;
        // The order of the tests matters: a directory named "x.lnk" is a folder, and a shortcut is
        // judged by its target and not by the filter.
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            folders_.push_back(name);
        } else if (ExtensionOf(name) == kShortcutExtension) {
            AddShortcut(path, name);
        } else if (mode_ != ChooserMode::Folders && Passes(name)) {
            files_.push_back(name);
        }
    } while (FindNextFileW(find, &data));
    if (!FindClose(find))
        WriteLogWarning(u"Couldn't close search handle.\n");
}

// Lists the shortcut if its target suits the chooser's mode; one without a target is dropped.
// Music folders are for the audio chooser, picture folders and the camera for the pictures
// chooser, storage for every mode.
void FileListControl::AddShortcut(const std::u16string& path, const std::u16string& name)
{
    const std::u16string full = path + u"\\" + name;
    std::u16string target;
    std::u16string arguments;
    ResolveShortcut(full, target, arguments);
    if (target.empty())
        return;
    bool listed = false;
    switch (ClassifyShortcutTarget(target)) {
    case ShortcutClass::Storage:
        listed = !ResolveShortcutFolder(full).empty();
        break;
    case ShortcutClass::Music:
        listed = mode_ == ChooserMode::Audio && !ResolveShortcutFolder(full).empty();
        break;
    case ShortcutClass::Picture:
        listed = mode_ == ChooserMode::Pictures && !ResolveShortcutFolder(full).empty();
        break;
    case ShortcutClass::Camera:
        listed = mode_ == ChooserMode::Pictures;
        break;
    case ShortcutClass::Media:
    // These are taken without resolving a folder; ShowFolder later leaves out those that lead to
    // none.
    case ShortcutClass::Other:
        listed = true;
        break;
    }
    if (listed)
        shortcuts_.push_back(name);
}

std::u16string FileListControl::CountText() const
{
    const size_t folders = folders_.size() + shortcuts_.size();
    const size_t files = files_.size();
    // A limited scan stops when either count is full, which leaves the other unfinished as well,
    // so both are marked: 25 folders and 3 files read ">25" and ">3".
    const bool more = folders >= kCountLimit || files >= kCountLimit;
    const std::u16string folderWord = GetLanguageString(StringId::FolderCountWord);
    if (mode_ == ChooserMode::Folders)
        return FormatString(more ? u">%d %s" : u"%d %s", int(folders), folderWord);
    return FormatString(more ? u">%d %s, >%d %s" : u"%d %s, %d %s", int(folders), folderWord, int(files),
                        GetLanguageString(StringId::FileCountWord));
}

// The path may be currentFolder_ itself, as Notify passes it, but must not refer to a string
// inside entries_ or shortcutMap_, which are cleared while it is still in use.
void FileListControl::ShowFolder(const std::u16string& path)
{
    WaitCursor::Begin();
    try {
        StopPreview();
        Invalidate();
        rebuildVisibleRange_ = true;
        currentFolder_ = path;
        ScanFolder(path, false);
        entries_.clear();
        shortcutMap_.clear();
        folderRowCount_ = 0;
        fileCount_ = 0;
        if (folders_.empty() && files_.empty() && shortcuts_.empty()) {
            // An empty folder offers the way up whatever its path. Otherwise the path has to be
            // longer than one character: "\" has no parent, "\Music" has.
            upAllowed_ = true;
        } else {
            std::ranges::sort(folders_, LessIgnoringCase);
            std::ranges::sort(shortcuts_, LessIgnoringCase);
            std::ranges::sort(files_, LessIgnoringCase);
            upAllowed_ = path.size() > 1;
            folderRowCount_ = int(folders_.size());
            fileCount_ = int(files_.size());
            for (const std::u16string& folder : folders_)
                entries_.push_back({FileListEntry::Kind::Folder, folder, {}});
            const std::u16string lowerPath = LowerCaseCopy(path);
            for (const std::u16string& shortcut : shortcuts_) {
                const std::u16string full = path + u"\\" + shortcut;
                const std::u16string folder = ResolveShortcutFolder(full);
                // A shortcut back to the folder shown leads nowhere new.
                if (LowerCaseCopy(folder) == lowerPath)
                    continue;
                std::u16string target;
                std::u16string arguments;
                ResolveShortcut(full, target, arguments);
                std::u16string display;
                // A display name left empty keeps the shortcut out of the list. That happens to
                // Media and Other shortcuts that resolve to no folder.
                switch (ClassifyShortcutTarget(target)) {
                case ShortcutClass::Storage:
                case ShortcutClass::Music:
                case ShortcutClass::Picture:
                    display = GetFileNameFromPath(folder);
                    break;
                case ShortcutClass::Camera:
                    display = GetLanguageString(StringId::CameraEntryName);
                    break;
                case ShortcutClass::Media:
                case ShortcutClass::Other:
                    if (!folder.empty())
                        display = RemoveFileExtension(shortcut);
                    break;
                }
                if (!display.empty())
                    shortcutMap_.emplace(display, shortcut);
            }
            // The map's size is added and not the number of shortcuts, since emplace keeps the
            // first of several equal display names: 3 folders and 2 shortcuts both shown as
            // "Music" make 4 rows.
            folderRowCount_ += int(shortcutMap_.size());
            for (const auto& [display, shortcut] : shortcutMap_)
                entries_.push_back({FileListEntry::Kind::Shortcut, display, {}});
            // Files come last, so that the entries below folderRowCount_ are folders and shortcuts
            // and those from it on are files.
            for (const std::u16string& file : files_)
                entries_.push_back({FileListEntry::Kind::File, file, {}});
        }
        BuildRows();
        owner_.UpdateCommands();
        // Has to stay after the copying into entries_, because its scans overwrite folders_,
        // files_ and shortcuts_.
        FillDetails(path);
    } catch (const std::exception&) {
        WriteLogWarning(u"EW:FL:OF");
    }
    WaitCursor::End();
}

void FileListControl::FillDetails(const std::u16string& path)
{
    for (FileListEntry& entry : entries_) {
        const std::u16string full = path + u"\\" + entry.name;
        switch (entry.kind) {
        case FileListEntry::Kind::Folder:
            // The limit keeps the cost of a large sub-folder down, as this runs for every folder
            // listed.
            ScanFolder(full, true);
            entry.detail = CountText();
            break;
        case FileListEntry::Kind::Shortcut: {
            // The entry holds the display name; the map leads back to the shortcut's file name,
            // which is needed to resolve it again.
            const auto found = shortcutMap_.find(entry.name);
            if (found == shortcutMap_.end())
                break;
            const std::u16string shortcut = path + u"\\" + found->second;
            std::u16string target;
            std::u16string arguments;
            ResolveShortcut(shortcut, target, arguments);
            // The camera has no folder to count, so its detail stays empty.
            if (ClassifyShortcutTarget(target) == ShortcutClass::Camera)
                break;
            const std::u16string folder = ResolveShortcutFolder(shortcut);
            if (folder.empty())
                break;
            ScanFolder(folder, true);
            entry.detail = CountText();
            break;
        }
        case FileListEntry::Kind::File:
            entry.detail = FormatFileSizeText(full);
            break;
        }
    }
}

// On a 240 x 320 screen with cells of 72 this gives 3 columns, a gap of (240 - 216) / 4 = 6, a
// screenful of 320 / 78 = 4 rows or 12 cells, and a capacity of 48 thumbnails.
void FileListControl::BuildGridGeometry()
{
    const ScreenMetrics& screen = GetScreenMetrics();
    cell_ = IsHighResolution() ? 144 : 72;
    // A screen narrower than one cell, or not measured yet, still shows one
    // column rather than none.
    columns_ = std::max(1, screen.width / cell_);
    // There is one gap more than there are columns, as the outer edges get one too. On a screen
    // narrower than a cell the difference is negative and the gap becomes 0.
    gap_ = std::max(0, (screen.width - cell_ * columns_) / (columns_ + 1));
    thumbnailSide_ = cell_ - 2;
    // A screen lower than one cell still shows a row of cells; a screenful
    // of none would leave the cache no room for the thumbnails it makes.
    screenful_ = std::max(1, screen.height / (cell_ + gap_)) * columns_;
    capacity_ = kHeldScreenfuls * screenful_;
}

void FileListControl::BuildRows()
{
    const int rowHeight =
        SkinImageHeight(SkinImageId::TallRowFirst) + SkinImageHeight(SkinImageId::TallRowFirst + 2);
    std::vector<ListItem> items;
    if (mode_ != ChooserMode::Pictures) {
        for (size_t entry = 0; entry < entries_.size(); ++entry)
            items.push_back({.value = uint32_t(entry), .height = rowHeight});
    } else if (!entries_.empty()) {
        BuildGridGeometry();
        for (int row = 0; row < folderRowCount_; ++row)
            items.push_back({.value = uint32_t(row), .height = rowHeight});
        // Rounded up, so that a part-filled last row counts: 7 pictures in 3 columns need 3 rows.
        const int pictureRows = (fileCount_ + columns_ - 1) / columns_;
        for (int row = 0; row < pictureRows; ++row) {
            // The first and last rows take an extra half gap and a single row a whole one. With a
            // gap of 6 and cells of 72 a middle row is 78 high, an end row 81 and a lone row 84.
            int height = gap_ + cell_;
            if (pictureRows == 1)
                height = cell_ + 2 * gap_;
            else if (row == 0 || row == pictureRows - 1)
                height = gap_ + gap_ / 2 + cell_;
            // A picture row holds several entries, so its value continues the row numbers and is
            // not an entry's index.
            items.push_back({.value = uint32_t(folderRowCount_ + row), .height = height});
        }
    }
    SetItems(std::move(items), OffsetReset::Reset, HeaderReserve::Off);
    selectedColumn_ = 0;
    // Comes after the grid has been measured, since the thumbnails depend on its cell size and
    // capacity.
    if (mode_ == ChooserMode::Pictures) {
        if (entries_.empty())
            ClearThumbnails();
        else
            ResetThumbnails();
    }
}

void FileListControl::OnResize(int width, int height)
{
    // The grid's columns follow the screen's size, so the rows are made anew from entries_ without
    // another scan. The list goes back to its first row and column.
    BuildRows();
    ListControl::OnResize(width, height);
}

bool FileListControl::Notify(NotifyCode code)
{
    // The folder is read each time the control is shown; other notifications only redraw.
    if (code == NotifyCode::Shown) {
        if (Skin* skin = SkinElement::skin())
            scrollBar().SetColour(*skin->GetColor(SkinColorId::IndexFillFirst));
        ShowFolder(currentFolder_);
    } else {
        InvalidateItem(-1);
        Invalidate();
    }
    return ListControl::Notify(code);
}

void FileListControl::OnPlaybackNotify()
{
    if (mode_ != ChooserMode::Audio)
        return;
    // The selected row is taken for the one that plays, so it alone is redrawn, here and when the
    // sound ends.
    playing_ = true;
    InvalidateItem(selectedIndex());
}

void FileListControl::OnPlaybackDone()
{
    if (mode_ != ChooserMode::Audio)
        return;
    playing_ = false;
    InvalidateItem(selectedIndex());
}
