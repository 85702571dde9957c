// The platform's edit control, window class "CAPEDIT", which every process
// has without registering it. It keeps its text (as the window's text) and its
// selection, draws itself in its font and in the colours its parent gives it
// for WM_CTLCOLOREDIT before each drawing (the window colours when the parent
// gives no brush), with the caret while it has the focus, and tells its parent
// of every change of its text with WM_COMMAND (EN_UPDATE, the control's id in
// the low word) before drawing it. A multi-line control wraps its lines at
// its width, at spaces where it can, and breaks at CR LF; a single-line one
// keeps one line and scrolls sideways to the caret (ES_AUTOHSCROLL).
//
// Typing comes as WM_CHAR: characters replace the selection (up to the
// limit), backspace (8) removes it or the character before the caret, CR (13)
// starts a new line in a multi-line control; an ES_READONLY control takes
// none. A tap focuses it. Simulated messages: WM_SETTEXT (the caret to the
// start), WM_GETTEXT, WM_GETTEXTLENGTH, WM_SETFONT, WM_GETFONT, EM_LIMITTEXT
// (0 for the largest limit), EM_SETSEL (a start of -1 keeps the caret, an
// end of -1 is the end of the text), EM_GETSEL, EM_SCROLLCARET and
// EM_GETLINECOUNT; the rest go to DefWindowProcW. Not simulated: selection
// by the stylus, highlighting the selection, undo, the clipboard, password and
// number styles, scroll bars.
#pragma once

#include "platform/base/types.h"

inline constexpr WCHAR kEditControlClass[] = u"CAPEDIT";

inline constexpr DWORD ES_LEFT = 0x0000;
inline constexpr DWORD ES_MULTILINE = 0x0004;
inline constexpr DWORD ES_AUTOVSCROLL = 0x0040;
inline constexpr DWORD ES_AUTOHSCROLL = 0x0080;
inline constexpr DWORD ES_READONLY = 0x0800;

inline constexpr UINT WM_SETFONT = 0x0030;
inline constexpr UINT WM_GETFONT = 0x0031;

inline constexpr UINT EM_GETSEL = 0x00B0;
inline constexpr UINT EM_SETSEL = 0x00B1;
inline constexpr UINT EM_SCROLLCARET = 0x00B7;
inline constexpr UINT EM_GETLINECOUNT = 0x00BA;
inline constexpr UINT EM_LIMITTEXT = 0x00C5;
