/*
 * Creates and destroys windows, handles messages by default, and reads and changes a window's
 * styles, id, procedure, user data and text. What processes share about a window is in the window
 * table, while ProcessWindows keeps this process's own procedures and user data. Creation adds the
 * record, registers the procedure, sends WM_CREATE and only then shows the window; destruction
 * hides it, deals with owned windows, sends WM_DESTROY and removes the tree. Window procedures run
 * in the middle of both and may destroy the window, so its existence is checked after such steps.
 */
#include "platform/windows/window.h"

#include "platform/base/errors.h"
#include "platform/device/Device.h"
#include "platform/device/DeviceSettings.h"
#include "platform/kernel/process.h"
#include "platform/kernel/thread.h"
#include "platform/windows/message.h"
#include "platform/windows/windowing.h"

#include <algorithm>
#include <cstdint>

using namespace platform::windowing;

namespace {

// Takes the window and its descendants out of the table without a message, and
// everything this process keeps for them.
void Discard(HWND window)
{
    // RemoveTree gives back the removed records because the table can no longer be asked about
    // them, and Forget needs them.
    platform::ProcessWindows& local = Local();
    for (const platform::WindowRecord& removed : local.table().RemoveTree(window))
        local.Forget(removed);
}

// Moves activation, focus and capture away from the window, then sends
// WM_DESTROY to it and to its children after it, as the platform does.
void SendDestroy(HWND window)
{
    platform::WindowTable& table = Table();
    if (table.active() == window)
        ActivateOther(window);
    // Focus and capture are each read just before use, since the step before may have run handlers
    // that moved them.
    const HWND focus = table.focus();
    if (focus == window || table.IsDescendant(window, focus))
        SetFocus(0);
    const HWND capture = table.capture();
    if (capture == window || table.IsDescendant(window, capture))
        ReleaseCapture();
    Send(window, WM_DESTROY, 0, 0);
    if (!table.Exists(window))
        return;
    // The list is taken once, but one child's handler may destroy another child, so each is
    // checked before its turn.
    for (HWND child : table.Children(window)) {
        if (table.Exists(child))
            SendDestroy(child);
    }
}

// A procedure as this process can use it: its own procedures by address,
// another process's by token.
LONG_PTR ProcedureValue(HWND window, const platform::HostedProcedure& procedure)
{
    platform::ProcessWindows& local = Local();
    if (procedure.host.processId != local.processId())
        return local.procedureTokens().TokenFor(procedure);
    // Address 0 stands for the procedure the process keeps itself, so it is looked up by window.
    if (procedure.address == 0)
        return reinterpret_cast<LONG_PTR>(local.Procedure(window).value_or(nullptr));
    return LONG_PTR(procedure.address);
}

// The last entry of the chain is the current procedure. With an empty chain an entry without an
// address is made up, which ProcedureValue turns into the local procedure for a window of this
// process and into a token for another's.
LONG_PTR CurrentProcedure(const platform::WindowRecord& record)
{
    if (record.threadId == 0)
        return 0;
    if (record.procedures.empty())
        return ProcedureValue(record.handle,
                              platform::HostedProcedure{.host = {record.processId, record.threadId}});
    return ProcedureValue(record.handle, record.procedures.back());
}

// The window's own process keeps its procedure itself until another process
// sets one; from then on the device's table holds the chain, and a procedure
// of this process runs on the window's thread when the window is its own, else
// on the thread that sets it. A null procedure stands for DefWindowProcW.
// own is the window's whole record when the window is this process's.
std::optional<LONG_PTR> SetProcedure(HWND window, const platform::WindowRecord* own, LONG_PTR value)
{
    platform::ProcessWindows& local = Local();
    // SetWindowLongW has already turned away tokens that do not resolve, so an empty result here
    // means a plain address.
    std::optional<platform::HostedProcedure> procedure = local.procedureTokens().Resolve(value);
    if (!procedure) {
        // While the chain is empty, the swap stays inside this process and the device's table is
        // not involved.
        if (own && own->procedures.empty()) {
            const auto previous = local.SetProcedure(window, reinterpret_cast<WNDPROC>(value));
            return previous ? std::optional(reinterpret_cast<LONG_PTR>(*previous)) : std::nullopt;
        }
        const WNDPROC address = value ? reinterpret_cast<WNDPROC>(value) : &DefWindowProcW;
        procedure = platform::HostedProcedure{
            .host = own ? platform::WindowThread{own->processId, own->threadId}
                        : platform::WindowThread{local.processId(), GetCurrentThreadId()},
            .address = reinterpret_cast<uint64_t>(address)};
        // Noted before the table is asked; if the window turns out to be gone, Forget below takes
        // it back.
        local.procedureTokens().Installed(window, procedure->address);
        // Messages for the window will come to this thread's queue.
        local.CurrentQueue();
    }
    const auto previous = local.table().SetHostedProcedure(window, *procedure);
    if (!previous) {
        // Another process's window, found gone only now.
        local.procedureTokens().Forget(window);
        return std::nullopt;
    }
    return ProcedureValue(window, *previous);
}

// The size counts the terminating zero, and the result does not: "hello" into a buffer of 4 copies
// "hel" and gives 3. A size of 0 is turned away first, as size - 1 would wrap round.
size_t CopyText(const std::u16string& text, LPWSTR buffer, size_t size)
{
    if (!buffer || size == 0)
        return 0;
    const size_t count = std::min(text.size(), size - 1);
    std::copy_n(text.begin(), count, buffer);
    buffer[count] = 0;
    return count;
}

} // namespace

// Gives 0 on failure. Everything that can be checked is checked before the record is added, so
// those failures leave nothing to undo.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR title, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID parameter)
{
    platform::ProcessWindows& local = Local();
    platform::WindowTable& table = local.table();
    const auto windowClass = local.classes().Find(className);
    const auto name = local.classes().Name(className);
    if (!windowClass || !name) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return 0;
    }
    const bool child = (style & WS_CHILD) != 0;
    if (child && !parent) {
        SetLastError(ERROR_TLW_WITH_WSCHILD);
        return 0;
    }
    // Applies to a top-level window as well, whose parent argument decides its owner.
    if (parent && !table.Exists(parent)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }

    // With a default x the caller's y is ignored, and with a default width so is the height.
    if (x == CW_USEDEFAULT) {
        x = 0;
        y = 0;
    }
    if (width == CW_USEDEFAULT) {
        const platform::ScreenSize screen = platform::Device::Current().settings().screen();
        width = child ? 0 : screen.width;
        height = child ? 0 : screen.height;
    }
    width = std::max(width, 0);
    height = std::max(height, 0);
    // Both edges must fit a LONG, as in SetWindowPos.
    const int64_t right = int64_t(x) + width;
    const int64_t bottom = int64_t(y) + height;
    if (right != LONG(right) || bottom != LONG(bottom)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    platform::WindowRecord record;
    record.className = *name;
    record.title = title ? std::u16string(title) : std::u16string();
    record.rect = RECT{x, y, LONG(right), LONG(bottom)};
    // The window enters the table hidden even if WS_VISIBLE was asked for. Otherwise ShowWindow
    // below would find it shown already and return without sending or activating anything.
    record.style = style & ~WS_VISIBLE;
    record.exStyle = exStyle;
    record.id = UINT_PTR(menu);
    record.parent = child ? parent : table.root();
    record.owner = child ? 0 : table.TopLevelOf(parent);
    record.threadId = GetCurrentThreadId();
    record.processId = local.processId();
    const HWND window = table.Add(std::move(record));
    if (!window) {
        // The device's window table refused it, or could not be reached.
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    // The procedure has to be registered before WM_CREATE, the first message it gets.
    local.AddWindow(window, windowClass->lpfnWndProc);
    local.CurrentQueue();

    // The handler sees the caller's own style, WS_VISIBLE included, but the position and size as
    // worked out above, with defaults and negative sizes replaced.
    CREATESTRUCTW create{.lpCreateParams = parameter,
                         .hInstance = instance,
                         .hMenu = menu,
                         .hwndParent = parent,
                         .cy = height,
                         .cx = width,
                         .y = y,
                         .x = x,
                         .style = LONG(style),
                         .lpszName = title,
                         .lpszClass = className,
                         .dwExStyle = exStyle};
    // An answer of -1 refuses creation, and the window goes without WM_DESTROY. Any other answer
    // goes on, unless the handler destroyed the window itself.
    if (CallProcedure(window, WM_CREATE, 0, LPARAM(&create), platform::Delivery::Sent) == -1) {
        Discard(window);
        return 0;
    }
    if (!table.Exists(window))
        return 0;
    if (style & WS_VISIBLE) {
        ShowWindow(window, SW_SHOW);
        if (!table.Exists(window))
            return 0;
    }
    return window;
}

BOOL DestroyWindow(HWND window)
{
    platform::WindowTable& table = Table();
    const auto record = table.Facts(window);
    if (!record) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Only the thread the window belongs to may destroy it, and nobody may destroy the root.
    if (window == table.root() || !Local().IsCurrentThread(*record)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // Refused when destruction has already begun, so a nested call, say from a WM_DESTROY handler,
    // reports success and leaves the work to the outer one.
    if (!table.BeginDestroy(window))
        return TRUE;

    const bool child = (record->style & WS_CHILD) != 0;
    if (record->style & WS_VISIBLE) {
        // ShowWindow sends WM_SHOWWINDOW and passes a child's focus to its parent. A top-level
        // window is hidden without that message, and SendDestroy moves its activation and focus
        // later.
        if (child)
            ShowWindow(window, SW_HIDE);
        else
            SetWindowPos(window, 0, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
        if (!table.Exists(window))
            return TRUE;
    }
    if (!child) {
        for (HWND owned : table.Owned(window)) {
            // An owned window of another thread cannot be destroyed from here, so it only loses
            // its owner. The lookup also covers one that an earlier handler destroyed.
            const auto ownedRecord = table.Facts(owned);
            if (ownedRecord && Local().IsCurrentThread(*ownedRecord))
                DestroyWindow(owned);
            else
                table.SetOwner(owned, 0);
        }
    }
    SendDestroy(window);
    // Descendants leave the table together with the window. If a handler has removed it already,
    // nothing remains to be done.
    if (table.Exists(window))
        Discard(window);
    return TRUE;
}

LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    platform::WindowTable& table = Table();
    switch (message) {
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_SETTEXT:
        // A null text sets an empty title.
        return table.SetTitle(window, lParam ? std::u16string(reinterpret_cast<LPCWSTR>(lParam)) : u"")
                   ? TRUE
                   : FALSE;
    case WM_GETTEXT: {
        const auto record = table.Facts(window);
        // wParam is the buffer's size in characters, including the terminating zero.
        return record ? LRESULT(CopyText(record->title, reinterpret_cast<LPWSTR>(lParam), wParam)) : 0;
    }
    case WM_GETTEXTLENGTH: {
        const auto record = table.Facts(window);
        return record ? LRESULT(record->title.size()) : 0;
    }
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        // BeginPaint empties the update region, so a window that paints nothing is not asked to
        // paint over and over.
        if (BeginPaint(window, &paint))
            EndPaint(window, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        // Says that the background needs no more erasing.
        return 1;
    case WM_ACTIVATE:
        // Focus already on the window or one of its descendants stays where it is; otherwise the
        // window takes it.
        if (LOWORD(wParam) != WA_INACTIVE) {
            const HWND focus = table.focus();
            if (focus != window && !table.IsDescendant(window, focus))
                SetFocus(window);
        }
        return 0;
    case WM_WINDOWPOSCHANGED: {
        const auto* position = reinterpret_cast<const WINDOWPOS*>(lParam);
        if (!position)
            return 0;
        // Each coordinate is cut to 16 bits: -5 travels as 65531 and reads as -5 again when taken
        // as a signed 16-bit value.
        if (!(position->flags & SWP_NOMOVE))
            Send(window, WM_MOVE, 0, MAKELPARAM(WORD(position->x), WORD(position->y)));
        // The WM_MOVE handler may have destroyed the window.
        if (!(position->flags & SWP_NOSIZE) && table.Exists(window))
            Send(window, WM_SIZE, 0, MAKELPARAM(WORD(position->cx), WORD(position->cy)));
        return 0;
    }
    default:
        return 0;
    }
}

// A token is not an address that can be called, so it is recognised first and its procedure is run
// through CallHosted. A null procedure means the default handling.
LRESULT CallWindowProcW(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!procedure)
        return DefWindowProcW(window, message, wParam, lParam);
    const auto value = reinterpret_cast<LONG_PTR>(procedure);
    if (platform::ProcedureTokens::IsToken(value)) {
        const auto hosted = Local().procedureTokens().Resolve(value);
        if (!hosted) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        return CallHosted(*hosted, window, message, wParam, lParam);
    }
    return procedure(window, message, wParam, lParam);
}

// A result of 0 may be the value itself or a failure; only the failures set the last error here.
LONG_PTR GetWindowLongW(HWND window, int index)
{
    platform::WindowTable& table = Table();
    // Only the procedure needs the whole record.
    if (index == GWL_WNDPROC) {
        const auto record = table.Get(window);
        if (!record) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        return CurrentProcedure(*record);
    }
    const auto record = table.Facts(window);
    if (!record) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    switch (index) {
    case GWL_STYLE:
        return LONG_PTR(record->style);
    case GWL_EXSTYLE:
        return LONG_PTR(record->exStyle);
    case GWL_ID:
        return LONG_PTR(record->id);
    case GWL_USERDATA:
        // A window without user data in this process reads as 0, with no error set.
        return Local().UserData(window).value_or(0);
    default:
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
}

// Each case leaves the old value in previous, or leaves it empty on failure, and the end of the
// function picks the error.
LONG_PTR SetWindowLongW(HWND window, int index, LONG_PTR value)
{
    platform::WindowTable& table = Table();
    // Each change fails on its own for a window that is gone, which spares a
    // request for another process's window.
    std::optional<LONG_PTR> previous;
    switch (index) {
    case GWL_STYLE:
        // Clearing all bits while adding those of value replaces the whole style, and the old one
        // comes back. The XOR below keeps the bits that differ: going from 0x50000000 to
        // 0x40000000 leaves 0x10000000, which is WS_VISIBLE.
        if (const auto style = table.ChangeStyle(window, DWORD(value), ~DWORD(0))) {
            previous = LONG_PTR(*style);
            // A window's thread is its own for good, asked for only when
            // showing or hiding gives that thread something to paint.
            if ((*style ^ DWORD(value)) & WS_VISIBLE) {
                if (const auto thread = table.ThreadAtHand(window))
                    PaintChanged({*thread});
                else if (const auto record = table.Facts(window))
                    PaintChanged({{record->processId, record->threadId}});
            }
        }
        break;
    case GWL_EXSTYLE:
        if (const auto exStyle = table.SetExStyle(window, DWORD(value)))
            previous = LONG_PTR(*exStyle);
        break;
    case GWL_ID:
        if (const auto id = table.SetId(window, UINT_PTR(value)))
            previous = LONG_PTR(*id);
        break;
    case GWL_WNDPROC: {
        if (window == table.root()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return 0;
        }
        // Only a window of this process needs its chain of procedures, which
        // is in the whole record alone; a window not at hand is another
        // process's or gone.
        const auto thread = table.ThreadAtHand(window);
        const bool ownWindow = thread && thread->processId == Local().processId();
        const auto own = ownWindow ? table.Get(window) : std::nullopt;
        // A window of this process must still have its record. One that is not at hand can only be
        // another process's, so without a route it counts as invalid.
        if (ownWindow ? !own : !thread && !Local().route()) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        // A token that does not resolve is refused before anything is changed.
        if (platform::ProcedureTokens::IsToken(value) && !Local().procedureTokens().Resolve(value)) {
            SetLastError(table.Exists(window) ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        previous = SetProcedure(window, own ? &*own : nullptr, value);
        break;
    }
    case GWL_USERDATA:
        previous = Local().SetUserData(window, value);
        break;
    default:
        SetLastError(table.Exists(window) ? ERROR_INVALID_INDEX : ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (!previous) {
        // A window that still exists refused the change, as another process's window does for user
        // data; otherwise it is gone.
        SetLastError(table.Exists(window) ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return *previous;
}

int GetWindowTextW(HWND window, LPWSTR text, int size)
{
    const auto record = Table().Facts(window);
    if (!record) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // Also keeps a negative size from turning into a huge unsigned one in the casts below.
    if (!text || size <= 0)
        return 0;
    // The window's own thread asks the procedure, which may answer with a text of its own; other
    // threads get the title in the table.
    if (Local().IsCurrentThread(*record))
        return int(SendMessageW(window, WM_GETTEXT, WPARAM(size), LPARAM(text)));
    return int(CopyText(record->title, text, size_t(size)));
}

int GetWindowTextLengthW(HWND window)
{
    const auto record = Table().Facts(window);
    if (!record) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // Makes the same choice as GetWindowTextW, so length and text come from the same source.
    if (Local().IsCurrentThread(*record))
        return int(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0));
    return int(record->title.size());
}

// Goes through WM_SETTEXT whichever thread owns the window, so the procedure can handle or refuse
// the change.
BOOL SetWindowTextW(HWND window, LPCWSTR text)
{
    if (!Table().Exists(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return SendMessageW(window, WM_SETTEXT, 0, LPARAM(text)) ? TRUE : FALSE;
}

DWORD GetWindowThreadProcessId(HWND window, LPDWORD processId)
{
    const auto record = Table().Facts(window);
    if (!record) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // The process id is optional; the thread id is the result, with 0 for failure.
    if (processId)
        *processId = record->processId;
    return record->threadId;
}
