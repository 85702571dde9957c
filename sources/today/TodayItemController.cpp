/*
 * Builds the element list, places it on the item window and paints it. A change of the window's
 * place leads to Layout, which brings the list up to date, sets the bar, panel and cell rectangles
 * and renders the background bitmap; Paint then draws from these stored results. The shared
 * selection decides whether the bar lies at the window's top or bottom and which element paints a
 * panel, so a new state shows in the rectangles after the next Layout.
 */
#include "today/TodayItemController.h"

#include "app/AppSettings.h"
#include "app/FileHelpers.h"
#include "app/Log.h"
#include "app/RegistryHelpers.h"
#include "app/Resources.h"
#include "app/ScreenMetrics.h"
#include "companion/AppPath.h"
#include "data/PhoneNumber.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/ProcessState.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/process.h"
#include "platform/kernel/thread.h"
#include "platform/registry/registry.h"
#include "platform/shell/today.h"
#include "today/TodaySelection.h"
#include "today/TodayStartUp.h"
#include "ui/BitmapImage.h"

#include <algorithm>
#include <climits>

namespace {

constexpr char16_t kWiFiInit[] = u"\\Windows\\WiFiInit.exe";

TodayItemController g_controller;
platform::ProcessState::Holder g_controllerReset([] { g_controller.Reset(); });

void StartWiFiInit()
{
    if (!FileExists(kWiFiInit))
        return;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(kWiFiInit, nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr,
                        &started)) {
        WriteLogWarning(u"Not run wifiinit.exe");
        return;
    }
    // Closing the handles gives up this process's references; the started program runs on.
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
}

void StoreItemWindow(HWND window)
{
    HKEY key = 0;
    if (!OpenRegKey(HKEY_CURRENT_USER, kProgramKey, key, true))
        return;
    WriteRegDword(key, u"Today", DWORD(window));
    CloseRegKey(key);
}

} // namespace

TodayItemController& TodayItemController::Instance()
{
    return g_controller;
}

TodayItemController::TodayItemController() : factory_(CreateTodayElement) {}

TodayItemController::~TodayItemController()
{
    if (background_)
        DeleteObject(background_);
}

void TodayItemController::Reset()
{
    // The window, the timers and the background were the old device's.
    window_ = 0;
    holdFired_ = false;
    redrawTimer_ = holdTimer_ = panelTimer_ = 0;
    bar_ = panel_ = {};
    savedPosition_ = {};
    pressArea_ = PressArea::NotYet;
    background_ = 0;
    elements_.clear();
    builtLength_ = 0;
    factory_ = CreateTodayElement;
}

void TodayItemController::SetElementFactory(TodayElementFactory factory)
{
    factory_ = factory ? std::move(factory) : CreateTodayElement;
}

HWND TodayItemController::CreateItemWindow(HWND host)
{
    // Messages sent during creation arrive before window_ is assigned, so on a first creation
    // Layout returns at once for them.
    window_ =
        CreateWindowExW(0, kTodayItemClass, kTodayItemClass, WS_CHILD | WS_VISIBLE, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, host, 0, GetTodayInstance(), nullptr);
    if (!window_)
        return 0;
    StartWiFiInit();
    StoreItemWindow(window_);
    CreateElements();
    return window_;
}

bool TodayItemController::IsActive() const
{
    return window_ && IsWindow(window_);
}

bool TodayItemController::OnUiThread() const
{
    // The thread that made the window counts as the user-interface thread. Without a window the
    // call gives 0, which matches no running thread.
    return GetWindowThreadProcessId(window_, nullptr) == GetCurrentThreadId();
}

void TodayItemController::ReloadOptions()
{
    AppSettings& settings = AppSettings::Instance();
    // The masks are handed on after a successful load; a failed one leaves the earlier patterns in
    // force.
    if (settings.Load(kProgramKey, u"Options"))
        PhoneNumber::SetPatterns(settings.GetNumberMasks());
}

void TodayItemController::OnWindowPosChanged(const WINDOWPOS* position)
{
    RECT host{};
    GetClientRect(GetParent(window_), &host);
    RECT item{};
    GetWindowRect(window_, &item);
    const int hostWidth = host.right - host.left;
    // The width is put right before any layout. The resize is itself a change of place, so the
    // layout is left to the notification it causes, when the widths agree.
    if (item.right - item.left != hostWidth) {
        SetWindowPos(window_, 0, 0, 0, hostWidth, item.bottom - item.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        return;
    }
    // No position at all counts as a change; otherwise a notification that neither moved nor sized
    // the window is passed over.
    const bool changed =
        !position || (position->flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE);
    if (!changed)
        return;
    // Comes before Layout, which takes the element limit from the screen's width and compares the
    // orientation with the previous one.
    UpdateScreenMetrics();
    if (IsActive())
        Layout();
}

void TodayItemController::CreateElements()
{
    const std::vector<DWORD>& kinds = AppSettings::Instance().GetTodayElements();
    // A skin without the tile image sets no limit.
    size_t limit = SIZE_MAX;
    // The tile image's height serves as the least width per element: a screen 240 wide and a tile
    // 48 high keep the first five entries of a longer list.
    if (const uint32_t tile = skin_.GetImageHeight(SkinImageId::TodayTile))
        limit = size_t(std::max(GetScreenMetrics().width, 0)) / tile;
    const size_t length = std::min(limit, kinds.size());
    // Length alone is compared, so other kinds in a list of the same length do not replace the
    // elements until builtLength_ is cleared.
    if (length == builtLength_)
        return;
    elements_.clear();
    builtLength_ = length;
    // Searches just the entries that are kept: a profile element cut off by the limit counts as
    // not listed, and the connection toggles then carry its switch.
    const auto listed = [&](DWORD kind) {
        return std::find(kinds.begin(), kinds.begin() + length, kind) != kinds.begin() + length;
    };
    const TodayElementPeers peers{.togglesCarryProfile = !listed(kTodayProfile),
                                  .recentCallsListed = listed(kTodayRecentCalls)};
    for (size_t place = 0; place < length; ++place) {
        if (auto element = factory_(kinds[place], peers))
            elements_.push_back(std::move(element));
    }
}

int TodayItemController::GetBarHeight() const
{
    return int(skin_.GetImageHeight(SkinImageId::TodayBar));
}

void TodayItemController::Layout()
{
    if (!window_)
        return;
    RECT client{};
    GetClientRect(window_, &client);
    if (client.right <= client.left || client.bottom <= client.top)
        return;
    CreateElements();
    const int barHeight = GetBarHeight();
    const TodaySelection& selection = GetTodaySelection();
    // In a client area 200 high with a bar of 40, opening above puts the bar at 160 to 200 and the
    // panel at 0 to 159, which leaves row 159 for the panel's edge line. Otherwise the bar takes 0
    // to 40 and the panel 40 to 200.
    if (selection.state == TodayPanelState::OpenAbove) {
        bar_ = {client.left, client.bottom - barHeight, client.right, client.bottom};
        panel_ = {bar_.left, client.top, bar_.right, bar_.top - 1};
    } else {
        bar_ = {client.left, client.top, client.right, barHeight};
        panel_ = {bar_.left, bar_.bottom, bar_.right, client.bottom};
    }
    const int cellWidth = int(skin_.GetImageWidth(SkinImageId::TodayBar));
    const int width = client.right - client.left;
    const int spare = width - int(elements_.size()) * cellWidth;
    // Centres the cells: five cells of 80 in a width of 480 spare 80 and start at 40. Cells too
    // wide for the window start at 0 and run off to the right.
    const int margin = spare < 1 ? 0 : spare / 2;
    for (size_t place = 0; place < elements_.size(); ++place) {
        const int left = margin + int(place) * cellWidth;
        elements_[place]->SetCell({left, bar_.top, left + cellWidth, bar_.bottom});
    }
    BuildBackground(client);

    const ScreenMetrics& screen = GetScreenMetrics();
    // A turned screen closes the panel, and so does a selection whose panel rectangle has at most
    // one row left.
    if (screen.orientation != screen.previousOrientation ||
        (selection.kind != 0 && panel_.bottom - panel_.top <= 1))
        ClosePanel(PanelClose::KeepSize);
}

void TodayItemController::BuildBackground(const RECT& client)
{
    if (background_)
        DeleteObject(std::exchange(background_, HBITMAP(0)));
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    const HDC windowDc = GetDC(window_);
    // Made to match the window's DC, because a new memory DC holds a monochrome bitmap and would
    // give one of the same kind.
    background_ = CreateCompatibleBitmap(windowDc, width, height);
    ReleaseDC(window_, windowDc);
    if (!background_)
        return;
    const HDC dc = CreateCompatibleDC(0);
    const HGDIOBJ previous = SelectObject(dc, background_);
    TODAYDRAWWATERMARKINFO watermark{.hdc = dc, .rc = client, .hwnd = window_};
    // The host draws its own background into the bitmap. The message is sent, not posted, so the
    // structure on the stack outlives its use.
    SendMessageW(GetParent(window_), TODAYM_DRAWWATERMARK, 0, reinterpret_cast<LPARAM>(&watermark));
    const int barHeight = GetBarHeight();
    // Tints the part outside the bar: with a height of 200 and a bar of 40, rows 0 to 160 when
    // open above, else 40 to 200. A window no higher than the bar has no such part.
    if (barHeight < height) {
        const int top = GetTodaySelection().state == TodayPanelState::OpenAbove ? 0 : barHeight;
        BitmapImage::BlendColor(dc, 0, top, width, height - barHeight,
                                *skin_.GetColor(SkinColorId::TodayPanelTint));
    }
    // The bitmap must leave this DC before Paint can select it into another.
    SelectObject(dc, previous);
    DeleteDC(dc);
}

DWORD TodayItemController::HitTest(POINT point) const
{
    for (const auto& element : elements_) {
        const RECT& cell = element->GetCell();
        // The right and bottom edges are outside the cell, so a point at x 120 between cells 40 to
        // 120 and 120 to 200 belongs to the second one.
        if (point.x >= cell.left && point.x < cell.right && point.y >= cell.top && point.y < cell.bottom)
            return element->GetKind();
    }
    return 0;
}

size_t TodayItemController::IndexOfKind(DWORD kind) const
{
    for (size_t place = 0; place < elements_.size(); ++place) {
        if (elements_[place]->GetKind() == kind)
            return place;
    }
    return elements_.size();
}

TodayElement* TodayItemController::SelectedElement() const
{
    const size_t place = IndexOfKind(GetTodaySelection().kind);
    return place < elements_.size() ? elements_[place].get() : nullptr;
}

void TodayItemController::NotifyElements(UINT message)
{
    // Goes by index and reads the size on each turn, so a refresh that alters the list leaves no
    // stale iterator in this loop.
    for (size_t place = 0; place < elements_.size(); ++place)
        elements_[place]->OnRefresh(message);
}

void TodayItemController::DestroyElements()
{
    SetRedrawTimer(false);
    SetHoldTimer(false);
    ToggleTimer(kTodayPanelTimer, kTodayPanelPeriod, panelTimer_, false);
    elements_.clear();
    // Makes the next CreateElements build a non-empty list again even when its length is the one
    // built before.
    builtLength_ = 0;
    if (background_)
        DeleteObject(std::exchange(background_, HBITMAP(0)));
}

void TodayItemController::OnPaint()
{
    PAINTSTRUCT paint{};
    // BeginPaint and EndPaint run even when nothing is drawn; an area not validated would go on
    // raising paint messages.
    const HDC dc = BeginPaint(window_, &paint);
    RECT client{};
    GetClientRect(window_, &client);
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    if (dc && IsActive() && width != 0 && height != 0) {
        // Everything is composed in a memory bitmap and copied in one step, so the layers do not
        // flicker on the screen.
        const HBITMAP buffer = CreateCompatibleBitmap(dc, width, height);
        const HDC memory = CreateCompatibleDC(dc);
        const HGDIOBJ previous = SelectObject(memory, buffer);
        Paint(memory);
        BitBlt(dc, 0, 0, width, height, memory, 0, 0, SRCCOPY);
        SelectObject(memory, previous);
        DeleteDC(memory);
        DeleteObject(buffer);
    }
    EndPaint(window_, &paint);
}

// Later layers cover earlier ones: the background, the filler beside the cells, the cells, and at
// the end the open panel.
void TodayItemController::Paint(HDC dc)
{
    RECT client{};
    GetClientRect(window_, &client);
    if (background_) {
        const HDC source = CreateCompatibleDC(dc);
        const HGDIOBJ previous = SelectObject(source, background_);
        BitBlt(dc, 0, 0, client.right - client.left, client.bottom - client.top, source, 0, 0, SRCCOPY);
        SelectObject(source, previous);
        DeleteDC(source);
    }
    PaintFiller(dc);
    for (size_t place = 0; place < elements_.size(); ++place)
        elements_[place]->Paint(dc);
    const TodaySelection& selection = GetTodaySelection();
    if (!selection.IsPanelOpen())
        return;
    if (TodayElement* selected = SelectedElement()) {
        const HWND host = GetParent(window_);
        // The host's colours are asked for at each painting of a panel, so none are kept that a
        // theme change could outdate.
        const COLORREF highlight = COLORREF(SendMessageW(host, TODAYM_GETCOLOR, TODAYCOLOR_HIGHLIGHT, 0));
        const COLORREF text = COLORREF(SendMessageW(host, TODAYM_GETCOLOR, TODAYCOLOR_TEXT, 0));
        selected->PaintPanel(dc, panel_, text, highlight);
    }
}

void TodayItemController::PaintFiller(HDC dc)
{
    if (!skin_.HasImage(SkinImageId::TodayBarFiller))
        return;
    const BitmapImage* filler = skin_.GetImage(SkinImageId::TodayBarFiller);
    if (!filler)
        return;
    // The margin is what lies left of the first cell, or the whole bar when there are no elements.
    const int margin =
        elements_.empty() ? bar_.right - bar_.left : elements_.front()->GetCell().left - bar_.left;
    const int imageWidth = int(filler->width());
    const int imageHeight = int(filler->height());
    if (std::min(imageWidth, margin) <= 0)
        return;
    // The image is cut to the margin and not repeated: cells from 40 to 440 in a bar 480 wide
    // leave 40 on each side, and a narrower image covers just its own width there.
    filler->DrawToDC(dc, bar_.left, bar_.top, 0, 0, std::min(imageWidth, margin), imageHeight);
    const int right = elements_.empty() ? 0 : elements_.back()->GetCell().right;
    const int rest = bar_.right - right;
    if (rest > 0)
        filler->DrawToDC(dc, right, bar_.top, 0, 0, std::min(imageWidth, rest), imageHeight);
}
