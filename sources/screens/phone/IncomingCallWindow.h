// The full-screen popup raised over everything while a call is offered: a
// top-level window of its own (class "QLTolvarInc"), made hidden once at
// start-up and shown and hidden for each offered call. TAPI's thread only
// requests through the program-wide state word and hands over the caller
// text; the user-interface thread does all window work on its pass. For now
// the window shows the caller text on a skin colour; the caller view with
// its answer and reject controls, the taskbar and the windows pushed off the
// screen come with the incoming-call screens.
#pragma once

#include "app/GuardedText.h"
#include "app/InstanceSlot.h"
#include "platform/base/types.h"
#include "ui/SkinElement.h"

#include <atomic>
#include <cstdint>
#include <string>

// Written by TAPI's hooks (the requests) and by the user-interface thread's
// pass (the answers), without a lock.
enum class IncomingCallState : uint32_t { Idle = 0, ShowRequested = 1, Shown = 2, HideRequested = 3 };

class IncomingCallWindow : public SkinElement, public InstanceSlot<IncomingCallWindow> {
public:
    static constexpr char16_t kClassName[] = u"QLTolvarInc";

    // Registers the class (one that exists already is used) and makes the
    // window, hidden; a window that cannot be made is logged and the object
    // stays without one.
    IncomingCallWindow();
    ~IncomingCallWindow() override;

    static std::atomic<IncomingCallState>& State();
    // The window that had the foreground when the popup showed, given it back
    // when the popup hides; 0 when there is none.
    static std::atomic<HWND>& PreviousForeground();

    // 0 when it could not be made.
    HWND window() const { return window_; }
    std::u16string callerText() const { return callerText_.Get(); }

    // Once per pass: while the state word is not idle, one step of the popup
    // and, with paint, its window repainted.
    void Redraw(bool paint);
    // On TAPI's thread; an empty text keeps the one there is.
    void SetCallerText(const std::u16string& text);

    // A show request shows the window over the whole screen in the
    // foreground; a hide request hides it.
    void Process() override;

private:
    static LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Show();
    void Hide();
    void Paint();

    HWND window_ = 0;
    GuardedText callerText_;
};
