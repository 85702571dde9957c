/*
 * Turns volume keys into level changes, draws the level as a column of segments and passes it to
 * the phone from a worker thread. Process runs the key steps and the timers; SetLevel stores a new
 * level, marks it pending and makes sure a worker exists, and Worker writes it. Registry callbacks
 * come in through OnVolumeChanged and end in the same SetLevel. A time stamp of 0 means that its
 * timer is off. No method here takes one of the three locks while holding another.
 */
#include "phone/VolumeControl.h"

#include "app/Log.h"
#include "app/Resources.h"
#include "app/TickCounter.h"
#include "phone/Keys.h"
#include "phone/PhoneHost.h"
#include "phone/PhoneVolume.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/sync.h"
#include "platform/kernel/thread.h"
#include "ui/BitmapImage.h"
#include "ui/Skin.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kSegmentCount = int(VolumeControl::kMaxLevel);

// Draw multiplies these values by the bar's width to pick a column of the segment image: with a
// bar 40 wide the cells start at 0, 40 and 80.
enum class SegmentCell { Empty = 0, Next = 1, Filled = 2 };

struct BarSize {
    int width = 0;
    int height = 0;
};

// Caps 10 and 12 high with a segment of 20 give 10 + 12 + 5 * 20 = 122. The width comes from the
// top cap alone.
BarSize MeasureBar(const Skin& skin)
{
    return {.width = int(skin.GetImageWidth(SkinImageId::VolumeTopCap)),
            .height = int(skin.GetImageHeight(SkinImageId::VolumeTopCap) +
                          skin.GetImageHeight(SkinImageId::VolumeBottomCap) +
                          kSegmentCount * skin.GetImageHeight(SkinImageId::VolumeSegments))};
}

constexpr WCHAR kPhoneKey[] = u"ControlPanel\\Phone";
constexpr WCHAR kShellOverridesKey[] = u"ControlPanel\\Notifications\\ShellOverrides";
constexpr WCHAR kInCallVolumeValue[] = u"SavedInCallVolume";
// The in-call page, its volume display and the display's inner parts.
constexpr int kInCallPageId = 1;
constexpr int kInCallVolumePath[] = {2, 0, 8};

// At level 3 segments 1 to 3 are Filled, 4 is Next and 5 is Empty; at level 5 no segment is Next.
SegmentCell CellOf(int segment, int level)
{
    if (segment <= level)
        return SegmentCell::Filled;
    return segment == level + 1 ? SegmentCell::Next : SegmentCell::Empty;
}

} // namespace

VolumeControl::VolumeControl() : SkinElement(kElementId), InstanceSlot<VolumeControl>(this)
{
    // The bar only shows for a moment after a volume key.
    SetVisible(false);
}

VolumeControl::~VolumeControl()
{
    // The watches go first: their callbacks could make a new worker.
    CloseWatches();
    DestroySetVolumeThread();
}

bool VolumeControl::hasWorker()
{
    std::lock_guard guard(workerLock_);
    return worker_ != 0;
}

// Without a host the keys stay untaken, and a later call can still capture them; the level and the
// watches are set up either way.
void VolumeControl::RegisterVolumeKeys()
{
    SetActive(true);
    releasedAt_ = 0;
    shownAt_ = 0;
    const PhoneHost* host = PhoneHost::Current();
    if (!keysTaken_ && host) {
        keysTaken_ = true;
        Keys::Capture(host->keyWindow(), Keys::kVolumeUp);
        Keys::Capture(host->keyWindow(), Keys::kVolumeDown);
    }
    {
        std::lock_guard guard(levelLock_);
        level_ = SyncPhoneVolume();
    }
    takenAt_ = GetTickTotal();
    WatchVolume();
}

void VolumeControl::UnregisterVolumeKeys()
{
    if (keysTaken_) {
        keysTaken_ = false;
        if (const PhoneHost* host = PhoneHost::Current()) {
            Keys::Release(host->keyWindow(), Keys::kVolumeUp, Keys::ReleaseMode::Counted);
            Keys::Release(host->keyWindow(), Keys::kVolumeDown, Keys::ReleaseMode::Counted);
        }
    }
    shownAt_ = 0;
    SetVisible(false);
    Invalidate();
    // Process counts kWorkerLingerMs from here before it ends the worker; registering again sooner
    // sets this back to 0 and keeps the worker.
    releasedAt_ = GetTickTotal();
    CloseWatches();
    takenAt_ = 0;
}

void VolumeControl::SyncLevel()
{
    const uint32_t read = SyncPhoneVolume();
    {
        std::lock_guard guard(levelLock_);
        if (read != level_) {
            level_ = read;
            Invalidate();
        }
    }
    takenAt_ = GetTickTotal();
}

// level() gives the new level at once, while the phone gets it later. An unchanged level returns
// early and starts neither a worker nor a write.
uint32_t VolumeControl::SetLevel(uint32_t level)
{
    level = std::min(level, kMaxLevel);
    {
        std::lock_guard guard(levelLock_);
        if (level == level_)
            return level_;
        level_ = level;
        targetLevel_ = level;
        volumePending_ = true;
    }
    CreateSetVolumeThread();
    return level;
}

void VolumeControl::CreateSetVolumeThread()
{
    try {
        std::lock_guard guard(workerLock_);
        if (worker_)
            return;
        // A manual-reset event stays signalled once set, so the worker finds the stop request
        // whenever it reaches its wait.
        workerStop_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (!workerStop_)
            return;
        worker_ = CreateThread(nullptr, 0, Worker, this, 0, nullptr);
        if (!worker_) {
            // The two handles are set and cleared as a pair; the next call would overwrite an
            // event left here.
            CloseHandle(workerStop_);
            workerStop_ = 0;
        }
    } catch (...) {
        WriteLogWarning(u"VC: CSVT");
    }
}

// Holding workerLock_ during the wait keeps a second worker from starting. The caller must not
// hold levelLock_, which the worker may need before it reaches its stop check.
void VolumeControl::DestroySetVolumeThread()
{
    try {
        std::lock_guard guard(workerLock_);
        if (!worker_)
            return;
        SetEvent(workerStop_);
        if (WaitForSingleObject(worker_, kWorkerStopWaitMs) != WAIT_OBJECT_0)
            TerminateThread(worker_, 0);
        CloseHandle(worker_);
        CloseHandle(workerStop_);
        worker_ = workerStop_ = 0;
    } catch (...) {
        WriteLogWarning(u"VC: DSVT");
    }
}

DWORD VolumeControl::Worker(LPVOID parameter)
{
    auto* control = static_cast<VolumeControl*>(parameter);
    // The event is stored before this thread is started, so it can be read without workerLock_,
    // which the creating thread may still hold.
    const HANDLE stop = control->workerStop_;
    try {
        do {
            // The level stays pending until it is written, so that nothing
            // reads the old stored level back over it meanwhile; a step taken
            // during the write is written on the next cycle.
            if (control->volumePending_) {
                const uint32_t level = control->targetLevel_;
                SetPhoneVolume(level);
                std::lock_guard guard(control->levelLock_);
                // If 3 was being written when a key stepped to 4, targetLevel_ is now 4, the mark
                // stays and 4 goes out next cycle. The lock keeps SetLevel from storing a level
                // between this comparison and the clearing.
                if (control->targetLevel_ == level)
                    control->volumePending_ = false;
            }
        } while (WaitForSingleObject(stop, kWorkerPeriodMs) == WAIT_TIMEOUT);
    } catch (const platform::ThreadTerminated&) {
        throw;
    } catch (...) {
        WriteLogWarning(u"VC: SVTP");
    }
    return 0;
}

// A watch that is not registered stays 0, so calling this again adds only what is missing. The
// in-call watch is tried only once its value can be read.
void VolumeControl::WatchVolume()
{
    std::lock_guard guard(watchLock_);
    if (!phoneWatch_ && FAILED(RegistryNotifyCallback(HKEY_CURRENT_USER, kPhoneKey, u"Vol", OnVolumeChanged,
                                                      0, nullptr, &phoneWatch_)))
        phoneWatch_ = 0;
    if (inCallWatch_)
        return;
    DWORD saved = 0;
    if (FAILED(RegistryGetDWORD(HKEY_CURRENT_USER, kShellOverridesKey, kInCallVolumeValue, &saved)))
        return;
    if (FAILED(RegistryNotifyCallback(HKEY_CURRENT_USER, kShellOverridesKey, kInCallVolumeValue,
                                      OnVolumeChanged, 0, nullptr, &inCallWatch_)))
        inCallWatch_ = 0;
}

// Takes the handles out under the lock but closes them after releasing it, because the callback
// needs watchLock_ too. A callback arriving in between no longer matches a member and returns.
void VolumeControl::CloseWatches()
{
    HREGNOTIFY watches[2] = {};
    {
        std::lock_guard guard(watchLock_);
        watches[0] = phoneWatch_;
        watches[1] = inCallWatch_;
        phoneWatch_ = inCallWatch_ = 0;
    }
    for (const HREGNOTIFY watch : watches) {
        if (watch)
            RegistryCloseNotification(watch);
    }
}

void VolumeControl::OnVolumeChanged(HREGNOTIFY notify, DWORD, const PBYTE data, const UINT size)
{
    VolumeControl* control = *Instance();
    if (!control || !notify || !data || size < sizeof(DWORD))
        return;
    {
        std::lock_guard guard(control->watchLock_);
        if (notify != control->phoneWatch_ && notify != control->inCallWatch_)
            return;
    }
    // Following the stored value now would replace a step that is still on its way to the phone.
    if (control->volumePending_)
        return;
    DWORD value = 0;
    std::memcpy(&value, data, sizeof value);
    // Only the low 16 bits count; the division rounds down to whole steps, and SetLevel clamps the
    // result.
    const uint32_t level = (value & 0xFFFF) / kPhoneVolumeStep;
    if (level != control->level_)
        control->SetLevel(level);
}

// Descends from the page to its child 2, then child 0, then child 8. A missing element, or one on
// that path that is not Shown, gives false, and Process then shows the bar.
bool VolumeControl::InCallVolumeShown() const
{
    const PhoneHost* host = PhoneHost::Current();
    if (!host || !host->inCallDisplay() || !parent())
        return false;
    const SkinElement* element = parent()->FindChild(kInCallPageId);
    for (const int id : kInCallVolumePath) {
        element = element ? element->FindChild(id) : nullptr;
        if (!element || element->visibility() != Visibility::Shown)
            return false;
    }
    return true;
}

void VolumeControl::Process()
{
    try {
        const DWORD now = GetTickTotal();
        if (keysTaken_) {
            const auto stepping = [](int slot) {
                const KeyEvent event = Keys::Event(slot);
                return event == KeyEvent::Press || event == KeyEvent::Hold;
            };
            // Both keys together give 1 - 1 = 0 and change nothing.
            const int delta = int(stepping(Keys::kVolumeUp)) - int(stepping(Keys::kVolumeDown));
            if (delta != 0) {
                if (!InCallVolumeShown()) {
                    // The stored level may have changed while the bar was hidden, so the first
                    // step starts from a fresh reading.
                    if (shownAt_ == 0) {
                        std::lock_guard guard(levelLock_);
                        level_ = SyncPhoneVolume();
                    }
                    SetVisible(true);
                    Invalidate();
                    shownAt_ = now;
                }
                // Worked out as int because down from 0 gives -1, which clamps to 0; an unsigned
                // value would wrap and clamp to the top level.
                const int stepped = std::clamp(int(level_) + delta, 0, int(kMaxLevel));
                SetLevel(uint32_t(stepped));
            }
        }
        // A level still waiting to be written is newer than the stored one.
        if (takenAt_ != 0 && now - takenAt_ > kRereadMs && !volumePending_) {
            const uint32_t read = SyncPhoneVolume();
            std::lock_guard guard(levelLock_);
            if (read != level_) {
                level_ = read;
                Invalidate();
            }
            takenAt_ = 0;
        }
        if (shownAt_ != 0 && now - shownAt_ > kShowMs) {
            shownAt_ = 0;
            SetVisible(false);
            Invalidate();
        }
        if (releasedAt_ != 0 && now - releasedAt_ > kWorkerLingerMs) {
            releasedAt_ = 0;
            DestroySetVolumeThread();
            SetActive(false);
        }
        // A level still being written is read back a while after it is.
        if (takenAt_ != 0)
            RequestPassBy(volumePending_ ? now + kRereadMs : takenAt_ + kRereadMs + 1);
        // The checks above use a strict comparison, hence the extra millisecond: a bar shown at
        // 1000 is hidden from 3001 on.
        if (shownAt_ != 0)
            RequestPassBy(shownAt_ + kShowMs + 1);
        if (releasedAt_ != 0)
            RequestPassBy(releasedAt_ + kWorkerLingerMs + 1);
    } catch (...) {
        WriteLogWarning(u"VC: process");
        throw;
    }
}

// A bar of 40 by 200 in an area of 240 by 320 goes to x 100, y 60. Without a skin the bar measures
// 0 by 0.
void VolumeControl::OnResize(int width, int height)
{
    const Skin* skin = SkinElement::skin();
    const BarSize bar = skin ? MeasureBar(*skin) : BarSize{};
    if (width == bar.width && height == bar.height)
        return;
    MoveTo((width - bar.width) / 2, (height - bar.height) / 2);
    Resize(bar.width, bar.height);
}

// Clearing shownAt_ stops the hide timer and makes the next key that shows the bar read the stored
// level first.
void VolumeControl::OnShow(bool shown)
{
    if (!shown)
        shownAt_ = 0;
    SkinElement::OnShow(shown);
}

void VolumeControl::Draw(Surface& surface, int x, int y)
{
    try {
        Skin* skin = SkinElement::skin();
        if (!skin)
            return;
        const BarSize bar = MeasureBar(*skin);
        if (bar.width <= 0)
            return;
        const int segmentHeight = int(skin->GetImageHeight(SkinImageId::VolumeSegments));
        const int left = x + (width() - bar.width) / 2;
        int top = y + (height() - bar.height) / 2;
        if (const BitmapImage* cap = skin->GetImage(SkinImageId::VolumeTopCap))
            cap->Draw(surface, left, top);
        top += int(skin->GetImageHeight(SkinImageId::VolumeTopCap));
        const BitmapImage* segments = skin->GetImage(SkinImageId::VolumeSegments);
        // Goes down the screen from segment 5 to 1, so the bar fills from the bottom. The loop
        // header moves top even without a segment image, which keeps the bottom cap in its place.
        for (int segment = kSegmentCount; segment >= 1; --segment, top += segmentHeight) {
            if (!segments)
                continue;
            const int cell = int(CellOf(segment, int(level_.load())));
            segments->Draw(surface, left, top, cell * bar.width, 0, bar.width, segmentHeight);
        }
        if (const BitmapImage* cap = skin->GetImage(SkinImageId::VolumeBottomCap))
            cap->Draw(surface, left, top);
    } catch (...) {
        WriteLogWarning(u"VC: D");
        throw;
    }
}
