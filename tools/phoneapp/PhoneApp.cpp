/*
 * Ties the phone's windows, ring and call log to one table of calls, calls_, which OnCallState
 * alone changes. Window messages and key presses ask the line to answer or drop a call; the table
 * and the screen follow when the line reports the new state. UpdateOffer then compares the table
 * with offerShown_ and puts the dialog, soft-key bar and ring up or takes them down together. The
 * window procedures are static and reach the object through g_app, so Create has to set that
 * before it makes windows.
 */
#include "PhoneApp.h"

#include "CallPolicyWindow.h"
#include "MissedCalls.h"
#include "WindowClasses.h"

#include "platform/drivers/drivers.h"
#include "platform/files/files.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/sync.h"
#include "platform/shell/shell.h"
#include "platform/windows/keyboard.h"
#include "platform/windows/metrics.h"
#include "platform/windows/window.h"

#include <iterator>
#include <string_view>

namespace {

constexpr char16_t kStaticClass[] = u"Static";
constexpr int kTaskBarHeight = 26;
constexpr int kEndHotKeyId = 0;
constexpr WORD kAnswerButton = kSoftKeyAnswer;
constexpr WORD kIgnoreButton = kSoftKeyIgnore;
constexpr WORD kDeleteButton = VK_BACK;
// Line states are single bits, so one mask tests for all of these. LINECALLSTATE_OFFERING is left
// out: the end key does not drop a call that still offers.
constexpr DWORD kActiveStates = LINECALLSTATE_CONNECTED | LINECALLSTATE_ONHOLD | LINECALLSTATE_DIALING |
                                LINECALLSTATE_PROCEEDING | LINECALLSTATE_RINGBACK |
                                LINECALLSTATE_CONFERENCED | LINECALLSTATE_ONHOLDPENDCONF | LINECALLSTATE_BUSY;
constexpr std::u16string_view kDialCharacters = u"0123456789*#";
constexpr char16_t kSpeakerDevice[] = u"SPK1:";

using Button = PhoneApp::Button;

constexpr Button kIncomingButtons[] = {{kAnswerButton, u"Answer"}, {kIgnoreButton, u"Ignore"}};
// Thirteen phone buttons: the platform's dial pad.
constexpr Button kDialPadButtons[] = {{'1', u"1"},
                                      {'2', u"2"},
                                      {'3', u"3"},
                                      {'4', u"4"},
                                      {'5', u"5"},
                                      {'6', u"6"},
                                      {'7', u"7"},
                                      {'8', u"8"},
                                      {'9', u"9"},
                                      {'*', u"*"},
                                      {'0', u"0"},
                                      {'#', u"#"},
                                      {kDeleteButton, u"Delete"}};

// The one application of the process, for the window procedures.
PhoneApp* g_app = nullptr;

RECT PageRect()
{
    return {0, kTaskBarHeight, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

HWND CreatePage(const char16_t* className, const char16_t* title)
{
    const RECT page = PageRect();
    return CreateWindowExW(0, className, title, WS_POPUP, page.left, page.top, page.right - page.left,
                           page.bottom - page.top, 0, 0, 0, nullptr);
}

} // namespace

// The bar's callback holds this object's address, so the object must stay where it is. A command
// other than kSoftKeyAnswer declines.
PhoneApp::PhoneApp() : softKeyBar_([this](WORD command) { command == kSoftKeyAnswer ? Answer() : Decline(); })
{
}

PhoneApp::~PhoneApp()
{
    if (main_)
        UnregisterHotKey(main_, kEndHotKeyId);
    // The line closes before the event handle does, because Changed sets that event for each state
    // the line reports.
    line_.Close();
    if (changed_)
        CloseHandle(changed_);
    g_app = nullptr;
}

bool PhoneApp::Create()
{
    g_app = this;
    changed_ = CreateEventW(nullptr, FALSE, FALSE, kPhoneAppChangedEvent);
    if (!changed_ || !ringer_.Create() || !RegisterClasses() || !SoftKeyBar::RegisterClasses() ||
        !CreateWindows())
        return false;
    RegisterHotKey(main_, kEndHotKeyId, 0, VK_TEND);
    // The line opens last, when the windows, the ring and the event that OnCallState uses exist.
    return line_.Open();
}

bool PhoneApp::RegisterClasses()
{
    return RegisterWindowClass(kPhoneMainClass, MainProcedure) &&
           RegisterWindowClass(kPhoneLogClass, PlainWindowProcedure) &&
           RegisterWindowClass(kPhoneShortcutClass, PlainWindowProcedure) &&
           RegisterWindowClass(kPhoneDialClass, PlainWindowProcedure) &&
           RegisterWindowClass(kPhoneDialogClass, DialogProcedure) &&
           RegisterWindowClass(kPhoneButtonClass, ButtonProcedure) &&
           RegisterWindowClass(kStaticClass, PlainWindowProcedure);
}

bool PhoneApp::CreateWindows()
{
    main_ = CreatePage(kPhoneMainClass, kPhoneAppTitle);
    log_ = CreatePage(kPhoneLogClass, u"Call Log");
    shortcut_ = CreatePage(kPhoneShortcutClass, u"Speed Dial");
    dial_ = CreatePage(kPhoneDialClass, kPhoneAppTitle);
    if (!main_ || !log_ || !shortcut_ || !dial_ || !CallPolicyWindow::Create())
        return false;
    const RECT page = PageRect();
    dialNumber_ = CreateWindowExW(0, kStaticClass, u"", WS_CHILD | WS_VISIBLE, 0, 0, page.right,
                                  kTaskBarHeight, dial_, 0, 0, nullptr);
    incoming_ = CreateDialog(main_, kIncomingButtons, std::size(kIncomingButtons));
    dialPad_ = CreateDialog(dial_, kDialPadButtons, std::size(kDialPadButtons));
    if (!dialNumber_ || !incoming_ || !dialPad_)
        return false;
    return CreateWindowExW(0, kStaticClass, u"Incoming call", WS_CHILD | WS_VISIBLE, 0, 0, page.right,
                           kTaskBarHeight, incoming_, 0, 0, nullptr) != 0;
}

HWND PhoneApp::CreateDialog(HWND owner, const Button* buttons, size_t count)
{
    const RECT page = PageRect();
    const int width = page.right - page.left;
    const int top = page.top + kTaskBarHeight;
    const HWND dialog = CreateWindowExW(0, kPhoneDialogClass, kPhoneAppTitle, WS_POPUP, page.left, top, width,
                                        page.bottom - top, owner, 0, 0, nullptr);
    if (!dialog)
        return 0;
    // Three buttons to a row below the dialog's text line.
    const int buttonWidth = width / 3;
    for (size_t i = 0; i < count; ++i) {
        // Button index 4 lands in column 1 of row 1: x is one button width and y is 26 * 3 = 78.
        // The 1 in the factor keeps the text line free, the 2 is the button height in text lines.
        const int x = int(i % 3) * buttonWidth;
        const int y = kTaskBarHeight * (1 + 2 * int(i / 3));
        const HWND button =
            CreateWindowExW(0, kPhoneButtonClass, buttons[i].label, WS_CHILD | WS_VISIBLE, x, y, buttonWidth,
                            2 * kTaskBarHeight, dialog, HMENU(buttons[i].id), 0, nullptr);
        if (!button)
            return 0;
    }
    SHMENUBARINFO menuBar{
        .cbSize = kShellMenuBarInfoSize, .hwndParent = dialog, .dwFlags = SHCMBF_EMPTYBAR | SHCMBF_HIDDEN};
    return SHCreateMenuBar(&menuBar) ? dialog : 0;
}

LRESULT PhoneApp::MainProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // main_ is still 0 while CreateWindowExW sends the window its first messages, so those take
    // the plain path.
    if (!g_app || window != g_app->main_)
        return PlainWindowProcedure(window, message, wParam, lParam);
    return g_app->OnMainMessage(message, wParam, lParam);
}

LRESULT PhoneApp::OnMainMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case kPhoneAnswer:
        Answer();
        break;
    case kPhoneIgnore:
        Decline();
        break;
    case kPhoneComeForward:
        if (wParam == VK_TTALK)
            Talk();
        else
            Show(PhoneWindow::Main);
        break;
    case kPhoneVolumeDown:
        // The ring goes quiet; the call offers on.
        if (OfferingCall())
            ringer_.Stop();
        break;
    case kPhoneKeyDown:
    case kPhoneKeyUp:
    case kPhoneKeyChar:
        OnForwardedKey(message, wParam);
        break;
    case kPhoneShowWindow:
        // WPARAM is unsigned, so this one bound admits 0 to 3; a larger value shows nothing but
        // still signals Changed.
        if (wParam <= WPARAM(PhoneWindow::Shortcut))
            Show(PhoneWindow(wParam));
        break;
    // The two count queries return from the switch and skip Changed: they change nothing, and a
    // waiter that asks after each signal would otherwise wake itself again. Looking up with find
    // adds no entry for a message not yet seen.
    case kPhoneForwardedKeyCount: {
        const auto found = forwardedKeys_.find(UINT(wParam));
        return found == forwardedKeys_.end() ? 0 : found->second;
    }
    case kPhoneCallCount:
        return LRESULT(calls_.size());
    case WM_HOTKEY:
        if (int(wParam) == kEndHotKeyId)
            DropActiveCalls();
        break;
    default:
        return PlainWindowProcedure(main_, message, wParam, lParam);
    }
    Changed();
    return 0;
}

LRESULT PhoneApp::DialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && g_app) {
        g_app->OnDialogCommand(window, LOWORD(wParam));
        g_app->Changed();
        return 0;
    }
    return PlainWindowProcedure(window, message, wParam, lParam);
}

// A tap on a phone button is its command to the dialog.
LRESULT PhoneApp::ButtonProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_LBUTTONUP) {
        PostMessageW(GetParent(window), WM_COMMAND, WPARAM(GetWindowLongW(window, GWL_ID)), LPARAM(window));
        return 0;
    }
    return PlainWindowProcedure(window, message, wParam, lParam);
}

void PhoneApp::OnDialogCommand(HWND dialog, WORD id)
{
    // Both dialogs share one procedure, so the id is matched together with its dialog. A dial
    // button's id is its character code: '5' arrives as 53 and is typed as 5.
    if (dialog == incoming_ && (id == kAnswerButton || id == kIgnoreButton)) {
        id == kAnswerButton ? Answer() : Decline();
    } else if (dialog == dialPad_ && id == kDeleteButton) {
        if (!dialed_.empty())
            dialed_.pop_back();
        SetWindowTextW(dialNumber_, dialed_.c_str());
    } else if (dialog == dialPad_ && kDialCharacters.find(char16_t(id)) != std::u16string_view::npos) {
        Type(char16_t(id));
    }
}

void PhoneApp::OnForwardedKey(UINT message, WPARAM wParam)
{
    // All three key messages are counted, but only the character message types, so a press that
    // sends down, character and up adds one digit.
    ++forwardedKeys_[message];
    // A dial key typed on the desktop opens the dial pad with it.
    if (message == kPhoneKeyChar && kDialCharacters.find(char16_t(wParam)) != std::u16string_view::npos) {
        if (!IsWindowVisible(dialPad_))
            Show(PhoneWindow::Dial);
        Type(char16_t(wParam));
    }
}

void PhoneApp::OnCallState(HCALL call, DWORD state)
{
    // The number is read before the log handles the state, since NumberOf answers empty for a call
    // the log does not follow.
    const std::u16string number = callLog_.NumberOf(call);
    callLog_.OnCallState(call, state);
    const auto known = calls_.find(call);
    bool lastEnded = false;
    if (state == LINECALLSTATE_IDLE || state == LINECALLSTATE_DISCONNECTED) {
        // A call can report both DISCONNECTED and IDLE. The first erases it, so the second finds
        // nothing: OFFERING, DISCONNECTED, IDLE counts one missed call, not two.
        if (known != calls_.end()) {
            // The table still holds the state before this one. OFFERING here means the call was
            // never answered, which takes in a declined call.
            if (known->second == LINECALLSTATE_OFFERING) {
                // The count names the notification: the shell's list is
                // cleared when the count is.
                if (const DWORD count = RaiseMissedCallCount())
                    NotifyMissedCall(count, number);
            }
            calls_.erase(known);
            lastEnded = calls_.empty();
            // The call screen goes with the last call.
            if (lastEnded)
                ShowWindow(main_, SW_HIDE);
        }
    } else {
        calls_[call] = state;
    }
    // Runs once the table is up to date, because it looks for an offer there. lastEnded stays
    // false when an unknown call ends, so a repeated end does not reset the audio again.
    UpdateOffer();
    // The next call starts heard and on the earpiece, whatever this one did.
    if (lastEnded)
        ResetAudio();
    Changed();
}

void PhoneApp::StopRinging()
{
    ringer_.Stop();
    Changed();
}

HCALL PhoneApp::OfferingCall() const
{
    // The newest offering call: handles grow.
    for (auto it = calls_.rbegin(); it != calls_.rend(); ++it) {
        // The map is sorted by handle, so walking it backwards meets the highest first: with 3
        // connected and 5 and 7 offering, the result is 7.
        if (it->second == LINECALLSTATE_OFFERING)
            return it->first;
    }
    return 0;
}

bool PhoneApp::HasActiveCall() const
{
    for (const auto& [call, state] : calls_) {
        if (state & kActiveStates)
            return true;
    }
    return false;
}

void PhoneApp::Answer()
{
    // This only asks the line. calls_ keeps OFFERING until OnCallState hears a new state, and the
    // dialog stays up until then. With no offering call nothing happens.
    if (const HCALL call = OfferingCall())
        line_.Answer(call);
}

void PhoneApp::Decline()
{
    if (const HCALL call = OfferingCall())
        line_.Drop(call);
}

void PhoneApp::DropActiveCalls()
{
    for (const auto& [call, state] : calls_) {
        if (state & kActiveStates)
            line_.Drop(call);
    }
}

void PhoneApp::Talk()
{
    if (OfferingCall())
        Answer();
    else if (HasActiveCall())
        Show(PhoneWindow::Main);
    else
        Show(PhoneWindow::Dial);
}

void PhoneApp::UpdateOffer()
{
    const bool offering = OfferingCall() != 0;
    // Acts only when offering starts or stops. A second call that offers meanwhile leaves the
    // screen as it is, and a ring silenced during the offer stays silent; the ring starts anew
    // only after the table has been without an offer.
    if (offering == offerShown_)
        return;
    offerShown_ = offering;
    if (offering) {
        // The main window is shown first so that the dialog comes to lie over it.
        BringForward(main_);
        ShowDialog(incoming_);
        softKeyBar_.Create();
        ringer_.Start();
        return;
    }
    ringer_.Stop();
    // Hiding the main window does not hide a popup it owns, so the dialog is hidden on its own.
    HideDialog(incoming_);
    softKeyBar_.Destroy();
}

void PhoneApp::ResetAudio()
{
    // Unmuting comes first, so it is asked for even where the speaker device cannot be opened.
    line_.Unmute();
    const HANDLE speaker =
        CreateFileW(kSpeakerDevice, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, 0);
    if (speaker == INVALID_HANDLE_VALUE)
        return;
    DWORD off = 0;
    DeviceIoControl(speaker, IOCTL_SPEAKER_SWITCH, &off, sizeof off, nullptr, 0, nullptr, nullptr);
    CloseHandle(speaker);
}

void PhoneApp::Show(PhoneWindow which)
{
    HWND window = main_;
    switch (which) {
    case PhoneWindow::Main:
        break;
    case PhoneWindow::Log:
        window = log_;
        break;
    case PhoneWindow::Shortcut:
        window = shortcut_;
        break;
    case PhoneWindow::Dial:
        // The dial window needs its pad raised after it, so this case does both and skips the
        // shared call below.
        BringForward(dial_);
        ShowDialog(dialPad_);
        return;
    }
    BringForward(window);
}

// Showing activates a window, and brings a shown one to the top again, except
// where whoever took the application's windows over made them non-activating.
void PhoneApp::BringForward(HWND window)
{
    ShowWindow(window, SW_SHOWNORMAL);
}

void PhoneApp::ShowDialog(HWND dialog)
{
    BringForward(dialog);
    // The menu bar is a window of its own and has to be shown separately. SW_SHOWNA shows it
    // without taking activation from the dialog.
    if (const HWND menuBar = SHFindMenuBar(dialog))
        ShowWindow(menuBar, SW_SHOWNA);
}

void PhoneApp::HideDialog(HWND dialog)
{
    if (const HWND menuBar = SHFindMenuBar(dialog))
        ShowWindow(menuBar, SW_HIDE);
    ShowWindow(dialog, SW_HIDE);
}

void PhoneApp::Type(char16_t character)
{
    dialed_.push_back(character);
    SetWindowTextW(dialNumber_, dialed_.c_str());
}

void PhoneApp::Changed()
{
    // The event resets itself when a wait takes it, so several changes before a wait merge into
    // one signal; a waiter has to look at the state again and not count signals.
    SetEvent(changed_);
}
