// The event-sound functions of "ossvcs.dll", which a program takes by ordinal
// (loader.h). A sound event is a key under HKCU "ControlPanel\Sounds" whose
// "Sound" names the file and whose "Category" names a key under
// "ControlPanel\SoundCategories" whose "InitVol" (0 to 5; 5 when missing) is
// the level it plays at. Both are read when the sound starts. The play is
// recorded in the device's sound record (SoundService) with its script
// ("p" plays, "v0p" vibrates, then plays). A file lasts as long as its WAV
// header says, and kEventSoundDefaultMs when it has none; the window given is
// posted kEventSoundDoneMessage at its end, through a timer of the thread
// that started it, so that thread must read its messages. One event sound
// plays at a time in a process: a new one ends the one before without its
// message. Nothing is heard.
#pragma once

#include "platform/base/types.h"
#include "platform/windows/message.h"

inline constexpr WORD kEventSoundPlayOrdinal = 85;
inline constexpr WORD kEventSoundStopOrdinal = 87;
inline constexpr UINT kEventSoundDoneMessage = WM_USER + 200;
inline constexpr DWORD kEventSoundDefaultMs = 3000;

// E_INVALIDARG without an event; HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)
// when the event names no file or the file cannot be opened. notify may be
// 0.
HRESULT EventSoundPlay(LPCWSTR event, LPCWSTR script, HWND notify);
// Ends the process's event sound at once, without its message; S_FALSE when
// none played.
HRESULT EventSoundStop();
