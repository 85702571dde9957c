// The root of the element tree and the owner of the main window. It holds the
// three top-level children (the phone window with the main pages, the in-call
// page and the volume bar), decides which of them shows (the display mode),
// runs the processing pass that drives every screen, owns the program's
// timers and their registry, follows calls starting and ending, power changes
// and new call-log entries, and brings the program forward on a page.
//
// The pass runs on a timer of the main window: at the fast pace while
// something is asked to redraw, every 200 ms while idle work remains, and not
// at all once a pass has found nothing to do for more than a second. The fast
// pace is 1 ms only while the pointer or a key is down, so that holds and
// repeats keep their times; while something moves the passes come once per
// display refresh, each presenting what changed, and while nothing moves they
// sleep until the first time a screen waits for (SkinElement::RequestPassBy),
// a redraw request or an input (see ArmNextPass). During a call or a start-up
// prompt the timer is kept once idle, parked until such a time: work that
// other threads hand the pass (calls, the incoming window's requests, a
// load's end) comes with a wake (WakePass, kMessagePassWork).
//
// Everything runs on the user-interface thread under the application lock,
// except CheckCallStarted, which TAPI's hook calls on TAPI's thread under the
// same lock, and which takes the frame lock as well, and OnPowerChange, which
// the power watcher's thread calls.
#pragma once

#include "app/InstanceSlot.h"
#include "app/PowerListener.h"
#include "data/CallLogListener.h"
#include "phone/KeyNavigation.h"
#include "phone/PhoneHost.h"
#include "platform/base/types.h"
#include "platform/kernel/sync.h"
#include "screens/ScreenHost.h"
#include "screens/phone/incall/InCallPageHost.h"
#include "screens/phone/incall/InCallStatus.h"
#include "ui/SkinElement.h"

#include <atomic>
#include <cstdint>
#include <string_view>

class PhoneDialog;
class PhoneWindow;

enum class DisplayMode : uint32_t {
    Hidden = 0,
    Pages = 1,
    CallOnly = 2,
    CallOverPages = 3,
    PagesWithCall = 4,
};

enum class TimerMove {
    // The window is about to go: its timers are remembered and killed.
    Save,
    // A new window came: the remembered timers are set on it.
    Restore,
};

// The procedure of the frame's thread timers (created with id 0).
void FrameTimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);

// The in-call page shows several calls: its call mode says so, or it shows
// one call while the call list holds two or more (a conference's parent
// not counted).
bool IsMultiCallState();

class FrameWindow : public SkinElement,
                    public InstanceSlot<FrameWindow>,
                    public ScreenHost,
                    public InCallStatus,
                    public InCallPageHost,
                    public PhoneHost,
                    public CallLogListener,
                    public PowerListener {
public:
    // The frame is reached as itself through its own slot; screens reach it
    // as their host.
    using InstanceSlot<FrameWindow>::Current;
    using InstanceSlot<FrameWindow>::Instance;

    static constexpr UINT_PTR kProcessingTimerId = 5;
    static constexpr UINT_PTR kAutohideTimerId = 8;
    static constexpr UINT_PTR kTurnOffTimerId = 9;
    static constexpr UINT kRetryPeriodMs = 8000;
    static constexpr UINT kConcealingPeriodMs = 1000;
    // The phone application writes a call's record when it sees the call
    // end, as the program does: the first call of an empty log may reach the
    // log only after the program has looked, and nothing reports it then.
    static constexpr UINT kCallLogWaitPeriodMs = 500;
    static constexpr uint32_t kCallLogWaitTries = 20;
    static constexpr UINT kFastPeriodMs = 1;
    // The display shows at most one new frame per refresh (60 a second).
    static constexpr UINT kFramePeriodMs = 16;
    static constexpr UINT kSlowPeriodMs = 200;
    // A parked pass with no time to wait for waits for a wake: the longest
    // wait a timer takes.
    static constexpr UINT kParkedWaitMs = 0x7FFFFFFF;
    static constexpr uint32_t kIdleLimitMs = 1000;
    static constexpr DWORD kPowerWatchMs = 300;
    // The child element ids.
    static constexpr int kPhoneWindowId = 0;
    static constexpr int kInCallPageId = 1;
    static constexpr int kVolumeControlId = 2;

    FrameWindow();
    // Leaves the main window; the slot is empty once it returns.
    ~FrameWindow() override;

    // Makes the main window, disabled until Init, and sets the timers saved
    // from a previous window on it.
    bool Create(std::u16string_view className, std::u16string_view title);
    // Moves the window's timers aside and destroys the window; true when
    // DestroyWindow succeeded.
    bool Destroy(HWND window);
    // Makes the children and enables the window.
    bool Init();

    void OnResize(int width, int height) override;

    // ActivateApp's page beyond the tab pages: the one the call button asks
    // for.
    static constexpr int kCallButtonPage = 4;
    // Brings the program forward on a tab page (MainPagesWindow::Tab), or
    // with kCallButtonPage as the call button asks.
    void ActivateApp(int page) override;
    void SetDisplayMode(DisplayMode mode);

    // How soon the next processing pass runs: at once, or after the slow
    // period.
    enum class Pace : bool { Slow, Fast };
    // Whether a redraw stops the timer that hides the frame when idle.
    enum class Autohide : bool { Keep, Stop };

    void SetProcessing(bool on, Pace pace);
    // One processing pass; with paint, it ends in a paint.
    using SkinElement::Process;
    void Process(bool paint);
    void Redraw(Pace pace, Autohide autohide);

    void OnTimer(UINT_PTR id);
    // A window timer with a non-zero id, else a thread timer; returns the
    // timer's id (0 when it could not be set).
    UINT_PTR CreateTimer(UINT milliseconds, UINT_PTR id) override;
    // Kills the timer the slot holds and clears the slot; window 0 means
    // the window the timer was set on.
    void DestroyTimer(UINT_PTR& slot, HWND window);
    void DestroyTimer(UINT_PTR& slot) override { DestroyTimer(slot, 0); }
    void MoveTimers(TimerMove move);

    void OnActivate(bool active);
    void SetFocused(bool focused);

    // Looks for a call when none is known; true when a call is in progress.
    bool CheckCallStarted();
    void OnCallsEnded() override;

    void SetTurnOffTimer(bool on) override;
    void TakeOverPhoneWindows() override;
    void OnCallAdded(const CallLogEntry& entry) override;
    void OnCallDeleted(const CallLogEntry&) override {}
    void OnPowerChange(int on) override;

    // Draws the tree into the back buffer and shows the changed part.
    void Paint(bool fromPass);

    // Switches the program's hold on the platform off (suspend) and back.
    void SuspendIntegrations(bool suspend);

    // The next pass or activation applies the display mode again.
    void RequestModeRefresh() { modeRefreshPending_ = true; }

    HINSTANCE appInstance() const override;
    HWND keyWindow() const override { return window_; }
    bool callInProgress() const override { return inCall_; }
    bool multiCallState() const override { return IsMultiCallState(); }
    void HideProgram() override;
    void HideInputPanelButton() override;
    bool inCallDisplay() const override;

    // The phone window is made before the in-call page, and each reaches the
    // other through the frame that holds them both: the pages read the page's
    // calls, the page shows the pages' dial pad and redraws the popup.
    std::u16string GetTitleText() const override;
    bool showsCalls() const override;
    bool videoCallShown() const override;
    bool endedTimerRunning() const override;
    void StopEndedTimer(bool refresh) override;
    void ShowInCallKeypad() override;
    void OnKeypadKey(int slot, KeyEvent event) override;
    void RedrawIncomingCall() override;

    // The incoming-call popup, through the program's link to the frame
    // (IncomingCallLink), became active: the autohide timer stops and a pass
    // runs now, with the processing timer going.
    void OnPopupActivated();
    // Input reached the popup: a fast pass soon, the autohide timer stopped.
    void RedrawAfterInput() { Redraw(Pace::Fast, Autohide::Stop); }
    // Another thread handed the pass work (kMessagePassWork): a pass soon.
    void OnPassWork() { Redraw(Pace::Fast, Autohide::Keep); }
    // The popup paints: passes go on at their pace, the autohide timer
    // stopped.
    void KeepRedrawing() { Redraw(fast_ ? Pace::Fast : Pace::Slow, Autohide::Stop); }
    // The current display mode applied now, as after the popup hid.
    void ApplyDisplayMode() { SetDisplayMode(mode_); }
    // Cleared by the start-up once the program is set up; until then the
    // pass does nothing.
    void SetStartingUp(bool startingUp) { startingUp_ = startingUp; }

    // The concealing timer (one-shot, 1000 ms): on starts it unless it runs.
    void SetConcealingTimer(bool on);
    // Counter 0 and the 8000 ms retry timer started unless it runs.
    void RestartRetryTimer();

    HWND window() const override { return window_; }
    void LockApplication() override;
    void UnlockApplication() override;
    bool LoadTheme() override;
    void NotifySettingsChanged() override;
    // The in-call page, the frame's second child; null before Init.
    PhoneDialog* callPage() const { return callPage_; }
    bool startingUp() const { return startingUp_; }
    bool windowActive() const override { return active_; }
    bool focused() const { return focused_; }
    bool ready() const { return ready_; }
    bool modeRefreshPending() const { return modeRefreshPending_; }
    bool inCall() const { return inCall_; }
    bool fast() const { return fast_; }
    DisplayMode displayMode() const { return mode_; }
    uint32_t callWatchTick() const { return callWatchTick_; }
    uint32_t lastProcessingTick() const { return lastProcessingTick_; }
    // How long the processing timer waits before the next pass; 0 when
    // none runs.
    UINT nextPassWait() const { return processingTimer_ != 0 ? passWait_ : 0; }
    bool parked() const { return parked_; }
    bool turnOffAfterCall() const { return turnOffAfterCall_; }

    // The timer slots: the id of the running timer, 0 when none runs.
    UINT_PTR& autohideTimer() { return autohideTimer_; }
    UINT_PTR& retryTimer() { return retryTimer_; }
    UINT_PTR& processingTimer() { return processingTimer_; }
    UINT_PTR& concealingTimer() { return concealingTimer_; }
    UINT_PTR& newsTimer() override { return newsTimer_; }
    UINT_PTR& turnOffTimer() { return turnOffTimer_; }
    UINT_PTR& callLogTimer() { return callLogTimer_; }
    uint32_t& retryCounter() { return retryCounter_; }

    // The process-wide attempts of the retry timer before it gives up: 10
    // at first, 3 once it has given up.
    static uint32_t RetryLimit();
    // The registry's record of a timer; nothing for an unknown id.
    struct TimerRecord {
        HWND window = 0;
        UINT period = 0;
    };
    static bool FindTimer(UINT_PTR id, TimerRecord& record);
    static size_t TimerCount();

private:
    void OnTimerChecked(UINT_PTR id);
    // What the last pass found, which decides when the next one runs.
    enum class PassState { Quiet, Pressed, Moving };
    PassState ProcessPass(bool paint);
    // Sets the running fast timer to wake for what the last pass found: the
    // timer's record keeps the pace, only its next wait changes.
    void ArmNextPass(PassState state);
    void SetPassWait(UINT wait);
    void OnTurnOffTick();
    void ApplyModeRefresh();
    void HideWindow();

    HWND window_ = 0;
    PhoneWindow* phone_ = nullptr;
    PhoneDialog* callPage_ = nullptr;
    bool startingUp_ = true;
    bool active_ = false;
    bool focused_ = false;
    bool ready_ = false;
    bool modeRefreshPending_ = false;
    // Read by OnPowerChange on the power watcher's thread.
    std::atomic<bool> inCall_ = false;
    uint32_t callWatchTick_ = 0;
    UINT_PTR autohideTimer_ = 0;
    UINT_PTR retryTimer_ = 0;
    UINT_PTR processingTimer_ = 0;
    UINT_PTR concealingTimer_ = 0;
    UINT_PTR newsTimer_ = 0;
    bool fast_ = true;
    // The slow timer is kept while idle for a call or a prompt: it sleeps
    // until the next time a screen waits for.
    bool parked_ = false;
    uint32_t lastProcessingTick_ = 0;
    uint32_t lastFrameTick_ = 0;
    UINT passWait_ = 0;
    DisplayMode mode_ = DisplayMode::Hidden;
    CRITICAL_SECTION lock_;
    uint32_t retryCounter_ = 0;
    std::atomic<bool> turnOffAfterCall_ = false;
    UINT_PTR turnOffTimer_ = 0;
    uint32_t turnOffStartTick_ = 0;
    UINT_PTR callLogTimer_ = 0;
    uint32_t callLogTries_ = 0;
    uint32_t missedCallTick_ = 0;
    // The platform's tick count when the power last came on; 0 when used.
    std::atomic<uint32_t> powerOnTick_ = 0;
    // The suspended integrations' states before the suspension.
    struct Suspended {
        bool contactsRedirect = false;
        bool todayItem = false;
        bool startupShortcut = false;
        bool ownIncomingScreen = false;
    };
    Suspended suspended_;
    // The lists read the keys through it while the frame runs its passes.
    KeyNavigation keyNavigation_;
};
