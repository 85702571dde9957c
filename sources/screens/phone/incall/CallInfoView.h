// The in-call screen proper, the call list's one child (element 0): the
// caller area over a picture of the caller's category (made once per
// category and orientation, then read from a cache folder), the callers'
// photos, names, numbers and state lines with the running call time; below
// it six call buttons in two rows (one row in landscape), the volume slider
// where there is room for it, and the soft-key bar with the end-call key.
//
// A category picture is decoded at the screen's size and kept as a packed
// image file named as the picture in "dlrp" (portrait) or "dlrl" (landscape)
// under the temp folder; the folder is wiped once it holds as many files as
// there are categories.
//
// The touch lock (CallTouchLock) suspends the buttons and the slider and
// leaves only the unlock and end-call keys; it comes at once for a call taken
// from the incoming-call screen, and otherwise after the auto-lock delay
// without a touch. While the locked screen shows, the shell's task bar is
// disabled so that nothing but the two keys answers a touch.
//
// While the view shows it holds the End key, which then ends what its
// end-call key ends, locked or not.
#pragma once

#include "screens/phone/incall/CallButton.h"
#include "screens/phone/incall/InCallPageHost.h"
#include "screens/phone/incall/InCallStatus.h"
#include "ui/BitmapImage.h"
#include "ui/SkinElement.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

class CallList;
class CallListPage;
class CallMenuBar;
class CallVolumeSlider;
class InCallButton;
struct CallEntry;

class CallInfoView : public SkinElement {
public:
    static constexpr int kElementId = 0;
    // The children's element ids; a button's id is its kind.
    enum ChildId : int {
        kMenuBar = 0,
        kHoldButton = 1,
        kMuteButton = 2,
        kAudioButton = 3,
        kContactsButton = 4,
        kKeypadButton = 5,
        kNoteButton = 6,
        kCover = 7,
        kSlider = 8,
    };
    // After an answer on the speaker, the speaker is switched on again for
    // this long whenever something switched it off, at most once per retry
    // interval.
    static constexpr uint32_t kSpeakerWindowMs = 2000;
    static constexpr uint32_t kSpeakerRetryMs = 250;
    // The shortest delay before the lock comes back after the unlock key.
    static constexpr uint32_t kShortestUnlockDelayMs = 1000;

    // The in-call page the view shows the calls of, and the frame around it.
    CallInfoView(InCallStatus& calls, InCallPageHost& host);
    ~CallInfoView() override;

    bool ending() const { return ending_; }
    bool locked() const { return locked_; }
    uint32_t autoLockStart() const { return autoLockStart_; }
    uint32_t autoLockDelay() const { return autoLockDelay_; }
    void SetAutoLockDelay(uint32_t delay) { autoLockDelay_ = delay; }
    bool lockRestartRequested() const { return lockRestartRequested_; }
    bool muted() const { return muted_; }
    bool holdShowsHeldAtOnce() const { return holdShowsHeldAtOnce_; }
    bool button6IsConference() const { return button6IsConference_; }
    bool conferenceLookPending() const { return conferenceLookPending_; }
    bool pictureLoaded() const { return pictureLoaded_; }
    uint32_t speakerWindowStart() const { return speakerWindowStart_; }
    bool taskBarDisabled() const { return taskBarDisabled_; }

    CallMenuBar& menuBar() const;
    InCallButton& button(int id) const;
    CallVolumeSlider& slider() const;

    // The audio buttons look again on the next pass.
    void RequestToggleRefresh() { toggleRefreshRequested_ = true; }
    bool toggleRefreshRequested() const { return toggleRefreshRequested_; }
    // The call was answered on the speaker: for a while the speaker is put
    // back on whenever something switches it off.
    void StartSpeakerWindow();

    // The calls changed: the buttons are enabled and labelled for them, the
    // view leaves its ending state, and the lock's countdown stops once no
    // call is live. The caller holds the call-list lock, or is the only
    // thread that changes the list.
    void UpdateButtons(const CallList& list);
    // The audio and mute buttons follow the audio route and the mute state.
    void UpdateToggleImages();
    // The calls are over: every control goes inactive, the countdown stops
    // and the ending state goes.
    void DisableAll();
    // The user asked to end the calls: the state lines say so and every
    // control goes inactive.
    void SetEndingState();
    // With lockNow the touch lock goes on (when the setting allows it),
    // else off; the countdown to the next lock restarts when asked and
    // allowed, else stops.
    void SetLock(bool lockNow, bool restartCountdown);
    void SetLocked(bool locked);
    // The task bar is disabled while the locked view shows, outside a video
    // call, and enabled again otherwise.
    void UpdateTaskBarLock();
    // Forgets the mute state, the pending requests and the speakerphone's
    // timing of the calls just ended.
    void ForgetCalls();

    // What the buttons' actions change of the view.
    // The hold button's one press with the held look, if it is due.
    bool TakeHeldLookAtOnce();
    bool TakeConferenceLookPending();
    // Inverts the mute state and gives the new one.
    bool ToggleMuted();
    // The countdown waits for the next pass, then starts afresh: the user
    // left the screen for another application or page.
    void RestartCountdownNextPass();
    // The dial pad comes over the pages with the in-call soft keys; the
    // countdown waits as for another application.
    void ShowKeypad();
    // A look in the current orientation.
    static CallButton::Look LookOf(const CallButton::Looks& looks);

    // The picture behind the caller area, made on the first call with a
    // caller text: the caller's category picture, else the skin's backdrop;
    // null for none. The offsets centre it on the view.
    const BitmapImage* GetCallerPicture(int& offsetX, int& offsetY);
    CallListPage* page() const;

    void OnResize(int width, int height) override;
    // The style codes lay the view out again before the children hear of it.
    bool Notify(NotifyCode code) override;
    void OnShow(bool shown) override;
    void Process() override;
    void Draw(Surface& surface, int x, int y) override;

private:
    // The program's milliseconds, never 0.
    static uint32_t Now();
    void Layout(int width, int height);
    void PlaceRow(std::span<const int> ids, std::span<const int> widthImages, int x, int y, int rowHeight);
    void SetInitialLooks();
    void SetControlsActive(bool active);
    // The End key is the view's while it shows, the phone application's
    // otherwise.
    void UpdateEndKey();
    void ProcessSpeakerWindow(uint32_t now);
    void ProcessKeys();
    void MakeCallerPicture(const CallEntry& first);
    void DrawRow(Surface& surface, const CallEntry& entry, RECT row, bool two, bool photos);

    InCallStatus& calls_;
    InCallPageHost& host_;
    bool ending_ = false;
    bool muted_ = false;
    bool holdShowsHeldAtOnce_ = false;
    bool conferenceLookPending_ = false;
    bool button6IsConference_ = true;
    bool locked_ = false;
    uint32_t autoLockStart_ = 0;
    uint32_t autoLockDelay_ = 0;
    bool lockRestartRequested_ = false;
    bool toggleRefreshRequested_ = false;
    uint32_t speakerWindowStart_ = 0;
    uint32_t speakerRetryAt_ = 0;
    bool pictureLoaded_ = false;
    std::unique_ptr<BitmapImage> callerPicture_;
    // Whether this view disabled the task bar and has not enabled it since.
    bool taskBarDisabled_ = false;
    // Whether this view holds a capture of the End key.
    bool endKeyTaken_ = false;
};
