#include "platform/windows/EditControl.h"

#include "platform/device/Device.h"
#include "platform/device/InputService.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/kernel/ProcessState.h"
#include "platform/shell/shell.h"
#include "platform/windows/edit.h"
#include "platform/windows/message.h"
#include "platform/windows/window.h"

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace platform {

namespace {

// The largest limit, which EM_LIMITTEXT with 0 gives.
constexpr size_t kLargestLimit = 0x7FFFFFFE;
constexpr WCHAR kBackspace = 8;
constexpr WCHAR kReturn = 13;
constexpr int kCaretWidth = 1;

std::mutex g_controlsMutex;
std::unordered_map<HWND, std::shared_ptr<EditControl>> g_controls;
ProcessState::Holder g_controlsReset([] { g_controls.clear(); });

std::shared_ptr<EditControl> Find(HWND window)
{
    std::lock_guard held(g_controlsMutex);
    const auto found = g_controls.find(window);
    return found == g_controls.end() ? nullptr : found->second;
}

bool IsLineBreak(char16_t c)
{
    return c == u'\r' || c == u'\n';
}

bool HasClass(HWND window, std::u16string_view name)
{
    std::array<WCHAR, 16> buffer{};
    const int length = GetClassNameW(window, buffer.data(), int(buffer.size()));
    return length > 0 && std::u16string_view(buffer.data(), size_t(length)) == name;
}

// A hidden "SIPPREF" sibling asks for the input panel while an edit control
// beside it has the focus.
bool WantsInputPanel(HWND parent)
{
    for (HWND child = GetWindow(parent, GW_CHILD); child != 0; child = GetWindow(child, GW_HWNDNEXT)) {
        if (HasClass(child, kSipPreferenceClass))
            return true;
    }
    return false;
}

int TextWidth(HDC dc, std::u16string_view text)
{
    SIZE size{};
    return GetTextExtentPoint32W(dc, text.data(), int(text.size()), &size) ? size.cx : 0;
}

} // namespace

LRESULT EditControl::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        auto control = std::make_shared<EditControl>(window, DWORD(create->style), UINT_PTR(create->hMenu),
                                                     create->lpszName ? create->lpszName : u"");
        std::lock_guard held(g_controlsMutex);
        g_controls[window] = std::move(control);
        return 0;
    }
    if (message == WM_DESTROY) {
        std::lock_guard held(g_controlsMutex);
        g_controls.erase(window);
    }
    // Held for the whole message: a parent may destroy the control while it
    // hears of a change.
    if (const std::shared_ptr<EditControl> control = Find(window))
        return control->Handle(message, wParam, lParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

EditControl::EditControl(HWND window, DWORD style, UINT_PTR id, std::u16string text)
    : window_(window), style_(style), id_(id), text_(std::move(text))
{
}

LRESULT EditControl::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETTEXT:
        text_ = lParam ? std::u16string(reinterpret_cast<LPCWSTR>(lParam)) : std::u16string();
        selStart_ = selEnd_ = 0;
        firstLine_ = 0;
        scrollX_ = 0;
        Changed();
        return TRUE;
    case WM_GETTEXT: {
        auto* buffer = reinterpret_cast<LPWSTR>(lParam);
        if (!buffer || wParam == 0)
            return 0;
        const size_t count = std::min(text_.size(), size_t(wParam) - 1);
        std::copy_n(text_.begin(), count, buffer);
        buffer[count] = 0;
        return LRESULT(count);
    }
    case WM_GETTEXTLENGTH:
        return LRESULT(text_.size());
    case WM_SETFONT:
        font_ = HFONT(wParam);
        if (LOWORD(DWORD(lParam)))
            InvalidateRect(window_, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return LRESULT(font_);
    case EM_LIMITTEXT:
        limit_ = wParam == 0 ? kLargestLimit : std::min(size_t(wParam), kLargestLimit);
        return 0;
    case EM_SETSEL: {
        const auto start = LONG(wParam);
        const auto end = LONG(lParam);
        if (start == -1) {
            selStart_ = selEnd_;
        } else {
            selStart_ = std::min(size_t(std::max<LONG>(start, 0)), text_.size());
            selEnd_ = end == -1 ? text_.size() : std::min(size_t(std::max<LONG>(end, 0)), text_.size());
        }
        InvalidateRect(window_, nullptr, FALSE);
        return 0;
    }
    case EM_GETSEL:
        if (wParam)
            *reinterpret_cast<DWORD*>(wParam) = DWORD(std::min(selStart_, selEnd_));
        if (lParam)
            *reinterpret_cast<DWORD*>(lParam) = DWORD(std::max(selStart_, selEnd_));
        return LRESULT(MAKELPARAM(WORD(std::min(selStart_, selEnd_)), WORD(std::max(selStart_, selEnd_))));
    case EM_SCROLLCARET:
        if (ScrollToCaret())
            InvalidateRect(window_, nullptr, FALSE);
        return TRUE;
    case EM_GETLINECOUNT: {
        RECT client{};
        GetClientRect(window_, &client);
        const HDC dc = GetDC(window_);
        const HGDIOBJ previous = font_ ? SelectObject(dc, font_) : 0;
        const size_t count = Lines(dc, client.right - client.left).size();
        if (previous)
            SelectObject(dc, previous);
        ReleaseDC(window_, dc);
        return LRESULT(count);
    }
    case WM_CHAR: {
        if (style_ & ES_READONLY)
            return 0;
        const auto character = WCHAR(wParam);
        bool changed = false;
        if (character == kBackspace)
            changed = Backspace();
        else if (character == kReturn)
            changed = multiLine() && ReplaceSelection(u"\r\n");
        else if (character >= u' ' || character == u'\t')
            changed = ReplaceSelection(std::u16string_view(&character, 1));
        if (changed && Changed())
            ScrollToCaret();
        return 0;
    }
    case WM_LBUTTONDOWN:
        SetFocus(window_);
        return 0;
    case WM_SETFOCUS:
        focused_ = true;
        InvalidateRect(window_, nullptr, FALSE);
        if (const HWND parent = GetParent(window_); parent != 0 && WantsInputPanel(parent))
            Device::Current().input().SetInputPanel(true);
        return 0;
    case WM_KILLFOCUS:
        focused_ = false;
        InvalidateRect(window_, nullptr, FALSE);
        return 0;
    case WM_ERASEBKGND:
        Erase(HDC(wParam));
        return 1;
    case WM_PAINT:
        Paint();
        return 0;
    default:
        return DefWindowProcW(window_, message, wParam, lParam);
    }
}

bool EditControl::multiLine() const
{
    return (style_ & ES_MULTILINE) != 0;
}

bool EditControl::ReplaceSelection(std::u16string_view text)
{
    const size_t from = std::min(selStart_, selEnd_);
    const size_t to = std::max(selStart_, selEnd_);
    const size_t kept = text_.size() - (to - from);
    if (kept >= limit_ || text.size() > limit_ - kept)
        return false;
    text_.replace(from, to - from, text);
    selStart_ = selEnd_ = from + text.size();
    return true;
}

bool EditControl::Backspace()
{
    if (selStart_ != selEnd_)
        return ReplaceSelection(u"");
    if (selEnd_ == 0)
        return false;
    // A line break and a surrogate pair go whole.
    size_t from = selEnd_ - 1;
    if (from > 0 && text_[from] == u'\n' && text_[from - 1] == u'\r')
        --from;
    else if (from > 0 && text_[from] >= 0xDC00 && text_[from] <= 0xDFFF && text_[from - 1] >= 0xD800 &&
             text_[from - 1] <= 0xDBFF)
        --from;
    selStart_ = from;
    return ReplaceSelection(u"");
}

bool EditControl::Changed()
{
    DefWindowProcW(window_, WM_SETTEXT, 0, LPARAM(text_.c_str()));
    if (const HWND parent = GetParent(window_))
        SendMessageW(parent, WM_COMMAND, MAKEWPARAM(WORD(id_), EN_UPDATE), LPARAM(window_));
    if (!IsWindow(window_))
        return false;
    InvalidateRect(window_, nullptr, FALSE);
    return true;
}

std::vector<EditControl::Line> EditControl::Lines(HDC dc, int width) const
{
    std::vector<Line> lines;
    if (!multiLine()) {
        lines.push_back({0, text_.size()});
        return lines;
    }
    size_t paragraph = 0;
    while (true) {
        size_t end = paragraph;
        while (end < text_.size() && !IsLineBreak(text_[end]))
            ++end;
        size_t start = paragraph;
        do {
            const size_t rest = end - start;
            int fit = 0;
            SIZE size{};
            if (!GetTextExtentExPointW(dc, text_.data() + start, int(rest), std::max(width, 0), &fit, nullptr,
                                       &size))
                fit = int(rest);
            size_t length = size_t(std::max(fit, 0));
            if (length < rest) {
                // Break after the last space that fits; a word longer than
                // the line breaks where it stops fitting, after at least one
                // character.
                const auto space = std::u16string_view(text_).substr(start, length + 1).find_last_of(u' ');
                length = space != std::u16string_view::npos ? space + 1 : std::max<size_t>(length, 1);
            }
            lines.push_back({start, length});
            start += length;
        } while (start < end);
        if (end >= text_.size())
            break;
        paragraph = end + (text_[end] == u'\r' && end + 1 < text_.size() && text_[end + 1] == u'\n' ? 2 : 1);
        if (paragraph >= text_.size()) {
            lines.push_back({paragraph, 0});
            break;
        }
    }
    return lines;
}

int EditControl::LineHeight(HDC dc) const
{
    TEXTMETRICW metrics{};
    return GetTextMetricsW(dc, &metrics) ? std::max<LONG>(metrics.tmHeight, 1) : 1;
}

size_t EditControl::CaretLine(const std::vector<Line>& lines) const
{
    size_t line = 0;
    while (line + 1 < lines.size() && lines[line + 1].start <= selEnd_)
        ++line;
    return line;
}

bool EditControl::ScrollToCaret()
{
    RECT client{};
    GetClientRect(window_, &client);
    const int width = client.right - client.left;
    const HDC dc = GetDC(window_);
    const HGDIOBJ previous = font_ ? SelectObject(dc, font_) : 0;
    const std::vector<Line> lines = Lines(dc, width);
    const size_t caretLine = CaretLine(lines);
    const size_t firstLine = firstLine_;
    const int scrollX = scrollX_;
    if (multiLine()) {
        const size_t visible = size_t(std::max(1, (client.bottom - client.top) / LineHeight(dc)));
        if (caretLine < firstLine_)
            firstLine_ = caretLine;
        else if (caretLine >= firstLine_ + visible && (style_ & ES_AUTOVSCROLL))
            firstLine_ = caretLine + 1 - visible;
    } else {
        const int caretX = TextWidth(dc, std::u16string_view(text_).substr(0, selEnd_));
        if (caretX < scrollX_)
            scrollX_ = caretX;
        else if (caretX + kCaretWidth > scrollX_ + width && (style_ & ES_AUTOHSCROLL))
            scrollX_ = caretX + kCaretWidth - width;
    }
    if (previous)
        SelectObject(dc, previous);
    ReleaseDC(window_, dc);
    return firstLine != firstLine_ || scrollX != scrollX_;
}

HBRUSH EditControl::Colours(HDC dc)
{
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    const HWND parent = GetParent(window_);
    const auto brush =
        parent ? HBRUSH(SendMessageW(parent, WM_CTLCOLOREDIT, WPARAM(dc), LPARAM(window_))) : 0;
    return brush ? brush : GetSysColorBrush(COLOR_WINDOW);
}

void EditControl::Erase(HDC dc)
{
    RECT client{};
    GetClientRect(window_, &client);
    if (const HBRUSH brush = Colours(dc); IsWindow(window_))
        FillRect(dc, &client, brush);
}

void EditControl::Paint()
{
    PAINTSTRUCT paint{};
    const HDC dc = BeginPaint(window_, &paint);
    if (!dc)
        return;
    RECT client{};
    GetClientRect(window_, &client);
    const HBRUSH brush = Colours(dc);
    if (IsWindow(window_)) {
        // The text is drawn whole each time, so the background goes first.
        FillRect(dc, &client, brush);
        const HGDIOBJ previous = font_ ? SelectObject(dc, font_) : 0;
        SetBkMode(dc, TRANSPARENT);
        const int lineHeight = LineHeight(dc);
        const std::vector<Line> lines = Lines(dc, client.right - client.left);
        for (size_t index = firstLine_; index < lines.size(); ++index) {
            const int y = int(index - firstLine_) * lineHeight;
            if (y >= client.bottom)
                break;
            ExtTextOutW(dc, -scrollX_, y, ETO_CLIPPED, &client, text_.data() + lines[index].start,
                        UINT(lines[index].length), nullptr);
        }
        const size_t caretLine = CaretLine(lines);
        if (focused_ && caretLine >= firstLine_) {
            const Line& line = lines[caretLine];
            const size_t before = std::min(selEnd_, line.start + line.length) - line.start;
            const int x = TextWidth(dc, std::u16string_view(text_).substr(line.start, before)) - scrollX_;
            const int y = int(caretLine - firstLine_) * lineHeight;
            const RECT caret{x, y, x + kCaretWidth, y + lineHeight};
            const HBRUSH caretBrush = CreateSolidBrush(GetTextColor(dc));
            FillRect(dc, &caret, caretBrush);
            DeleteObject(caretBrush);
        }
        if (previous)
            SelectObject(dc, previous);
    }
    EndPaint(window_, &paint);
}

} // namespace platform
