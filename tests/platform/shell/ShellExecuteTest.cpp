/*
 * Checks ShellExecuteEx on a device with three empty program files, one document and two built-in
 * application names in the registry. A table of calls runs on one device, and each call's return
 * value, last error, output fields, process list and log record are compared with the row. Further
 * cases cover the process handle, records of a wrong size, built-in names that refer to each other
 * and quoted commands. The table relies on processes and log records of earlier rows staying
 * listed.
 */
#include "support/DeviceTest.h"
#include "support/ProcessList.h"

#include "platform/base/errors.h"
#include "platform/device/DeviceProcesses.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/process.h"
#include "platform/kernel/sync.h"
#include "platform/registry/registry.h"
#include "platform/shell/ShellExecuteLog.h"
#include "platform/shell/shell.h"
#include "platform/windows/window.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using platform::ProcessRecord;
using platform::ShellExecuteRecord;

class ShellExecuteTest : public DeviceTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, because the files and registry entries below go into the
        // device it prepares.
        DeviceTest::SetUp();
        for (const auto* program :
             {u"\\Windows\\tmail.exe", u"\\Windows\\poutlook.exe", u"\\Program Files\\Tolvar\\Contacts.exe"})
            WriteHostFile(program, "");
        WriteHostFile(u"\\My Documents\\notes.txt", "text");
        SetBuiltIn(u":MSPOUTLOOK", u"poutlook.exe");
        // This entry names another entry, so ":MSCONTACTS" with "-new" resolves in two steps:
        // first to ":MSPOUTLOOK" with "contacts", then to poutlook.exe with "contacts -new".
        SetBuiltIn(u":MSCONTACTS", u":MSPOUTLOOK contacts");
    }

    // Stores the command as the string value "1" under the application's own key. A second call
    // with the same name replaces the earlier command, which the quoted-program case uses. A
    // failing ASSERT leaves only this helper, so the test itself goes on.
    static void SetBuiltIn(std::u16string_view name, std::u16string_view command)
    {
        const std::u16string path = u"Software\\Microsoft\\Shell\\Rai\\" + std::u16string(name);
        HKEY key = 0;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, 0, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        const std::u16string text(command);
        // The size is in bytes and counts the terminator: "poutlook.exe" has 12 characters, so (12
        // + 1) * 2 = 26 bytes are stored.
        RegSetValueExW(key, u"1", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                       DWORD((text.size() + 1) * sizeof(WCHAR)));
        RegCloseKey(key);
    }

    // A record as the program fills it, the rest of it 0xFF so that a field
    // the call should leave alone shows.
    static SHELLEXECUTEINFO Record(LPCWSTR file, LPCWSTR parameters, ULONG mask = SEE_MASK_FLAG_NO_UI,
                                   LPCWSTR verb = u"open")
    {
        SHELLEXECUTEINFO info;
        std::memset(&info, 0xFF, sizeof info);
        // The size is the platform's, not the host compiler's sizeof; a record that gives the
        // latter is refused.
        info.cbSize = kShellExecuteInfoSize;
        info.fMask = mask;
        info.hwnd = 0;
        info.lpVerb = verb;
        info.lpFile = file;
        info.lpParameters = parameters;
        info.lpDirectory = nullptr;
        info.nShow = SW_SHOW;
        return info;
    }

    // Leaves out the test's own process, so that an empty list means that no call has started a
    // program.
    std::vector<ProcessRecord> Started()
    {
        auto list = ListedProcesses();
        std::erase_if(list, [](const ProcessRecord& record) { return record.id == GetCurrentProcessId(); });
        return list;
    }
};

TEST_F(ShellExecuteTest, OpensTheProgramItNamesOrFailsAsThePlatformDoes)
{
    struct Row {
        const char* name;
        LPCWSTR file;
        LPCWSTR parameters;
        ULONG mask = SEE_MASK_FLAG_NO_UI;
        LPCWSTR verb = u"open";
        DWORD error = ERROR_SUCCESS;
        // 33 is a success value: this field reports failures as codes up to 32, such as
        // SE_ERR_FNF.
        HINSTANCE instApp = 33;
        // The start the device records, when there is one.
        std::u16string program;
        std::u16string commandLine;
    };
    // Rows that expect a start keep the defaults for error and instApp and fill in program. An
    // empty program means that nothing may start.
    const Row rows[] = {
        {.name = "a program by its path gets the parameters as its command line",
         .file = u"\\Program Files\\Tolvar\\Contacts.exe",
         .parameters = u"-service SMS",
         .program = u"\\Program Files\\Tolvar\\Contacts.exe",
         .commandLine = u"-service SMS"},
        {.name = "a name in quotes is taken without them",
         .file = u"\"\\Program Files\\Tolvar\\Contacts.exe\"",
         .parameters = nullptr,
         .program = u"\\Program Files\\Tolvar\\Contacts.exe"},
        {.name = "a bare name is a file of \\Windows",
         .file = u"tmail.exe",
         .parameters = nullptr,
         .program = u"\\Windows\\tmail.exe"},
        {.name = "no verb opens",
         .file = u"tmail.exe",
         .parameters = u"-to x",
         .verb = nullptr,
         .program = u"\\Windows\\tmail.exe",
         .commandLine = u"-to x"},
        {.name = "a built-in application runs its command, the caller's parameters after its own",
         .file = u":MSCONTACTS",
         .parameters = u"-new",
         .program = u"\\Windows\\poutlook.exe",
         .commandLine = u"contacts -new"},
        {.name = "a missing file",
         .file = u"\\Windows\\camera.exe",
         .parameters = nullptr,
         .error = ERROR_FILE_NOT_FOUND,
         .instApp = SE_ERR_FNF},
        {.name = "a built-in application without an entry",
         .file = u":MSCAMERA",
         .parameters = nullptr,
         .error = ERROR_FILE_NOT_FOUND,
         .instApp = SE_ERR_FNF},
        {.name = "an empty file name",
         .file = u"",
         .parameters = nullptr,
         .error = ERROR_FILE_NOT_FOUND,
         .instApp = SE_ERR_FNF},
        {.name = "a document needs a file association, which is not simulated",
         .file = u"\\My Documents\\notes.txt",
         .parameters = nullptr,
         .error = ERROR_NOT_SUPPORTED,
         .instApp = SE_ERR_NOASSOC},
        {.name = "a folder is not opened",
         .file = u"\\Windows",
         .parameters = nullptr,
         .error = ERROR_NOT_SUPPORTED,
         .instApp = SE_ERR_NOASSOC},
        {.name = "verbs other than open are not simulated",
         .file = u"tmail.exe",
         .parameters = nullptr,
         .verb = u"print",
         .error = ERROR_NOT_SUPPORTED,
         .instApp = SE_ERR_NOASSOC},
        {.name = "masks other than no-UI and keep-process are not simulated",
         .file = u"tmail.exe",
         .parameters = nullptr,
         .mask = SEE_MASK_FLAG_NO_UI | 0x4,
         .error = ERROR_NOT_SUPPORTED,
         .instApp = SE_ERR_NOASSOC},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Both counts are taken anew for each row, since the lists still hold what earlier rows
        // added.
        const size_t startedBefore = Started().size();
        const size_t loggedBefore = device().shellExecutions().records().size();
        SHELLEXECUTEINFO info = Record(row.file, row.parameters, row.mask, row.verb);
        // Success must leave this value in place, while a failure replaces it with the row's
        // error.
        SetLastError(0xdeadbeef);
        EXPECT_EQ(ShellExecuteEx(&info), row.error == ERROR_SUCCESS ? TRUE : FALSE);
        EXPECT_EQ(GetLastError(), row.error == ERROR_SUCCESS ? 0xdeadbeefu : row.error);
        EXPECT_EQ(info.hInstApp, row.instApp);
        EXPECT_EQ(info.hProcess, 0u) << "no process handle without SEE_MASK_NOCLOSEPROCESS";
        EXPECT_EQ(info.dwHotKey, 0xFFFFFFFFu) << "fields the call does not fill stay as they were";

        const auto started = Started();
        if (row.program.empty()) {
            EXPECT_EQ(started.size(), startedBefore) << "nothing starts";
        } else {
            ASSERT_EQ(started.size(), startedBefore + 1);
            EXPECT_EQ(started.back().modulePath, row.program);
            EXPECT_EQ(started.back().commandLine, row.commandLine);
        }
        const auto logged = device().shellExecutions().records();
        ASSERT_EQ(logged.size(), loggedBefore + 1) << "every call is recorded";
        const ShellExecuteRecord& record = logged.back();
        // A null verb or parameters pointer is logged as an empty string.
        EXPECT_EQ(record.verb, row.verb ? std::u16string(row.verb) : u"");
        EXPECT_EQ(record.file, std::u16string(row.file));
        EXPECT_EQ(record.parameters, row.parameters ? std::u16string(row.parameters) : u"");
        EXPECT_EQ(record.show, SW_SHOW);
        EXPECT_EQ(record.program, row.program);
        EXPECT_EQ(record.commandLine, row.commandLine);
        EXPECT_EQ(record.error, row.error);
    }
}

TEST_F(ShellExecuteTest, KeepProcessGivesAHandleToTheStartedProgram)
{
    SHELLEXECUTEINFO info =
        Record(u"tmail.exe", u"-service SMS", SEE_MASK_FLAG_NO_UI | SEE_MASK_NOCLOSEPROCESS);
    ASSERT_TRUE(ShellExecuteEx(&info));
    ASSERT_NE(info.hProcess, 0u);
    EXPECT_EQ(info.hProcess & 1, 0u);
    // A platform program has no host program behind it and ends at once.
    EXPECT_EQ(WaitForSingleObject(info.hProcess, 0), WAIT_OBJECT_0);
    // Preset to something other than 0, so that the 0 expected below must have been written by the
    // call.
    DWORD exitCode = 0xdeadbeef;
    EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &exitCode));
    EXPECT_EQ(exitCode, 0u);
    EXPECT_TRUE(CloseHandle(info.hProcess));
}

TEST_F(ShellExecuteTest, ARecordOfTheHostsSizeIsRefusedUntouched)
{
    // The sizes are the host's own sizeof, one 4 bytes below the platform's, and zero, so both a
    // near miss and an unset field are tried.
    for (const DWORD size : {DWORD(sizeof(SHELLEXECUTEINFO)), kShellExecuteInfoSize - 4, DWORD(0)}) {
        SCOPED_TRACE(size);
        SHELLEXECUTEINFO info = Record(u"tmail.exe", nullptr);
        info.cbSize = size;
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(ShellExecuteEx(&info));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
        // The all-ones values from Record() are still there. The failures in the table differ:
        // they set hInstApp and clear hProcess.
        EXPECT_EQ(info.hInstApp, 0xFFFFFFFFu);
        EXPECT_EQ(info.hProcess, 0xFFFFFFFFu);
    }
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(ShellExecuteEx(nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    // Calls with a bad size or a null pointer are not logged, whereas one that fails over a
    // missing file is.
    EXPECT_TRUE(device().shellExecutions().records().empty());
    EXPECT_TRUE(Started().empty());
}

TEST_F(ShellExecuteTest, BuiltInApplicationsThatNameEachOtherEndAsNotFound)
{
    // LOOP1 leads to LOOP2 and back, each step adding a parameter, so following the names would
    // never reach a program. The call has to give up by itself and reports the same error as for a
    // name without an entry.
    SetBuiltIn(u":LOOP1", u":LOOP2 a");
    SetBuiltIn(u":LOOP2", u":LOOP1 b");
    SHELLEXECUTEINFO info = Record(u":LOOP1", nullptr);
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(ShellExecuteEx(&info));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(Started().empty());
}

TEST_F(ShellExecuteTest, AQuotedProgramOfABuiltInApplicationMayHaveBlanks)
{
    // Replaces the entry from SetUp. Outside quotes a blank ends the program name, as in
    // ":MSPOUTLOOK contacts"; the quotes keep the path with "Program Files" in one piece, and the
    // caller's "-all" becomes the whole command line.
    SetBuiltIn(u":MSCONTACTS", u"\"\\Program Files\\Tolvar\\Contacts.exe\"");
    SHELLEXECUTEINFO info = Record(u":MSCONTACTS", u"-all");
    ASSERT_TRUE(ShellExecuteEx(&info));
    const auto started = Started();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started.back().modulePath, u"\\Program Files\\Tolvar\\Contacts.exe");
    EXPECT_EQ(started.back().commandLine, u"-all");
}

} // namespace
