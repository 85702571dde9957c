// The on-screen volume bar of the phone screens (element id 2, the frame's
// third child): a top cap, five segments and a bottom cap from the skin,
// centred in the area the frame gives it. While the phone screens want the
// volume keys it holds them, turns each press and repeat into one step of the
// phone's call volume (0 to kMaxLevel), shows itself for kShowMs after a key
// and writes the level to the phone on a worker thread, so that the
// user-interface thread never waits for the phone device. It follows volume
// changes made elsewhere through watches of the platform's volume values,
// whose callbacks come on the platform's notification thread: the level and
// the worker are guarded for that, and one worker at most exists.
#pragma once

#include "app/InstanceSlot.h"
#include "platform/base/types.h"
#include "platform/registry/regext.h"
#include "ui/SkinElement.h"

#include <atomic>
#include <cstdint>
#include <mutex>

class VolumeControl : public SkinElement, public InstanceSlot<VolumeControl> {
public:
    static constexpr int kElementId = 2;
    static constexpr uint32_t kMaxLevel = 5;
    static constexpr DWORD kShowMs = 2000;
    // The level is read again this long after the keys were taken.
    static constexpr DWORD kRereadMs = 500;
    // The worker outlives the keys by this much.
    static constexpr DWORD kWorkerLingerMs = 60000;
    // The worker writes at most one level per period.
    static constexpr DWORD kWorkerPeriodMs = 100;
    static constexpr DWORD kWorkerStopWaitMs = 2000;

    VolumeControl();
    ~VolumeControl() override;

    // 0 to kMaxLevel.
    uint32_t level() const { return level_; }
    // The program's millisecond counter when a key last showed the bar, 0
    // when it was not shown that way.
    DWORD shownAt() const { return shownAt_; }
    bool keysTaken() const { return keysTaken_; }
    bool hasWorker();

    // Takes the volume keys from the task bar for the frame's window and
    // reads the phone's level.
    void RegisterVolumeKeys();
    // Gives them back and hides the bar; the worker ends kWorkerLingerMs
    // later.
    void UnregisterVolumeKeys();
    // Clamped to kMaxLevel; a new level is written by the worker. No redraw.
    uint32_t SetLevel(uint32_t level);
    // Takes the phone's level now, redrawing when it differs, and reads it
    // once more kRereadMs later.
    void SyncLevel();
    void CreateSetVolumeThread();
    void DestroySetVolumeThread();
    void WatchVolume();

    // Centres the bar in an area of this size, at the parent's origin, and
    // takes the bar's own size.
    void OnResize(int width, int height) override;
    void OnShow(bool shown) override;
    void Process() override;
    // The bar centred in the element's rectangle, filled up to the level.
    void Draw(Surface& surface, int x, int y) override;

private:
    static void OnVolumeChanged(HREGNOTIFY notify, DWORD userData, const PBYTE data, const UINT size);
    static DWORD Worker(LPVOID parameter);

    // The in-call page shows its own volume display, so the bar stays hidden.
    bool InCallVolumeShown() const;
    void CloseWatches();

    bool keysTaken_ = false;
    DWORD shownAt_ = 0;
    DWORD releasedAt_ = 0;
    DWORD takenAt_ = 0;
    // Written by the user-interface thread and the watches' callbacks under
    // levelLock_, read anywhere.
    std::atomic<uint32_t> level_ = 0;
    std::mutex levelLock_;
    // A level waits to be written, and which.
    std::atomic<bool> volumePending_ = false;
    std::atomic<uint32_t> targetLevel_ = 0;
    // Guards the worker's handle and its stop event.
    std::mutex workerLock_;
    HANDLE worker_ = 0;
    HANDLE workerStop_ = 0;
    std::mutex watchLock_;
    HREGNOTIFY phoneWatch_ = 0;
    HREGNOTIFY inCallWatch_ = 0;
};
