// The program's own event sound: a private sound event "QuillentSound" and a
// private sound category "QuillentSoundCategory" in the user's control-panel
// registry, whose settings start as copies of the platform's ring category.
// A file plays by pointing the event at it and asking the platform's
// event-sound service (ordinals 85 and 87 of "\windows\ossvcs.dll") to play
// the event. One sound plays at a time: a sound asked for while another plays
// is dropped. The engine is set up by the first play and taken down when the
// last SoundClient goes. Its clients are told of the start and the end on the
// user-interface thread: the end comes as the service's completion message,
// or as the platform's stop event "EventSounds_GlobalStopEvent", which the
// engine's watch thread hands to the notification window. Everything but
// that thread runs on the user-interface thread.
#pragma once

#include "platform/base/types.h"

#include <set>
#include <utility>

class SoundClient;

namespace SoundEngine {

// The level that leaves the category's volume as it is.
inline constexpr DWORD kKeepLevel = 6;
// A playback lasts longer than this: a completion that comes sooner ends it
// only once this much has passed since the start, and a play asked for
// meanwhile is dropped.
inline constexpr DWORD kMinimumPlayMs = 500;
inline constexpr WCHAR kEventName[] = u"QuillentSound";
inline constexpr WCHAR kCategoryName[] = u"QuillentSoundCategory";
inline constexpr WCHAR kStopEventName[] = u"EventSounds_GlobalStopEvent";

// level 0 to 5 sets the category's volume first, kKeepLevel leaves it;
// script is the event-sound script ("p", or "v0p" to vibrate first).
void Play(HINSTANCE instance, const WCHAR* path, DWORD level, const WCHAR* script);
// True when the notification window exists afterwards.
bool Initialize(HINSTANCE instance);
void Shutdown();
// Stops the sound the engine started, if one plays; its clients are not told.
void Stop();
// An event sound started by the engine has not been reported finished.
bool IsPlaying();
// The engine's notification window; 0 while it is not set up.
HWND NotificationWindow();

std::pair<std::set<SoundClient*>::iterator, bool> RegisterClient(SoundClient* client);
// Leaves the set; the last client to go stops a sound it was told of and
// takes the engine down.
void UnregisterClient(SoundClient* client);

} // namespace SoundEngine

// The control panel's volume as a level 0 to 5: "ControlPanel\Volume"
// "Volume" / 0x33333333, else the ring category's "InitVol", else 0.
DWORD GetSystemVolumeLevel();
// Levels of 6 and above write nothing.
void SetCategoryVolume(DWORD level);
