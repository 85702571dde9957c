/*
 * CreateCallNote takes the call shown by the page, writes a text file about the caller into the
 * notes folder and starts the notes application on it. The fixture sets up the labels, the
 * application's file and its registry entry, and then the tests compare the file's text, the
 * folder's contents and the started processes. A call must be in the list and the page rebuilt
 * before a note can be made. Files, registry values and started processes stay from one table row
 * to the next, so rows clear or count whatever would disturb them.
 */
#include "screens/phone/incall/InCallTest.h"
#include "support/ProcessList.h"

#include "app/FileHelpers.h"
#include "app/Log.h"
#include "app/RegistryHelpers.h"
#include "platform/kernel/time.h"
#include "platform/locale/locale.h"
#include "platform/shell/shell.h"
#include "screens/phone/incall/CallNote.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <vector>

namespace {

// Notes go here as long as the registry names no other folder.
constexpr char16_t kNotesFolder[] = u"\\My Documents\\QLTolvar";
constexpr char16_t kNoteTakingEntry[] = u"Software\\Microsoft\\Shell\\Rai\\:MSNOTETAKE";

// Each test starts with a notes application in place and a shell entry that names it. Tests that
// need another folder, another command or a failure change the registry afterwards.
class CallNoteTest : public InCallTest {
protected:
    void SetUp() override
    {
        InCallTest::SetUp();
        // Texts 20 to 24 become the labels of the note's lines, and 154 is the text for a caller
        // without a number.
        UseTexts(u"||20|Name||\n||21|Company||\n||22|Number||\n||23|Time||\n"
                 u"||24|Note||\n||154|Unknown number||\n");
        // The file's content does not matter, because the tests look only at the path and command
        // line of the process started from it.
        WriteHostFile(u"\\Windows\\notes.exe", "");
        SetNoteTakingEntry(u"notes.exe");
    }

    static void SetMachineText(std::u16string_view path, std::u16string_view name, std::u16string_view text)
    {
        HKEY key = 0;
        // A failed assertion leaves this helper but not the test that called it, which then goes
        // on with the value unset.
        ASSERT_TRUE(OpenRegKey(HKEY_LOCAL_MACHINE, path, key, true));
        WriteRegString(key, name, text);
        CloseRegKey(key);
    }
    static void SetNoteTakingEntry(std::u16string_view command)
    {
        SetMachineText(kNoteTakingEntry, u"1", command);
    }
    static void SetNotesFolder(std::u16string_view folder)
    {
        // Notes go into a QLTolvar folder below the one named here. An empty value counts as no
        // folder, and the default is used.
        SetMachineText(u"Software\\Microsoft\\Notes", u"FileDest", folder);
    }

    // A call on the line, shown in the call list.
    void Call(std::u16string number)
    {
        // The handle is the same for every call, so a test replaces the call list before it calls
        // this a second time.
        AddRecord(10, CallState::Connected, std::move(number), 5);
        Rebuild();
    }

    // The note's text after its byte-order mark; fails the test without one.
    std::u16string NoteText(std::u16string_view path) const
    {
        const std::string bytes = ReadHostFile(path);
        EXPECT_GE(bytes.size(), 2u);
        EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
        std::u16string text;
        // The low byte comes first: the bytes 41 00 give the letter A. The casts to uint8_t keep
        // bytes from 0x80 up from turning negative and filling the upper half of the unit, and a
        // single byte left at the end is dropped.
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            text.push_back(char16_t(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8));
        return text;
    }

    // The note's first line names the caller as it stands.
    static std::u16string NameLine(std::u16string_view text)
    {
        // Lines end in a carriage return and a line feed. The cut is made at the carriage return,
        // so a name that itself holds a line feed is still returned whole.
        return std::u16string(text.substr(0, text.find(u'\r')));
    }

    // The notes files of the folder, by name.
    static std::vector<std::u16string> Notes(std::u16string_view folder = kNotesFolder)
    {
        std::vector<FolderEntry> entries;
        ListFolder(folder, entries, u"*");
        std::vector<std::u16string> names;
        for (const FolderEntry& entry : entries)
            names.push_back(entry.name);
        // Sorted by code unit, a blank comes before a dot, so "Anna Berg (1).pwi" stands ahead of
        // "Anna Berg.pwi".
        std::ranges::sort(names);
        return names;
    }

    // The programs started besides this one: module path in lower case and
    // command line.
    static std::vector<std::pair<std::u16string, std::u16string>> Started()
    {
        std::vector<std::pair<std::u16string, std::u16string>> started;
        for (const platform::ProcessRecord& record : ListedProcesses()) {
            if (record.id == GetCurrentProcessId())
                continue;
            std::u16string module = record.modulePath;
            // Only ASCII units are lowered, since std::tolower is undefined for values that do not
            // fit an unsigned char.
            std::ranges::transform(module, module.begin(), [](char16_t unit) {
                return unit < 128 ? char16_t(std::tolower(unit)) : unit;
            });
            started.emplace_back(module, record.commandLine);
        }
        return started;
    }
};

TEST_F(CallNoteTest, WritesTheCallersLinesInUtf16AfterAByteOrderMarkAndOpensThemInTheNotesApplication)
{
    // The percent sign shows that the name is written as plain text: in a format string "% B"
    // would be read as a conversion.
    ContactRecord& anna = AddContact(u"Anna 100% Berg", u"555123");
    anna.company = u"Acme";
    Call(u"555123");
    CreateCallNote(*page_);

    // The clock is read again after the note was written. The time is formatted without minutes
    // and seconds, so the moment between the two readings does not show within the same hour.
    SYSTEMTIME now{};
    GetLocalTime(&now);
    std::array<WCHAR, 512> time{};
    std::array<WCHAR, 512> date{};
    GetTimeFormatW(LOCALE_USER_DEFAULT, TIME_NOMINUTESORSECONDS, &now, nullptr, time.data(),
                   int(time.size()));
    GetDateFormatW(LOCALE_USER_DEFAULT, DATE_LONGDATE, &now, nullptr, date.data(), int(date.size()));
    const std::u16string path = std::u16string(kNotesFolder) + u"\\Anna 100% Berg.pwi";
    EXPECT_EQ(NoteText(path), u"Name: Anna 100% Berg\r\nCompany: Acme\r\nNumber: <tel:555123>\r\nTime: " +
                                  std::u16string(time.data()) + u", " + std::u16string(date.data()) +
                                  u"\r\n\r\nNote:\r\n");
    EXPECT_EQ(Started(), (std::vector<std::pair<std::u16string, std::u16string>>{
                             {u"\\windows\\notes.exe", u"-opendoc -c " + path}}));
}

TEST_F(CallNoteTest, LaterNotesForOneCallerAreNumbered)
{
    AddContact(u"Anna Berg", u"555123");
    Call(u"555123");
    // The first note takes the plain name and the next two get (1) and (2), so no earlier note is
    // overwritten.
    for (int note = 0; note < 3; ++note)
        CreateCallNote(*page_);
    EXPECT_EQ(Notes(),
              (std::vector<std::u16string>{u"Anna Berg (1).pwi", u"Anna Berg (2).pwi", u"Anna Berg.pwi"}));
}

TEST_F(CallNoteTest, ACallerWithoutAContactIsNamedByItsNumberOrTheUnknownNumberText)
{
    struct Row {
        std::u16string number;
        std::u16string file;
    };
    const Row rows[] = {{u"555777", u"555777.pwi"}, {u"Unknown number", u"Unknown number.pwi"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.file.begin(), row.file.end()));
        CallList::Instance() = CallList();
        Call(row.number);
        CreateCallNote(*page_);
        const std::u16string text = NoteText(std::u16string(kNotesFolder) + u"\\" + row.file);
        // The text is compared up to the time line, which changes with the clock. Without a
        // contact the name and company lines keep their labels but stay empty.
        EXPECT_EQ(text.substr(0, text.find(u"Time:")),
                  u"Name: \r\nCompany: \r\nNumber: <tel:" + row.number + u">\r\n");
    }
}

TEST_F(CallNoteTest, ANameThatCannotNameAFileGivesAFileInsideTheFolderAndStaysWholeInTheNote)
{
    struct Row {
        std::u16string name;
        std::u16string file;
    };
    // Each separator, reserved character or control character becomes one underscore, and dots and
    // blanks at the end are cut off. For ". ." nothing is left, so the file is called Note.
    const Row rows[] = {
        {u"..\\..\\Windows\\x", u".._.._Windows_x.pwi"},
        {u"a/b:c*d?e\"f<g>h|i", u"a_b_c_d_e_f_g_h_i.pwi"},
        {u"Tab\tand\nline", u"Tab_and_line.pwi"},
        {u"Dots and blanks. . ", u"Dots and blanks.pwi"},
        {u". .", u"Note.pwi"},
    };
    int32_t id = -10;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.file.begin(), row.file.end()));
        // The list lets go of the last caller's contact before it goes.
        CallList::Instance() = CallList();
        // Rebuilding with an empty list drops the entry of call 10, so the next row's call gets a
        // new entry and is matched to the new contact.
        Rebuild();
        ContactsDatabase::Reset();
        ContactsDatabase::SetReady(true);
        // The id is lowered before use, so the rows get -11, -12 and so on.
        AddContact(row.name, u"555123", --id);
        Call(u"555123");
        CreateCallNote(*page_);
        EXPECT_EQ(NameLine(NoteText(std::u16string(kNotesFolder) + u"\\" + row.file)), u"Name: " + row.name);
    }
    EXPECT_EQ(Notes().size(), std::size(rows)) << "every note in the folder";
    // This is where the first name would lead if its backslashes were kept: two levels up from the
    // notes folder and then into \Windows.
    EXPECT_FALSE(FileExists(u"\\Windows\\x.pwi"));
}

TEST_F(CallNoteTest, TheNotesApplicationsFolderTakesTheNotesAndIsMadeWhenMissing)
{
    Call(u"555777");
    SetNotesFolder(u"\\Storage\\Jottings");
    CreateCallNote(*page_);
    EXPECT_EQ(Notes(u"\\Storage\\Jottings\\QLTolvar"), std::vector<std::u16string>{u"555777.pwi"});

    // The same call gets a second note, but in another folder where its name is still free, so the
    // file has no number.
    SetNotesFolder(u"");
    CreateCallNote(*page_);
    EXPECT_EQ(Notes(), std::vector<std::u16string>{u"555777.pwi"}) << "an empty value names no folder";
}

TEST_F(CallNoteTest, TheNotesApplicationStartsThroughTheShellEntryElseFromItsFixedPath)
{
    WriteHostFile(u"\\Program Files\\Jot\\jot.exe", "");
    struct Row {
        const char* name;
        std::u16string entry;
        std::u16string module;
        std::u16string arguments;
    };
    const std::u16string path = std::u16string(kNotesFolder) + u"\\555777.pwi";
    // The quotes hold a path with blanks together. What follows them in the entry stays in front
    // of the arguments added for the note, so -quiet comes before -opendoc.
    const Row rows[] = {
        {"the platform's entry", u"notes.exe", u"\\windows\\notes.exe", u"-opendoc -c " + path},
        {"an entry with arguments of its own", u"\"\\Program Files\\Jot\\jot.exe\" -quiet",
         u"\\program files\\jot\\jot.exe", u"-quiet -opendoc -c " + path},
        {"an empty entry", u"", u"\\windows\\notes.exe", u"-opendoc -c " + path},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A note left by the row before would make the next one "555777 (1).pwi", and the expected
        // command line would no longer fit.
        DeleteFileForced(path);
        SetNoteTakingEntry(row.entry);
        CallList::Instance() = CallList();
        Call(u"555777");
        // Processes started by earlier rows are still listed, so the row checks that exactly one
        // was added and looks at the last.
        const size_t before = Started().size();
        CreateCallNote(*page_);
        const auto started = Started();
        ASSERT_EQ(started.size(), before + 1);
        EXPECT_EQ(started.back(), std::pair(row.module, row.arguments));
    }

    // Here the whole key is gone, not just its value empty as in the last row. The call of that
    // row is still shown, so one more note can be made.
    ASSERT_TRUE(DeleteRegKeyTree(HKEY_LOCAL_MACHINE, kNoteTakingEntry));
    DeleteFileForced(path);
    CreateCallNote(*page_);
    EXPECT_EQ(Started().back(), std::pair(std::u16string(u"\\windows\\notes.exe"), u"-opendoc -c " + path))
        << "without the entry";
}

TEST_F(CallNoteTest, WhatStopsTheNoteIsLoggedAndLeavesNoFileAndNoApplication)
{
    struct Row {
        const char* name;
        std::function<void()> arrange;
        const char* logged;
    };
    // The shell's folder stays broken: that row comes last.
    const Row rows[] = {
        {"no call", [] {}, "Notes: call is not present"},
        {"a call the list does not show yet", [&] { AddRecord(10, CallState::Connected, u"555777", 5); },
         "Notes: contact is not assign"},
        {"a notes folder that cannot be made",
         [&] {
             Call(u"555777");
             WriteHostFile(u"\\Blocker", "a file");
             SetNotesFolder(u"\\Blocker");
         },
         "Notes: file can't create"},
        {"a documents folder the shell cannot give",
         [&] {
             Call(u"555777");
             SetMachineText(u"\\System\\Explorer\\Shell Folders", u"My Documents",
                            u"\\" + std::u16string(MAX_PATH, u'd'));
         },
         "Notes: SH failed"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CallList::Instance() = CallList();
        // This drops the entry left by the row before. Without it the first two rows could still
        // find a caller on the page.
        Rebuild();
        // The log is emptied so that a message found below was written by this row.
        WriteHostFile(GetLogFilePath(), "");
        row.arrange();
        const size_t before = Started().size();
        CreateCallNote(*page_);
        EXPECT_NE(ReadHostFile(GetLogFilePath()).find(row.logged), std::string::npos)
            << ReadHostFile(GetLogFilePath());
        EXPECT_EQ(Started().size(), before);
        EXPECT_TRUE(Notes().empty());
    }
}

} // namespace
