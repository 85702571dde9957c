/*
 * Registers the item's window class and routes its messages to the one TodayItemController. Redraw
 * and panel timer requests posted from other threads come back through the procedure and so run on
 * the window's own thread. Cases that return end the message there, while those that break go on
 * to DefWindowProcW.
 */
#include "today/TodayItemWindow.h"

#include "companion/TodayItemMessages.h"
#include "data/Poom.h"
#include "phone/TapiLine.h"
#include "platform/shell/today.h"
#include "platform/windows/message.h"
#include "platform/windows/window.h"
#include "today/TodayItemController.h"

namespace {

// The halves are read as signed: with the capture held, a finger left of the window gives a low
// word such as 0xFFFE, which must become -2 and not 65534.
POINT PointOf(LPARAM lParam)
{
    return {short(LOWORD(lParam)), short(HIWORD(lParam))};
}

} // namespace

bool RegisterTodayItemClass(HINSTANCE instance)
{
    const WNDCLASSW windowClass{.style = CS_HREDRAW | CS_VREDRAW,
                                .lpfnWndProc = TodayItemWndProc,
                                .hInstance = instance,
                                .lpszClassName = kTodayItemClass};
    return RegisterClassW(&windowClass) != 0;
}

void UnregisterTodayItemClass(HINSTANCE instance)
{
    UnregisterClassW(kTodayItemClass, instance);
}

LRESULT TodayItemWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    TodayItemController& item = TodayItemController::Instance();
    switch (message) {
    // The elements go first, then the line and the contacts session that StartTodayItem set up.
    case WM_DESTROY:
        item.DestroyElements();
        TapiLine::Shutdown();
        Poom::Logoff();
        break;
    case WM_PAINT:
        item.OnPaint();
        break;
    // Claims the background as erased, which avoids a flash before painting.
    case WM_ERASEBKGND:
        return 1;
    case WM_WINDOWPOSCHANGED:
        if (window == item.window())
            item.OnWindowPosChanged(reinterpret_cast<const WINDOWPOS*>(lParam));
        // Not passing this on means the default procedure sends no WM_SIZE or WM_MOVE;
        // OnWindowPosChanged is the place for layout.
        return 0;
    case WM_TIMER:
        if (item.IsActive())
            item.OnTimer(wParam);
        return 0;
    case WM_LBUTTONDOWN:
        if (item.IsActive())
            item.OnTapDown(PointOf(lParam));
        return 0;
    case WM_LBUTTONUP:
        if (item.IsActive())
            item.OnTapUp(PointOf(lParam));
        return 0;
    case kTodayContactsChanged:
    case kTodayCallsSeen:
        if (item.IsActive())
            item.NotifyElements(message);
        break;
    case kTodayReloadOptions:
        item.ReloadOptions();
        if (item.IsActive())
            item.NotifyElements(message);
        break;
    case WM_TODAYCUSTOM_QUERYREFRESHCACHE: {
        auto* record = reinterpret_cast<TODAYLISTITEM*>(lParam);
        // A height already filled in means nothing has changed, and 0 says so. Otherwise the bar's
        // height is reported and an open panel is closed, since that height leaves no room for it.
        if (!record || record->cyp != 0)
            return 0;
        record->cyp = DWORD(item.GetBarHeight());
        item.OnQueryRefresh();
        return 1;
    }
    // A non-zero answer accepts the selection.
    case WM_TODAYCUSTOM_RECEIVEDSELECTION:
        return 1;
    case WM_TODAYCUSTOM_LOSTSELECTION:
        if (item.IsActive())
            item.OnLostSelection();
        break;
    case WM_TODAYCUSTOM_USERNAVIGATION:
        return 0;
    case WM_TODAYCUSTOM_ACTION:
        if (item.IsActive())
            item.Redraw();
        break;
    case kTodayRedrawRequest:
        if (item.IsActive())
            item.Redraw();
        return 0;
    case kTodayPanelTimerRequest:
        if (item.IsActive())
            item.SetPanelTimer(wParam != 0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
