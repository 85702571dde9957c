/*
 * Builds the in-call view's child controls, keeps the small state that button actions and later
 * passes hand to each other, and finds the picture drawn behind the caller. Times are tick
 * readings in which 0 means none, and a pending look is a flag that is cleared as it is read. The
 * picture is looked for once per showing: first in the cache folder, then by decoding the
 * category's own picture, which is also saved there. Hiding the view drops it, so the next showing
 * starts again from whichever call is then first.
 */
#include "screens/phone/incall/CallInfoView.h"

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
#include "phone/Keys.h"
#include "phone/MainWindowMessages.h"
#include "phone/PhoneHost.h"
#include "platform/imaging/imaging.h"
#include "screens/common/ScreenDrawing.h"
#include "screens/phone/incall/CallListPage.h"
#include "screens/phone/incall/CallMenuBar.h"
#include "screens/phone/incall/CallVolumeSlider.h"
#include "screens/phone/incall/InCallButton.h"
#include "screens/phone/pages/MainPagesWindow.h"
#include "ui/ImageFile.h"
#include "ui/Skin.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The caller pictures made for each orientation of the screen.
std::u16string PictureCacheFolder()
{
    const bool landscape = GetScreenMetrics().orientation == ScreenOrientation::Landscape;
    return GetAppFolder(kTempFolder) + (landscape ? u"\\dlrl" : u"\\dlrp");
}

// A folder holding a picture for every category holds pictures of
// categories that are gone too: it starts afresh.
void WipeWhenFull(const std::u16string& folder)
{
    // With five categories, the fifth file fills the folder and the next lookup that misses the
    // cache deletes it.
    if (PathExists(folder) && CountFilesInTree(folder) >= CategoryDatabase::Categories().size())
        DeleteFolderTree(folder);
}

} // namespace

uint32_t CallInfoView::Now()
{
    UpdateTicks();
    // 0 stands for "no time" in the view's fields.
    return std::max<uint32_t>(GetTickTotal(), 1);
}

CallInfoView::CallInfoView(InCallStatus& calls, InCallPageHost& host)
    : SkinElement(kElementId), calls_(calls), host_(host)
{
    // The accessors below find children by id and cast them unchecked, so an id must keep the
    // class it is created with here.
    AddChild(std::make_unique<CallMenuBar>(*this, calls));
    for (const int id : {kAudioButton, kMuteButton, kHoldButton, kContactsButton, kKeypadButton, kNoteButton})
        AddChild(std::make_unique<InCallButton>(id, *this));
    AddChild(std::make_unique<CallVolumeSlider>());
    AddChild(std::make_unique<SkinElement>(kCover));
}

CallInfoView::~CallInfoView()
{
    // The view can be destroyed while it still holds the key; the flag keeps this to one release
    // for a capture.
    if (endKeyTaken_)
        Keys::Release(PhoneHost::KeyWindow(), Keys::kEnd, Keys::ReleaseMode::Counted);
}

CallListPage* CallInfoView::page() const
{
    // Null while the view has no parent or one of another class, so callers test it before reading
    // the entries.
    return dynamic_cast<CallListPage*>(parent());
}

CallMenuBar& CallInfoView::menuBar() const
{
    return static_cast<CallMenuBar&>(*FindChild(kMenuBar));
}

InCallButton& CallInfoView::button(int id) const
{
    return static_cast<InCallButton&>(*FindChild(id));
}

CallVolumeSlider& CallInfoView::slider() const
{
    return static_cast<CallVolumeSlider&>(*FindChild(kSlider));
}

void CallInfoView::StartSpeakerWindow()
{
    // Both fields share one clock reading, so the first retry time is the window's start and not
    // an interval after it.
    speakerWindowStart_ = Now();
    speakerRetryAt_ = speakerWindowStart_;
}

void CallInfoView::ForgetCalls()
{
    muted_ = false;
    toggleRefreshRequested_ = false;
    lockRestartRequested_ = false;
    speakerWindowStart_ = 0;
    speakerRetryAt_ = 0;
}

bool CallInfoView::TakeHeldLookAtOnce()
{
    // Reading clears the flag, so a second press gets false until UpdateButtons sets it again.
    return std::exchange(holdShowsHeldAtOnce_, false);
}

bool CallInfoView::TakeConferenceLookPending()
{
    return std::exchange(conferenceLookPending_, false);
}

bool CallInfoView::ToggleMuted()
{
    muted_ = !muted_;
    return muted_;
}

void CallInfoView::RestartCountdownNextPass()
{
    // Zero stops the running countdown. The request is withdrawn if the calls end first:
    // UpdateButtons, DisableAll and SetEndingState clear it.
    autoLockStart_ = 0;
    lockRestartRequested_ = true;
}

void CallInfoView::ShowKeypad()
{
    ActivateMainWindow(MainPagesWindow::DialPad, MessageDelivery::Send);
    host_.ShowInCallKeypad();
    RestartCountdownNextPass();
}

void CallInfoView::OnResize(int width, int height)
{
    SkinElement::OnResize(width, height);
    Layout(width, height);
}

bool CallInfoView::Notify(NotifyCode code)
{
    if (code == NotifyCode::StyleLoaded || code == NotifyCode::StyleChanged)
        Layout(width(), height());
    return SkinElement::Notify(code);
}

void CallInfoView::OnShow(bool shown)
{
    SkinElement::OnShow(shown);
    if (!shown) {
        callerPicture_.reset();
        pictureLoaded_ = false;
    }
    UpdateTaskBarLock();
    UpdateEndKey();
}

const BitmapImage* CallInfoView::GetCallerPicture(int& offsetX, int& offsetY)
{
    offsetX = 0;
    offsetY = 0;
    const CallListPage* list = page();
    if (!pictureLoaded_ && list != nullptr && !list->entries().empty() &&
        !list->entries().front().displayText.empty()) {
        // Set before the attempt, so a caller without a usable picture is not looked up again on
        // every draw.
        pictureLoaded_ = true;
        MakeCallerPicture(list->entries().front());
    }
    if (callerPicture_ != nullptr) {
        // A picture 480 wide on a view 320 wide gives 80, the columns to cut at the left; one 240
        // wide gives -40, the space to leave there. The backdrop below keeps offsets of 0.
        offsetX = (int(callerPicture_->width()) - width()) / 2;
        offsetY = (int(callerPicture_->height()) - height()) / 2;
        return callerPicture_.get();
    }
    Skin* appSkin = skin();
    return appSkin != nullptr ? appSkin->GetImage(uint32_t(SkinImageId::CallerBackdrop), this) : nullptr;
}

void CallInfoView::MakeCallerPicture(const CallEntry& first)
{
    // A backdrop in the skin takes precedence over category pictures.
    if (callerPicture_ != nullptr || SkinHasImage(SkinImageId::CallerBackdrop))
        return;
    std::vector<CategoryRecord*> categories;
    CategoryDatabase::CategoriesFromNames(first.contact, categories);
    const auto category =
        std::ranges::find_if(categories, [](const CategoryRecord* each) { return !each->picture.empty(); });
    const std::u16string folder = PictureCacheFolder();
    if (category == categories.end()) {
        WipeWhenFull(folder);
        return;
    }
    // The cache file is named after the picture, so categories with the same picture share it.
    const std::u16string path = folder + u"\\" + (*category)->picture;
    if (FileExists(path)) {
        auto cached = std::make_unique<BitmapImage>();
        // A damaged file is made again below.
        if (ImageFile::Load(path, *cached) && cached->hasPixels()) {
            callerPicture_ = std::move(cached);
            return;
        }
    }
    // This comes before the folder is created and the file saved, since wiping removes the folder
    // and would take the new file along.
    WipeWhenFull(folder);
    platform::ComPtr<IImage> source;
    ImageInfo info{};
    if (!(*category)->LoadPicture(source, info))
        return;
    const ScreenMetrics& screen = GetScreenMetrics();
    Image image;
    if (!image.Decode(source.get(), info, uint32_t(screen.width), uint32_t(screen.height), FitMode::Cover,
                      ScaleQuality::Bicubic))
        return;
    // Dithered before both the save and the bitmap below, so this showing and later ones from the
    // cache start from the same pixels.
    image.DitherTo565();
    CreateFolderTree(folder, FolderCreation::WithParents);
    ImageFile::Save(path, image);
    callerPicture_ = std::make_unique<BitmapImage>(image);
}
