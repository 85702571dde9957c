// The in-call screen proper, the call list's one child (element 0): the
// caller area over a picture of the caller's category (made once per
// category and orientation, then read from a cache folder), the callers'
// photos, names, numbers and state lines with the running call time.
//
// A category picture is decoded at the screen's size and kept as a packed
// image file named as the picture in "dlrp" (portrait) or "dlrl" (landscape)
// under the temp folder; the folder is wiped once it holds as many files as
// there are categories.
#pragma once

#include "ui/BitmapImage.h"
#include "ui/SkinElement.h"

#include <cstdint>
#include <memory>
#include <string>

class CallList;
class CallListPage;
struct CallEntry;

class CallInfoView : public SkinElement {
public:
    static constexpr int kElementId = 0;

    CallInfoView();
    ~CallInfoView() override;

    bool ending() const { return ending_; }
    // Set when the user asks to end the call; the state lines then say so.
    void SetEnding(bool ending) { ending_ = ending; }
    bool locked() const { return locked_; }
    uint32_t autoLockStart() const { return autoLockStart_; }
    uint32_t autoLockDelay() const { return autoLockDelay_; }
    void SetAutoLockDelay(uint32_t delay) { autoLockDelay_ = delay; }
    bool lockRestartRequested() const { return lockRestartRequested_; }
    bool muted() const { return muted_; }
    bool pictureLoaded() const { return pictureLoaded_; }

    // The audio buttons look again on the next pass.
    void RequestToggleRefresh() { toggleRefreshRequested_ = true; }
    bool toggleRefreshRequested() const { return toggleRefreshRequested_; }

    // The calls changed: the view leaves its ending state, and stops the
    // lock's countdown once no call is live.
    void UpdateButtons(const CallList& list);
    // The calls are over: the countdown stops and the ending state goes.
    void DisableAll();
    // With lockNow the touch lock goes on (when the setting allows it),
    // else off; the countdown to the next lock restarts when asked and
    // allowed, else stops.
    void SetLock(bool lockNow, bool restartCountdown);
    void SetLocked(bool locked);
    // Forgets the mute state, the pending requests and the speakerphone's
    // timing of the calls just ended.
    void ForgetCalls();

    // The picture behind the caller area, made on the first call with a
    // caller text: the caller's category picture, else the skin's backdrop;
    // null for none. The offsets centre it on the view.
    const BitmapImage* GetCallerPicture(int& offsetX, int& offsetY);

    void OnResize(int width, int height) override;
    void OnShow(bool shown) override;
    void Draw(Surface& surface, int x, int y) override;

private:
    CallListPage* page() const;
    void Layout(int width, int height);
    void MakeCallerPicture(const CallEntry& first);
    void DrawRow(Surface& surface, const CallEntry& entry, RECT row, bool two, bool photos);

    bool ending_ = false;
    bool muted_ = false;
    bool locked_ = false;
    uint32_t autoLockStart_ = 0;
    uint32_t autoLockDelay_ = 0;
    bool lockRestartRequested_ = false;
    bool toggleRefreshRequested_ = false;
    uint32_t speakerWindowStart_ = 0;
    uint32_t speakerRetryAt_ = 0;
    bool pictureLoaded_ = false;
    std::unique_ptr<BitmapImage> callerPicture_;
};
