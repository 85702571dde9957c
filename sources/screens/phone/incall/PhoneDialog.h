// The in-call page, the frame's second child (element id 1). It draws
// nothing itself: on every pass of the frame it turns the line's call list
// into what the user sees. It decides when the in-call screen comes (an
// offered call is the incoming-call window's, a live call the call list's)
// and goes (at once, a moment after an answered outgoing call, or when the
// busy time after a busy call is over), when the list is rebuilt, when the
// phone vibrates, when the volume keys are taken, and when the frame comes
// forward or the platform's own phone windows are given back.
//
// It also watches three registry states: the Bluetooth and loudspeaker
// states, whose callbacks reach it through the hands-free audio as a
// hardware-state listener, and the system's touch lock, which it switches
// off again whenever the system sets it. Those callbacks come on the
// platform's notification thread: they only leave requests that the next
// pass carries out.
#pragma once

#include "app/InstanceSlot.h"
#include "phone/HandsfreeAudio.h"
#include "platform/registry/regext.h"
#include "screens/phone/incall/InCallPageHost.h"
#include "screens/phone/incall/InCallStatus.h"
#include "ui/SkinElement.h"

#include <atomic>
#include <cstdint>
#include <string>

class CallListPage;

class PhoneDialog : public SkinElement,
                    public InstanceSlot<PhoneDialog>,
                    public HardwareStateListener,
                    public InCallStatus {
public:
    static constexpr int kElementId = 1;
    // The take-over of the platform phone windows is made again on the
    // first pass this long after the last one, at most kTakeoverRepeats
    // times in a run.
    static constexpr uint32_t kTakeoverPeriodMs = 50;
    static constexpr uint32_t kTakeoverRepeats = 9;
    // The page hides on the first pass this long after an answered outgoing
    // call ended.
    static constexpr uint32_t kHideDelayMs = 100;
    // How long a busy call keeps the screen up.
    static constexpr UINT kBusyMs = 10000;

    enum class CallMode : uint32_t { Hidden = 0, Incoming = 1, InCall = 2 };

    // The host is the frame, which holds the page and outlives it.
    explicit PhoneDialog(InCallPageHost& host);
    ~PhoneDialog() override;

    CallListPage& callList() const;
    // The mode shown: the call mode the frame reads.
    CallMode callMode() const { return showMode_; }
    CallMode requestedMode() const { return requestedMode_; }
    // The timer that keeps the screen up after a busy call; 0 when none
    // runs.
    UINT_PTR endedTimer() const { return endedTimer_; }
    bool endedTimerRunning() const override { return endedTimer_ != 0; }
    uint32_t hidePendingSince() const { return hidePendingSince_; }
    bool takeoverGivenUp() const { return takeoverGivenUp_; }
    // The take-overs repeated in this run.
    static uint32_t TakeoverRepeats();

    // An answered video call: the platform's call screen shows in place of
    // the page, and the frame neither paints nor conceals the platform's
    // windows.
    bool videoCallShown() const override { return videoCallShown_; }
    void SetVideoCallShown(bool shown) { videoCallShown_ = shown; }
    // The platform's call screen comes in front of the hidden frame.
    void ShowPlatformCallScreen();

    // One pass; takes the call-list lock. The frame runs it on every pass,
    // whether the page shows or not; the tree's pass runs it once more
    // while the page is active, which then finds nothing changed.
    void Process() override;
    void SetShowMode(CallMode mode);
    // The frame marked its window shown or hidden while a call is up.
    void Activate(bool shown);
    // Every frame timer the frame does not own.
    void OnTimer(uint32_t id);
    // Stops the busy timer; with refresh the busy calls show as ended and
    // the page hides a moment later, else no hide is pending.
    void StopEndedTimer(bool refresh) override;
    // The call strip's text: the incoming-call title while a call is
    // offered, the first call's state during calls, else nothing.
    std::u16string GetTitleText() const override;
    bool showsCalls() const override { return showMode_ == CallMode::InCall; }
    // On the platform's notification thread.
    void OnHardwareStateChanged(DWORD kind, DWORD value) override;
    void SetVolumeKeys(bool take);

    // The registry-state callback of the system's touch lock.
    static void OnTouchlockChanged(HREGNOTIFY notify, DWORD userData, const PBYTE data, const UINT size);

private:
    void TakeRequests();

    InCallPageHost& host_;
    bool takeoverGivenUp_ = false;
    uint32_t takeoverRetryStart_ = 0;
    UINT_PTR endedTimer_ = 0;
    CallMode showMode_ = CallMode::Hidden;
    CallMode requestedMode_ = CallMode::Hidden;
    uint32_t hidePendingSince_ = 0;
    bool videoCallShown_ = false;
    // Left by the notification thread for the next pass.
    std::atomic<bool> bluetoothChanged_ = false;
    std::atomic<bool> audioChanged_ = false;
    HREGNOTIFY bluetoothNotify_ = 0;
    HREGNOTIFY speakerNotify_ = 0;
    HREGNOTIFY touchlockNotify_ = 0;
};
