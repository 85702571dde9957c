/*
 * Writes a text note about the current call and opens it in the note application. CreateCallNote
 * finds or makes the folder, takes the primary call's handle from the call list and uses the
 * page's entry for that call as the source of the text and the file name. The note is written
 * under a name not yet in use and opened only if the writing succeeded. Failures on the way are
 * logged and end the work without a message to the user.
 */
#include "screens/phone/incall/CallNote.h"

#include "app/FileHelpers.h"
#include "app/FormatString.h"
#include "app/LanguageTable.h"
#include "app/Log.h"
#include "app/RegistryHelpers.h"
#include "app/Resources.h"
#include "companion/MainWindowIdentity.h"
#include "data/ContactRecord.h"
#include "phone/CallList.h"
#include "phone/ShellIntegration.h"
#include "phone/TapiLine.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/process.h"
#include "platform/kernel/time.h"
#include "platform/locale/locale.h"
#include "platform/registry/registry.h"
#include "platform/shell/shell.h"
#include "screens/phone/incall/CallListPage.h"

#include <array>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr WCHAR kNotesKey[] = u"Software\\Microsoft\\Notes";
constexpr WCHAR kNotesFolderValue[] = u"FileDest";
constexpr WCHAR kNotesProgram[] = u"\\windows\\notes.exe";
constexpr std::u16string_view kFallbackName = u"Note";
constexpr size_t kTimeTextSize = 512;

// The values are offsets from StringId::CallNoteLabels, so their order has to match that of the
// language strings.
enum NoteLabel { kNameLabel, kCompanyLabel, kNumberLabel, kTimeLabel, kNoteLabel };

std::u16string Label(NoteLabel label)
{
    return GetLanguageString(StringId::CallNoteLabels + label);
}

// Where notes go: the note application's own folder when it names one.
std::u16string NotesBaseFolder(const std::u16string& documents)
{
    // Stays empty when the key or the value is missing, which leads to the documents folder.
    std::u16string folder;
    HKEY key = 0;
    if (OpenRegKey(HKEY_LOCAL_MACHINE, kNotesKey, key, false)) {
        ReadRegString(key, kNotesFolderValue, folder);
        CloseRegKey(key);
    }
    return folder.empty() ? documents : folder;
}

// A caller's name as a file name: characters that a file name cannot hold, or
// that would lead out of the folder, become "_", and the trailing dots and
// blanks that the file system drops go.
std::u16string NoteName(std::u16string_view caller)
{
    // "A/B: Co. " becomes "A_B_ Co", while "..." loses all its characters and becomes "Note".
    constexpr std::u16string_view kReserved = u"\\/:*?\"<>|";
    std::u16string name(caller);
    for (char16_t& unit : name) {
        if (unit < u' ' || kReserved.find(unit) != std::u16string_view::npos)
            unit = u'_';
    }
    const size_t kept = name.find_last_not_of(u". ");
    name.resize(kept == std::u16string::npos ? 0 : kept + 1);
    return name.empty() ? std::u16string(kFallbackName) : name;
}

// Counts up until a name is free: "Ann.pwi", then "Ann (1).pwi", then "Ann (2).pwi". An existing
// note is thus not overwritten.
std::u16string FreeFileName(const std::u16string& folder, const std::u16string& name)
{
    std::u16string path = FormatString(u"%s\\%s.pwi", folder.c_str(), name.c_str());
    for (int counter = 1; FileExists(path); ++counter)
        path = FormatString(u"%s\\%s (%d).pwi", folder.c_str(), name.c_str(), counter);
    return path;
}

// Without a contact the name and company lines keep their labels with nothing after them; the
// number line comes from the entry in either case.
std::u16string NoteText(const CallEntry& entry)
{
    const ContactRecord* contact = entry.contact;
    const std::u16string name = contact != nullptr ? contact->DisplayName() : std::u16string();
    const std::u16string company =
        contact != nullptr ? std::u16string(contact->company.view()) : std::u16string();
    SYSTEMTIME now{};
    GetLocalTime(&now);
    std::array<WCHAR, kTimeTextSize> time{};
    std::array<WCHAR, kTimeTextSize> date{};
    // The flag leaves minutes and seconds out, so the note gives the hour alone.
    GetTimeFormatW(LOCALE_USER_DEFAULT, TIME_NOMINUTESORSECONDS, &now, nullptr, time.data(),
                   int(time.size()));
    GetDateFormatW(LOCALE_USER_DEFAULT, DATE_LONGDATE, &now, nullptr, date.data(), int(date.size()));
    return FormatString(u"%s: %s\r\n", Label(kNameLabel).c_str(), name.c_str()) +
           FormatString(u"%s: %s\r\n", Label(kCompanyLabel).c_str(), company.c_str()) +
           FormatString(u"%s: <tel:%s>\r\n", Label(kNumberLabel).c_str(), entry.displayText.c_str()) +
           FormatString(u"%s: %s, %s\r\n\r\n", Label(kTimeLabel).c_str(), time.data(), date.data()) +
           FormatString(u"%s:\r\n", Label(kNoteLabel).c_str());
}

// The byte-order mark, then the text in UTF-16LE as it stands.
bool WriteNote(const std::u16string& path, const std::u16string& text)
{
    // The mark FF FE announces the low byte first, which the loop keeps to: "A", 0x0041, is
    // written as 41 00.
    std::vector<unsigned char> bytes{0xFF, 0xFE};
    bytes.reserve(2 + text.size() * 2);
    for (const char16_t unit : text) {
        bytes.push_back(static_cast<unsigned char>(unit & 0xFF));
        bytes.push_back(static_cast<unsigned char>(unit >> 8));
    }
    FILE* file = _wfopen(path.c_str(), u"wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose stands first so that the file is closed even after a short write. Its result counts
    // because buffered bytes may reach the disk only then.
    return std::fclose(file) == 0 && written;
}

void OpenInNotes(const std::u16string& path)
{
    const std::u16string arguments = FormatString(u"-opendoc -c %s", path.c_str());
    if (!ShellLaunch(kShellNotes).empty()) {
        ShellLaunchWithArgs(kShellNotes, arguments);
        return;
    }
    // CreateProcessW may write into its command line, so it gets a buffer of its own that can be
    // changed.
    std::u16string commandLine = arguments;
    PROCESS_INFORMATION started{};
    if (CreateProcessW(kNotesProgram, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                       nullptr, &started)) {
        // Closing the handles does not end the started program; kept open, they would leak with
        // each note.
        CloseHandle(started.hThread);
        CloseHandle(started.hProcess);
    }
}

} // namespace

void CreateCallNote(const CallListPage& callListPage)
{
    std::array<WCHAR, MAX_PATH> documents{};
    if (!SHGetSpecialFolderPath(0, documents.data(), CSIDL_PERSONAL, TRUE) || documents[0] == 0) {
        WriteLogWarning(u"Notes: SH failed");
        return;
    }
    const std::u16string folder =
        FormatString(u"%s\\%s", NotesBaseFolder(documents.data()).c_str(), kMainWindowClass);
    // The result is not looked at here: if the folder could not be made, writing the note fails
    // below and is logged there.
    if (!PathExists(folder))
        CreateFolderTree(folder, FolderCreation::WithParents);

    // Only the handle leaves the locked block. The record belongs to the call list and must not be
    // used once the lock is gone, whereas the page's entry can be read without it.
    HCALL call = 0;
    {
        TapiLine::CallListLock lock;
        const CallRecord* record = CallList::Instance().FindAnyCall();
        if (record == nullptr) {
            WriteLogWarning(u"Notes: call is not present");
            return;
        }
        call = record->hCall;
    }
    const int index = callListPage.FindEntry(call);
    if (index < 0) {
        WriteLogWarning(u"Notes: contact is not assign");
        return;
    }
    const CallEntry& entry = callListPage.entries()[size_t(index)];
    const std::u16string text = NoteText(entry);

    std::u16string caller;
    if (entry.contact != nullptr)
        caller = entry.contact->DisplayName();
    // Covers both a call without a contact and a contact whose display name is empty. If the
    // number is empty as well, NoteName falls back to its fixed name.
    if (caller.empty())
        caller = entry.displayText;
    const std::u16string path = FreeFileName(folder, NoteName(caller));
    if (!WriteNote(path, text)) {
        WriteLogWarning(u"Notes: file can't create");
        return;
    }
    OpenInNotes(path);
}
