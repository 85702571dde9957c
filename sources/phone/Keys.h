// The hardware keys as every screen sees them: the main window feeds key
// messages in, the frame's processing pass calls Tick once per pass, and
// screens read the event of a key slot for that pass. A key held down gives
// Press in the first pass, Hold once more than 500 ms have passed since the
// press was reported, Hold again every time more than 100 ms have passed
// since the previous one, and Release in the first pass after it is up.
//
// Keys that the shell's task bar or the platform's phone program own as hot
// keys (talk, end, the volume keys and the soft keys) can be captured: the
// program's window takes the hot key from its owner for as long as any of
// its screens needs it (a count per slot) and gives it back afterwards. A
// captured key reaches the program only as WM_HOTKEY.
//
// A full keyboard's characters may stand for dial keys through the device's
// keyboard mappings (HKLM "Security\Phone\PhoneKeyMatch\KeyboardMappings":
// values named by a hexadecimal character code whose text is a comma list of
// hexadecimal codes), read once at start-up.
//
// All of it is global state of the UI thread.
#pragma once

#include "platform/base/types.h"

#include <cstdint>

enum class KeyState : uint32_t {
    Idle = 0,
    // Down, the press not reported yet.
    Pressed = 1,
    // Held: hold events repeat.
    Repeating = 2,
    // Up, the release not reported yet.
    Releasing = 3,
    // The press reported, waiting for the hold time.
    AwaitingHold = 4,
    // Went down and up before a pass reported the press.
    Tapped = 5,
};

// What the current pass reports for a slot, until the next Tick.
enum class KeyEvent : uint32_t {
    None = 0,
    Press = 1,
    // The first hold and every repeat.
    Hold = 2,
    Release = 3,
};

namespace Keys {

inline constexpr int kSlotCount = 25;
// What every lookup gives when no slot matches.
inline constexpr int kNoKey = 25;
// Reset's slot for all of them.
inline constexpr int kAllSlots = -1;

inline constexpr int kUp = 0;
inline constexpr int kDown = 1;
inline constexpr int kLeft = 2;
inline constexpr int kRight = 3;
inline constexpr int kAction = 4;
inline constexpr int kTalk = 5;
inline constexpr int kEnd = 6;
// The dial digits 0 to 9 are slots 7 to 16.
inline constexpr int kDigit0 = 7;
inline constexpr int kPound = 17;
inline constexpr int kStar = 18;
inline constexpr int kBack = 19;
inline constexpr int kVolumeUp = 20;
inline constexpr int kVolumeDown = 21;
inline constexpr int kSoftKey1 = 22;
inline constexpr int kSoftKey2 = 23;
// Any character; VkFromIndex gives the last one typed.
inline constexpr int kCharacter = 24;

// The slot of a virtual key (compared whole: callers pass the low 16 bits).
int IndexFromVk(UINT virtualKey);
// '0' to '9', '#' and '*'.
int IndexFromChar(UINT character);
// The slot the keyboard mappings give a character.
int IndexFromAlias(UINT character);
// The virtual key a captured slot registers as its hot key; 0 for slots that
// have none. For the character slot, the low 16 bits of the last character.
UINT VkFromIndex(int slot);

// A key message's wParam; each gives the key's slot.
int OnKeyDown(DWORD value);
int OnKeyUp(DWORD value);
void OnChar(UINT character);
// One processing pass, after the program's millisecond counter was advanced.
void Tick();

KeyEvent Event(int slot);
KeyState State(int slot);
// Whether some slot has a state or an event other than Idle and None.
bool AnyKeyActive();

enum class ReleaseMode {
    // Gives the key back once every capture was released.
    Counted,
    // Gives it back now, whatever the count.
    Forced,
};

void Capture(HWND window, int slot);
void Release(HWND window, int slot, ReleaseMode mode);
// How many captures hold the slot's key; below 0 after more releases than
// captures, 0 for a slot that does not exist.
int32_t CaptureCount(int slot);
// The virtual key the slot's press came with, polled while it is held; 0
// when none.
DWORD PollCode(int slot);

// kAllSlots resets every slot and the character.
void Reset(int slot);

// The keys that are down, in the order they went down, each once; the
// character slot polls the front one to know when it is up again.
void AddHeldKey(DWORD value);
void RemoveHeldKey(DWORD value);
// 0 when no key is held.
DWORD FrontHeldKey();

// Replaces the aliases with those of the device's keyboard mappings; a
// device without them has none. False, after logging, when the mappings could
// not be read.
bool LoadKeyboardMappings();

void UpdateActiveFlag();

} // namespace Keys
