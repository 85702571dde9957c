#include "ui/EditBox.h"

#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/shell/shell.h"
#include "platform/windows/edit.h"
#include "platform/windows/message.h"
#include "platform/windows/window.h"
#include "ui/EditClient.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr DWORD kMultiLineStyle = WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL;
constexpr DWORD kSingleLineStyle = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL;

COLORREF SystemColour(int index)
{
    return GetSysColor(index | SYS_COLOR_INDEX_FLAG);
}

} // namespace

EditBox::EditBox(HWND host, HINSTANCE instance, const RECT& rect, Lines lines, InputPanel inputPanel)
    : host_(host), multiLine_(lines == Lines::Multi), maxHeight_(rect.bottom - rect.top),
      background_(SystemColour(17)), text_(SystemColour(8)), disabledBackground_(SystemColour(15)),
      disabledText_(SystemColour(17))
{
    window_ =
        CreateWindowExW(0, kEditControlClass, u"", multiLine_ ? kMultiLineStyle : kSingleLineStyle, rect.left,
                        rect.top, rect.right - rect.left, rect.bottom - rect.top, host, 0, instance, nullptr);
    if (!window_)
        return;
    SetWindowLongW(window_, GWL_USERDATA, LONG_PTR(this));
    previousProcedure_ = SetWindowLongW(window_, GWL_WNDPROC, LONG_PTR(&EditBox::Procedure));
    if (inputPanel == InputPanel::Automatic)
        inputPanelPreference_ =
            CreateWindowExW(0, kSipPreferenceClass, u"", WS_CHILD, 0, 0, 0, 0, host, 0, instance, nullptr);
    SHSetEditRect(rect.right, rect.bottom, rect.left, rect.top);
    MeasureLineHeight();
}

EditBox::~EditBox()
{
    if (window_) {
        SetWindowLongW(window_, GWL_WNDPROC, previousProcedure_);
        SetWindowLongW(window_, GWL_USERDATA, 0);
    }
    if (font_)
        DeleteObject(font_);
    if (brush_)
        DeleteObject(brush_);
    if (window_)
        DestroyWindow(window_);
    if (inputPanelPreference_)
        DestroyWindow(inputPanelPreference_);
}

void EditBox::Abandon()
{
    host_ = window_ = inputPanelPreference_ = 0;
    font_ = 0;
    brush_ = 0;
}

void EditBox::SetColours(COLORREF background, COLORREF text)
{
    background_ = background;
    text_ = text;
    const bool editable =
        IsWindowEnabled(window_) && !(DWORD(GetWindowLongW(window_, GWL_STYLE)) & ES_READONLY);
    if (brush_)
        DeleteObject(brush_);
    brush_ = CreateSolidBrush(editable ? background_ : disabledBackground_);
}

void EditBox::SetFont(HFONT font)
{
    LOGFONTW record{};
    if (GetObjectW(font, int(kLogFontSize), &record) != int(kLogFontSize))
        return;
    const HFONT copy = CreateFontIndirectW(&record);
    if (!copy)
        return;
    SendMessageW(window_, WM_SETFONT, WPARAM(copy), TRUE);
    if (font_)
        DeleteObject(font_);
    font_ = copy;
    // Growing counts lines of the box's own font.
    MeasureLineHeight();
}

void EditBox::SetText(const std::u16string& text)
{
    SendMessageW(window_, WM_SETTEXT, 0, LPARAM(text.c_str()));
    const auto length = WPARAM(SendMessageW(window_, WM_GETTEXTLENGTH, 0, 0));
    SendMessageW(window_, EM_SETSEL, length, LPARAM(length));
    SendMessageW(window_, EM_SCROLLCARET, 0, 0);
}

std::u16string EditBox::GetText() const
{
    // The box has no limit, so the whole text is read however long it is.
    const auto length = size_t(SendMessageW(window_, WM_GETTEXTLENGTH, 0, 0));
    std::u16string text(length + 1, u'\0');
    const auto copied = size_t(SendMessageW(window_, WM_GETTEXT, WPARAM(text.size()), LPARAM(text.data())));
    text.resize(std::min(copied, length));
    return text;
}

RECT EditBox::Rect() const
{
    RECT rect{};
    if (!GetWindowRect(window_, &rect))
        return {};
    POINT topLeft{rect.left, rect.top};
    POINT bottomRight{rect.right, rect.bottom};
    ScreenToClient(host_, &topLeft);
    ScreenToClient(host_, &bottomRight);
    return {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

void EditBox::MeasureLineHeight()
{
    const HDC dc = GetDC(window_);
    if (!dc)
        return;
    const HGDIOBJ previous = font_ ? SelectObject(dc, font_) : 0;
    RECT rect{0, 0, 0, 0};
    if (const int height = DrawTextW(dc, u"0", 1, &rect, DT_CALCRECT); height > 0)
        lineHeight_ = height;
    if (previous)
        SelectObject(dc, previous);
    ReleaseDC(window_, dc);
}

LRESULT EditBox::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* box = reinterpret_cast<EditBox*>(GetWindowLongW(window, GWL_USERDATA));
    if (!box)
        return DefWindowProcW(window, message, wParam, lParam);
    return box->Handle(message, wParam, lParam);
}

LRESULT EditBox::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto previous = reinterpret_cast<WNDPROC>(previousProcedure_);
    switch (message) {
    case WM_ERASEBKGND:
        if (!swallowErase_) {
            swallowErase_ = true;
            return 1;
        }
        CallWindowProcW(previous, window_, message, wParam, lParam);
        return 1;
    case WM_CHAR: {
        const HWND window = window_;
        const LRESULT result = CallWindowProcW(previous, window, message, wParam, lParam);
        // The host may have closed the box while it heard of the change.
        if (IsWindow(window) && GetWindowLongW(window, GWL_USERDATA) == LONG_PTR(this))
            AutoGrow();
        return result;
    }
    default:
        return CallWindowProcW(previous, window_, message, wParam, lParam);
    }
}

void EditBox::AutoGrow()
{
    if (!multiLine_ || !autoGrow_ || SendMessageW(window_, WM_GETTEXTLENGTH, 0, 0) == 0)
        return;
    const auto lines = int(SendMessageW(window_, EM_GETLINECOUNT, 0, 0));
    const RECT rect = Rect();
    const int height = rect.bottom - rect.top;
    const int visible = height / lineHeight_;
    const int needed = lines * lineHeight_;
    int newHeight = height;
    int top = rect.top;
    if (lines < visible) {
        newHeight = std::max(needed, lineHeight_);
        if (!keepTop_)
            top += std::abs(newHeight - height);
    } else if (lines > visible && needed <= maxHeight_) {
        newHeight = needed;
        if (!keepTop_)
            top -= std::abs(needed - height);
        swallowErase_ = false;
    }
    if (newHeight == height)
        return;
    SetWindowPos(window_, 0, rect.left, top, rect.right - rect.left, newHeight,
                 SWP_NOZORDER | SWP_SHOWWINDOW);
    if (client_)
        client_->OnEditRectChanged(RECT{rect.left, top, rect.right, top + newHeight});
}
