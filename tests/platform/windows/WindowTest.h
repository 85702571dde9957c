// Window tests make windows of one class whose procedure hands each message to
// the test's hook (when it has one) and otherwise to DefWindowProcW, and check
// what reached the procedures against a table of expected messages, recorded
// by a spy on every window of the process. Threads the tests start for windows
// of their own are joined when the test ends.
#pragma once

#include "support/BoundedThread.h"
#include "support/DeviceTest.h"
#include "support/ExpectMessages.h"

#include "platform/base/errors.h"
#include "platform/kernel/thread.h"
#include "platform/windows/WindowSpy.h"
#include "platform/windows/message.h"
#include "platform/windows/window.h"

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <source_location>
#include <span>
#include <thread>
#include <vector>

class WindowTest : public DeviceTest {
protected:
    static constexpr const char16_t* kClass = u"TestWindow";
    // A handle no window has: bit 0 clear, far above the values handed out.
    static constexpr HWND kNoWindow = 0x7FFFFFF0;
    // Gives the result for messages it handles, nothing to leave them to
    // DefWindowProcW. May run on any thread that owns a test window.
    using Hook = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

    void SetUp() override;
    void TearDown() override;

    // Set before any thread of the test runs windows of the class.
    static void SetHook(Hook hook) { hook_ = std::move(hook); }
    static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // A top-level window (or a child, with WS_CHILD and a parent).
    static HWND NewWindow(DWORD style = 0, HWND parent = 0, RECT rect = {0, 0, 100, 100}, LPCWSTR title = u"",
                          DWORD exStyle = 0);

    // Compares what the procedures got since the last check, and forgets it.
    void ExpectMessages(std::span<const ExpectedMessage> expected,
                        std::source_location where = std::source_location::current())
    {
        ::ExpectMessages(*spy_, expected, where);
    }
    void ForgetMessages() { spy_->Take(); }

    // Takes and dispatches every message waiting for this thread; gives what
    // PeekMessageW returned.
    static std::vector<MSG> PumpWaiting();

    // A thread with a window of the test class running a GetMessageW loop
    // until WM_QUIT; the messages the loop got (none that were sent) are kept.
    class WindowThread {
    public:
        explicit WindowThread(DWORD style = 0);
        ~WindowThread();
        HWND window() const { return window_; }
        DWORD id() const { return id_; }
        // Ends the loop and waits for the thread.
        void Stop();
        // What its GetMessageW returned; valid once stopped.
        const std::vector<UINT>& retrieved() const { return retrieved_; }

    private:
        std::optional<BoundedThread> thread_;
        HWND window_ = 0;
        DWORD id_ = 0;
        std::vector<UINT> retrieved_;
    };

    std::unique_ptr<platform::WindowSpy> spy_;

private:
    static inline Hook hook_;
};
