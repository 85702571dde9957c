/*
 * Takes the system phone application's windows over by subclassing them, hides them and brings the
 * program's main window forward in their place. Start finds the windows and records each in the
 * table with its old procedure; from then on their messages run through SubclassProc, which
 * forwards keys and answers attempts to show a window. RestoreWindows hands the windows back to
 * the user while they stay subclassed, and ConcealWindows hides them again. Stop undoes the
 * subclassing and resets the state. All of this shares one ModuleState.
 */
#include "phone/PhoneManager.h"

#include "app/FileHelpers.h"
#include "app/Log.h"
#include "app/ScreenMetrics.h"
#include "companion/MainWindowIdentity.h"
#include "phone/Keys.h"
#include "phone/MainWindowMessages.h"
#include "phone/PhoneWindowTable.h"
#include "phone/ShellIntegration.h"
#include "phone/WindowHelpers.h"
#include "platform/kernel/thread.h"
#include "platform/kernel/time.h"
#include "platform/windows/keyboard.h"
#include "platform/windows/message.h"
#include "platform/windows/window.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <vector>

namespace {

constexpr WCHAR kCallLogClass[] = u"MSClog";
constexpr WCHAR kShortcutsClass[] = u"MSScut";
constexpr std::u16string_view kDialClass = u"MSCdial";
constexpr std::u16string_view kDialogClass = u"Dialog";
constexpr std::u16string_view kPhoneChildMark = u"MS_PHONE";
constexpr std::u16string_view kPhoneButtonClass = u"MS_PHONE_BUTTON";
constexpr std::u16string_view kDialPadClass = u"SEC_DIAL_PAD";

// The application may still be starting while the program starts.
constexpr int kSearchRetries = 9;
constexpr DWORD kSearchRetryWait = 1000;
constexpr DWORD kProgramStartWait = 200;
// A dialog with this many phone buttons is a dial pad; its dial pad control
// alone counts as many as a full pad.
constexpr size_t kDialPadButtons = 13;
constexpr size_t kDialPadControlWeight = 15;
constexpr int kTitleSize = 256;
// A phone application that keeps showing itself is given up on after this
// many retakes, each counted at most once in a period.
constexpr int kRetakeLimit = 10;
constexpr DWORD kRetakePeriod = 1500;

// The flags separate three conditions: not started, started with the windows concealed, and
// started with them handed back (restored). Records stay in the table in both started conditions.
struct ModuleState {
    PhoneWindowTable table;
    bool started = false;
    // Set while Start runs, to turn away a nested Start.
    bool starting = false;
    bool restored = false;
    // Phone windows the user brought up while the windows were handed back.
    std::vector<HWND> shown;
    // The text of a phone application window, by which its dialogs are recognised; empty until one
    // was read.
    std::u16string title;
    // The last forwarded wParam of each key message, 0 when clear.
    std::array<WPARAM, 3> latches{};
    int retakes = 0;
    DWORD lastRetake = 0;
};

// Lives as long as the module: the table's lock must outlast every Stop.
ModuleState& State()
{
    static ModuleState state;
    return state;
}

// The message is dropped when there is no main window.
void PostToMainWindow(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (const HWND window = FindMainWindow())
        PostMessageW(window, message, wParam, lParam);
}

int PageOffset(PhoneWindowKind kind)
{
    switch (kind) {
    case PhoneWindowKind::CallLog:
        return kCallLogPageOffset;
    case PhoneWindowKind::Shortcuts:
        return kFavouritesPageOffset;
    default:
        return kPhoneKeyPageOffset;
    }
}

bool IsDialog(PhoneWindowKind kind)
{
    return kind == PhoneWindowKind::DialPad || kind == PhoneWindowKind::CallDialog;
}

void AddShown(HWND window)
{
    std::vector<HWND>& shown = State().shown;
    // Kept free of duplicates, so that one RemoveShown is enough to forget a window, and no larger
    // than the table.
    if (shown.size() < PhoneWindowTable::kCapacity && std::ranges::find(shown, window) == shown.end())
        shown.push_back(window);
}

void RemoveShown(HWND window)
{
    std::erase(State().shown, window);
}

void ChangeStyle(HWND window, int index, DWORD set, DWORD clear)
{
    const DWORD style = DWORD(GetWindowLongW(window, index));
    // The clearing comes first, so a bit named in both masks ends up set.
    SetWindowLongW(window, index, LONG_PTR((style & ~clear) | set));
}

void MoveMenuBarAway(HWND dialog)
{
    if (const HWND bar = FindMenuBar(dialog))
        MoveWindowTo(bar, OffScreenCoordinate());
}

// Where the shell keeps a dialog's menu bar: under it, down to the bottom of
// the screen.
void PutMenuBarBack(HWND dialog)
{
    const HWND bar = FindMenuBar(dialog);
    RECT rect{};
    if (!bar || !GetWindowRect(dialog, &rect))
        return;
    UpdateScreenMetrics();
    SetWindowPos(bar, 0, rect.left, rect.bottom, rect.right - rect.left,
                 GetScreenMetrics().height - rect.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The no-activate style stays on while the window is concealed; RestoreWindows and GiveBack take
// it off again.
void Conceal(HWND window)
{
    ChangeStyle(window, GWL_STYLE, 0, WS_VISIBLE);
    ChangeStyle(window, GWL_EXSTYLE, WS_EX_NOACTIVATE, 0);
    ShowWindow(window, SW_HIDE);
}

void GiveBack(const PhoneWindowRecord& record)
{
    if (!IsWindow(record.window))
        return;
    // The old procedure goes back before the styles are touched, so messages caused by the steps
    // below no longer come to SubclassProc.
    SetWindowLongW(record.window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(record.procedure));
    ChangeStyle(record.window, GWL_EXSTYLE, 0, WS_EX_NOACTIVATE);
    if (IsDialog(record.kind))
        PutMenuBarBack(record.window);
}

bool IsPhoneProgramInstalled()
{
    return FileExists(PhoneManager::kPhoneProgram);
}

void OpenPhoneProgram()
{
    ShellOpen(PhoneManager::kPhoneProgram, u"");
}

LRESULT SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// True only for a window that is newly recorded and subclassed; a known window, a full table or a
// failed subclassing gives false.
bool TakeOver(HWND window, PhoneWindowKind kind)
{
    ModuleState& state = State();
    if (state.table.Count() >= PhoneWindowTable::kCapacity || state.table.Contains(window))
        return false;
    // While the windows are handed back, a new one is left as it is, and noted as shown if it is
    // above the desktop.
    if (!state.restored)
        Conceal(window);
    else if (IsWindowAboveDesktop(window))
        AddShown(window);
    // Recorded first: once subclassed, the window's messages come here and
    // must find their record.
    const auto procedure = reinterpret_cast<WNDPROC>(GetWindowLongW(window, GWL_WNDPROC));
    if (!state.table.Add({.window = window, .procedure = procedure, .kind = kind}))
        return false;
    const LONG_PTR previous = SetWindowLongW(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassProc));
    // Zero means that the procedure was not replaced, so the record must go as well.
    if (!previous) {
        state.table.Remove(window);
        return false;
    }
    // The swap returns the procedure it really replaced, which may differ from the one read
    // earlier if another subclass came in between.
    state.table.SetProcedure(window, reinterpret_cast<WNDPROC>(previous));
    return true;
}

HWND FindPhoneApplication()
{
    HWND main = FindWindowW(PhoneManager::kMainWindowClass, nullptr);
    // One search and up to 9 more, a second apart, so this can block the caller for about 9
    // seconds before the program is started by hand and looked for one last time.
    for (int retry = 0; !main && retry < kSearchRetries; ++retry) {
        Sleep(kSearchRetryWait);
        main = FindWindowW(PhoneManager::kMainWindowClass, nullptr);
    }
    if (!main && IsPhoneProgramInstalled()) {
        OpenPhoneProgram();
        Sleep(kProgramStartWait);
        main = FindWindowW(PhoneManager::kMainWindowClass, nullptr);
    }
    return main;
}

bool TakeOverApplicationWindows()
{
    constexpr std::array<std::pair<LPCWSTR, PhoneWindowKind>, 3> kWindows{{
        {PhoneManager::kMainWindowClass, PhoneWindowKind::Main},
        {kCallLogClass, PhoneWindowKind::CallLog},
        {kShortcutsClass, PhoneWindowKind::Shortcuts},
    }};
    bool grew = false;
    for (const auto& [className, kind] : kWindows) {
        // TakeOver stands before the "or", so a window is still taken over when an earlier one has
        // already set grew.
        if (const HWND window = FindWindowW(className, nullptr))
            grew = TakeOver(window, kind) || grew;
    }
    return grew;
}

void ReadTitle()
{
    // Works on a copy of the table and stops at the first window that has any text.
    for (const PhoneWindowRecord& record : State().table.Copy()) {
        WCHAR title[kTitleSize] = {};
        if (GetWindowTextW(record.window, title, kTitleSize) > 0) {
            State().title = title;
            return;
        }
    }
}

std::u16string WindowTitle(HWND window)
{
    WCHAR title[kTitleSize] = {};
    const int length = GetWindowTextW(window, title, kTitleSize);
    return std::u16string(title, size_t(std::max(length, 0)));
}

// A dialog with the excluded chain of children is turned down even if its title matches. Otherwise
// the application's title or one child class containing the phone mark is enough.
bool IsPhoneDialog(HWND dialog, std::span<const ClassedWindow> children)
{
    if (HasChildChain(children, {u"Worker", u"DISPLAYCLASS", u"PIEHTML"}))
        return false;
    if (WindowTitle(dialog) == State().title)
        return true;
    return std::ranges::any_of(children, [](const ClassedWindow& child) {
        return child.className.find(kPhoneChildMark) != std::u16string::npos;
    });
}

// Twelve phone buttons make a call dialog and thirteen a dial pad; a single dial pad control adds
// 15 and so decides it alone.
PhoneWindowKind DialogKind(std::span<const ClassedWindow> children)
{
    size_t buttons = 0;
    for (const ClassedWindow& child : children) {
        if (child.className == kPhoneButtonClass)
            ++buttons;
        else if (child.className == kDialPadClass)
            buttons += kDialPadControlWeight;
    }
    return buttons < kDialPadButtons ? PhoneWindowKind::CallDialog : PhoneWindowKind::DialPad;
}

bool TakeOverDialogs()
{
    bool grew = false;
    for (const HWND window : TopLevelWindows()) {
        // Windows already held are skipped before their class and children are looked up.
        if (State().table.Contains(window))
            continue;
        const std::u16string className = WindowClassName(window);
        if (className == kDialClass) {
            grew = TakeOver(window, PhoneWindowKind::CallLog) || grew;
            continue;
        }
        if (className != kDialogClass)
            continue;
        const std::vector<ClassedWindow> children = ClassedChildWindows(window);
        if (IsPhoneDialog(window, children) && TakeOver(window, DialogKind(children))) {
            grew = true;
            // While the windows are handed back, the menu bar has to stay within the user's reach.
            if (!State().restored)
                MoveMenuBarAway(window);
        }
    }
    return grew;
}

// Runs in three stages, each with its own catch, so that a failure in a later stage still reports
// the windows gained before it. The result says whether the table grew, not whether the
// application was found.
bool TakeOverAll(PhoneManager::StartMode mode)
{
    ModuleState& state = State();
    try {
        if (!FindPhoneApplication())
            return false;
    } catch (...) {
        WriteLogWarning(u"PM: RPM1");
        return false;
    }
    bool grew = false;
    try {
        grew = TakeOverApplicationWindows();
        // Only an initial start reads the title; a retake uses the one already kept.
        if (state.title.empty() && mode == PhoneManager::StartMode::Initial)
            ReadTitle();
        // An empty title would match any dialog without a title, so the dialogs are left alone
        // until one is known.
        if (state.title.empty())
            return grew;
    } catch (...) {
        WriteLogWarning(u"PM: RPM2");
        return grew;
    }
    try {
        grew = TakeOverDialogs() || grew;
    } catch (...) {
        WriteLogWarning(u"PM: RPM3");
    }
    return grew;
}

void Retake()
{
    ModuleState& state = State();
    if (state.retakes >= kRetakeLimit)
        return;
    PhoneManager::Start(PhoneManager::StartMode::Retake);
    const DWORD now = GetTickCount();
    // Retakes at 10000, 10800 and 11600 ms all run Start, but the second is not counted, being
    // only 800 ms after the first. The unsigned difference also holds when the tick count wraps.
    // Once ten are counted, Retake does nothing until Stop resets the count.
    if (now - state.lastRetake > kRetakePeriod) {
        ++state.retakes;
        state.lastRetake = now;
    }
}

// Forwards a key message to the main window, once for a run of identical
// ones; true when it was forwarded.
bool Latch(UINT message, WPARAM wParam)
{
    // The index relies on the three key messages having consecutive numbers, starting with the
    // key-down one. The latches are shared by all phone windows and cleared in Subclassed.
    WPARAM& latch = State().latches[message - PhoneManager::kKeyDownMessage];
    if (latch != 0)
        return false;
    latch = wParam;
    return true;
}

bool IsKeyCharacter(WPARAM character)
{
    return Keys::IndexFromChar(UINT(character)) != Keys::kNoKey ||
           Keys::IndexFromAlias(UINT(character)) != Keys::kNoKey;
}

// What happens before the window's own procedure; true when the message is
// swallowed.
bool Intercept(HWND window, const PhoneWindowRecord& record, UINT message, WPARAM wParam, LPARAM lParam)
{
    ModuleState& state = State();
    switch (message) {
    case WM_WINDOWPOSCHANGED: {
        const auto* position = reinterpret_cast<const WINDOWPOS*>(lParam);
        // Moves, resizes and hides pass through; only a change that shows the window matters here.
        if (!position || !(position->flags & SWP_SHOWWINDOW))
            return false;
        // The user asked for the phone windows, so the window may appear; it is noted as shown,
        // which keeps ConcealWindows from hiding it.
        if (state.restored) {
            PostToMainWindow(kMessageConcealTimer, 0, 0);
            AddShown(window);
            return false;
        }
        // Hidden again at once; the main window then comes up on the page that matches this kind
        // of window.
        ShowWindow(window, SW_HIDE);
        Retake();
        ActivateMainWindow(PageOffset(record.kind), MessageDelivery::Post);
        return false;
    }
    case PhoneManager::kComeForwardMessage:
        if (!state.restored) {
            Retake();
            ActivateMainWindow(PageOffset(record.kind), MessageDelivery::Post);
        }
        return false;
    case WM_ACTIVATE:
        if (!state.restored)
            return false;
        // The conceal timer message carries 0 when a phone window comes up and 1 once the last one
        // noted as shown has lost activation.
        if (LOWORD(wParam) != WA_INACTIVE) {
            PostToMainWindow(kMessageConcealTimer, 0, 0);
            AddShown(window);
        } else {
            RemoveShown(window);
            if (state.shown.empty()) {
                // Picks up phone windows that appeared while the others were handed back.
                PhoneManager::Start(PhoneManager::StartMode::Retake);
                PostToMainWindow(kMessageConcealTimer, 1, 0);
            }
        }
        return false;
    case PhoneManager::kKeyDownMessage:
        // The restored test comes first, so no latch is set while the keys belong to the phone
        // application.
        if (!state.restored && Latch(message, wParam)) {
            if (Keys::IndexFromVk(LOWORD(wParam)) == Keys::kBack)
                ActivateMainWindow(kDialPadPageOffset, MessageDelivery::Post);
            PostToMainWindow(kMessageKeyDown, wParam, lParam);
        }
        return false;
    case PhoneManager::kKeyUpMessage:
        if (!state.restored && Latch(message, wParam))
            PostToMainWindow(kMessageKeyUp, wParam, lParam);
        return false;
    case PhoneManager::kCharacterMessage:
        if (state.restored)
            return false;
        // A character that is no phone key is not forwarded, but it is still swallowed like the
        // others.
        if (Latch(message, wParam) && IsKeyCharacter(wParam)) {
            ActivateMainWindow(kDialPadPageOffset, MessageDelivery::Post);
            PostToMainWindow(kMessageChar, wParam, lParam);
        }
        return true;
    default:
        return false;
    }
}

LRESULT Subclassed(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    ModuleState& state = State();
    const auto record = state.table.Find(window);
    if (!record)
        return 0;
    // A message clears the latches of the other key messages: a key-up, for example, lets the next
    // key-down through again.
    for (UINT each = 0; each < state.latches.size(); ++each) {
        if (message != PhoneManager::kKeyDownMessage + each)
            state.latches[each] = 0;
    }
    if (message == WM_DESTROY) {
        // The window's own procedure must see the destruction while the record still names it;
        // only then is the window given back and forgotten. The message posted last tells the main
        // window that a phone window has gone.
        const LRESULT result = CallWindowProcW(record->procedure, window, message, wParam, lParam);
        GiveBack(*record);
        state.table.Remove(window);
        RemoveShown(window);
        PostToMainWindow(kMessageRetryPhoneWindow, 0, 0);
        return result;
    }
    if (Intercept(window, *record, message, wParam, lParam))
        return 0;
    // What ran above may have destroyed the window or given it back.
    if (!IsWindow(window))
        return 0;
    return CallWindowProcW(record->procedure, window, message, wParam, lParam);
}

// The system calls this procedure, so no exception may leave it; a failed message is answered with
// 0.
LRESULT SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    try {
        return Subclassed(window, message, wParam, lParam);
    } catch (...) {
        WriteLogWarning(u"PM: SP");
        return 0;
    }
}

} // namespace

namespace PhoneManager {

bool Start(StartMode mode)
{
    ModuleState& state = State();
    // Taking windows over can cause messages that reach SubclassProc and, through Retake, this
    // function again; the nested call returns false at once.
    if (state.starting)
        return false;
    state.starting = true;
    // Set even if no window turns up, so that the other functions act and a later Start can still
    // fill the table.
    state.started = true;
    const bool grew = TakeOverAll(mode);
    state.starting = false;
    return grew;
}

// True means there was nothing to repair; false means that dead windows were dropped and a new
// search was made, whether or not it found replacements.
bool CheckWindows()
{
    ModuleState& state = State();
    if (!state.started || state.restored)
        return true;
    bool dropped = false;
    // Iterates over a copy, since the loop removes records from the table itself.
    for (const PhoneWindowRecord& record : state.table.Copy()) {
        if (!IsWindow(record.window)) {
            state.table.Remove(record.window);
            dropped = true;
        }
    }
    if (!dropped)
        return true;
    Start(StartMode::Initial);
    return false;
}

void ConcealWindows()
{
    ModuleState& state = State();
    // Does nothing while a phone window the user brought up is still noted as shown.
    if (!state.started || !state.shown.empty())
        return;
    state.restored = false;
    for (const PhoneWindowRecord& record : state.table.Copy()) {
        if (!IsWindow(record.window))
            continue;
        Conceal(record.window);
        if (IsDialog(record.kind))
            MoveMenuBarAway(record.window);
    }
}

void RestoreWindows(Reopen reopen)
{
    ModuleState& state = State();
    if (!state.started)
        return;
    // Set before the windows are touched, so that messages caused by the steps below are handled
    // as handed back and the windows are not hidden again.
    state.restored = true;
    for (const PhoneWindowRecord& record : state.table.Copy()) {
        if (!IsWindow(record.window))
            continue;
        ChangeStyle(record.window, GWL_EXSTYLE, 0, WS_EX_NOACTIVATE);
        if (IsDialog(record.kind))
            PutMenuBarBack(record.window);
    }
    if (reopen == Reopen::TalkKey) {
        // A simulated press and release of the talk key, in place of starting the phone program.
        keybd_event(VK_TTALK, 0, 0, 0);
        keybd_event(VK_TTALK, 0, KEYEVENTF_KEYUP, 0);
    } else if (IsPhoneProgramInstalled()) {
        OpenPhoneProgram();
    }
}

// Hides only: styles, menu bars and the restored flag stay as they are, unlike in ConcealWindows.
void HideWindows()
{
    ModuleState& state = State();
    if (!state.started)
        return;
    try {
        for (const PhoneWindowRecord& record : state.table.Copy()) {
            if (IsWindow(record.window))
                ShowWindow(record.window, SW_HIDE);
        }
    } catch (...) {
        WriteLogWarning(u"PM: HSP");
    }
}

void Stop()
{
    ModuleState& state = State();
    // The table is emptied under its lock; the windows are given back outside
    // it, since moving a menu bar may run this thread's own sends.
    for (const PhoneWindowRecord& record : state.table.TakeAll())
        GiveBack(record);
    // With the title and the retake count cleared too, the next Start begins afresh.
    state.started = false;
    state.restored = false;
    state.shown.clear();
    state.title.clear();
    state.latches = {};
    state.retakes = 0;
    state.lastRetake = 0;
}

bool IsStarted()
{
    return State().started;
}

bool IsRestored()
{
    return State().restored;
}

size_t WindowCount()
{
    return State().table.Count();
}

std::optional<PhoneWindowKind> KindOf(HWND window)
{
    const auto record = State().table.Find(window);
    return record ? std::optional(record->kind) : std::nullopt;
}

bool IsOnScreen(HWND window)
{
    RECT rect{};
    if (!GetWindowRect(window, &rect))
        return false;
    UpdateScreenMetrics();
    const RECT screen{0, 0, GetScreenMetrics().width, GetScreenMetrics().height};
    // Tested in both directions, because a window larger than the screen has no corner on it: on a
    // 240 x 320 screen, one from (-10, -10) to (300, 400) is found only through the screen's
    // corners lying inside the window.
    const auto cornerIn = [](const RECT& area, const RECT& corners) {
        return RectContainsPoint(area, corners.left, corners.top) ||
               RectContainsPoint(area, corners.right, corners.top) ||
               RectContainsPoint(area, corners.left, corners.bottom) ||
               RectContainsPoint(area, corners.right, corners.bottom);
    };
    return cornerIn(screen, rect) || cornerIn(rect, screen);
}

} // namespace PhoneManager
