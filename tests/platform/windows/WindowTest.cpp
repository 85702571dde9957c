/*
 * Supplies the window class, the hook dispatch and the message loops the window tests run on. The
 * spy is made last in SetUp and dropped first in TearDown, so it lives wholly within the device's
 * set-up state.
 */
#include "WindowTest.h"

void WindowTest::SetUp()
{
    DeviceTest::SetUp();
    // The hook is static and would otherwise carry over from one test to the next.
    hook_ = nullptr;
    const WNDCLASSW windowClass{.lpfnWndProc = Procedure, .lpszClassName = kClass};
    ASSERT_NE(RegisterClassW(&windowClass), 0);
    spy_ = std::make_unique<platform::WindowSpy>();
}

void WindowTest::TearDown()
{
    spy_.reset();
    hook_ = nullptr;
    DeviceTest::TearDown();
}

LRESULT WindowTest::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (hook_) {
        if (const auto result = hook_(window, message, wParam, lParam))
            return *result;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND WindowTest::NewWindow(DWORD style, HWND parent, RECT rect, LPCWSTR title, DWORD exStyle)
{
    return CreateWindowExW(exStyle, kClass, title, style, rect.left, rect.top, rect.right - rect.left,
                           rect.bottom - rect.top, parent, 0, 0, nullptr);
}

std::vector<MSG> WindowTest::PumpWaiting()
{
    std::vector<MSG> taken;
    MSG message{};
    while (PeekMessageW(&message, 0, 0, 0, PM_REMOVE)) {
        taken.push_back(message);
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return taken;
}

WindowTest::WindowThread::WindowThread(DWORD style)
{
    std::promise<std::pair<HWND, DWORD>> started;
    auto ready = started.get_future();
    thread_.emplace([this, style, &started] {
        const HWND window = NewWindow(style);
        started.set_value({window, GetCurrentThreadId()});
        MSG message{};
        while (GetMessageW(&message, 0, 0, 0) > 0) {
            retrieved_.push_back(message.message);
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    });
    // Blocks until the thread has made its window, so window() and id() are filled in when the
    // constructor returns.
    std::tie(window_, id_) = ready.get();
}

WindowTest::WindowThread::~WindowThread()
{
    Stop();
}

void WindowTest::WindowThread::Stop()
{
    if (!thread_)
        return;
    // WM_QUIT makes GetMessageW give 0, which ends the loop. Emptying thread_ afterwards turns a
    // second Stop, such as the destructor's, into a no-op.
    PostThreadMessageW(id_, WM_QUIT, 0, 0);
    thread_.reset();
}
