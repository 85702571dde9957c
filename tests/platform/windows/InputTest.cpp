/*
 * Implements the fixture shared by the input tests. Window creates windows of the class that SetUp
 * registers, their procedure Record appends input messages to a file-level list, and Deliver pumps
 * the queue and hands that list over. SetUp has to run first, since it registers the class and
 * empties the list.
 */
#include "InputTest.h"

#include <utility>

namespace {

constexpr const WCHAR* kClassName = u"InputTest";

// Outside the fixture because Record is static and has no test object to reach.
std::vector<InputMessage> g_received;

bool IsInput(UINT message)
{
    switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_HOTKEY:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        return true;
    default:
        return false;
    }
}

} // namespace

std::ostream& operator<<(std::ostream& out, const InputMessage& message)
{
    return out << std::hex << "{window 0x" << message.window << ", message 0x" << message.message
               << ", wParam 0x" << message.wParam << ", lParam 0x" << message.lParam << "}" << std::dec;
}

void InputTest::SetUp()
{
    DeviceTest::SetUp();
    g_received.clear();
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = Record;
    windowClass.lpszClassName = kClassName;
    ASSERT_NE(RegisterClassW(&windowClass), 0);
}

HWND InputTest::Window(const RECT& rect, HWND parent)
{
    const DWORD style = WS_VISIBLE | (parent ? WS_CHILD : WS_POPUP);
    const HWND window =
        CreateWindowExW(0, kClassName, u"", style, rect.left, rect.top, rect.right - rect.left,
                        rect.bottom - rect.top, parent, 0, 0, nullptr);
    EXPECT_NE(window, 0u);
    return window;
}

std::vector<InputMessage> InputTest::Deliver()
{
    MSG message;
    // PeekMessageW returns FALSE on an empty queue, where GetMessageW would wait.
    while (PeekMessageW(&message, 0, 0, 0, PM_REMOVE))
        DispatchMessageW(&message);
    // Leaves the list empty, so the next call gives only what arrives after this one.
    return std::exchange(g_received, {});
}

LRESULT InputTest::Record(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (IsInput(message))
        g_received.push_back({window, message, wParam, lParam});
    return DefWindowProcW(window, message, wParam, lParam);
}
