// The edit control's procedure and the state it keeps for each of its
// windows in this process (see edit.h for what it does).
#pragma once

#include "platform/base/types.h"

#include <string>
#include <vector>

namespace platform {

class EditControl {
public:
    static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    EditControl(HWND window, DWORD style, UINT_PTR id, std::u16string text);

private:
    struct Line {
        size_t start = 0;
        size_t length = 0;
    };

    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    bool multiLine() const;
    // Replaces the selection with text within the limit; false when nothing
    // changed.
    bool ReplaceSelection(std::u16string_view text);
    bool Backspace();
    // The window text follows, the parent hears EN_UPDATE and the control
    // draws it; false when the control went meanwhile.
    bool Changed();
    std::vector<Line> Lines(HDC dc, int width) const;
    int LineHeight(HDC dc) const;
    // The line that holds the caret.
    size_t CaretLine(const std::vector<Line>& lines) const;
    // Moves the view so that the caret shows; true when it moved.
    bool ScrollToCaret();
    void Erase(HDC dc);
    void Paint();
    // Asks the parent for the colours; the brush to fill with.
    HBRUSH Colours(HDC dc);

    const HWND window_;
    const DWORD style_;
    const UINT_PTR id_;
    std::u16string text_;
    size_t selStart_ = 0;
    size_t selEnd_ = 0;
    size_t limit_ = 30000;
    HFONT font_ = 0;
    bool focused_ = false;
    size_t firstLine_ = 0;
    int scrollX_ = 0;
};

} // namespace platform
