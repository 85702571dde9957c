// The full-screen popup raised over everything while a call is offered: a
// top-level window of its own (class "QLTolvarInc"), made hidden once at
// start-up and shown and hidden for each offered call. Its one child is the
// caller view. TAPI's thread only requests through the program-wide state
// word and hands over the caller text; the user-interface thread does all
// window work on its pass.
//
// While it is shown the popup keeps the foreground: a foreign top-most
// window that takes it is pushed off the screen with its menu bar, and stays
// there until the popup is destroyed, which puts it back.
#pragma once

#include "app/InstanceSlot.h"
#include "platform/base/types.h"
#include "screens/phone/incoming/IncomingCallHost.h"
#include "ui/SkinElement.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <string>

class IncomingCallView;

// Written by TAPI's hooks (the requests) and by the user-interface thread's
// pass (the answers), without a lock.
enum class IncomingCallState : uint32_t { Idle = 0, ShowRequested = 1, Shown = 2, HideRequested = 3 };

class IncomingCallWindow : public SkinElement, public InstanceSlot<IncomingCallWindow> {
public:
    static constexpr char16_t kClassName[] = u"QLTolvarInc";
    // From this many deactivations on, the popup no longer forces itself
    // back on top.
    static constexpr int kMaxForcedActivations = 3;

    // Registers the class (one that exists already is used) and makes the
    // window, hidden; a window that cannot be made is logged and the object
    // stays without one. The host is the program's, and outlives the window.
    explicit IncomingCallWindow(IncomingCallHost& host);
    // Ends a shown view first, so that the keys, the keyboard and the ring
    // tone go back; then puts back the windows pushed off the screen and the
    // platform's soft-key bar.
    ~IncomingCallWindow() override;

    static std::atomic<IncomingCallState>& State();
    // Set while a hide request found the view's SMS-template chooser open:
    // the popup stays up for the chooser.
    static std::atomic<bool>& KeepWindow();
    // The foreign windows pushed off the screen, with the rectangle each had
    // before the first push.
    static const std::map<HWND, RECT>& OffScreenWindows();

    // 0 when it could not be made.
    HWND window() const { return window_; }
    IncomingCallView& view() const { return *view_; }
    int deactivationCount() const { return deactivationCount_; }

    // Once per pass: while the state word is not idle, one step of the popup
    // and, with paint, the popup painted when it shows.
    void Redraw(bool paint);
    // On TAPI's thread; an empty text keeps the one there is.
    void SetCallerText(const std::u16string& text);
    // Draws the changed part of the view into the popup; fromRedraw when the
    // state step has just run.
    void Paint(bool fromRedraw);
    void OnSize(int width, int height);
    // The popup lost the foreground while shown; taking is the window that
    // takes it, as WM_ACTIVATE names it.
    void OnDeactivate(HWND taking);

    void Process() override;

private:
    static LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Show();
    void Hide();
    void PushOffScreen(HWND window, bool onlyWhileOnScreen);

    IncomingCallHost& host_;
    HWND window_ = 0;
    int deactivationCount_ = 0;
    IncomingCallView* view_ = nullptr;
};
