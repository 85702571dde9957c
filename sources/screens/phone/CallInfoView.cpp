/*
 * Keeps the lock, ending and audio state of the in-call view and makes the picture behind the
 * caller area. The picture is made on demand by GetCallerPicture, from a cached file or the
 * category's own picture, with the skin's backdrop as the fallback. A resize or hiding drops it,
 * and the next request builds it again.
 */
#include "screens/phone/CallInfoView.h"

#include "app/AppFolders.h"
#include "app/AppSettings.h"
#include "app/FileHelpers.h"
#include "app/Resources.h"
#include "app/ScreenMetrics.h"
#include "app/TickCounter.h"
#include "data/CategoryDatabase.h"
#include "data/CategoryRecord.h"
#include "image/Image.h"
#include "phone/CallList.h"
#include "platform/imaging/imaging.h"
#include "screens/phone/CallListPage.h"
#include "screens/phone/ScreenDrawing.h"
#include "ui/ImageFile.h"
#include "ui/Skin.h"

#include <algorithm>
#include <vector>

namespace {

// The caller pictures made for each orientation of the screen.
std::u16string PictureCacheFolder()
{
    // Both orientations use the same file name for a category but different picture sizes, so each
    // needs its own folder.
    const bool landscape = GetScreenMetrics().orientation == ScreenOrientation::Landscape;
    return GetAppFolder(kTempFolder) + (landscape ? u"\\dlrl" : u"\\dlrp");
}

// A folder holding a picture for every category holds pictures of
// categories that are gone too: it starts afresh.
void WipeWhenFull(const std::u16string& folder)
{
    // With 5 categories, the folder goes once it holds 5 files.
    if (PathExists(folder) && CountFilesInTree(folder) >= CategoryDatabase::Categories().size())
        DeleteFolderTree(folder);
}

} // namespace

CallInfoView::CallInfoView() : SkinElement(kElementId) {}

CallInfoView::~CallInfoView() = default;

CallListPage* CallInfoView::page() const
{
    return dynamic_cast<CallListPage*>(parent());
}

void CallInfoView::UpdateButtons(const CallList& list)
{
    ending_ = false;
    // A call is live once it is past New and Offering and until it ends. A conference's parent
    // record doesn't count.
    const bool live = std::ranges::any_of(list.records, [](const CallRecord& record) {
        return !record.isConferenceParent && !record.IsEnded() && record.state != CallState::Offering &&
               record.state != CallState::New;
    });
    if (!live) {
        autoLockStart_ = 0;
        lockRestartRequested_ = false;
    }
    Invalidate();
}

void CallInfoView::DisableAll()
{
    autoLockStart_ = 0;
    lockRestartRequested_ = false;
    ending_ = false;
    Invalidate();
}

void CallInfoView::SetLock(bool lockNow, bool restartCountdown)
{
    const bool allowed = AppSettings::Instance().GetFlag(kFlagTouchLock);
    if (lockNow) {
        // The delay is read from the settings only on going from unlocked to locked; a repeated
        // lock call keeps the current one.
        if (allowed && !locked_) {
            SetLocked(true);
            autoLockDelay_ = AppSettings::Instance().GetAutolockTimerShort();
        }
    } else if (locked_) {
        SetLocked(false);
    }
    // This follows both branches, so unlocking can start the countdown to the next lock.
    autoLockStart_ = restartCountdown && allowed ? UpdateTicks() : 0;
}

void CallInfoView::SetLocked(bool locked)
{
    if (locked == locked_)
        return;
    locked_ = locked;
    Invalidate();
}

void CallInfoView::ForgetCalls()
{
    // The lock and its countdown aren't touched here; DisableAll stops the countdown.
    muted_ = false;
    toggleRefreshRequested_ = false;
    lockRestartRequested_ = false;
    speakerWindowStart_ = 0;
    speakerRetryAt_ = 0;
}

void CallInfoView::OnResize(int width, int height)
{
    SkinElement::OnResize(width, height);
    Layout(width, height);
}

void CallInfoView::Layout(int width, int height)
{
    // The picture is made again at the new size.
    callerPicture_.reset();
    // Cleared along with the picture, since GetCallerPicture makes one only while this is false.
    pictureLoaded_ = false;
    Invalidate();
}

void CallInfoView::OnShow(bool shown)
{
    SkinElement::OnShow(shown);
    if (!shown) {
        callerPicture_.reset();
        pictureLoaded_ = false;
    }
}

const BitmapImage* CallInfoView::GetCallerPicture(int& offsetX, int& offsetY)
{
    offsetX = 0;
    offsetY = 0;
    const CallListPage* list = page();
    if (!pictureLoaded_ && list != nullptr && !list->entries().empty() &&
        !list->entries().front().displayText.empty()) {
        // Set before the attempt, so a failed one isn't repeated at every request. While the first
        // entry has no text the flag stays false and later requests look again.
        pictureLoaded_ = true;
        MakeCallerPicture(list->entries().front());
    }
    if (callerPicture_ != nullptr) {
        // A picture 480 wide on a view 400 wide gives 40; one 320 wide gives -40.
        offsetX = (int(callerPicture_->width()) - width()) / 2;
        offsetY = (int(callerPicture_->height()) - height()) / 2;
        // The view keeps ownership: the pointer is good only until a resize or hiding drops the
        // picture.
        return callerPicture_.get();
    }
    Skin* appSkin = skin();
    return appSkin != nullptr ? appSkin->GetImage(uint32_t(SkinImageId::CallerBackdrop), this) : nullptr;
}

void CallInfoView::MakeCallerPicture(const CallEntry& first)
{
    // A skin with its own backdrop keeps it, and no category picture is made.
    if (callerPicture_ != nullptr || SkinHasImage(SkinImageId::CallerBackdrop))
        return;
    std::vector<CategoryRecord*> categories;
    CategoryDatabase::CategoriesFromNames(first.contact, categories);
    // The first category that names a picture wins; those before it without one are passed over.
    const auto category =
        std::ranges::find_if(categories, [](const CategoryRecord* each) { return !each->picture.empty(); });
    const std::u16string folder = PictureCacheFolder();
    if (category == categories.end()) {
        WipeWhenFull(folder);
        return;
    }
    const std::u16string path = folder + u"\\" + (*category)->picture;
    if (FileExists(path)) {
        auto cached = std::make_unique<BitmapImage>();
        // A damaged file is made again below.
        if (ImageFile::Load(path, *cached) && cached->hasPixels()) {
            callerPicture_ = std::move(cached);
            return;
        }
    }
    WipeWhenFull(folder);
    platform::ComPtr<IImage> source;
    ImageInfo info{};
    if (!(*category)->LoadPicture(source, info))
        return;
    const ScreenMetrics& screen = GetScreenMetrics();
    Image image;
    // Decoded to cover the screen, not the view, so the cached file doesn't depend on the view's
    // size.
    if (!image.Decode(source.get(), info, uint32_t(screen.width), uint32_t(screen.height), FitMode::Cover,
                      ScaleQuality::Bicubic))
        return;
    image.DitherTo565();
    // The wipe above may have removed the folder, so it is made before the save.
    CreateFolderTree(folder, FolderCreation::WithParents);
    ImageFile::Save(path, image);
    callerPicture_ = std::make_unique<BitmapImage>(image);
}
