/*
 * Loads picture thumbnails a little at a time and drops distant ones when too many are held.
 * Process calls ProcessThumbnails on each pass in the picture mode: it waits for input to rest,
 * rebuilds the queues around the visible pictures, then loads one picture a pass. Pictures are
 * numbered from 0 after the folders, and thumbnails_, pictureNames_, both queues and
 * failedPictures_ all use that number. loadedCount_ has to match the thumbnails actually held, so
 * each load or eviction adjusts it.
 */
#include "screens/settings/FileListControl.h"

#include "app/FileHelpers.h"
#include "app/Log.h"
#include "image/Image.h"
#include "image/ImagingHelpers.h"
#include "phone/Keys.h"
#include "ui/InputQueue.h"

#include <algorithm>
#include <exception>

// Null means out of range or not loaded. The list goes on owning the image, so the pointer must
// not be kept past an eviction or a reset.
IImage* FileListControl::thumbnail(int picture) const
{
    if (picture < 0 || picture >= int(thumbnails_.size()))
        return nullptr;
    return thumbnails_[size_t(picture)].get();
}

void FileListControl::ResetThumbnails()
{
    ClearThumbnails();
    // Relies on entries_ being filled with its folders first, since everything from
    // folderRowCount_ on is taken as a picture.
    for (size_t entry = size_t(folderRowCount_); entry < entries_.size(); ++entry)
        pictureNames_.push_back(entries_[entry].name);
    thumbnails_.resize(pictureNames_.size());
    // The first screenful is queued straight away, without waiting for the visible range to be
    // worked out.
    const int first = std::min(int(pictureNames_.size()), screenful_);
    for (int picture = 0; picture < first; ++picture)
        loadQueue_.push_back(picture);
    InvalidateItem(-1);
    Invalidate();
}

void FileListControl::ClearThumbnails()
{
    pictureNames_.clear();
    thumbnails_.clear();
    failedPictures_.clear();
    // Indices queued for another folder would stand for other pictures here.
    loadQueue_.clear();
    evictionQueue_.clear();
    loadedCount_ = 0;
}

bool FileListControl::IsInputInProgress() const
{
    const InputQueue& input = InputQueue::Instance();
    return IsMoving() || input.IsPointerDown() || input.queuedCount() > 0 || Keys::AnyKeyActive();
}

// Each pass takes one step. Input or movement marks the range as out of date, the first quiet pass
// rebuilds the queues, and the passes after it load.
void FileListControl::ProcessThumbnails()
{
    if (IsInputInProgress()) {
        rebuildVisibleRange_ = true;
    } else if (rebuildVisibleRange_) {
        rebuildVisibleRange_ = false;
        QueueVisibleThumbnails();
    } else {
        LoadNextThumbnail();
    }
}

void FileListControl::QueueVisibleThumbnails()
{
    if (itemCount() == 0)
        return;
    const int firstRow = std::max(0, ItemAtOffset(scrollOffset()));
    int lastRow = firstRow;
    // Counts the rows that fit whole, taking the first at its full height. In a height of 200 with
    // rows of 74, two fit, as a third would need 222.
    int filled = GetItem(firstRow)->height;
    while (lastRow + 1 < itemCount() && filled + GetItem(lastRow + 1)->height <= height()) {
        ++lastRow;
        filled += GetItem(lastRow)->height;
    }
    // With nothing but folders in view, the queues stay as they were.
    if (!IsPictureRow(lastRow))
        return;
    // With 2 folders and three columns, rows 1 to 3 give pictures 0 to 5, or fewer if the files
    // end sooner.
    const int first = IsPictureRow(firstRow) ? columns_ * (firstRow - folderRowCount_) : 0;
    const int last = std::min((lastRow - folderRowCount_ + 1) * columns_ - 1, fileCount_ - 1);
    QueueThumbnails(first, last);
}

// Rebuilds both queues: the visible pictures first, then a screenful on either side, while loaded
// ones farther off become candidates for eviction. Pictures already loaded or known to fail are
// not queued.
void FileListControl::QueueThumbnails(int first, int last)
{
    try {
        const int pictures = int(thumbnails_.size());
        const auto waiting = [&](int picture) {
            return !thumbnails_[size_t(picture)] && !failedPictures_.contains(picture);
        };
        const auto queue = [&](int picture) {
            if (waiting(picture))
                loadQueue_.push_back(picture);
        };
        loadQueue_.clear();
        evictionQueue_.clear();
        if (pictures == 0)
            return;
        first = std::clamp(first, 0, pictures - 1);
        last = std::clamp(last, first, pictures - 1);
        for (int picture = first; picture <= last; ++picture)
            queue(picture);

        const int low = std::max(0, first - screenful_);
        const int high = std::min(pictures - 1, last + screenful_);
        // The two positions move outward by turns: for pictures 6 to 11 the order is 5, 12, 4, 13
        // and so on. The eviction loop goes on from where they stop, so nothing in the loading
        // range is put up for eviction.
        int above = first - 1;
        int below = last + 1;
        while (above >= low || below <= high) {
            if (above >= low)
                queue(above--);
            if (below <= high)
                queue(below++);
        }

        // Met from the nearest outward, each in front of the last, so that
        // the farthest goes first.
        const auto evictable = [&](int picture) {
            if (thumbnails_[size_t(picture)])
                evictionQueue_.push_front(picture);
        };
        while (above >= 0 || below < pictures) {
            if (above >= 0)
                evictable(above--);
            if (below < pictures)
                evictable(below++);
        }
    } catch (const std::exception&) {
        WriteLogWarning(u"EW:FL:ICQ error");
    }
}

void FileListControl::LoadNextThumbnail()
{
    const int pictures = int(thumbnails_.size());
    // Eviction comes before loading and takes one a pass. With a capacity of 30, the 31st is
    // loaded, and the next pass drops one before it loads another.
    if (loadedCount_ > capacity_ && !evictionQueue_.empty()) {
        const int evicted = evictionQueue_.front();
        evictionQueue_.pop_front();
        if (evicted < 0 || evicted >= pictures) {
            WriteLogWarning(u"EW:FL:IU error 1: array [0,%d) overflow index = %d", pictures, evicted);
        } else if (thumbnails_[size_t(evicted)]) {
            thumbnails_[size_t(evicted)].Reset();
            --loadedCount_;
            InvalidateItem(folderRowCount_ + evicted / columns_);
        }
    }
    if (loadQueue_.empty())
        return;
    const int picture = loadQueue_.front();
    loadQueue_.pop_front();
    if (picture < 0 || picture >= pictures) {
        WriteLogWarning(u"EW:FL:IU error 2: array [0,%d) overflow index = %d", pictures, picture);
        return;
    }
    if (thumbnails_[size_t(picture)])
        return;
    const std::u16string path = currentFolder_ + u"\\" + pictureNames_[size_t(picture)];
    try {
        platform::ComPtr<IImage> source;
        ImageInfo info{};
        // The square goes into FitSize as the limit and the fitted size comes back in the same
        // variables. A side of 0 counts as a failed load.
        uint32_t width = uint32_t(thumbnailSide_);
        uint32_t height = uint32_t(thumbnailSide_);
        platform::ComPtr<IImage> made;
        bool loaded = FileExists(path) && CreateImageFromFile(path, source.Out()) &&
                      SUCCEEDED(source->GetImageInfo(&info));
        if (loaded) {
            Image::FitSize(width, height, FitMode::InsideNoLarger, info.Width, info.Height);
            loaded = width != 0 && height != 0 &&
                     SUCCEEDED(source->GetThumbnail(width, height, made.Out())) && made;
        }
        if (!loaded) {
            // Remembered so that the picture is not queued and tried again after each scroll;
            // ClearThumbnails forgets it.
            failedPictures_.insert(picture);
            WriteLogWarning(u"EW:FL:IU: Load file=%s error.", path);
            return;
        }
        thumbnails_[size_t(picture)] = std::move(made);
        ++loadedCount_;
        InvalidateItem(folderRowCount_ + picture / columns_);
    } catch (const std::exception&) {
        failedPictures_.insert(picture);
        WriteLogWarning(u"EW:FL:IU: Load file=%s error.", path);
    }
}
