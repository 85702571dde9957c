#include "phone/ShellIntegration.h"

#include "app/AppFolders.h"
#include "app/AppSettings.h"
#include "app/FileHelpers.h"
#include "app/PathHelpers.h"
#include "app/RegistryHelpers.h"
#include "platform/registry/registry.h"
#include "platform/shell/shell.h"
#include "platform/windows/message.h"
#include "platform/windows/window.h"

#include <array>

namespace {

constexpr std::u16string_view kBuiltInTable = u"Software\\Microsoft\\Shell\\Rai";
constexpr std::array<std::u16string_view, 5> kShellEntries{u"\\:MSCONTACTS", u"\\:MSINBOX", u"\\:MSCAMERA",
                                                           u"\\:MSNOTETAKE", u"\\:DEFBROWSER"};
constexpr std::u16string_view kContactsDefault = u":MSPOUTLOOK contacts";
constexpr std::u16string_view kMessagingDefault = u"tmail.exe";
constexpr std::u16string_view kContactsLauncher = u"Contacts.exe";

constexpr std::u16string_view kTodayItemKey = u"Software\\Microsoft\\Today\\Items\\\"Quillent Tolvar\"";
// WM_SETTINGCHANGE's wParam that makes the Today screen reload its items.
constexpr WPARAM kTodayItemsChanged = 0xF2;
constexpr UINT kBroadcastTimeout = 3000;

constexpr std::u16string_view kPhoneSkinKey = u"\\Security\\Phone\\Skin";
constexpr std::u16string_view kRadioKey = u"\\Drivers\\BuiltIn\\RIL";
constexpr std::u16string_view kRadioSleep = u"EnableFastDormantDisplayDuringCall";
constexpr std::u16string_view kPhoneKey = u"\\ControlPanel\\Phone";
constexpr std::u16string_view kPhoneSleep = u"Sleep";
constexpr std::u16string_view kSavedRadioSleep = u"DevicePhoneSleep1";
constexpr std::u16string_view kSavedPhoneSleep = u"DevicePhoneSleep2";

constexpr std::u16string_view kProgramFile = u"Tolvar.exe";
constexpr std::u16string_view kShortcutName = u"Tolvar.lnk";

std::u16string EntryKey(int kind)
{
    return std::u16string(kBuiltInTable) + std::u16string(kShellEntries[size_t(kind)]);
}

bool IsKind(int kind)
{
    return kind >= 0 && size_t(kind) < kShellEntries.size();
}

// The platform's own command of the entries the program may redirect.
std::u16string_view DefaultCommand(int kind)
{
    return kind == kShellContacts ? kContactsDefault : kind == kShellMessaging ? kMessagingDefault : u"";
}

void WriteShellEntry(int kind, std::u16string_view command)
{
    HKEY key = 0;
    if (!OpenRegKey(HKEY_LOCAL_MACHINE, EntryKey(kind), key, true))
        return;
    WriteRegString(key, u"1", command);
    CloseRegKey(key);
}

// Reads a number the key holds; false when the key or value is missing.
bool ReadNumber(HKEY root, std::u16string_view path, std::u16string_view name, DWORD& value)
{
    HKEY key = 0;
    if (!OpenRegKey(root, path, key, false))
        return false;
    const bool read = ReadRegDword(key, name, value);
    CloseRegKey(key);
    return read;
}

bool WriteNumber(HKEY root, std::u16string_view path, std::u16string_view name, DWORD value)
{
    HKEY key = 0;
    if (!OpenRegKey(root, path, key, false))
        return false;
    const bool written = WriteRegDword(key, name, value);
    CloseRegKey(key);
    return written;
}

// Switches a platform value off, keeping what it was under saved; true when
// it was on.
bool SwitchOff(HKEY root, std::u16string_view path, std::u16string_view name, DWORD value,
               std::u16string_view saved)
{
    if (value == 0 || !WriteNumber(root, path, name, 0))
        return false;
    HKEY program = 0;
    if (OpenRegKey(HKEY_CURRENT_USER, kProgramKey, program, true)) {
        WriteRegDword(program, saved, value);
        CloseRegKey(program);
    }
    return true;
}

// Gives a platform value back what the program saved of it, once.
bool GiveBack(HKEY program, std::u16string_view saved, HKEY root, std::u16string_view path,
              std::u16string_view name)
{
    DWORD value = 0;
    if (!ReadRegDword(program, saved, value))
        return false;
    DeleteRegValue(program, saved);
    return value != 0 && WriteNumber(root, path, name, value);
}

} // namespace

std::u16string ShellLaunch(int kind)
{
    std::u16string command;
    if (!IsKind(kind))
        return command;
    HKEY key = 0;
    if (OpenRegKey(HKEY_LOCAL_MACHINE, EntryKey(kind), key, false)) {
        ReadRegString(key, u"1", command);
        CloseRegKey(key);
    }
    if (command.empty() && kind == kShellMessaging)
        command = kMessagingDefault;
    return command;
}

BOOL ShellLaunchWithArgs(int kind, std::u16string_view args)
{
    std::u16string program;
    std::u16string parameters;
    SplitCommandLine(ShellLaunch(kind), program, parameters);
    if (!args.empty())
        parameters = parameters.empty() ? std::u16string(args) : parameters + u" " + std::u16string(args);
    return ShellOpen(program, parameters);
}

BOOL ShellOpen(std::u16string_view file, std::u16string_view parameters)
{
    const std::u16string fileText(file);
    const std::u16string parameterText(parameters);
    SHELLEXECUTEINFO info{};
    info.cbSize = kShellExecuteInfoSize;
    info.fMask = SEE_MASK_FLAG_NO_UI;
    info.lpVerb = u"open";
    info.lpFile = fileText.c_str();
    info.lpParameters = parameterText.c_str();
    info.nShow = SW_SHOW;
    return ShellExecuteEx(&info);
}

void SetShellEntry(int kind, std::u16string_view target)
{
    if (kind == kShellContacts) {
        if (const HWND contacts = FindWindowW(u"MSContactsUI", nullptr))
            SendMessageW(contacts, WM_CLOSE, 0, 0);
    }
    if (kind == kShellContacts || kind == kShellMessaging)
        WriteShellEntry(kind, u"\"" + std::u16string(target) + u"\"");
}

void RestoreShellEntry(int kind)
{
    if (kind == kShellContacts || kind == kShellMessaging)
        WriteShellEntry(kind, DefaultCommand(kind));
}

bool IsShellEntryDefault(int kind)
{
    if (kind != kShellContacts && kind != kShellMessaging)
        return false;
    HKEY key = 0;
    if (!OpenRegKey(HKEY_LOCAL_MACHINE, EntryKey(kind), key, false))
        return false;
    std::u16string command;
    const bool read = ReadRegString(key, u"1", command);
    CloseRegKey(key);
    return read && command == DefaultCommand(kind);
}

bool IsContactsRedirected()
{
    return !IsShellEntryDefault(kShellContacts);
}

void SetContactsRedirect(bool on)
{
    if (!on) {
        RestoreShellEntry(kShellContacts);
        return;
    }
    std::u16string folder;
    if (!ReadAppPath(folder))
        folder = GetAppFolder(kProgramFolder);
    SetShellEntry(kShellContacts, folder + u"\\" + std::u16string(kContactsLauncher));
}

void ApplyContactsShellSetting()
{
    const bool wanted = AppSettings::Instance().GetFlag(SettingsFlag::ContactsRedirect);
    if (wanted != IsContactsRedirected())
        SetContactsRedirect(wanted);
}

bool IsTodayItemEnabled()
{
    DWORD enabled = 0;
    return ReadNumber(HKEY_LOCAL_MACHINE, kTodayItemKey, u"Enabled", enabled) && enabled == 1;
}

bool SetTodayItemEnabled(bool on)
{
    if (!WriteNumber(HKEY_LOCAL_MACHINE, kTodayItemKey, u"Enabled", on ? 1 : 0))
        return false;
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, kTodayItemsChanged, 0, SMTO_NORMAL,
                        kBroadcastTimeout, &answer);
    return true;
}

void NotifyTodayItem(UINT message)
{
    HKEY key = 0;
    if (!OpenRegKey(HKEY_CURRENT_USER, kProgramKey, key, true))
        return;
    DWORD window = 0;
    ReadRegDword(key, u"Today", window);
    CloseRegKey(key);
    if (window != 0)
        PostMessageW(HWND(window), message, 0, 0);
}

bool IsSkinSecurityEnabled()
{
    HKEY key = 0;
    if (!OpenRegKey(HKEY_LOCAL_MACHINE, kPhoneSkinKey, key, false))
        return true;
    DWORD enabled = 0;
    ReadRegDword(key, u"Enabled", enabled);
    CloseRegKey(key);
    return enabled != 0;
}

bool GetSkinSecurityValue()
{
    HKEY key = 0;
    if (!OpenRegKey(HKEY_LOCAL_MACHINE, kPhoneSkinKey, key, false))
        return false;
    const bool exists = RegValueExists(key, u"Enabled");
    CloseRegKey(key);
    return exists;
}

void SetSkinSecurityEnabled(bool on)
{
    WriteNumber(HKEY_LOCAL_MACHINE, kPhoneSkinKey, u"Enabled", on ? 1 : 0);
}

std::u16string GetStartupShortcutPath()
{
    WCHAR folder[MAX_PATH] = {};
    if (!SHGetSpecialFolderPath(0, folder, CSIDL_STARTUP, FALSE))
        return {};
    return std::u16string(folder) + u"\\" + std::u16string(kShortcutName);
}

bool StartupShortcutExists()
{
    const std::u16string path = GetStartupShortcutPath();
    return !path.empty() && FileExists(path);
}

void CreateStartupShortcut(bool create, std::u16string_view folder)
{
    std::u16string shortcut = GetStartupShortcutPath();
    if (shortcut.empty())
        return;
    DeleteFileForced(shortcut);
    if (!create)
        return;
    std::u16string target = u"\"" + std::u16string(folder) + u"\\" + std::u16string(kProgramFile) + u"\" -m";
    SHCreateShortcut(shortcut.data(), target.data());
}

bool SetPhoneSleepSettings(bool on)
{
    if (on) {
        DWORD value = 0;
        if (ReadNumber(HKEY_LOCAL_MACHINE, kRadioKey, kRadioSleep, value))
            return SwitchOff(HKEY_LOCAL_MACHINE, kRadioKey, kRadioSleep, value, kSavedRadioSleep);
        return ReadNumber(HKEY_CURRENT_USER, kPhoneKey, kPhoneSleep, value) &&
               SwitchOff(HKEY_CURRENT_USER, kPhoneKey, kPhoneSleep, value, kSavedPhoneSleep);
    }
    HKEY program = 0;
    if (!OpenRegKey(HKEY_CURRENT_USER, kProgramKey, program, true))
        return false;
    const bool radio = GiveBack(program, kSavedRadioSleep, HKEY_LOCAL_MACHINE, kRadioKey, kRadioSleep);
    const bool phone = GiveBack(program, kSavedPhoneSleep, HKEY_CURRENT_USER, kPhoneKey, kPhoneSleep);
    CloseRegKey(program);
    return radio || phone;
}
