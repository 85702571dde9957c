// What the program asks of the device beyond its windows: the model name, the
// display's power, language names, the clipboard, running processes and the
// voicemail number the contacts reader found.
#pragma once

#include "app/GuardedText.h"
#include "platform/base/types.h"

#include <string>
#include <string_view>

// The voicemail number from the contacts, filled by the contacts reader on its
// worker thread; empty when it found none.
extern GuardedText ContactsVoicemailNumber;

enum class DisplayPower { On, Off };

// The power state the display takes while the system is in its screen-off
// state; false when the system has no such setting.
bool SetScreenOffPowerState(DWORD state);

// The system's name of the language, else its English name from the
// program's own table, else its number.
std::u16string GetLanguageName(LANGID language);

namespace SystemUtils {

// The device's model name in lower case, "none" when the device does not
// tell. Read on the first call and kept, "none" too.
std::u16string GetDeviceModel();

// Logs a warning when the display driver cannot switch the display.
void SetDisplayPower(DisplayPower power);

// The clipboard owns the copy it is given. False when the clipboard cannot
// be opened or does not take the text.
bool SetClipboardText(std::u16string_view text);
// Empties text once the clipboard is open; true only when the clipboard held
// text.
bool GetClipboardText(std::u16string& text);

// Compares executable names without regard to case.
bool IsProcessRunning(std::u16string_view programFileName);

std::u16string GetContactsVoicemailNumber();

} // namespace SystemUtils
