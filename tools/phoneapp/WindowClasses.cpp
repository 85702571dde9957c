#include "WindowClasses.h"

#include "platform/base/errors.h"

bool RegisterWindowClass(const char16_t* name, WNDPROC procedure)
{
    const WNDCLASSW windowClass{.lpfnWndProc = procedure, .lpszClassName = name};
    return RegisterClassW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

LRESULT PlainWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}
