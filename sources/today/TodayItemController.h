// The Today item: its window on the Today host, the bar of elements across
// it and the drop-down panel of the selected element. The window follows the
// host's width; it grows downwards, or moves up over the items above, while a
// panel is open, and goes back to the bar when it closes.
//
// One for the process, made when the library loads. Everything runs on the
// host's user-interface thread, but for Redraw and SetPanelTimer, which the
// elements' workers and watches call from theirs: off that thread they post
// a private message to the item window, whose procedure does the work; a
// post to a destroyed window is simply lost.
#pragma once

#include "platform/base/types.h"
#include "platform/windows/message.h"
#include "platform/windows/window.h"
#include "today/TodayElement.h"
#include "today/TodayElementFactory.h"
#include "today/TodaySkin.h"

#include <memory>
#include <vector>

// The item window's class.
inline constexpr char16_t kTodayItemClass[] = u"QLTolvarToday";
// Posted to the item window by Redraw and SetPanelTimer (wParam on) off the
// user-interface thread.
inline constexpr UINT kTodayRedrawRequest = WM_APP + 1;
inline constexpr UINT kTodayPanelTimerRequest = WM_APP + 2;

inline constexpr UINT_PTR kTodayRedrawTimer = 102;
inline constexpr UINT_PTR kTodayHoldTimer = 103;
inline constexpr UINT_PTR kTodayPanelTimer = 104;
inline constexpr UINT kTodayRedrawPeriod = 500;
inline constexpr UINT kTodayHoldPeriod = 250;
inline constexpr UINT kTodayPanelPeriod = 300;

// Where the finger went down.
enum class PressArea { Outside = 0, Panel = 1, Bar = 2, NotYet = 3 };
enum class PanelClose { KeepSize, Shrink };

class TodayItemController {
public:
    static TodayItemController& Instance();

    TodayItemController();
    ~TodayItemController();
    TodayItemController(const TodayItemController&) = delete;
    TodayItemController& operator=(const TodayItemController&) = delete;

    // The item window, child of host; null when it cannot be made. Starts
    // the Wi-Fi helper when the device has it, names the window in the
    // program's value "Today" and builds the elements.
    HWND CreateItemWindow(HWND host);
    HWND window() const { return window_; }
    // The window was made and still exists.
    bool IsActive() const;

    // Loads the settings again and hands the number masks on.
    void ReloadOptions();
    // The window's place changed: the width rule.
    void OnWindowPosChanged(const WINDOWPOS* position);
    void OnPaint();

    // Builds the list from the settings unless its length stays the same.
    void CreateElements();
    void Layout();
    int GetBarHeight() const;
    // The kind of the first element whose cell holds the point; 0 for none.
    DWORD HitTest(POINT point) const;
    // The place of the first element of the kind; the list's size for none.
    size_t IndexOfKind(DWORD kind) const;

    void OnTapDown(POINT point);
    void OnTapUp(POINT point);
    void OnTimer(UINT_PTR id);
    void OpenPanel(PanelRequest from);
    void ClosePanel(PanelClose close);
    void ResetSelection();

    void SetRedrawTimer(bool on);
    void SetHoldTimer(bool on);
    // From any thread.
    void SetPanelTimer(bool on);
    // Invalidates the whole window without erasing and updates it; from any
    // thread.
    void Redraw();

    void NotifyElements(UINT message);
    // Stops the timers and deletes every element.
    void DestroyElements();
    // The host asks for the height: an open panel closes where it is.
    void OnQueryRefresh();
    // The host gave the selection to another item: the panel closes and the
    // window goes back to the bar.
    void OnLostSelection();

    // Paints the background, the bar and an open panel.
    void Paint(HDC dc);

    TodaySkin& skin() { return skin_; }
    const std::vector<std::unique_ptr<TodayElement>>& elements() const { return elements_; }
    const RECT& barRect() const { return bar_; }
    const RECT& panelRect() const { return panel_; }
    PressArea pressArea() const { return pressArea_; }
    bool holdFired() const { return holdFired_; }
    // Tests give elements of their own; null goes back to the element kinds.
    void SetElementFactory(TodayElementFactory factory);

    // Sets every field back as the library found it, without platform calls.
    void Reset();

private:
    TodayElement* SelectedElement() const;
    void ReleaseCaptureIfOurs();
    void ToggleTimer(UINT_PTR id, UINT period, UINT_PTR& running, bool on);
    bool OnUiThread() const;
    void BuildBackground(const RECT& client);
    void PaintFiller(HDC dc);

    HWND window_ = 0;
    bool holdFired_ = false;
    UINT_PTR redrawTimer_ = 0;
    UINT_PTR holdTimer_ = 0;
    UINT_PTR panelTimer_ = 0;
    RECT bar_{};
    RECT panel_{};
    // The item's place on the host before a panel moved it up.
    POINT savedPosition_{};
    PressArea pressArea_ = PressArea::NotYet;
    HBITMAP background_ = 0;
    std::vector<std::unique_ptr<TodayElement>> elements_;
    // The length of the list the elements were built from, ids that made no
    // element included.
    size_t builtLength_ = 0;
    TodayElementFactory factory_;
    TodaySkin skin_;
};
