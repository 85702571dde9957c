/*
 * Wraps device services in calls that report failure by a return value or a log line. Most
 * functions stand alone and release what they open before returning. Two pieces of state outlive a
 * call: the voicemail number, which other code sets, and the device model, kept after its first
 * read. Language names come from the system first and from the table here only when it has none.
 */
#include "app/SystemUtils.h"

#include "app/FormatString.h"
#include "app/Log.h"
#include "app/RegistryHelpers.h"
#include "app/TextHelpers.h"
#include "platform/base/wstring.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/ProcessState.h"
#include "platform/kernel/memory.h"
#include "platform/locale/locale.h"
#include "platform/registry/registry.h"
#include "platform/toolhelp/toolhelp.h"
#include "platform/windows/clipboard.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <utility>

GuardedText ContactsVoicemailNumber;

namespace {

platform::ProcessState::Holder g_voicemailReset([] { ContactsVoicemailNumber.Set(u""); });
// Read once: the model does not change while the device runs.
std::optional<std::u16string> g_deviceModel;
platform::ProcessState::Holder g_deviceModelReset([] { g_deviceModel.reset(); });

} // namespace

namespace {

constexpr char16_t kPowerStateKey[] = u"System\\CurrentControlSet\\Control\\Power\\State";
constexpr char16_t kScreenOffState[] = u"ScreenOff";
constexpr char16_t kDisplayDeviceClass[] = u"{EB91C7C9-8BF6-4a2d-9AB8-69724EED97D1}";

// Tried from top to bottom under HKEY_LOCAL_MACHINE, so the order is the order of preference.
constexpr std::array<std::pair<std::u16string_view, std::u16string_view>, 3> kDeviceModelValues = {{
    {u"Software\\Microsoft\\ActiveSync", u"DeviceModel"},
    {u"System\\Platform", u"OEMString"},
    {u"Ident", u"OrigName"},
}};

// Leaves heap lists out of the snapshot, as IsProcessRunning needs only the process entries.
constexpr DWORD kSnapshotProcesses = TH32CS_SNAPNOHEAPS | TH32CS_SNAPPROCESS;

// English names for the languages the program ships texts for, used where the
// system has no name for one.
constexpr std::array<std::pair<LANGID, std::u16string_view>, 46> kLanguageNames = {{
    {1025, u"Arabic"},     {1026, u"Bulgarian"}, {1028, u"Chinese"},    {1029, u"Czech"},
    {1030, u"Danish"},     {1031, u"German"},    {1032, u"Greek"},      {1033, u"English"},
    {1035, u"Finnish"},    {1036, u"French"},    {1037, u"Hebrew"},     {1038, u"Hungarian"},
    {1039, u"Icelandic"},  {1040, u"Italian"},   {1041, u"Japanese"},   {1042, u"Korean"},
    {1043, u"Dutch"},      {1044, u"Norwegian"}, {1045, u"Polish"},     {1046, u"Portuguese"},
    {1048, u"Romanian"},   {1049, u"Russian"},   {1050, u"Croatian"},   {1051, u"Slovak"},
    {1052, u"Albanian"},   {1053, u"Swedish"},   {1054, u"Thai"},       {1055, u"Turkish"},
    {1057, u"Indonesian"}, {1058, u"Ukrainian"}, {1059, u"Belarusian"}, {1060, u"Slovenian"},
    {1061, u"Estonian"},   {1062, u"Latvian"},   {1063, u"Lithuanian"}, {1065, u"Farsi"},
    {1066, u"Vietnamese"}, {1067, u"Armenian"},  {1068, u"Azeri"},      {1078, u"Afrikaans"},
    {1081, u"Hindi"},      {1086, u"Malay"},     {1093, u"Bengali"},    {2052, u"Chinese Simplified"},
    {2087, u"Lithuanian"}, {3082, u"Spanish"},
}};

std::u16string ReadDeviceModel()
{
    for (const auto& [path, name] : kDeviceModelValues) {
        HKEY key = 0;
        if (!OpenRegKey(HKEY_LOCAL_MACHINE, path, key, false))
            continue;
        std::u16string model;
        // An empty string counts as not found, so the search goes on to the next key instead of
        // returning a blank model.
        const bool found = ReadRegString(key, name, model) && !model.empty();
        CloseRegKey(key);
        if (found) {
            StringToLower(model);
            return model;
        }
    }
    return u"none";
}

std::u16string SystemLanguageName(LANGID language)
{
    // Called without a buffer, this returns the length needed, terminator included. A result of 1
    // is thus an empty name and 0 a failure; both send the caller to its own table.
    const int size = GetLocaleInfoW(language, LOCALE_SLANGUAGE, nullptr, 0);
    if (size <= 1)
        return {};
    std::u16string name(size_t(size), u'\0');
    const int written = GetLocaleInfoW(language, LOCALE_SLANGUAGE, name.data(), size);
    if (written <= 1)
        return {};
    // Drops the terminator the system wrote: "German" is reported as 7 units and kept as 6. Left
    // in, it would become part of the string and spoil comparisons.
    name.resize(size_t(written - 1));
    return name;
}

} // namespace

bool SetScreenOffPowerState(DWORD state)
{
    HKEY key = 0;
    const std::u16string path =
        FormatString(u"%s\\%s\\%s", kPowerStateKey, kScreenOffState, kDisplayDeviceClass);
    if (!OpenRegKey(HKEY_LOCAL_MACHINE, path, key, false))
        return false;
    const bool written = WriteRegDword(key, u"", state);
    CloseRegKey(key);
    return written;
}

std::u16string GetLanguageName(LANGID language)
{
    std::u16string name = SystemLanguageName(language);
    if (!name.empty())
        return name;
    // Reached only when the system has no name: 1031 then gives "German", and a number that is not
    // in the table, such as 9999, gives "9999".
    const auto known =
        std::ranges::find(kLanguageNames, language, &std::pair<LANGID, std::u16string_view>::first);
    if (known != kLanguageNames.end())
        return std::u16string(known->second);
    return FormatString(u"%d", language);
}

std::u16string SystemUtils::GetDeviceModel()
{
    if (!g_deviceModel)
        g_deviceModel = ReadDeviceModel();
    return *g_deviceModel;
}

void SystemUtils::SetDisplayPower(DisplayPower power)
{
    // The device context of the whole screen, through which the escapes below reach the display
    // driver.
    const HDC dc = GetDC(0);
    const DWORD escape = SETPOWERMANAGEMENT;
    // Asks the driver whether it knows the power escape before sending it; a result above 0 means
    // it does.
    if (ExtEscape(dc, QUERYESCSUPPORT, sizeof escape, reinterpret_cast<LPCSTR>(&escape), 0, nullptr) > 0) {
        const VIDEO_POWER_MANAGEMENT record = {
            .Length = sizeof(VIDEO_POWER_MANAGEMENT),
            .DPMSVersion = 1,
            .PowerState = power == DisplayPower::Off ? VideoPowerOff : VideoPowerOn,
        };
        ExtEscape(dc, SETPOWERMANAGEMENT, sizeof record, reinterpret_cast<LPCSTR>(&record), 0, nullptr);
    } else {
        WriteLogWarning(u"SU::DO does not support");
    }
    if (dc)
        ReleaseDC(0, dc);
}

bool SystemUtils::SetClipboardText(std::u16string_view text)
{
    // While the clipboard is open no other program can open it, so every path below has to reach
    // CloseClipboard.
    if (!OpenClipboard(0))
        return false;
    // The old content goes before the copy is made, so a failure further down leaves the clipboard
    // without it.
    EmptyClipboard();
    bool handedOver = false;
    // Leaves room for the terminator: 3 characters take 8 bytes.
    const size_t bytes = (text.size() + 1) * sizeof(char16_t);
    if (const HLOCAL memory = LocalAlloc(LMEM_FIXED, bytes)) {
        if (auto* copy = static_cast<char16_t*>(LocalLock(memory))) {
            std::memcpy(copy, text.data(), text.size() * sizeof(char16_t));
            copy[text.size()] = u'\0';
            LocalUnlock(memory);
            handedOver = SetClipboardData(CF_UNICODETEXT, memory) != 0;
        }
        // Once SetClipboardData succeeds, the system owns the block and it must not be freed here.
        // Only a block it did not take is still ours.
        if (!handedOver)
            LocalFree(memory);
    }
    CloseClipboard();
    return handedOver;
}

bool SystemUtils::GetClipboardText(std::u16string& text)
{
    if (!OpenClipboard(0))
        return false;
    text.clear();
    bool found = false;
    if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* units = static_cast<const char16_t*>(LocalLock(data))) {
            // The length is bounded by the size of the block, so text without a terminator does
            // not lead the read past its end.
            text.assign(units, wcsnlen(units, LocalSize(data) / sizeof(char16_t)));
            // The block still belongs to the clipboard: it is unlocked but not freed, and the text
            // is copied out before the clipboard closes.
            LocalUnlock(data);
            found = true;
        }
    }
    CloseClipboard();
    return found;
}

bool SystemUtils::IsProcessRunning(std::u16string_view programFileName)
{
    const HANDLE snapshot = CreateToolhelp32Snapshot(kSnapshotProcesses, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return false;
    PROCESSENTRY32W entry{};
    // Process32FirstW fails unless the size is set beforehand.
    entry.dwSize = kProcessEntry32Size;
    bool running = false;
    // Stops at the first match. If the first entry cannot be read the loop never runs, and the
    // answer is false.
    for (BOOL more = Process32FirstW(snapshot, &entry); more && !running;
         more = Process32NextW(snapshot, &entry))
        running = platform::EqualsNoCase(
            std::u16string_view(entry.szExeFile, wcsnlen(entry.szExeFile, MAX_PATH)), programFileName);
    // On Windows CE a snapshot is released with this call, not with CloseHandle.
    CloseToolhelp32Snapshot(snapshot);
    return running;
}

std::u16string SystemUtils::GetContactsVoicemailNumber()
{
    return ContactsVoicemailNumber.Get();
}
