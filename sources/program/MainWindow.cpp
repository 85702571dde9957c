/*
 * Turns the messages of the main window into calls on the frame window, the key table, the pointer
 * queue and the database listeners, and holds the hooks for TAPI's thread. MainWndProc looks up
 * the current frame and hands the message to Dispatch; without a frame the system default answers.
 * Key and stylus cases record their input first and then ask for a redraw, so that the next pass
 * finds it. The hooks reach the frame and the incoming-call window through their slots under the
 * application lock, and leave window work to the user-interface thread by a posted message or a
 * wake-up.
 */
#include "program/MainWindow.h"

#include "app/AppFolders.h"
#include "app/AppSettings.h"
#include "app/DbChangeListener.h"
#include "app/Log.h"
#include "app/PassWake.h"
#include "app/PowerNotifier.h"
#include "app/ScreenMetrics.h"
#include "app/Tagged.h"
#include "data/CallLogDatabase.h"
#include "phone/Keys.h"
#include "phone/MessageWriter.h"
#include "phone/MissedCallNotifier.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/ProcessState.h"
#include "platform/kernel/sync.h"
#include "platform/kernel/thread.h"
#include "platform/kernel/time.h"
#include "platform/shell/shell.h"
#include "platform/windows/keyboard.h"
#include "platform/windows/message.h"
#include "platform/windows/window.h"
#include "program/Application.h"
#include "program/FrameWindow.h"
#include "screens/phone/dialpad/DialPadScreen.h"
#include "screens/phone/incoming/IncomingCallWindow.h"
#include "screens/phone/pages/MainPagesWindow.h"
#include "screens/phone/pages/PhoneWindow.h"
#include "ui/EditClient.h"
#include "ui/EditControlManager.h"
#include "ui/InputQueue.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// The private messages that bring the program forward on a page once the
// frame is ready.
struct PageMessage {
    UINT message;
    int page;
    std::u16string_view tag;
};
// Each entry needs a case label in Dispatch and each such label an entry here. The first four
// messages carry their page number as the offset; the phone key's offset is no page number and
// leads to kCallButtonPage.
constexpr PageMessage kPageMessages[] = {
    {.message = kMainWindowOpenPage + MainPagesWindow::Favourites,
     .page = MainPagesWindow::Favourites,
     .tag = u"M: AF"},
    {.message = kMainWindowOpenPage + MainPagesWindow::CallLog,
     .page = MainPagesWindow::CallLog,
     .tag = u"M: ACa"},
    {.message = kMainWindowOpenPage + MainPagesWindow::Contacts,
     .page = MainPagesWindow::Contacts,
     .tag = u"M: ACo"},
    {.message = kMainWindowOpenPage + MainPagesWindow::DialPad,
     .page = MainPagesWindow::DialPad,
     .tag = u"M: AP"},
    {.message = kMainWindowOpenPage + kPhoneKeyPageOffset,
     .page = FrameWindow::kCallButtonPage,
     .tag = u"M: AO"},
};

// Set while a stylus-down holds the mouse capture.
bool g_captured = false;
HANDLE g_ruleEvent = 0;
platform::ProcessState::Holder g_mainWindowReset([] {
    g_captured = false;
    g_ruleEvent = 0;
});
// The rule plug-in reads the answer out of this process at the address the
// event carries, so it lives as long as the program.
std::array<char16_t, kSenderAnswerBytes / sizeof(char16_t)> g_senderAnswer{};

// The low 16 bits are read as signed, because with the capture held the stylus can leave the
// window to the left or above: 0xFFFF has to give -1, not 65535.
int SignedX(LPARAM lParam)
{
    return int16_t(LOWORD(DWORD_PTR(lParam)));
}

int SignedY(LPARAM lParam)
{
    return int16_t(HIWORD(DWORD_PTR(lParam)));
}

// Any process may send the data: it is read no further than cbData, and up
// to its first zero.
std::u16string CopiedText(const COPYDATASTRUCT& data)
{
    // The division drops an odd last byte: 7 bytes give 3 characters. Copying bytes into the
    // string's own storage asks neither alignment nor a terminating zero of the sender's data.
    std::u16string text(data.cbData / sizeof(char16_t), u'\0');
    std::memcpy(text.data(), data.lpData, text.size() * sizeof(char16_t));
    // Without a zero, find gives npos, the largest size_t, and min keeps the full length.
    text.resize(std::min(text.size(), text.find(u'\0')));
    return text;
}

// Rewrites the name and subject of a request and signals the event on every normal path, with 0 as
// data when nothing changed or the answer does not fit, so that a waiting requester is released
// either way. The buffer is shared: the next answer overwrites this one.
void AnswerSenderLookup(const COPYDATASTRUCT& data)
{
    // A request whose markers are missing or out of order (a sender name may
    // hold one) counts as one without markers.
    SenderFields fields = ParseSenderFields(CopiedText(data)).value_or(SenderFields{});
    // Both calls run before their results are joined. Written inside the || below, a changed name
    // would leave the subject's numbers unreplaced.
    const bool nameChanged = MessageWriter::FormatRecipient(fields.name, fields.number);
    const bool subjectChanged = MessageWriter::ReplaceNumbersWithNames(fields.subject);
    DWORD_PTR answer = 0;
    if (nameChanged || subjectChanged) {
        // Not FormatString: its cut at 2047 characters would lose the end of
        // an answer the buffer has room for.
        const std::u16string text = FormatSenderFields(fields);
        // The extra character is the terminating zero: in a buffer of 8 bytes, 3 characters would
        // fit, (3 + 1) * 2 = 8, and 4 would not. A text too long is not cut; the answer stays 0.
        if ((text.size() + 1) * sizeof(char16_t) <= kSenderAnswerBytes) {
            std::copy(text.begin(), text.end(), g_senderAnswer.begin());
            g_senderAnswer[text.size()] = u'\0';
            answer = DWORD_PTR(g_senderAnswer.data());
        }
    }
    // The data goes in before the event is set, or the woken side could read the address of an
    // earlier answer.
    SetEventData(g_ruleEvent, answer);
    EventModify(g_ruleEvent, EVENT_SET);
}

// The sender's block is valid only until this returns, so each branch works on a copy. The result
// is 0 for handled, empty and unknown data alike; a lookup's answer travels through the event
// instead.
LRESULT OnCopyData(LPARAM lParam)
{
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if (!data || data->cbData == 0 || !data->lpData)
        return 0;
    if (data->dwData == kCopyDataPhoneLink)
        HandleUrlCommand(CopiedText(*data));
    else if (data->dwData == kCopyDataSenderLookup)
        AnswerSenderLookup(*data);
    return 0;
}

void OnKeyDown(FrameWindow& frame, WPARAM wParam)
{
    Keys::AddHeldKey(DWORD(wParam));
    const int slot = Keys::IndexFromVk(LOWORD(wParam));
    // A captured key comes as WM_HOTKEY and is passed on by OnHotKey; passing it on here too would
    // report one press twice. It still counts as held, since that is noted before this test.
    if (slot != Keys::kNoKey && Keys::CaptureCount(slot) == 0)
        Keys::OnKeyDown(DWORD(wParam));
    frame.Redraw(FrameWindow::Pace::Fast, FrameWindow::Autohide::Stop);
}

// The state is atomic, so this needs no application lock although TAPI's thread writes it in
// OnTapiIncomingCall.
bool IncomingCallIdle()
{
    return IncomingCallWindow::State().load() == IncomingCallState::Idle;
}

void OnKeyUp(FrameWindow& frame, HWND window, WPARAM wParam)
{
    const int slot = Keys::IndexFromVk(LOWORD(wParam));
    // While the program is not in front, the talk key goes back to being its
    // hot key once it is up.
    if (slot == Keys::kTalk) {
        const DWORD held = Keys::PollCode(Keys::kTalk);
        // The top bit, 0x8000, tells that the key is down at this moment. A poll code of 0 names
        // no key and counts as up.
        const bool down = held != 0 && (GetAsyncKeyState(int(held)) & 0x8000) != 0;
        // The count test keeps the key from being captured a second time, and during an incoming
        // call the key is left as it is.
        if (!down && Keys::CaptureCount(Keys::kTalk) <= 0 && !(frame.focused() && frame.windowActive()) &&
            IncomingCallIdle())
            Keys::Capture(window, Keys::kTalk);
    }
    Keys::RemoveHeldKey(DWORD(wParam));
    if (slot != Keys::kNoKey && Keys::CaptureCount(slot) == 0)
        Keys::OnKeyUp(DWORD(wParam));
    frame.Redraw(FrameWindow::Pace::Fast, FrameWindow::Autohide::Stop);
}

// The low word of lParam holds the modifiers and the high word the key: 0x00720000 is a press of
// key 0x72, and 0x00721000, with MOD_KEYUP (0x1000), its release. Other modifiers lead to no key
// call, only to the redraw.
void OnHotKey(FrameWindow& frame, HWND window, WPARAM wParam, LPARAM lParam)
{
    const int slot = Keys::IndexFromVk(LOWORD(wParam));
    const WORD modifiers = LOWORD(DWORD_PTR(lParam));
    const WORD virtualKey = HIWORD(DWORD_PTR(lParam));
    // With the program ready but not in front, the talk key brings it forward. The press is
    // swallowed and the release acts, so one push of the key opens the page once.
    if (slot == Keys::kTalk && frame.ready() && !(frame.focused() && frame.windowActive()) &&
        IncomingCallIdle()) {
        if (modifiers == MOD_KEYUP) {
            frame.ActivateApp(FrameWindow::kCallButtonPage);
            SetForegroundWindow(window | 1);
            Keys::Reset(Keys::kTalk);
        }
    } else if (modifiers == 0) {
        Keys::OnKeyDown(virtualKey);
    } else if (modifiers == MOD_KEYUP) {
        Keys::OnKeyUp(virtualKey);
    }
    frame.Redraw(FrameWindow::Pace::Fast, FrameWindow::Autohide::Stop);
}

// Only the window is replaced; the frame object stays. After Destroy the window parameter is a
// dead handle, so the lines below ask the frame for the new one.
void OnClose(FrameWindow& frame, HWND window)
{
    // The listeners report to the window about to go, so they are closed before it and started
    // again on its successor.
    DbChangeListener::CloseAll();
    frame.Destroy(window);
    if (!frame.Create(kMainWindowClass, kMainWindowTitle)) {
        ExitApplication();
        return;
    }
    ShowWindow(frame.window(), SW_HIDE);
    DbChangeListener::StartAll(frame.window());
}

void OnPaint(FrameWindow& frame, HWND window)
{
    // TAPI's hooks use the frame under this same lock, so none of them can change it in the middle
    // of a painting.
    ApplicationLockGuard guard;
    PAINTSTRUCT paint{};
    BeginPaint(window, &paint);
    const RECT& area = paint.rcPaint;
    // BeginPaint and EndPaint run even for an empty area: they mark the window as painted, and
    // without them WM_PAINT would keep coming.
    if (area.right > area.left && area.bottom > area.top) {
        frame.Invalidate(&area);
        frame.Paint(false);
    }
    EndPaint(window, &paint);
}

void OnWindowPosChanged(FrameWindow& frame, LPARAM lParam)
{
    const auto* position = reinterpret_cast<const WINDOWPOS*>(lParam);
    if (!position)
        return;
    // The flags are negative: a set SWP_NOSIZE means the size did not change. The system's default
    // would derive WM_SIZE from this message, but Dispatch does not pass it on, so the new size is
    // taken here.
    if (!(position->flags & SWP_NOSIZE)) {
        UpdateScreenMetrics();
        frame.Resize(position->cx, position->cy);
    }
    if (!(position->flags & SWP_NOZORDER))
        HideIfBehindDesktop(frame.window());
}

// The test for 0 matters while no box is open: a message with a zero control handle would
// otherwise match. OnEditUpdate and EditBoxColours use the box without a test of their own and
// rely on this check having passed.
bool IsEditBoxInProgress(LPARAM control)
{
    const HWND edit = EditControlManager::Instance().GetEditWindow();
    return edit != 0 && HWND(control) == edit;
}

void OnEditUpdate()
{
    EditControlManager& manager = EditControlManager::Instance();
    EditBox* box = manager.box();
    box->ClearSwallowErase();
    const std::u16string text = box->GetText();
    if (EditClient* client = manager.client())
        client->OnEditTextChanged(manager.kind(), text);
}

LRESULT EditBoxColours(HDC dc)
{
    // Every drawing of the box fills its whole client area with this brush,
    // a skipped erase included: held back, the field's old pixels would show
    // through and the text take the window colours.
    const EditBox* box = EditControlManager::Instance().box();
    SetTextColor(dc, IsWindowEnabled(box->window()) ? box->textColour() : box->disabledTextColour());
    // The text is drawn without a background of its own, so that the brush shows between the
    // letters.
    SetBkMode(dc, TRANSPARENT);
    // The origin is set to the box's own corner, so that a patterned brush starts there.
    SetBrushOrgEx(dc, 0, 0, nullptr);
    // The system paints with the returned brush but does not delete it.
    return LRESULT(box->brush());
}

void ClearTouch()
{
    InputQueue::Instance().Reset();
}

LRESULT Dispatch(FrameWindow& frame, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case kMainWindowOpenPage + MainPagesWindow::Favourites:
    case kMainWindowOpenPage + MainPagesWindow::CallLog:
    case kMainWindowOpenPage + MainPagesWindow::Contacts:
    case kMainWindowOpenPage + MainPagesWindow::DialPad:
    case kMainWindowOpenPage + kPhoneKeyPageOffset: {
        // The labels above are exactly the messages of the table, so the search cannot end without
        // a match.
        const PageMessage& page = *std::ranges::find(kPageMessages, message, &PageMessage::message);
        Tagged(page.tag, [&] {
            if (frame.ready())
                frame.ActivateApp(page.page);
        });
        return 0;
    }
    case kMessageRedraw:
        Tagged(u"M: AD", [&] {
            if (!frame.ready())
                return;
            frame.CheckCallStarted();
            frame.Redraw(FrameWindow::Pace::Slow, FrameWindow::Autohide::Stop);
        });
        return 0;
    // These get the same treatment as the default case. Being listed, their numbers cannot be
    // given to a new case by mistake, since a duplicate label does not compile.
    case kMessageReservedFirst:
    case kMessageReservedFirst + 1:
    case kMessageReservedFirst + 2:
    case kMessageReservedLast:
        return Tagged(u"M: d", [&] { return DefWindowProcW(window, message, wParam, lParam); });
    case kMessageTodayCalls:
        Tagged(u"M: ETC", [] { CallLogDatabase::WriteTodayFile(GetAppFolder(kDataFolder)); });
        return 0;
    case kMessageWakeUp:
        if (frame.ready())
            PowerNotifier::Start(FrameWindow::kPowerWatchMs);
        return 0;
    case kMessagePassWork:
        if (frame.ready())
            frame.OnPassWork();
        return 0;
    case kMessageConcealTimer:
        frame.SetConcealingTimer(wParam != 0);
        return 0;
    case kMessageRetryPhoneWindow:
        frame.RestartRetryTimer();
        return 0;
    case kMessageSetReminder:
        Tagged(u"M: ARE", [&] { MissedCallNotifier::SetReminder(DWORD(wParam), lParam != 0 ? 0 : 3); });
        return 0;
    case kMessageReminderCount:
        Tagged(u"M: DRE", [&] { MissedCallNotifier::OnCountChanged(DWORD(wParam)); });
        return 0;
    // The private key messages share the path of the system's own, so they must carry the virtual
    // key in wParam in the same way.
    case kMessageKeyDown:
    case WM_KEYDOWN:
        Tagged(u"M: KD", [&] { OnKeyDown(frame, wParam); });
        return 0;
    case kMessageKeyUp:
    case WM_KEYUP:
        Tagged(u"M: KU", [&] { OnKeyUp(frame, window, wParam); });
        return 0;
    case kMessageChar:
    case WM_CHAR:
        Tagged(u"M: CH", [&] {
            Keys::OnChar(UINT(wParam));
            frame.Redraw(FrameWindow::Pace::Fast, FrameWindow::Autohide::Stop);
        });
        return 0;
    case WM_CREATE:
        ClearTouch();
        return 0;
    case WM_DESTROY:
        // The capture ends with the window. A flag left set would keep the window made next by
        // OnClose from capturing at its first stylus-down.
        ReleaseCapture();
        g_captured = false;
        ClearTouch();
        return 0;
    case WM_SIZE:
        Tagged(u"M: Si", [&] {
            UpdateScreenMetrics();
            // Width and height are read unsigned, unlike stylus positions, as a size is never
            // negative.
            frame.Resize(LOWORD(DWORD_PTR(lParam)), HIWORD(DWORD_PTR(lParam)));
        });
        return 0;
    case WM_ACTIVATE:
        Tagged(u"M: A", [&] {
            // The low word is 0 for a deactivation, and 1 or 2 for an activation by program or by
            // click. The high word tells of minimising and must not take part in the test.
            OnMainWindowActivate(window, LOWORD(wParam) != 0);
            // The default gives the active window the focus: without it the
            // frame never has it, and the talk key stays the shell's while
            // the program is in front. Told of an activation it does not
            // have, the window would be activated by it.
            if (GetActiveWindow() == window)
                DefWindowProcW(window, message, wParam, lParam);
        });
        return 0;
    case WM_SETFOCUS:
        Tagged(u"M: SF", [&] {
            // The focus can come before the frame knows of its activation; that is made up for
            // first.
            if (frame.ready() && !frame.windowActive())
                OnMainWindowActivate(window, true);
            frame.SetFocused(true);
            HideInputPanelButton();
        });
        return 0;
    case WM_KILLFOCUS:
        Tagged(u"M: KF", [&] {
            frame.SetFocused(false);
            HideIfBehindDesktop(frame.window());
        });
        return 0;
    case WM_PAINT:
        Tagged(u"M: Pa", [&] { OnPaint(frame, window); });
        return 0;
    case WM_CLOSE:
        Tagged(u"M: CL", [&] { OnClose(frame, window); });
        return 0;
    case WM_SETTINGCHANGE:
        Tagged(u"M: SC", [&] {
            // This setting changes when the input panel is shown, hidden or moved.
            if (wParam == SPI_SETSIPINFO)
                EditControlManager::Instance().OnInputPanelChange();
        });
        return 0;
    case WM_WINDOWPOSCHANGED:
        Tagged(u"M: WPC", [&] { OnWindowPosChanged(frame, lParam); });
        return 0;
    case WM_COPYDATA:
        return Tagged(u"M: Cpy", [&] { return OnCopyData(lParam); });
    case WM_COMMAND:
        return Tagged(u"M: CO", [&] {
            // EN_UPDATE comes once the edit control holds the new text but before it draws it.
            if (HIWORD(wParam) == EN_UPDATE && IsEditBoxInProgress(lParam)) {
                OnEditUpdate();
                return LRESULT(0);
            }
            return DefWindowProcW(window, message, wParam, lParam);
        });
    case WM_TIMER:
        Tagged(u"M: Ti", [&] {
            // Besides real timers, this takes the WM_TIMER that OnTapiNewCall posts, so a pass can
            // come without its interval having run out.
            ApplicationLockGuard guard;
            if (frame.ready())
                frame.OnTimer(UINT_PTR(wParam));
        });
        return 0;
    case WM_CTLCOLOREDIT:
        if (IsEditBoxInProgress(lParam))
            return EditBoxColours(HDC(wParam));
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_MOUSEMOVE:
        Tagged(u"M: SM", [&] {
            // A move only replaces the current point, while downs and ups are queued in order, so
            // that a quick tap between two passes is not lost.
            InputQueue::Instance().SetCurrentPoint(SignedX(lParam), SignedY(lParam));
            frame.Redraw(FrameWindow::Pace::Fast, FrameWindow::Autohide::Stop);
        });
        return 0;
    case WM_LBUTTONDOWN:
        Tagged(u"M: SD", [&] {
            // The capture brings the stylus-up here even when the stylus is lifted outside the
            // window. The flag keeps a second down from capturing again.
            if (!g_captured) {
                SetCapture(window);
                g_captured = true;
            }
            InputQueue::Instance().Push(
                {.kind = PointerKind::Down, .x = SignedX(lParam), .y = SignedY(lParam)});
            frame.Redraw(FrameWindow::Pace::Fast, FrameWindow::Autohide::Stop);
        });
        return 0;
    case WM_LBUTTONUP:
        Tagged(u"M: SU", [&] {
            if (g_captured) {
                ReleaseCapture();
                g_captured = false;
            }
            InputQueue::Instance().Push(
                {.kind = PointerKind::Up, .x = SignedX(lParam), .y = SignedY(lParam)});
            frame.Redraw(FrameWindow::Pace::Fast, FrameWindow::Autohide::Stop);
        });
        return 0;
    case WM_IME_SETCONTEXT:
        return Tagged(u"M: iC", [&] {
            HideIfBehindDesktop(frame.window());
            return DefWindowProcW(window, message, wParam, lParam);
        });
    case WM_HOTKEY:
        Tagged(u"M: HK", [&] { OnHotKey(frame, window, wParam, lParam); });
        return 0;
    case WM_DBNOTIFICATION:
        Tagged(u"M: DBN", [&] {
            DbChangeListener::DispatchAll(reinterpret_cast<const CENOTIFICATION*>(lParam));
            // Input passes Autohide::Stop; a database change happens without the user, so it
            // leaves the autohide running.
            frame.Redraw(FrameWindow::Pace::Slow, FrameWindow::Autohide::Keep);
        });
        return 0;
    default:
        return Tagged(u"M: d", [&] { return DefWindowProcW(window, message, wParam, lParam); });
    }
}

// Runs work on the object of the slot while the application lock keeps the
// shut-down from deleting it; nothing when the slot is empty.
template <typename T, typename Work> bool WithSlot(T** slot, Work work)
{
    ApplicationLockGuard guard;
    // The slot is read with the lock already held; a pointer read earlier could be deleted before
    // the work starts. The work runs under the lock too and must not wait for the user-interface
    // thread, which may want it.
    if (T* object = *slot) {
        work(*object);
        return true;
    }
    return false;
}

bool OwnIncomingCallScreen()
{
    return AppSettings::Instance().GetFlag(SettingsFlag::OwnIncomingCallScreen);
}

void CheckCallStarted()
{
    WithSlot(FrameWindow::Instance(), [](FrameWindow& frame) { frame.CheckCallStarted(); });
}

// The answer holds only for the moment of the test, as the lock is gone on return. A caller may go
// on to the static state, but not to the window itself.
bool IncomingCallWindowExists()
{
    return WithSlot(IncomingCallWindow::Instance(), [](IncomingCallWindow&) {});
}

} // namespace

LRESULT MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    try {
        // Taken before the frame is looked up, so that the exit works without one.
        if (message == kMessageExit) {
            ExitApplication();
            return 0;
        }
        FrameWindow* frame = FrameWindow::Current();
        if (!frame)
            return Tagged(u"M: d2", [&] { return DefWindowProcW(window, message, wParam, lParam); });
        return Dispatch(*frame, window, message, wParam, lParam);
    } catch (...) {
        // An exception must not pass into the system's message delivery. The failure flag is what
        // ExitInstance's last step looks at to decide on a restart.
        WriteLogWarning(u"Main window proc - failed!");
        SetFailureFlag();
        ExitApplication();
        return 0;
    }
}

void OnMainWindowActivate(HWND window, bool active)
{
    FrameWindow* frame = FrameWindow::Current();
    if (!frame)
        return;
    if (!active) {
        frame->OnActivate(false);
        return;
    }
    // An activation before the frame is ready only informs the frame: the style, the listeners and
    // the showing wait for a later one.
    if (frame->ready()) {
        // Exactly visible: a window disabled while the frame was made gets
        // enabled again too.
        SetWindowLongW(window, GWL_STYLE, WS_VISIBLE);
        DbChangeListener::StartAll(window);
    }
    frame->OnActivate(true);
    if (frame->window() != 0)
        SHFullScreen(frame->window(), SHFS_HIDESIPBUTTON);
    if (frame->ready())
        ShowWindow(frame->window(), SW_SHOW);
}

// With "tel:123" the rest after 4 characters, "123", goes to the dial pad; a bare "tel:" opens it
// and leaves its number alone. A bare "callto:" or "dtmf:" does nothing.
void HandleUrlCommand(std::u16string_view text)
{
    const auto setDialPadNumber = [](std::u16string_view number) {
        if (const MainPagesWindow* pages = MainPagesWindow::Current())
            pages->dialPad().SetNumber(std::u16string(number));
    };
    const auto openDialPad = [] {
        if (FrameWindow* frame = FrameWindow::Current())
            frame->ActivateApp(MainPagesWindow::DialPad);
    };
    if (text.starts_with(u"tel:")) {
        openDialPad();
        if (const std::u16string_view rest = text.substr(4); !rest.empty())
            setDialPadNumber(rest);
    } else if (text.starts_with(u"callto:")) {
        if (const std::u16string_view rest = text.substr(7); !rest.empty()) {
            if (PhoneWindow* phone = PhoneWindow::Current())
                phone->Dial(std::u16string(rest), FrameWindow::Current());
        }
    } else if (text.starts_with(u"dtmf:")) {
        if (const std::u16string_view rest = text.substr(5); !rest.empty())
            TapiLine::GenerateDigits(std::u16string(rest));
    } else {
        openDialPad();
        if (!text.empty())
            setDialPadNumber(text);
    }
}

// Only stores the handle. The previous one is not closed here, so whoever replaces it must fetch
// it first, as ExitInstance does.
void SetRuleEvent(HANDLE event)
{
    g_ruleEvent = event;
}

HANDLE RuleEvent()
{
    return g_ruleEvent;
}

// Failures in the hooks are logged and go no further, since an exception must not run into TAPI's
// thread.
void OnTapiNewCall()
{
    try {
        WithSlot(FrameWindow::Instance(), [](FrameWindow& frame) {
            frame.CheckCallStarted();
            frame.DestroyTimer(frame.autohideTimer());
            // 0 means that no processing timer runs. It is started first because the message
            // posted below carries its id.
            if (frame.processingTimer() == 0)
                frame.SetProcessing(true, FrameWindow::Pace::Slow);
            // The pass shows and hides the user-interface thread's windows,
            // and that thread may be waiting for the lock held here: a pass
            // on this thread would wait for it forever. It runs there, next.
            PostMessageW(frame.window(), WM_TIMER, frame.processingTimer(), 0);
        });
    } catch (...) {
        WriteLogWarning(u"M: TNC");
    }
}

void OnTapiCallerId(const std::u16string& number)
{
    try {
        // The wake-up comes only when the window existed and took the number, and after WithSlot
        // has given the lock back, so the pass does not have to wait for it.
        if (OwnIncomingCallScreen() &&
            WithSlot(IncomingCallWindow::Instance(),
                     [&](IncomingCallWindow& incoming) { incoming.SetCallerText(number); }))
            WakePass();
    } catch (...) {
        WriteLogWarning(u"M: TCI");
    }
}

// A show is requested only from Idle, and a hide only from another state. The window's own pass
// takes the requests; this thread just writes the state and wakes it.
void OnTapiIncomingCall(bool show)
{
    try {
        std::atomic<IncomingCallState>& state = IncomingCallWindow::State();
        if (OwnIncomingCallScreen() && IncomingCallWindowExists()) {
            if (show && state.load() == IncomingCallState::Idle) {
                state.store(IncomingCallState::ShowRequested);
                CheckCallStarted();
                WakePass();
                return;
            }
            if (!show && state.load() != IncomingCallState::Idle) {
                // The user-interface thread's pass takes the show request;
                // without the lock, so that the pass can run. A pass that never
                // comes holds TAPI's thread no longer than the bound.
                const DWORD start = GetTickCount();
                // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0
                // to 0x00000010 it gives 32. With 2000 ms and steps of 20 ms the loop sleeps about
                // 100 times at most.
                while (state.load() == IncomingCallState::ShowRequested &&
                       GetTickCount() - start < kIncomingShowWaitMs)
                    Sleep(kIncomingShowPollMs);
                // After a timeout this overwrites the show request that was never taken.
                state.store(IncomingCallState::HideRequested);
                WakePass();
            }
        }
        // Reached for a show when the own screen is off, its window does not exist or the state is
        // not Idle; the branch above has made this check itself and returned.
        if (show)
            CheckCallStarted();
    } catch (...) {
        WriteLogWarning(u"M: TIC");
    }
}

// InitTapi hands these over before the frame is made. A hook that comes that early finds an empty
// slot and does nothing with it.
TapiHooks MainWindowTapiHooks()
{
    return {.callListRefreshed = OnTapiNewCall,
            .callerNumber = OnTapiCallerId,
            .incomingCall = OnTapiIncomingCall};
}
