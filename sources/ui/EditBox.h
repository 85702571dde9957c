// The native edit box that EditControlManager opens over a field: a "CAPEDIT"
// child of the host window, subclassed so that a multi-line box can grow and
// shrink with its lines and so that the erase right after a growth is
// skipped. It owns its font and background brush, and the hidden "SIPPREF"
// window that makes the platform raise the input panel while it has the
// focus.
#pragma once

#include "platform/base/types.h"

#include <string>

class EditClient;

class EditBox {
public:
    enum class Lines { Single, Multi };
    enum class InputPanel { Manual, Automatic };

    // The window is 0 when it could not be made.
    EditBox(HWND host, HINSTANCE instance, const RECT& rect, Lines lines, InputPanel inputPanel);
    ~EditBox();
    EditBox(const EditBox&) = delete;
    EditBox& operator=(const EditBox&) = delete;

    HWND window() const { return window_; }

    // Background and text while the box is enabled and editable; a read-only
    // or disabled box takes the disabled background.
    void SetColours(COLORREF background, COLORREF text);
    // A copy of the font is what the box draws with.
    void SetFont(HFONT font);
    void SetText(const std::u16string& text);
    // All of the text, however long.
    std::u16string GetText() const;

    // What the host answers WM_CTLCOLOREDIT with.
    HBRUSH brush() const { return brush_; }
    COLORREF textColour() const { return text_; }
    COLORREF disabledTextColour() const { return disabledText_; }
    int lineHeight() const { return lineHeight_; }

    // Cleared after a growth, so that the next erase is skipped, and by the
    // host when the text changed.
    bool swallowErase() const { return swallowErase_; }
    void ClearSwallowErase() { swallowErase_ = false; }

    // A multi-line box with auto-grow follows the number of its lines, up to
    // its first height; with keep-top it keeps its top, else its bottom.
    void SetAutoGrow(bool autoGrow) { autoGrow_ = autoGrow; }
    void SetKeepTop(bool keepTop) { keepTop_ = keepTop; }
    // Who hears of the box's new rectangles; not owned.
    void SetClient(EditClient* client) { client_ = client; }

    // The window rectangle in the host's client coordinates.
    RECT Rect() const;

    // Lets go of the windows and objects without a platform call, when the
    // process's state is reset under them.
    void Abandon();

private:
    static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void AutoGrow();
    void MeasureLineHeight();

    HWND host_ = 0;
    HWND window_ = 0;
    HWND inputPanelPreference_ = 0;
    LONG_PTR previousProcedure_ = 0;
    HFONT font_ = 0;
    HBRUSH brush_ = 0;
    bool multiLine_ = false;
    int maxHeight_ = 0;
    int lineHeight_ = 1;
    bool swallowErase_ = true;
    bool autoGrow_ = false;
    bool keepTop_ = true;
    EditClient* client_ = nullptr;
    COLORREF background_ = 0;
    COLORREF text_ = 0;
    COLORREF disabledBackground_ = 0;
    COLORREF disabledText_ = 0;
};
