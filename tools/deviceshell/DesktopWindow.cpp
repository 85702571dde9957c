#include "DesktopWindow.h"

#include "PhoneAppLink.h"
#include "TaskBarMessages.h"
#include "TodayPainter.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/time.h"
#include "platform/windows/ShellDesktop.h"
#include "platform/windows/keyboard.h"
#include "platform/windows/message.h"
#include "platform/windows/metrics.h"
#include "platform/windows/window.h"

namespace {

constexpr char16_t kDesktopClass[] = u"ShellDesktop";
constexpr UINT_PTR kClockTimer = 1;
constexpr UINT_PTR kLayoutTimer = 2;
// Items change their height on their own: they are asked again this often.
constexpr UINT kLayoutPeriod = 10000;
// Posted to itself: builds the item list again from the registry.
constexpr UINT kRebuildItems = WM_APP + 0x100;

} // namespace

bool DesktopWindow::Create()
{
    const WNDCLASSW windowClass{.lpfnWndProc = Procedure, .lpszClassName = kDesktopClass};
    if (!RegisterClassW(&windowClass))
        return false;
    s_desktop = this;
    window_ = CreateWindowExW(0, kDesktopClass, u"Desktop", WS_POPUP | WS_VISIBLE, 0, 0,
                              GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), 0, 0, 0, nullptr);
    if (!window_ || !platform::SetShellDesktopWindow(window_))
        return false;
    items_ = std::make_unique<TodayItemList>(window_);
    ArmClock();
    SetTimer(window_, kLayoutTimer, kLayoutPeriod, nullptr);
    items_->Rebuild(today::DateItemHeight(ScreenHeight()));
    return true;
}

LRESULT DesktopWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (s_desktop && s_desktop->items_ && window == s_desktop->window_)
        return s_desktop->Handle(message, wParam, lParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT DesktopWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    const int top = today::DateItemHeight(ScreenHeight());
    switch (message) {
    case WM_PAINT:
        Paint();
        return 0;
    case WM_TIMER:
        if (wParam == kClockTimer) {
            const RECT dateItem{0, 0, GetSystemMetrics(SM_CXSCREEN), top};
            InvalidateRect(window_, &dateItem, FALSE);
            ArmClock();
        } else if (wParam == kLayoutTimer) {
            items_->Refresh(top);
        }
        return 0;
    case WM_SETTINGCHANGE:
        // An item may broadcast this from inside its own code: the list is
        // rebuilt once that code has returned.
        if (wParam == kTodayItemsChanged) {
            PostMessageW(window_, kRebuildItems, 0, 0);
        } else if (wParam == SETTINGCHANGE_RESET) {
            // The platform has already laid the desktop across the turned
            // screen; its items follow.
            items_->Layout(today::DateItemHeight(ScreenHeight()));
            InvalidateRect(window_, nullptr, FALSE);
        }
        return 0;
    case kRebuildItems:
        items_->Rebuild(top);
        InvalidateRect(window_, nullptr, FALSE);
        return 0;
    case TODAYM_GETCOLOR:
        return LRESULT(today::Colour(wParam));
    case TODAYM_DRAWWATERMARK:
        return DrawWatermark(reinterpret_cast<const TODAYDRAWWATERMARKINFO*>(lParam));
    case TODAYM_TOOKSELECTION:
        items_->TookSelection(HWND(wParam));
        return 0;
    case WM_LBUTTONDOWN:
        // A tap on the host's own area takes the selection from the items.
        items_->TookSelection(0);
        return DefWindowProcW(window_, message, wParam, lParam);
    case WM_ACTIVATE:
        // Coming to the front after the windows above went away: what they
        // drew is still on the screen.
        if (LOWORD(wParam) != WA_INACTIVE)
            InvalidateRect(window_, nullptr, FALSE);
        return DefWindowProcW(window_, message, wParam, lParam);
    case WM_KEYDOWN:
    case WM_CHAR:
    case WM_KEYUP:
        if (!HandleKey(message, wParam))
            ForwardKeyToPhoneApp(message, wParam, lParam);
        return 0;
    case kTodayItemCount:
        return LRESULT(items_->items().size());
    case kTodayItemField:
        return ItemField(wParam, lParam);
    default:
        return DefWindowProcW(window_, message, wParam, lParam);
    }
}

bool DesktopWindow::HandleKey(UINT message, WPARAM key)
{
    const bool navigation = key == VK_UP || key == VK_DOWN || key == VK_LEFT || key == VK_RIGHT;
    // The action key is the selected item's; with no item selected it is the
    // phone application's, as before there were items.
    if (key == VK_RETURN && items_->selected() < 0)
        return false;
    if (!navigation && key != VK_RETURN)
        return false;
    // WM_CHAR of the action key and the key releases have no meaning here.
    if (message != WM_KEYDOWN)
        return true;
    if (key == VK_UP || key == VK_DOWN)
        items_->MoveSelection(key == VK_UP ? -1 : 1, key);
    else
        items_->SendToSelected(key == VK_RETURN ? WM_TODAYCUSTOM_ACTION : WM_TODAYCUSTOM_USERNAVIGATION, key);
    return true;
}

LRESULT DesktopWindow::ItemField(WPARAM place, LPARAM field) const
{
    const auto& items = items_->items();
    if (place >= items.size())
        return -1;
    const TodayItemList::Item& item = *items[place];
    switch (TodayItemField(field)) {
    case TodayItemField::Key:
        return LRESULT(item.key);
    case TodayItemField::Window:
        return LRESULT(item.record.hwndCustom);
    case TodayItemField::Height:
        return LRESULT(item.record.cyp);
    case TodayItemField::Selected:
        return items_->selected() == int(place) ? 1 : 0;
    }
    return -1;
}

LRESULT DesktopWindow::DrawWatermark(const TODAYDRAWWATERMARKINFO* info)
{
    if (!info || !info->hdc || !IsWindow(info->hwnd))
        return FALSE;
    // The item's coordinates start at its top left on the host.
    RECT placed{};
    GetWindowRect(info->hwnd, &placed);
    POINT origin{placed.left, placed.top};
    ScreenToClient(window_, &origin);
    today::PaintBackground(info->hdc, info->rc, origin, ScreenHeight());
    return TRUE;
}

int DesktopWindow::ScreenHeight() const
{
    return GetSystemMetrics(SM_CYSCREEN);
}

void DesktopWindow::Paint()
{
    PAINTSTRUCT paint{};
    const HDC dc = BeginPaint(window_, &paint);
    if (!dc)
        return;
    RECT client{};
    GetClientRect(window_, &client);
    today::PaintBackground(dc, paint.rcPaint, POINT{0, 0}, ScreenHeight());
    SYSTEMTIME now{};
    GetLocalTime(&now);
    // The time and date show below the task bar, which covers the top.
    const RECT dateItem{client.left, client.top + kTaskBarHeight, client.right,
                        client.top + today::DateItemHeight(ScreenHeight())};
    today::PaintDateItem(dc, dateItem, now);
    EndPaint(window_, &paint);
}

void DesktopWindow::ArmClock()
{
    // The time shown turns with the device's minute, and the shell wakes
    // once a minute for it. Setting the timer again replaces it.
    SYSTEMTIME now{};
    GetLocalTime(&now);
    const UINT untilNextMinute = UINT(60 - now.wSecond) * 1000 - now.wMilliseconds;
    SetTimer(window_, kClockTimer, untilNextMinute, nullptr);
}
