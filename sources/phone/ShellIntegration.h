// The platform settings the program edits beside its own: the shell's
// built-in application table (and pointing its contacts entry at the
// program's contacts launcher), the Today item, the platform phone skin, the
// start-up shortcut that starts the program hidden at boot, and the phone's
// display-sleep settings, which the program switches off while it runs and
// keeps the old values of in its own key. Every operation fails quietly: a
// key that cannot be opened makes a query answer false (the skin query
// answers true) and a write do nothing. They may be called from any thread.
#pragma once

#include "companion/AppPath.h"
#include "platform/base/types.h"

#include <string>
#include <string_view>

// The entries of the shell's built-in application table.
enum ShellAppKind {
    kShellContacts = 0,
    kShellMessaging = 1,
    kShellCamera = 2,
    kShellNotes = 3,
    kShellBrowser = 4,
};

// The command the entry holds; empty for a kind beyond the table or an entry
// that is missing, except that messaging without a command is "tmail.exe".
std::u16string ShellLaunch(int kind);
// Opens the entry's command; args (when not empty) follow its own parameters
// after one blank. The result of ShellOpen.
BOOL ShellLaunchWithArgs(int kind, std::u16string_view args);
// ShellExecuteEx's result for opening file with the parameters, with no error
// box.
BOOL ShellOpen(std::u16string_view file, std::u16string_view parameters);

// Points a contacts or messaging entry at target (written in quotes); the
// platform's contacts window is closed first so that it does not hold on to
// the old entry. Other kinds are left alone.
void SetShellEntry(int kind, std::u16string_view target);
// Writes the platform's own command back into a contacts or messaging entry.
void RestoreShellEntry(int kind);
// True when a contacts or messaging entry holds exactly the platform's own
// command.
bool IsShellEntryDefault(int kind);
bool IsContactsRedirected();
// On points the contacts entry at the program's contacts launcher, in the
// stored program folder (else the folder the program runs from).
void SetContactsRedirect(bool on);
// Makes the contacts entry follow the contacts-redirect setting.
void ApplyContactsShellSetting();

bool IsTodayItemEnabled();
// Only an item key that exists is switched; on success every top-level window
// is told (WM_SETTINGCHANGE 0xF2), so that the Today screen reloads its items.
bool SetTodayItemEnabled(bool on);
// Posts message to the Today item's window, when the item has stored one.
void NotifyTodayItem(UINT message);

bool IsSkinSecurityEnabled();
// True when the platform phone skin's switch exists.
bool GetSkinSecurityValue();
void SetSkinSecurityEnabled(bool on);

// The program's shortcut in the shell's start-up folder; empty when that
// folder cannot be looked up.
std::u16string GetStartupShortcutPath();
bool StartupShortcutExists();
// Removes the shortcut, then, with create, makes one that starts the program
// in folder hidden ("-m").
void CreateStartupShortcut(bool create, std::u16string_view folder);

// On switches the phone's display-sleep values off, keeping what they were in
// the program's key; off gives back what on took, once, and never a saved 0.
// True when a platform value was changed or given back.
bool SetPhoneSleepSettings(bool on);
