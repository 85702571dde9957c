/*
 * Runs the program's main window: its timers, its passes, its painting and the choice between the
 * pages and the call screen. The processing timer leads through OnTimer to ProcessPass, which
 * takes input, follows prompts and calls, moves the element tree on and paints; ArmNextPass then
 * sets the wait for the next pass from what this one found. Call starts, call ends and activation
 * change the display mode, and SetDisplayMode turns the mode into visible and active screens.
 * Create must come before Init, and passes and painting do nothing until Init has set the ready
 * flag.
 */
#include "program/FrameWindow.h"

#include "app/AppFolders.h"
#include "app/AppSettings.h"
#include "app/Log.h"
#include "app/PassWake.h"
#include "app/PowerNotifier.h"
#include "app/SystemUtils.h"
#include "app/TickCounter.h"
#include "data/CallLogDatabase.h"
#include "data/CallsDbNotifier.h"
#include "data/ContactsDatabase.h"
#include "phone/CallList.h"
#include "phone/Keys.h"
#include "phone/MainWindowMessages.h"
#include "phone/NewsFeed.h"
#include "phone/PhoneControl.h"
#include "phone/PhoneManager.h"
#include "phone/ShellIntegration.h"
#include "phone/TapiLine.h"
#include "phone/VolumeControl.h"
#include "phone/WindowHelpers.h"
#include "platform/kernel/ProcessState.h"
#include "platform/kernel/time.h"
#include "platform/locale/locale.h"
#include "platform/shell/shell.h"
#include "platform/windows/keyboard.h"
#include "platform/windows/message.h"
#include "platform/windows/window.h"
#include "program/Application.h"
#include "program/StartUp.h"
#include "screens/phone/dialpad/DialPadScreen.h"
#include "screens/phone/incall/PhoneDialog.h"
#include "screens/phone/incoming/IncomingCallView.h"
#include "screens/phone/incoming/IncomingCallWindow.h"
#include "screens/phone/pages/MainPagesWindow.h"
#include "screens/phone/pages/PhoneWindow.h"
#include "ui/DirtyRegion.h"
#include "ui/Display.h"
#include "ui/EditControlManager.h"
#include "ui/InputQueue.h"
#include "ui/Skin.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace {

// WS_EX_NOPARENTNOTIFY: the main window has no parent to tell.
constexpr DWORD kNoParentNotify = 0x00000004;
constexpr int kLastTabPage = 3;
// How long a watch begun by CheckCallStarted may go on without finding a call before ProcessPass
// drops it.
constexpr uint32_t kCallWatchLimitMs = 5000;
constexpr uint32_t kDialQuietMs = 3001;
// Compared with "less than", so a call that begins up to 4000 ms after the device was switched on
// marks the device to be turned off again afterwards.
constexpr uint32_t kPowerOnBeforeCallMs = 4001;
constexpr uint32_t kTurnOffWaitMs = 10001;
constexpr uint32_t kMissedEntryMaxAgeMs = 10000;
constexpr UINT kTurnOffPeriodMs = 500;
// The screen-off power states of the display: full power, and off.
constexpr DWORD kScreenOffFullPower = 0;
constexpr DWORD kScreenOffDisplayOff = 4;
// The first round of taking the phone windows gets ten tries. Once a round has used up its tries,
// later rounds get three.
constexpr uint32_t kFirstRetryLimit = 10;
constexpr uint32_t kLaterRetryLimit = 3;

// Keyed by timer id. A record with window 0 is a thread timer, which MoveTimers leaves running
// while the window is re-created.
std::map<UINT_PTR, FrameWindow::TimerRecord> g_timerRegistry;
std::vector<std::pair<UINT_PTR, UINT>> g_savedTimers;
uint32_t g_retryLimit = kFirstRetryLimit;
// Set while a pass runs, so that a pass asked for from inside it, as Paint may do, returns at
// once.
bool g_passRunning = false;
platform::ProcessState::Holder g_frameReset([] {
    g_timerRegistry.clear();
    g_savedTimers.clear();
    g_retryLimit = kFirstRetryLimit;
    g_passRunning = false;
});

// States 0 and 4 count as nothing pending here. SetProcessing and ArmNextPass test for 0 alone, so
// state 4 still keeps the passes parked rather than stopped.
bool IsPromptPending()
{
    const uint32_t state = PhoneWindow::PromptState();
    return state != 0 && state != 4;
}

bool IsInCallMode(DisplayMode mode)
{
    return mode == DisplayMode::CallOnly || mode == DisplayMode::CallOverPages;
}

// Clears the pass guard however the pass ends.
class PassGuard {
public:
    // The flag is set without a look at its old value, so a nested guard would clear it too early;
    // ProcessPass tests the flag before it makes one.
    PassGuard() { g_passRunning = true; }
    ~PassGuard() { g_passRunning = false; }
    PassGuard(const PassGuard&) = delete;
    PassGuard& operator=(const PassGuard&) = delete;
};

class FrameLock {
public:
    explicit FrameLock(CRITICAL_SECTION& lock) : lock_(lock) { EnterCriticalSection(&lock_); }
    ~FrameLock() { LeaveCriticalSection(&lock_); }
    FrameLock(const FrameLock&) = delete;
    FrameLock& operator=(const FrameLock&) = delete;

private:
    CRITICAL_SECTION& lock_;
};

} // namespace

// Serves the thread timers, those CreateTimer makes with id 0. The guard lies inside the try
// block, so the application lock has been let go by the time an exception leads to
// ExitApplication.
void FrameTimerProc(HWND, UINT, UINT_PTR id, DWORD)
{
    try {
        ApplicationLockGuard guard;
        FrameWindow* frame = FrameWindow::Current();
        if (frame != nullptr && frame->ready())
            frame->OnTimer(id);
    } catch (...) {
        WriteLogWarning(u"PETP error.");
        ExitApplication();
    }
}

// An incoming call counts only beside another one: with one call in the list the answer is false,
// with two it is true. The list lock is held while they are counted.
bool IsMultiCallState()
{
    const PhoneDialog* dialog = PhoneDialog::Current();
    if (dialog == nullptr)
        return false;
    switch (dialog->callMode()) {
    case PhoneDialog::CallMode::InCall:
        return true;
    case PhoneDialog::CallMode::Incoming: {
        TapiLine::CallListLock held;
        return CallList::Instance().Count() >= 2;
    }
    default:
        return false;
    }
}

FrameWindow::FrameWindow() : SkinElement(-1), InstanceSlot<FrameWindow>(this)
{
    InitializeCriticalSection(&lock_);
    PowerNotifier::Init();
    // Turns redraw requests made on elements into fast passes. The hook holds this frame's
    // pointer, which is why the destructor removes it first.
    SkinElement::SetRedrawHook([this] { SetProcessing(true, Pace::Fast); });
}

HINSTANCE FrameWindow::appInstance() const
{
    return AppInstance();
}

bool FrameWindow::inCallDisplay() const
{
    return IsInCallMode(mode_);
}

FrameWindow::~FrameWindow()
{
    SkinElement::SetRedrawHook(nullptr);
    SetPassWakeTarget(0, 0);
    DeleteCriticalSection(&lock_);
    PowerNotifier::Terminate();
}

// Serves the first creation and later re-creations alike: the timers saved by Destroy come back
// here, and at first there are none. The window starts disabled, and Init takes that style away
// once the screens exist.
bool FrameWindow::Create(std::u16string_view className, std::u16string_view title)
{
    active_ = false;
    focused_ = false;
    const std::u16string classText(className);
    const std::u16string titleText(title);
    window_ =
        CreateWindowExW(kNoParentNotify, classText.c_str(), titleText.c_str(), WS_DISABLED, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, 0, 0, AppInstance(), nullptr);
    if (window_ == 0)
        return false;
    SetPassWakeTarget(window_, kMessagePassWork);
    // Needs window_ already set, because the timers, the clipper and the edit controls are all
    // tied to the new handle.
    MoveTimers(TimerMove::Restore);
    return true;
}

// The talk key and the timers are given up while window_ still holds the handle. It is then
// cleared before DestroyWindow, so that code reached by messages during the destruction finds no
// window to hide or to set timers on; hence the separate parameter.
bool FrameWindow::Destroy(HWND window)
{
    SetProcessing(false, Pace::Fast);
    SetFocused(false);
    if (window_ != 0) {
        Keys::Release(window_, Keys::kTalk, Keys::ReleaseMode::Forced);
        MoveTimers(TimerMove::Save);
    }
    SetPassWakeTarget(0, 0);
    window_ = 0;
    const BOOL destroyed = DestroyWindow(window);
    if (visibility() == Visibility::Shown)
        SetVisible(false);
    return destroyed == TRUE;
}

// The children are added before ready_ is set, so no pass or paint meets a half-built tree. The
// retry timer starts the first round of attempts to retake the phone windows.
bool FrameWindow::Init()
{
    RestartRetryTimer();
    phone_ = AddChild(std::make_unique<PhoneWindow>(*this));
    callPage_ = AddChild(std::make_unique<PhoneDialog>(*this));
    AddChild(std::make_unique<VolumeControl>());
    ready_ = true;
    const LONG_PTR style = GetWindowLongW(window_, GWL_STYLE);
    if ((style & WS_DISABLED) != 0)
        SetWindowLongW(window_, GWL_STYLE, style & ~LONG_PTR(WS_DISABLED));
    RECT rect{};
    GetWindowRect(window_, &rect);
    const int frameWidth = rect.right - rect.left;
    const int frameHeight = rect.bottom - rect.top;
    MoveWindow(window_, rect.left, rect.top, frameWidth, frameHeight, FALSE);
    // When the element already has the window's size, OnResize is called directly so that the
    // primary surface is created in this case too.
    if (frameWidth == width() && frameHeight == height())
        OnResize(frameWidth, frameHeight);
    else
        Resize(frameWidth, frameHeight);
    // A call already going on is only noted. CheckCallStarted then returns true at once for it and
    // does not run its steps for a new call.
    inCall_ = TapiLine::IsCallInProgress(false);
    return true;
}

// Makes the primary surface for the new size, with negative sizes taken as 0, and asks for a full
// redraw. The base class is told only once the frame is ready. LoadTheme calls this with unchanged
// sizes to have the screens laid out again.
void FrameWindow::OnResize(int width, int height)
{
    try {
        if (Display* display = Display::Instance())
            display->CreatePrimarySurface(uint32_t(std::max(width, 0)), uint32_t(std::max(height, 0)));
        RequestRedraw();
        RequestFullRedraw();
        if (ready_)
            SkinElement::OnResize(width, height);
    } catch (...) {
        WriteLogWarning(u"FrameWindow: Re");
    }
}

// A page below 4 is shown as asked. With 4 or more the state decides: during a call the call
// screen is brought up, and otherwise the call button's page, unless a call just started, the
// setting names no page or a number was dialled moments ago.
void FrameWindow::ActivateApp(int page)
{
    if (!ready_)
        return;
    try {
        ApplyModeRefresh();
        PhoneWindow* phone = phone_;
        if (page < 4) {
            PhoneManager::CheckWindows();
            SetDisplayMode(inCall_ ? DisplayMode::PagesWithCall : DisplayMode::Pages);
            if (phone != nullptr)
                phone->ShowPage(page);
        } else {
            const auto redrawOnly = [this] {
                Redraw(Pace::Slow, Autohide::Stop);
                Invalidate();
            };
            if (inCall_) {
                // Pages that already lie with the call stay under it; from the hidden, pages or
                // call-only mode the call is shown alone.
                const bool callOnly = mode_ == DisplayMode::Hidden || mode_ == DisplayMode::Pages ||
                                      mode_ == DisplayMode::CallOnly;
                SetDisplayMode(callOnly ? DisplayMode::CallOnly : DisplayMode::CallOverPages);
                redrawOnly();
                return;
            }
            const DWORD callButtonApp = AppSettings::Instance().GetCallButtonApp();
            if (CheckCallStarted() || callButtonApp == kCallButtonNoPage) {
                redrawOnly();
                return;
            }
            if (mode_ == DisplayMode::Hidden)
                SetDisplayMode(DisplayMode::Pages);
            // A tick of 0 means nothing was dialled. After a dial at tick 10000, an activation at
            // 13000 is 3000 ms later, still under 3001, and leaves the page as it is; one at 13001
            // may change it.
            const uint32_t dialTick = PhoneWindow::LastDialTick();
            if (dialTick != 0 && GetTickTotal() - dialTick < kDialQuietMs) {
                redrawOnly();
                return;
            }
            // Settings past the last tab are cut to it, so 7 gives 3. Missed calls override the
            // setting and bring up the call log.
            int shown = int(std::min<DWORD>(callButtonApp, kLastTabPage));
            if (PhoneControl::GetMissedCallCount(false) != 0)
                shown = MainPagesWindow::CallLog;
            if (phone != nullptr)
                phone->ShowPage(shown);
        }
        Redraw(Pace::Slow, Autohide::Stop);
        Invalidate();
    } catch (...) {
        WriteLogWarning(u"FrameWindow: AA");
    }
}

// Visibility is worked out again even when the mode is unchanged, because it also depends on the
// phone manager and the incoming call; ApplyModeRefresh relies on this. Queued input is dropped
// only on a real change of mode.
void FrameWindow::SetDisplayMode(DisplayMode mode)
{
    if (mode != mode_) {
        mode_ = mode;
        InputQueue::Instance().Reset();
    }
    const bool pages = mode == DisplayMode::Pages || mode == DisplayMode::PagesWithCall;
    // A call mode counts only while the phone manager is started. Otherwise CallOnly, for
    // instance, leaves the call page hidden and the frame itself invisible.
    const bool callShown = IsInCallMode(mode) && PhoneManager::IsStarted();
    // While an incoming call is being handled neither screen is shown or active, whatever the
    // mode.
    const bool incomingIdle = IncomingCallWindow::State() == IncomingCallState::Idle;

    if (PhoneDialog* dialog = callPage_) {
        const bool shown = callShown && incomingIdle;
        dialog->SetVisible(shown);
        dialog->SetActive(shown);
    }
    if (PhoneWindow* phone = phone_) {
        const bool shown = (pages || !callShown) && incomingIdle;
        phone->SetVisible(shown);
        phone->SetActive(shown || (IsPromptPending() && !callShown && incomingIdle));
    }
    SetVisible(pages || callShown);
}

// Starts, slows, parks or stops the one processing timer. Switching off goes in steps: a fast
// timer asked to stop at the slow pace first becomes slow, and a slow one is parked during a call
// or prompt and destroyed otherwise. Switching off at the fast pace skips the slowing step.
void FrameWindow::SetProcessing(bool on, Pace pace)
{
    const bool fast = pace == Pace::Fast;
    if (!on) {
        if (processingTimer_ == 0)
            return;
        if (fast_ && !fast) {
            SetProcessing(true, Pace::Slow);
            return;
        }
        // Pictures are decoded once: the images the screens gave back only
        // move aside, so an idle frame takes them all now rather than a few
        // a pass at the slow pace.
        if (Skin* appSkin = skin()) {
            // Ends only when the queue is empty, so it depends on TrimImageCache taking entries
            // out of it.
            while (!appSkin->releaseQueue().empty())
                appSkin->TrimImageCache();
        }
        if (inCall_ || PhoneWindow::PromptState() != 0) {
            lastProcessingTick_ = GetTickTotal();
            // What a call or a prompt waits for comes with a wake (WakePass)
            // or at a time a screen asked for (see ArmNextPass).
            parked_ = true;
            return;
        }
        DestroyTimer(processingTimer_);
        lastProcessingTick_ = 0;
        // With the passes over, a window that is neither focused nor active and does not lie above
        // the desktop is hidden, and the autohide timer has nothing left to do.
        if (!focused_ && !active_ && !IsWindowAboveDesktop(window_)) {
            DestroyTimer(autohideTimer_);
            HideWindow();
        }
        return;
    }
    UpdateTicks();
    // Marks activity. The idle time is counted from here, not from the last pass, so passes in
    // which nothing happens do not keep the frame awake.
    lastProcessingTick_ = GetTickTotal();
    const bool wasParked = std::exchange(parked_, false);
    // At an unchanged pace the timer is kept. A slow one that is not parked is left untouched,
    // since setting it again would restart its period and put the coming pass off.
    if (processingTimer_ != 0) {
        if (fast_ == fast) {
            // A pass that slept while nothing moved comes at once again, and
            // a parked slow pace takes up its period.
            if (fast)
                SetPassWait(kFastPeriodMs);
            else if (wasParked)
                SetPassWait(kSlowPeriodMs);
            return;
        }
        DestroyTimer(processingTimer_);
    }
    fast_ = fast;
    passWait_ = fast ? kFastPeriodMs : kSlowPeriodMs;
    processingTimer_ = CreateTimer(passWait_, kProcessingTimerId);
}

void FrameWindow::Process(bool paint)
{
    ProcessPass(paint);
}

// Runs one pass and reports what it found, a press before movement and movement before quiet.
// Outside the ready state, during start-up and inside another pass it does nothing and reports
// quiet. An exception is logged and thrown on, with the guard clearing the pass flag.
FrameWindow::PassState FrameWindow::ProcessPass(bool paint)
{
    if (!ready_ || startingUp_ || g_passRunning)
        return PassState::Quiet;
    PassGuard guard;
    try {
        UpdateTicks();
        const uint32_t now = GetTickTotal();
        // Compared with the count after painting, this tells whether the pass really painted
        // something.
        const uint64_t framesBefore = DirtyRegion::PaintCount();
        // What the screens wait for is asked again by this pass.
        SkinElement::TakePassDeadline();
        // Passes may come faster than the display shows frames: what changed
        // in between waits for the next refresh and goes out in one frame.
        const bool present = paint && (lastFrameTick_ == 0 || now - lastFrameTick_ >= kFramePeriodMs);
        InputQueue& input = InputQueue::Instance();
        input.Process();
        Keys::Tick();
        if (Skin* appSkin = skin())
            appSkin->TrimImageCache();
        // From the fast pace this only slows the timer, which marks activity anew. A second idle
        // span must pass before the slow pace is parked or stopped.
        if (lastProcessingTick_ != 0 && GetTickTotal() - lastProcessingTick_ > kIdleLimitMs)
            SetProcessing(false, Pace::Slow);
        // A requested mode refresh waits until a touch is released, a key is active or a call is
        // on, so the screens do not change in the middle of a gesture.
        if (modeRefreshPending_ && (input.gesture() == Gesture::Release || Keys::AnyKeyActive() || inCall_))
            ApplyModeRefresh();
        // The watch looks for a call that was announced but not yet found. Begun at tick 20000, it
        // asks for a pass by 25000 as long as none is found; the pass at 25000 or later calls
        // OnCallsEnded, which clears the watch.
        if (!inCall_ && callWatchTick_ != 0) {
            if (GetTickTotal() - callWatchTick_ >= kCallWatchLimitMs)
                OnCallsEnded();
            else if (!TapiLine::IsCallInProgress(true) || !CheckCallStarted())
                RequestPassBy(callWatchTick_ + kCallWatchLimitMs);
        }
        if (phone_ != nullptr)
            phone_->ProcessPrompts();
        // The contacts' load ends on its own thread; the listeners hear of
        // it here, after the prompts and before the screens move on.
        ContactsDatabase::AnnounceLoadEnd();
        if (callPage_ != nullptr)
            callPage_->Process();
        // The popup has its own drawing; it gets the same frame limit as the main window through
        // the flag.
        if (IncomingCallWindow* incoming = IncomingCallWindow::Current())
            incoming->Redraw(present);
        ProcessTree();
        if (present)
            Paint(true);
        const bool presented = DirtyRegion::PaintCount() != framesBefore;
        if (presented)
            lastFrameTick_ = now;
        if (input.IsPointerDown() || input.queuedCount() > 0 || Keys::AnyKeyActive())
            return PassState::Pressed;
        if (presented || SkinElement::IsRedrawRequested() || !DirtyRegion::Pending().empty())
            return PassState::Moving;
        return PassState::Quiet;
    } catch (...) {
        WriteLogWarning(u"FW: p");
        throw;
    }
}

// Sets the wait for the next pass. A slow timer that is not parked keeps its period; a parked one
// waits for the time a screen asked for, or for kParkedWaitMs during a call or prompt, and is
// stopped when there is neither. A fast one waits as long as the state of the last pass allows.
void FrameWindow::ArmNextPass(PassState state)
{
    const std::optional<uint32_t> due = SkinElement::TakePassDeadline();
    const uint32_t now = GetTickTotal();
    // The signed difference makes a time already past give 0, also across a wrap of the tick
    // count: due 1000 at tick 1020 is -20 and becomes 0, while due 1050 gives 30.
    const auto untilDue = [&] { return UINT(std::max<int32_t>(int32_t(*due - now), 0)); };
    if (processingTimer_ == 0) {
        // An idle frame stopped its passes, but a screen still waits for a
        // time: one parked pass comes then.
        if (due) {
            fast_ = false;
            parked_ = true;
            passWait_ = std::max<UINT>(untilDue(), kFastPeriodMs);
            processingTimer_ = CreateTimer(passWait_, kProcessingTimerId);
        }
        return;
    }
    if (!fast_) {
        if (!parked_)
            return;
        if (due)
            SetPassWait(std::max<UINT>(untilDue(), kFastPeriodMs));
        else if (inCall_ || PhoneWindow::PromptState() != 0)
            SetPassWait(kParkedWaitMs);
        else
            SetProcessing(false, Pace::Slow);
        return;
    }
    // The pass that finds the frame idle comes on time.
    UINT wait = kIdleLimitMs + 1;
    // ProcessPass takes the frame as idle only when the limit is exceeded, so the wait aims one
    // millisecond past it. Without that, a pass exactly at the limit would find nothing to do.
    if (lastProcessingTick_ != 0) {
        const uint32_t idleFor = now - lastProcessingTick_;
        wait = idleFor <= kIdleLimitMs ? kIdleLimitMs + 1 - idleFor : 1;
    }
    if (due)
        wait = std::min(wait, untilDue());
    // A press overrides every other wait with the fast period. Movement waits for the rest of the
    // current frame period; capping the elapsed time one below the period keeps the subtraction
    // from going under 1.
    if (state == PassState::Pressed)
        wait = kFastPeriodMs;
    else if (state == PassState::Moving)
        wait = std::min<UINT>(wait,
                              kFramePeriodMs - std::min<uint32_t>(now - lastFrameTick_, kFramePeriodMs - 1));
    SetPassWait(std::max<UINT>(wait, kFastPeriodMs));
}

// Changes the running timer without touching its registry record, so a re-created window gets the
// period given to CreateTimer and not the last wait.
void FrameWindow::SetPassWait(UINT wait)
{
    if (processingTimer_ == 0)
        return;
    // The same id on the same window: the platform moves the timer's next
    // time rather than adding a timer.
    if (SetTimer(window_, kProcessingTimerId, wait, nullptr) != 0)
        passWait_ = wait;
}

// The slow pace starts a timer only if none runs, so it does not slow a fast one, and it also runs
// a pass at once without painting. The fast pace leaves the work to the timer.
void FrameWindow::Redraw(Pace pace, Autohide autohide)
{
    if (autohide == Autohide::Stop)
        DestroyTimer(autohideTimer_);
    if (pace == Pace::Fast || processingTimer_ == 0)
        SetProcessing(true, pace);
    if (pace == Pace::Slow)
        Process(false);
}

// An exception from a pass is thrown on to the caller, since the whole frame depends on the
// passes. Those from the retry timer and the other timers are logged and end there.
void FrameWindow::OnTimer(UINT_PTR id)
{
    if (id == processingTimer_) {
        try {
            ArmNextPass(ProcessPass(true));
        } catch (...) {
            WriteLogWarning(u"FrameWindow: processing");
            throw;
        }
        return;
    }
    if (id == retryTimer_) {
        try {
            ++retryCounter_;
            // With a limit of 10, ticks 1 to 10 each try to take the windows and the 11th destroys
            // the timer. RestartRetryTimer sets the count back to 0 for a new round.
            if (retryCounter_ > g_retryLimit) {
                DestroyTimer(retryTimer_);
                g_retryLimit = kLaterRetryLimit;
            } else {
                SetPhoneShellReplaced(true, false);
            }
        } catch (...) {
            WriteLogWarning(u"FrameWindow: CR");
        }
        return;
    }
    try {
        OnTimerChecked(id);
    } catch (...) {
        WriteLogWarning(u"FrameWindow: ICD");
    }
}

// Handles the timers with a single purpose; an id the frame does not know goes to the call page.
// The autohide and concealing timers work once, so they are destroyed before their action.
void FrameWindow::OnTimerChecked(UINT_PTR id)
{
    if (id == autohideTimer_) {
        DestroyTimer(autohideTimer_);
        if (active_)
            HideWindow();
    } else if (id == turnOffTimer_) {
        OnTurnOffTick();
    } else if (id == callLogTimer_) {
        // The tests run from left to right: a try is counted only when the log is not loaded and
        // loading it has just failed. Success or the last try ends the timer.
        if (CallLogDatabase::IsLoaded() || CallsDbNotifier::Global().LoadLog() ||
            ++callLogTries_ >= kCallLogWaitTries)
            DestroyTimer(callLogTimer_);
    } else if (id == concealingTimer_) {
        DestroyTimer(concealingTimer_);
        if (callPage_ == nullptr || !callPage_->videoCallShown())
            PhoneManager::ConcealWindows();
    } else if (id == newsTimer_) {
        // The phone window takes the answer once it follows the news.
        NewsListener* listener = phone_;
        NewsFeed::StartFetchThread(listener, GetSystemDefaultUILanguage(), u"", true);
    } else if (callPage_ != nullptr) {
        callPage_->OnTimer(uint32_t(id));
    }
}

// Turns the device off again after a missed call that had switched it on. With a delay of 3000 ms,
// ticks at which the missed entry is younger do nothing, and the first at 3000 or more hides the
// window and sends the off key. After 10001 ms without success it gives up.
void FrameWindow::OnTurnOffTick()
{
    UpdateTicks();
    const uint32_t now = GetTickTotal();
    if (now - turnOffStartTick_ >= kTurnOffWaitMs) {
        SetTurnOffTimer(false);
        return;
    }
    // Until the call log has the missed entry there is nothing to measure.
    if (missedCallTick_ == 0)
        return;
    // The signed difference is made positive, so an entry stamped slightly after this tick counts
    // as young instead of enormously old.
    const uint32_t age = uint32_t(std::abs(int32_t(now - missedCallTick_)));
    if (age < AppSettings::Instance().GetMissedTurnOffDelay() || age >= kMissedEntryMaxAgeMs)
        return;
    SetTurnOffTimer(false);
    DestroyTimer(autohideTimer_);
    HideWindow();
    keybd_event(VK_OFF, 0, 0, 0);
    keybd_event(VK_OFF, 0, KEYEVENTF_KEYUP, 0);
}

// A given id makes a timer on the frame's window that keeps that id; id 0 makes a thread timer
// whose id the system chooses and which calls FrameTimerProc. Both are recorded, as DestroyTimer
// refuses an id it cannot find. The result is 0 when no timer was made.
UINT_PTR FrameWindow::CreateTimer(UINT milliseconds, UINT_PTR id)
{
    // Without a window (while it is re-created) SetTimer would make a thread
    // timer under another id that no procedure takes.
    if (id != 0 && window_ == 0)
        return 0;
    try {
        const HWND owner = id != 0 ? window_ : 0;
        const UINT_PTR created = id != 0 ? SetTimer(window_, id, milliseconds, nullptr)
                                         : SetTimer(0, 0, milliseconds, &FrameTimerProc);
        if (created != 0)
            g_timerRegistry[created] = TimerRecord{.window = owner, .period = milliseconds};
        return created;
    } catch (...) {
        WriteLogWarning(u"FrameWindow: CT");
        return 0;
    }
}

// A slot of 0 means no timer, so a repeated call does nothing. The slot is cleared before the
// lookup, so the caller keeps no stale id even if a later step fails. With no window given, the
// recorded one is used, which is 0 for a thread timer.
void FrameWindow::DestroyTimer(UINT_PTR& slot, HWND window)
{
    if (slot == 0)
        return;
    const UINT_PTR id = slot;
    slot = 0;
    try {
        const auto found = g_timerRegistry.find(id);
        if (found == g_timerRegistry.end()) {
            WriteLogWarning(u"T a d!");
            return;
        }
        const HWND recorded = found->second.window;
        if (window == 0)
            window = recorded;
        else if (recorded != 0 && window != recorded)
            WriteLogWarning(u"TID=%d w i w", int(id));
        g_timerRegistry.erase(found);
        KillTimer(window, id);
    } catch (...) {
        WriteLogWarning(u"FrameWindow: DT");
    }
}

void FrameWindow::MoveTimers(TimerMove move)
{
    Display* display = Display::Instance();
    IDirectDrawClipper* clipper = display != nullptr ? display->primaryClipper() : nullptr;
    EditControlManager& edit = EditControlManager::Instance();
    if (move == TimerMove::Save) {
        // Window timers keep their ids across the new window, so the frame's
        // slots stay valid and need no change.
        g_savedTimers.clear();
        for (const auto& [id, record] : g_timerRegistry) {
            if (record.window != 0)
                g_savedTimers.emplace_back(id, record.period);
        }
        // Works on the saved copy because DestroyTimer erases from the registry, which must not
        // happen while it is being walked. The local variable takes the clearing, so the frame's
        // own slots keep their ids.
        for (const auto& [id, period] : g_savedTimers) {
            UINT_PTR each = id;
            DestroyTimer(each);
        }
        if (clipper != nullptr)
            clipper->SetHWnd(0, 0);
        edit.OnHostDestroying();
        return;
    }
    // The same ids on the new window make the slots kept since the save name running timers again.
    for (const auto& [id, period] : g_savedTimers)
        CreateTimer(period, id);
    g_savedTimers.clear();
    if (clipper != nullptr)
        clipper->SetHWnd(0, window_);
    edit.SetHost(AppInstance(), window_);
}

// Gaining activation turns the hidden mode into pages. Losing it puts a call over the pages, or
// hides them when no call is in progress, and ends an edit that is still open. Before the frame is
// ready only the flag is kept, and the mode stays as it is.
void FrameWindow::OnActivate(bool active)
{
    if (ready_) {
        if (inCall_) {
            if (callPage_ != nullptr)
                callPage_->Activate(active);
        }
        active_ = active;
        DisplayMode mode = mode_;
        if (!active) {
            EditControlManager& edit = EditControlManager::Instance();
            if (edit.IsEditing())
                edit.EndEdit(true);
            if (mode == DisplayMode::PagesWithCall)
                mode = DisplayMode::CallOverPages;
            else if (mode == DisplayMode::Pages)
                mode = TapiLine::IsCallInProgress(true) ? DisplayMode::CallOverPages : DisplayMode::Hidden;
        } else {
            if (!inCall_)
                Redraw(Pace::Slow, Autohide::Stop);
            if (mode == DisplayMode::Hidden)
                mode = DisplayMode::Pages;
        }
        SetDisplayMode(mode);
    } else {
        active_ = active;
    }
    if (!active) {
        // Starts the idle count, at whose end SetProcessing may hide the window if it has fallen
        // behind the desktop.
        SetProcessing(true, Pace::Slow);
        return;
    }
    if (!inCall_)
        PowerNotifier::Start(kPowerWatchMs);
    SHFullScreen(window_, SHFS_HIDESIPBUTTON);
    RequestRedraw();
    RequestFullRedraw();
}

// Takes the talk key with the focus and gives it back when the focus goes. Queued input is dropped
// on the way out, and on the way in when the key was up, so presses do not carry over between
// windows.
void FrameWindow::SetFocused(bool focused)
{
    try {
        if (focused && !focused_) {
            const DWORD talkKey = Keys::PollCode(Keys::kTalk);
            // The high bit says the key is down at this moment. Nothing is captured then, so a
            // press begun under another window is not taken over halfway.
            if ((GetAsyncKeyState(int(talkKey)) & 0x8000) == 0) {
                if (Keys::CaptureCount(Keys::kTalk) < 1)
                    Keys::Capture(window_, Keys::kTalk);
                InputQueue::Instance().Reset();
            }
        } else if (!focused && focused_) {
            // During an incoming call the key stays captured even though the focus is lost.
            if (IncomingCallWindow::State() == IncomingCallState::Idle && Keys::CaptureCount(Keys::kTalk) > 0)
                Keys::Release(window_, Keys::kTalk, Keys::ReleaseMode::Forced);
            InputQueue::Instance().Reset();
        }
        focused_ = focused;
        if (focused)
            SHFullScreen(window_, SHFS_HIDESIPBUTTON);
    } catch (...) {
        WriteLogWarning(u"FrameWindow: SF");
    }
}

// Returns whether a call is on and, when it has just begun, does the steps that belong to its
// start. The first request without a call also opens the watch, during which ProcessPass asks
// again.
bool FrameWindow::CheckCallStarted()
{
    if (inCall_)
        return true;
    try {
        UpdateTicks();
        if (callWatchTick_ == 0)
            callWatchTick_ = GetTickTotal();
        FrameLock lock(lock_);
        inCall_ = TapiLine::IsCallInProgress(false);
        if (!inCall_)
            return false;
        PhoneManager::CheckWindows();
        PowerNotifier::Start(kPowerWatchMs);
        // Taking the tick with exchange makes one switching-on count for one call. Switched on at
        // 1000, a call found at 4500 is 3500 ms later and sets the mark; one at 5001 does not.
        // GetTickCount is used because OnPowerChange stored its tick from there.
        const uint32_t poweredOn = powerOnTick_.exchange(0);
        turnOffAfterCall_ = poweredOn != 0 && GetTickCount() - poweredOn < kPowerOnBeforeCallMs;
        // The hidden mode counts as showing pages when the window nevertheless lies above the
        // desktop.
        const bool overPages = mode_ == DisplayMode::Pages || mode_ == DisplayMode::CallOverPages ||
                               mode_ == DisplayMode::PagesWithCall ||
                               (mode_ == DisplayMode::Hidden && IsWindowAboveDesktop(window_));
        // The mode set next works out the visibility anew, so a waiting refresh has nothing left
        // to do.
        modeRefreshPending_ = false;
        SetDisplayMode(overPages ? DisplayMode::CallOverPages : DisplayMode::CallOnly);
        // A setting of 0 leaves the power state alone. The during-calls setting chooses display
        // off, and other values choose full power.
        const DWORD screenOff = AppSettings::Instance().GetScreenOff();
        if (screenOff != 0)
            SetScreenOffPowerState(screenOff == AppSettings::kScreenOffDuringCalls ? kScreenOffDisplayOff
                                                                                   : kScreenOffFullPower);
        Invalidate();
    } catch (...) {
        WriteLogWarning(u"FrameWindow: ED");
    }
    return inCall_;
}

// The call page exists from Init on; without it this and the queries below give an empty or false
// answer.
std::u16string FrameWindow::GetTitleText() const
{
    return callPage_ != nullptr ? callPage_->GetTitleText() : std::u16string();
}

bool FrameWindow::showsCalls() const
{
    return callPage_ != nullptr && callPage_->showsCalls();
}

bool FrameWindow::videoCallShown() const
{
    return callPage_ != nullptr && callPage_->videoCallShown();
}

bool FrameWindow::endedTimerRunning() const
{
    return callPage_ != nullptr && callPage_->endedTimerRunning();
}

void FrameWindow::StopEndedTimer(bool refresh)
{
    if (callPage_ != nullptr)
        callPage_->StopEndedTimer(refresh);
}

// The mode is tested first so that a keypad already open is not entered again.
void FrameWindow::ShowInCallKeypad()
{
    if (phone_ == nullptr)
        return;
    MainPagesWindow& pages = phone_->pages();
    if (!pages.inCallKeypadMode())
        pages.EnterInCallKeypadMode();
}

void FrameWindow::OnKeypadKey(int slot, KeyEvent event)
{
    if (phone_ != nullptr)
        phone_->pages().dialPad().OnHardwareKey(slot, event);
}

void FrameWindow::RedrawIncomingCall()
{
    if (IncomingCallWindow* incoming = IncomingCallWindow::Current())
        incoming->view().Invalidate();
}

// Keeps the window from being hidden under the popup and makes sure passes run, without changing
// the pace of a running timer. The immediate pass does not paint.
void FrameWindow::OnPopupActivated()
{
    DestroyTimer(autohideTimer_);
    if (processingTimer_ == 0)
        SetProcessing(true, Pace::Slow);
    Process(false);
}

void FrameWindow::OnCallsEnded()
{
    // Cleared even when no call was on: this is how ProcessPass ends a watch that found nothing.
    callWatchTick_ = 0;
    if (!inCall_)
        return;
    try {
        inCall_ = false;
        // Pages that lay with the call come back and get a fresh autohide timer; a call shown
        // alone leaves the window hidden.
        if (mode_ == DisplayMode::CallOverPages || mode_ == DisplayMode::PagesWithCall) {
            SetDisplayMode(DisplayMode::Pages);
            DestroyTimer(autohideTimer_);
            // A setting of 0 is raised to 1 ms, so the timer gets a period above zero.
            autohideTimer_ = CreateTimer(UINT(std::max<DWORD>(AppSettings::Instance().GetAutohideTimer(), 1)),
                                         kAutohideTimerId);
        } else if (mode_ == DisplayMode::CallOnly) {
            SetDisplayMode(DisplayMode::Hidden);
            DestroyTimer(autohideTimer_);
            HideWindow();
        }
        // If the log cannot be read yet, a timer tries again, with its count of tries started
        // afresh.
        if (!CallsDbNotifier::Global().LoadLog()) {
            callLogTries_ = 0;
            if (callLogTimer_ == 0)
                callLogTimer_ = CreateTimer(kCallLogWaitPeriodMs, 0);
        }
        SetScreenOffPowerState(kScreenOffDisplayOff);
        // Overrides the mode chosen above: the window is hidden, the autohide timer just made is
        // dropped, and OnTurnOffTick waits for the missed entry.
        if (turnOffAfterCall_) {
            turnOffAfterCall_ = false;
            SetDisplayMode(DisplayMode::Hidden);
            DestroyTimer(autohideTimer_);
            HideWindow();
            SetTurnOffTimer(true);
        }
        // The phone windows may have changed during the call; if the check fails, a new round of
        // retries starts.
        if (!PhoneManager::CheckWindows()) {
            WriteLogWarning(u"FW::DD: find invalid wnds");
            RestartRetryTimer();
        }
        Invalidate();
    } catch (...) {
        WriteLogWarning(u"FrameWindow: DD");
    }
}

void FrameWindow::TakeOverPhoneWindows()
{
    SetPhoneShellReplaced(true, false);
}

// The old timer is destroyed first, so switching on again restarts the full wait. Both directions
// clear the mark left by the start of the call.
void FrameWindow::SetTurnOffTimer(bool on)
{
    turnOffAfterCall_ = false;
    DestroyTimer(turnOffTimer_);
    if (!on) {
        turnOffStartTick_ = 0;
        return;
    }
    turnOffTimer_ = CreateTimer(kTurnOffPeriodMs, kTurnOffTimerId);
    turnOffStartTick_ = GetTickTotal();
}

// A missed call gives OnTurnOffTick the time it measures from. Another kind of entry means the
// user dealt with the phone, so the planned turning off is dropped.
void FrameWindow::OnCallAdded(const CallLogEntry& entry)
{
    if (entry.Kind == CallKind::Missed) {
        missedCallTick_ = GetTickTotal();
        return;
    }
    missedCallTick_ = 0;
    SetTurnOffTimer(false);
}

void FrameWindow::OnPowerChange(int on)
{
    // Told on the power watcher's thread without the application lock: the
    // frame is deleted under that lock and waits for the watcher to end, so
    // taking it here could wait forever. The program's counter belongs to
    // the user-interface thread; the platform's tick count serves here.
    if (on != 0) {
        // 0 stands for no switching-on, so a tick count of exactly 0 is stored as 1.
        powerOnTick_ = std::max<uint32_t>(GetTickCount(), 1);
        if (inCall_)
            turnOffAfterCall_ = true;
    }
    // A thread timer set here would belong to the watcher, which ends soon:
    // the main window starts the retry timer on its own thread instead.
    if (!inCall_ && !PhoneManager::CheckWindows() && window_ != 0)
        PostMessageW(window_, kMessageRetryPhoneWindow, 0, 0);
}

// Draws the changed part into the back surface and copies it to the screen. Called directly, it
// first runs a pass without painting to bring the screens up to date; called from a pass, that
// inner pass returns at once because of the pass flag.
void FrameWindow::Paint(bool fromPass)
{
    if (!ready_)
        return;
    if (inCall_ && callPage_ != nullptr && callPage_->videoCallShown())
        return;
    // The incoming-call popup covers the screen: the pages would be drawn
    // over it.
    const IncomingCallWindow* incoming = IncomingCallWindow::Current();
    if (incoming != nullptr && IncomingCallWindow::State() != IncomingCallState::Idle &&
        IsWindowVisible(incoming->window()))
        return;
    Display* display = Display::Instance();
    if (display == nullptr)
        return;
    try {
        if (IDirectDrawClipper* clipper = display->primaryClipper()) {
            HWND known = 0;
            clipper->GetHWnd(&known);
            if (known != window_)
                clipper->SetHWnd(0, window_);
        }
        const bool wasShown = visibility() == Visibility::Shown;
        if (!wasShown)
            SetVisible(true);
        if (!wasShown || !fromPass)
            Process(false);
    } catch (...) {
        WriteLogWarning(u"FrameWindow: DS1");
    }
    // Without a changed region there is nothing to draw or copy.
    if (!DirtyRegion::BeginPaint())
        return;
    RECT windowRect{};
    try {
        // Keeps the current pace but marks activity, so the idle count starts over with every
        // painted frame.
        SetProcessing(true, fast_ ? Pace::Fast : Pace::Slow);
        GetWindowRect(window_, &windowRect);
        // The call page is drawn only in a call mode with a call going on, or a second one coming
        // in; in other cases the pages are drawn even if a call is on.
        const bool callPage = inCall_ && IsMultiCallState() && IsInCallMode(mode_);
        Surface& back = display->backSurface();
        if (SkinElement* page = FindChild(callPage ? kInCallPageId : kPhoneWindowId))
            page->DrawTree(back, page->rect().left, page->rect().top);
        // Drawn after the page so that it lies on top.
        SkinElement* volume = FindChild(kVolumeControlId);
        if (volume != nullptr && volume->visibility() == Visibility::Shown)
            volume->DrawTree(back, volume->rect().left, volume->rect().top);
    } catch (...) {
        WriteLogWarning(u"FrameWindow: DS2");
        return;
    }
    try {
        IDirectDrawSurface* primary = display->primarySurface();
        IDirectDrawSurface* back = display->backSurface().ddSurface();
        if (primary == nullptr || back == nullptr)
            return;
        // The back buffer keeps the last frame: only the part this paint
        // drew goes out.
        const RECT& clip = DirtyRegion::ClipRect();
        // The region is cut to the window: with a width of 240, a clip from -5 to 300 becomes 0 to
        // 240.
        RECT source{std::max<LONG>(clip.left, 0), std::max<LONG>(clip.top, 0),
                    std::min<LONG>(clip.right, windowRect.right - windowRect.left),
                    std::min<LONG>(clip.bottom, windowRect.bottom - windowRect.top)};
        if (source.right <= source.left || source.bottom <= source.top)
            return;
        // The source counts from the window's corner and the target from the screen's: with the
        // window's top at 26, a source top of 10 becomes 36.
        RECT target{windowRect.left + source.left, windowRect.top + source.top,
                    windowRect.left + source.right, windowRect.top + source.bottom};
        primary->Blt(&target, back, &source, DDBLT_WAITNOTBUSY, nullptr);
    } catch (...) {
        WriteLogWarning(u"FrameWindow: DS3");
    }
}

// Suspending notes which integrations are on and switches those off; resuming compares the present
// state with the notes and changes only what differs. A resume therefore needs an earlier suspend
// to have filled them in.
void FrameWindow::SuspendIntegrations(bool suspend)
{
    AppSettings& settings = AppSettings::Instance();
    const std::u16string programFolder = GetAppFolder(kProgramFolder);
    if (suspend) {
        suspended_.contactsRedirect = IsContactsRedirected();
        if (suspended_.contactsRedirect) {
            settings.SetFlag(SettingsFlag::ContactsRedirect, false);
            ApplyContactsShellSetting();
        }
        suspended_.todayItem = IsTodayItemEnabled();
        if (suspended_.todayItem)
            SetTodayItemEnabled(false);
        suspended_.startupShortcut = StartupShortcutExists();
        if (suspended_.startupShortcut)
            CreateStartupShortcut(false, programFolder);
        SetPhoneShellReplaced(false, true);
        suspended_.ownIncomingScreen = settings.GetFlag(SettingsFlag::OwnIncomingCallScreen);
        if (suspended_.ownIncomingScreen) {
            settings.SetFlag(SettingsFlag::OwnIncomingCallScreen, false);
            if (PhoneManager::SoftKeyBar() != 0)
                HookSoftKeyBar(false);
        }
        return;
    }
    if (IsContactsRedirected() != suspended_.contactsRedirect) {
        settings.SetFlag(SettingsFlag::ContactsRedirect, suspended_.contactsRedirect);
        ApplyContactsShellSetting();
    }
    if (IsTodayItemEnabled() != suspended_.todayItem)
        SetTodayItemEnabled(suspended_.todayItem);
    if (StartupShortcutExists() != suspended_.startupShortcut)
        CreateStartupShortcut(suspended_.startupShortcut, programFolder);
    // Forced, because the windows were given up on suspending and an unforced call acts only while
    // the phone manager counts as started.
    SetPhoneShellReplaced(true, true);
    if (settings.GetFlag(SettingsFlag::OwnIncomingCallScreen) != suspended_.ownIncomingScreen) {
        settings.SetFlag(SettingsFlag::OwnIncomingCallScreen, suspended_.ownIncomingScreen);
        if (suspended_.ownIncomingScreen)
            HookSoftKeyBar(true);
    }
    // Tested apart from the branch above, so the soft-key bar is unhooked for a switched-off
    // incoming screen even when the setting did not change.
    if (!settings.GetFlag(SettingsFlag::OwnIncomingCallScreen) && PhoneManager::SoftKeyBar() != 0)
        HookSoftKeyBar(false);
}

// Switching on while the timer runs does not put its tick off.
void FrameWindow::SetConcealingTimer(bool on)
{
    if (!on)
        DestroyTimer(concealingTimer_);
    else if (concealingTimer_ == 0)
        concealingTimer_ = CreateTimer(kConcealingPeriodMs, 0);
}

// A running timer keeps its period and merely gets its full number of tries back.
void FrameWindow::RestartRetryTimer()
{
    retryCounter_ = 0;
    if (retryTimer_ == 0)
        retryTimer_ = CreateTimer(kRetryPeriodMs, 0);
}

uint32_t FrameWindow::RetryLimit()
{
    return g_retryLimit;
}

// The record is left untouched when the id is unknown.
bool FrameWindow::FindTimer(UINT_PTR id, TimerRecord& record)
{
    const auto found = g_timerRegistry.find(id);
    if (found == g_timerRegistry.end())
        return false;
    record = found->second;
    return true;
}

size_t FrameWindow::TimerCount()
{
    return g_timerRegistry.size();
}

// Setting the mode it already has drops no input but applies the phone manager's and the incoming
// call's present state to the screens.
void FrameWindow::ApplyModeRefresh()
{
    if (!modeRefreshPending_)
        return;
    modeRefreshPending_ = false;
    SetDisplayMode(mode_);
    Invalidate();
}

// The leading colons reach the free function; without them this method would call itself.
void FrameWindow::HideInputPanelButton()
{
    ::HideInputPanelButton();
}

void FrameWindow::HideProgram()
{
    DestroyTimer(autohideTimer_);
    HideWindow();
}

// Hides the window alone and leaves the display mode as it is, so callers that need the hidden
// mode set it themselves.
void FrameWindow::HideWindow()
{
    if (window_ != 0)
        ShowWindow(window_, SW_HIDE);
}

// Needs a matching UnlockApplication on the same thread; nested pairs are fine, as a critical
// section may be entered again by its owner.
void FrameWindow::LockApplication()
{
    EnterApplicationLock();
}

void FrameWindow::UnlockApplication()
{
    LeaveApplicationLock();
}

// A theme that fails to load leaves the layout as it is.
bool FrameWindow::LoadTheme()
{
    if (!::LoadTheme())
        return false;
    // The screens took their sizes from the old skin's pictures.
    OnResize(width(), height());
    return true;
}

void FrameWindow::NotifySettingsChanged()
{
    // The elements hear of the new style before the full redraw is requested.
    Notify(NotifyCode::StyleChanged);
    RequestFullRedraw();
}
