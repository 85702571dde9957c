/*
 * Checks how the program ties into the shell: the registry entries that decide what a launch
 * opens, the Today item, the skin switch, the stored program folder, the startup shortcut and the
 * phone sleep values. The base fixture reads and writes the simulated registry directly, so a test
 * can prepare a state, call the function it checks and compare what is left behind. Derived
 * fixtures add a contacts entry with a program folder, a window that records messages, and short
 * readers for the sleep values. What the shell was asked to open is taken from the device's
 * execution log.
 */
#include "support/DeviceTest.h"
#include "support/ProgramPaths.h"

#include "app/AppFolders.h"
#include "app/AppSettings.h"
#include "phone/ShellIntegration.h"
#include "platform/base/errors.h"
#include "platform/files/files.h"
#include "platform/registry/registry.h"
#include "platform/shell/ShellExecuteLog.h"
#include "platform/windows/message.h"
#include "platform/windows/window.h"

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

// The command of such an entry is held in the value named 1 below its key.
constexpr WCHAR kContactsEntry[] = u"Software\\Microsoft\\Shell\\Rai\\:MSCONTACTS";
constexpr WCHAR kMessagingEntry[] = u"Software\\Microsoft\\Shell\\Rai\\:MSINBOX";
// The quotation marks are part of the key's name, so the path does not match without them.
constexpr WCHAR kTodayItem[] = u"Software\\Microsoft\\Today\\Items\\\"Quillent Tolvar\"";
constexpr WCHAR kRadio[] = u"\\Drivers\\BuiltIn\\RIL";
constexpr WCHAR kRadioSleep[] = u"EnableFastDormantDisplayDuringCall";
constexpr WCHAR kPhone[] = u"\\ControlPanel\\Phone";

class ShellIntegrationTest : public DeviceTest {
protected:
    static void SetText(HKEY root, LPCWSTR path, LPCWSTR name, std::u16string_view text)
    {
        // A string_view need not end in a null, so the copy provides the one that is stored with
        // the text.
        const std::u16string value(text);
        const HKEY key = Create(root, path);
        // The size is in bytes and includes the terminating null: a text of one character takes (1
        // + 1) * 2 = 4 bytes.
        RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       DWORD((value.size() + 1) * sizeof(WCHAR)));
        RegCloseKey(key);
    }

    static void SetNumber(HKEY root, LPCWSTR path, LPCWSTR name, DWORD value)
    {
        const HKEY key = Create(root, path);
        RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
        RegCloseKey(key);
    }

    // Opens the key, or makes it when it is missing. The caller owns the returned handle and must
    // close it.
    static HKEY Create(HKEY root, LPCWSTR path)
    {
        HKEY key = 0;
        EXPECT_EQ(RegCreateKeyExW(root, path, 0, nullptr, 0, 0, nullptr, &key, nullptr), ERROR_SUCCESS);
        return key;
    }

    // Opens the key instead of creating it, so that asking leaves no key behind; the tests that
    // expect a key to stay absent rely on this.
    static bool KeyExists(HKEY root, LPCWSTR path)
    {
        HKEY key = 0;
        if (RegOpenKeyExW(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        RegCloseKey(key);
        return true;
    }

    static std::optional<std::u16string> Text(HKEY root, LPCWSTR path, LPCWSTR name)
    {
        WCHAR buffer[512] = {};
        // One character less than the zeroed buffer, so a text stored without its null still ends
        // in one: at most 1022 of the 1024 bytes are filled.
        DWORD size = sizeof buffer - sizeof(WCHAR);
        if (!Read(root, path, name, buffer, size))
            return std::nullopt;
        return std::u16string(buffer);
    }

    // Gives nothing for a missing value, so a test can tell it apart from a stored 0.
    static std::optional<DWORD> Number(HKEY root, LPCWSTR path, LPCWSTR name)
    {
        DWORD value = 0;
        DWORD size = sizeof value;
        if (!Read(root, path, name, &value, size))
            return std::nullopt;
        return value;
    }

    // On entry size is the room in data, and the registry call replaces it with the stored size. A
    // missing key, a missing value and a value too large for the buffer all give false.
    static bool Read(HKEY root, LPCWSTR path, LPCWSTR name, void* data, DWORD& size)
    {
        HKEY key = 0;
        if (RegOpenKeyExW(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        const LONG read = RegQueryValueExW(key, name, nullptr, nullptr, static_cast<BYTE*>(data), &size);
        RegCloseKey(key);
        return read == ERROR_SUCCESS;
    }

    // The last thing the shell was asked to open.
    platform::ShellExecuteRecord LastOpened()
    {
        const auto records = device().shellExecutions().records();
        // An empty record when nothing was opened, since back() on an empty list is undefined; the
        // test then fails on its comparisons.
        return records.empty() ? platform::ShellExecuteRecord{} : records.back();
    }
};

TEST_F(ShellIntegrationTest, ShellLaunchGivesTheEntrysCommand)
{
    struct Row {
        const char* name;
        int kind;
        // Written to the kind's entry first, when there is one.
        std::optional<std::u16string> stored;
        std::u16string command;
    };
    // Messaging falls back to tmail.exe for a missing or an empty entry, while contacts have no
    // fallback and give an empty command. Kinds outside the table give an empty command too.
    const Row rows[] = {
        {.name = "messaging without an entry",
         .kind = kShellMessaging,
         .stored = std::nullopt,
         .command = u"tmail.exe"},
        {.name = "messaging with an empty entry",
         .kind = kShellMessaging,
         .stored = u"",
         .command = u"tmail.exe"},
        {.name = "messaging redirected",
         .kind = kShellMessaging,
         .stored = u"\"\\Apps\\mail.exe\" -x",
         .command = u"\"\\Apps\\mail.exe\" -x"},
        {.name = "contacts without an entry", .kind = kShellContacts, .stored = std::nullopt, .command = u""},
        {.name = "contacts",
         .kind = kShellContacts,
         .stored = u":MSPOUTLOOK contacts",
         .command = u":MSPOUTLOOK contacts"},
        {.name = "browser", .kind = kShellBrowser, .stored = u"iexplore.exe", .command = u"iexplore.exe"},
        {.name = "a kind beyond the table", .kind = 5, .stored = std::nullopt, .command = u""},
        {.name = "a negative kind", .kind = -1, .stored = std::nullopt, .command = u""},
    };
    // Indexed by kind, so the order has to follow the values of the kinds. Only rows with a stored
    // text use it, which keeps the kinds 5 and -1 from indexing outside its five entries.
    const WCHAR* const entries[] = {
        kContactsEntry, kMessagingEntry, u"Software\\Microsoft\\Shell\\Rai\\:MSCAMERA",
        u"Software\\Microsoft\\Shell\\Rai\\:MSNOTETAKE", u"Software\\Microsoft\\Shell\\Rai\\:DEFBROWSER"};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.stored)
            SetText(HKEY_LOCAL_MACHINE, entries[row.kind], u"1", *row.stored);
        EXPECT_EQ(ShellLaunch(row.kind), row.command);
        // Cleared after each row, so that a row without a stored text does not see the entry of an
        // earlier one.
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Shell\\Rai");
    }
}

TEST_F(ShellIntegrationTest, ShellLaunchWithArgsAppendsTheArgumentsAfterOneBlank)
{
    // The shell finds the bare name tmail.exe as \Windows\tmail.exe, which the check of the opened
    // program needs.
    WriteHostFile(u"\\Windows\\tmail.exe", "");
    struct Row {
        const char* name;
        std::u16string stored;
        std::u16string_view args;
        std::u16string parameters;
    };
    // The entry is split into program and parameters before the arguments are added: "tmail.exe
    // -service x" with "y" gives the file tmail.exe and the parameters "-service x y". Without
    // arguments no blank is left at the end.
    const Row rows[] = {
        {.name = "after the entry's parameters",
         .stored = u"tmail.exe -service x",
         .args = u"y",
         .parameters = u"-service x y"},
        {.name = "as the only parameters",
         .stored = u"tmail.exe",
         .args = u"-to 123",
         .parameters = u"-to 123"},
        {.name = "no arguments", .stored = u"tmail.exe -service x", .args = u"", .parameters = u"-service x"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetText(HKEY_LOCAL_MACHINE, kMessagingEntry, u"1", row.stored);
        EXPECT_TRUE(ShellLaunchWithArgs(kShellMessaging, row.args));
        const auto opened = LastOpened();
        EXPECT_EQ(opened.verb, u"open");
        EXPECT_EQ(opened.file, u"tmail.exe");
        EXPECT_EQ(opened.parameters, row.parameters);
        EXPECT_EQ(opened.show, SW_SHOW);
        EXPECT_EQ(opened.program, u"\\Windows\\tmail.exe");
    }
}

TEST_F(ShellIntegrationTest, ShellOpenGivesThePlatformsFailure)
{
    // A known value first, so an error left over from an earlier call cannot pass for the one
    // expected below.
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(ShellOpen(u"\\Windows\\missing.exe", u""));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(ShellLaunchWithArgs(kShellCamera, u"")) << "an entry that is missing opens nothing";
}

// Starts from the platform's own contacts command, which counts as not redirected. The running
// program's folder differs from the folder the tests store, so the entry written shows which of
// the two was taken.
class ContactsRedirectTest : public ShellIntegrationTest {
protected:
    void SetUp() override
    {
        ShellIntegrationTest::SetUp();
        SetText(HKEY_LOCAL_MACHINE, kContactsEntry, u"1", u":MSPOUTLOOK contacts");
        SetAppFolder(kProgramFolder, u"\\Running\\Tolvar");
    }
};

TEST_F(ContactsRedirectTest, RedirectingWritesTheLauncherInQuotesAndRestoringGivesThePlatformsBack)
{
    // A stored folder goes before the running program's folder that the fixture has set.
    ASSERT_TRUE(SaveAppPath(u"\\Program Files\\Tolvar"));
    ASSERT_FALSE(IsContactsRedirected());

    SetContactsRedirect(true);
    EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, kContactsEntry, u"1"), u"\"\\Program Files\\Tolvar\\Contacts.exe\"");
    EXPECT_TRUE(IsContactsRedirected());
    // The launcher has to exist to be opened. Its path contains a blank, and the quotes in the
    // entry keep the path from being split there into program and parameters.
    WriteHostFile(u"\\Program Files\\Tolvar\\Contacts.exe", "");
    EXPECT_TRUE(ShellLaunchWithArgs(kShellContacts, u"")) << "the redirected entry opens the launcher";
    EXPECT_EQ(LastOpened().program, u"\\Program Files\\Tolvar\\Contacts.exe");

    SetContactsRedirect(false);
    EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, kContactsEntry, u"1"), u":MSPOUTLOOK contacts");
    EXPECT_FALSE(IsContactsRedirected());
}

TEST_F(ContactsRedirectTest, WithoutAStoredFolderTheRunningProgramsFolderIsTaken)
{
    SetContactsRedirect(true);
    EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, kContactsEntry, u"1"), u"\"\\Running\\Tolvar\\Contacts.exe\"");
}

TEST_F(ContactsRedirectTest, RedirectingClosesThePlatformsContactsWindow)
{
    // Plays the platform's contacts window. DefWindowProcW destroys a window on WM_CLOSE, so a
    // request to close is enough to make IsWindow false.
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.lpszClassName = u"MSContactsUI";
    ASSERT_NE(RegisterClassW(&windowClass), 0);
    const HWND contacts = CreateWindowExW(0, u"MSContactsUI", u"Contacts", 0, 0, 0, 10, 10, 0, 0, 0, nullptr);
    ASSERT_TRUE(IsWindow(contacts));

    // The messaging entry goes first, while the window is still there to show that it was left
    // open.
    SetShellEntry(kShellMessaging, u"\\Apps\\mail.exe");
    EXPECT_TRUE(IsWindow(contacts)) << "only the contacts entry closes it";
    SetShellEntry(kShellContacts, u"\\Apps\\Contacts.exe");
    EXPECT_FALSE(IsWindow(contacts));
}

TEST_F(ContactsRedirectTest, OnlyTheContactsAndMessagingEntriesAreWritten)
{
    // The camera is a kind that can be launched, yet neither setting nor restoring writes its
    // entry, so not even the key appears.
    SetShellEntry(kShellCamera, u"\\Apps\\camera.exe");
    RestoreShellEntry(kShellCamera);
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Shell\\Rai\\:MSCAMERA"));

    SetShellEntry(kShellMessaging, u"\\Apps\\mail.exe");
    // The path was passed without quotes; SetShellEntry adds them.
    EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, kMessagingEntry, u"1"), u"\"\\Apps\\mail.exe\"");
    EXPECT_FALSE(IsShellEntryDefault(kShellMessaging));
    RestoreShellEntry(kShellMessaging);
    EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, kMessagingEntry, u"1"), u"tmail.exe");
    EXPECT_TRUE(IsShellEntryDefault(kShellMessaging));
    // False although the camera's entry was never touched, so a false answer alone does not prove
    // that an entry was redirected.
    EXPECT_FALSE(IsShellEntryDefault(kShellCamera));
}

TEST_F(ContactsRedirectTest, AMissingOrDifferentlyWrittenEntryCountsAsRedirected)
{
    SetText(HKEY_LOCAL_MACHINE, kContactsEntry, u"1", u":MSPOUTLOOK Contacts");
    EXPECT_TRUE(IsContactsRedirected()) << "the comparison minds case";
    // An entry that is gone cannot equal the platform's command, so it counts as redirected as
    // well.
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, kContactsEntry);
    EXPECT_TRUE(IsContactsRedirected());
}

TEST_F(ContactsRedirectTest, TheContactsSettingDecidesTheEntry)
{
    ASSERT_TRUE(SaveAppPath(u"\\Program Files\\Tolvar"));
    struct Row {
        const char* name;
        bool flag;
        std::u16string before;
        std::u16string after;
    };
    // The entry is written only when the setting and the redirected state disagree. With the
    // setting on, an entry that points elsewhere already counts as redirected, so it is not moved
    // to the stored folder.
    const Row rows[] = {
        {.name = "off and redirected: restored",
         .flag = false,
         .before = u"\"\\Elsewhere\\Contacts.exe\"",
         .after = u":MSPOUTLOOK contacts"},
        {.name = "on and not redirected: redirected",
         .flag = true,
         .before = u":MSPOUTLOOK contacts",
         .after = u"\"\\Program Files\\Tolvar\\Contacts.exe\""},
        {.name = "on and redirected elsewhere: left alone",
         .flag = true,
         .before = u"\"\\Elsewhere\\Contacts.exe\"",
         .after = u"\"\\Elsewhere\\Contacts.exe\""},
        {.name = "off and not redirected: left alone",
         .flag = false,
         .before = u":MSPOUTLOOK contacts",
         .after = u":MSPOUTLOOK contacts"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The settings object is shared by all rows, so each one sets the flag as well as the
        // entry.
        AppSettings::Instance().SetFlag(SettingsFlag::ContactsRedirect, row.flag);
        SetText(HKEY_LOCAL_MACHINE, kContactsEntry, u"1", row.before);
        ApplyContactsShellSetting();
        EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, kContactsEntry, u"1"), row.after);
    }
}

// Stands for the Today screen: records what the broadcast tells it.
class TodayItemTest : public ShellIntegrationTest {
protected:
    void SetUp() override
    {
        ShellIntegrationTest::SetUp();
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = Record;
        windowClass.lpszClassName = u"TodayScreen";
        ASSERT_NE(RegisterClassW(&windowClass), 0);
        today_ = CreateWindowExW(0, u"TodayScreen", u"Today", 0, 0, 0, 10, 10, 0, 0, 0, nullptr);
        ASSERT_NE(today_, 0u);
        // The list is static and outlives a test, so it is emptied here, after the window is made,
        // to drop both older messages and those of the creation.
        received_.clear();
    }

    struct Received {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        bool operator==(const Received&) const = default;
    };
    // Static because the window procedure is called without a pointer to the fixture.
    static inline std::vector<Received> received_;

    static LRESULT Record(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        // Leaves out the ordinary window traffic, such as the messages of creation, so the tests
        // can compare the whole list exactly.
        if (message == WM_SETTINGCHANGE || message >= WM_USER)
            received_.push_back({message, wParam, lParam});
        return DefWindowProcW(window, message, wParam, lParam);
    }

    HWND today_ = 0;
};

TEST_F(TodayItemTest, SwitchingAMissingItemChangesAndBroadcastsNothing)
{
    EXPECT_FALSE(SetTodayItemEnabled(true));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kTodayItem));
    EXPECT_TRUE(received_.empty());
    EXPECT_FALSE(IsTodayItemEnabled());
}

TEST_F(TodayItemTest, SwitchingAnItemTellsTheTodayScreenToReload)
{
    SetNumber(HKEY_LOCAL_MACHINE, kTodayItem, u"Enabled", 0);
    EXPECT_TRUE(SetTodayItemEnabled(true));
    EXPECT_EQ(Number(HKEY_LOCAL_MACHINE, kTodayItem, u"Enabled"), 1u);
    EXPECT_TRUE(IsTodayItemEnabled());
    // Compared without running a message loop, so the broadcast has to be sent to the window
    // rather than posted.
    EXPECT_EQ(received_, (std::vector<Received>{{WM_SETTINGCHANGE, 0xF2, 0}}));

    EXPECT_TRUE(SetTodayItemEnabled(false));
    EXPECT_EQ(Number(HKEY_LOCAL_MACHINE, kTodayItem, u"Enabled"), 0u);
    EXPECT_FALSE(IsTodayItemEnabled());
    EXPECT_EQ(received_.size(), 2u);

    SetNumber(HKEY_LOCAL_MACHINE, kTodayItem, u"Enabled", 2);
    EXPECT_FALSE(IsTodayItemEnabled()) << "only 1 is on";
}

TEST_F(TodayItemTest, TheItemIsToldThroughTheWindowItStored)
{
    // Notified three times: with no stored window, with a stored 0 and with a real window. The
    // first two use WM_USER + 7 and the last WM_USER + 8, so a message that should not have
    // arrived can be told apart.
    NotifyTodayItem(WM_USER + 7);
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, kProgramSettings)) << "the program key is made when missing";
    SetNumber(HKEY_CURRENT_USER, kProgramSettings, u"Today", 0);
    NotifyTodayItem(WM_USER + 7);
    SetNumber(HKEY_CURRENT_USER, kProgramSettings, u"Today", today_);
    NotifyTodayItem(WM_USER + 8);
    // A posted message reaches the window procedure only when the queue is emptied and dispatched.
    MSG message;
    while (PeekMessageW(&message, 0, 0, 0, PM_REMOVE))
        DispatchMessageW(&message);
    EXPECT_EQ(received_, (std::vector<Received>{{WM_USER + 8, 0, 0}}))
        << "posted, and only to a stored window";
}

TEST_F(ShellIntegrationTest, ThePhoneSkinSwitch)
{
    constexpr WCHAR kSkin[] = u"\\Security\\Phone\\Skin";
    EXPECT_TRUE(IsSkinSecurityEnabled()) << "without the key the platform's skin is on";
    // Tells whether the value exists, not what it holds: it is false without the key or the value,
    // and true below for a stored 0 just as for a stored 1.
    EXPECT_FALSE(GetSkinSecurityValue());
    SetSkinSecurityEnabled(false);
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kSkin)) << "the key is never made";

    // Made by hand because the setter does not create it. The handle is closed at once, as only
    // the key's existence matters.
    RegCloseKey(Create(HKEY_LOCAL_MACHINE, kSkin));
    EXPECT_FALSE(IsSkinSecurityEnabled()) << "a missing value counts as 0";
    EXPECT_FALSE(GetSkinSecurityValue());
    SetSkinSecurityEnabled(true);
    EXPECT_EQ(Number(HKEY_LOCAL_MACHINE, kSkin, u"Enabled"), 1u);
    EXPECT_TRUE(IsSkinSecurityEnabled());
    EXPECT_TRUE(GetSkinSecurityValue());
    SetSkinSecurityEnabled(false);
    EXPECT_EQ(Number(HKEY_LOCAL_MACHINE, kSkin, u"Enabled"), 0u);
    EXPECT_FALSE(IsSkinSecurityEnabled());
    EXPECT_TRUE(GetSkinSecurityValue());
}

TEST_F(ShellIntegrationTest, TheStoredProgramFolder)
{
    std::u16string path = u"sentinel";
    EXPECT_FALSE(ReadAppPath(path));
    EXPECT_EQ(path, u"sentinel") << "left alone when missing";
    EXPECT_TRUE(IsAppPathMissing());

    // Saving an empty text succeeds but reading it back fails, so callers can treat it like a
    // folder that was never stored.
    ASSERT_TRUE(SaveAppPath(u""));
    EXPECT_FALSE(ReadAppPath(path));
    EXPECT_TRUE(IsAppPathMissing()) << "an empty folder counts as missing";

    ASSERT_TRUE(SaveAppPath(u"\\Program Files\\Tolvar"));
    EXPECT_TRUE(ReadAppPath(path));
    EXPECT_EQ(path, u"\\Program Files\\Tolvar");
    EXPECT_FALSE(IsAppPathMissing());
    EXPECT_EQ(Text(HKEY_CURRENT_USER, kProgramSettings, u"sAppPath"), u"\\Program Files\\Tolvar");
}

TEST_F(ShellIntegrationTest, TheStartupShortcutStartsTheProgramHidden)
{
    // Made beforehand, so that the shortcut has a folder to be written into.
    std::filesystem::create_directories(Host(u"\\Windows\\StartUp"));
    EXPECT_EQ(GetStartupShortcutPath(), u"\\Windows\\StartUp\\Tolvar.lnk");
    EXPECT_FALSE(StartupShortcutExists());

    CreateStartupShortcut(true, u"\\Program Files\\Tolvar");
    EXPECT_TRUE(StartupShortcutExists());
    // The number before # is the length of the command after it: 32 characters of path, 2 quotes
    // and 3 for the blank and -m make 37.
    EXPECT_EQ(ReadHostFile(u"\\Windows\\StartUp\\Tolvar.lnk"),
              "37#\"\\Program Files\\Tolvar\\Tolvar.exe\" -m");

    // The new folder name is one character shorter, giving 36, so any remainder of the old text
    // would show in the comparison.
    SetFileAttributesW(u"\\Windows\\StartUp\\Tolvar.lnk", FILE_ATTRIBUTE_READONLY);
    CreateStartupShortcut(true, u"\\Storage Card\\Tolvar");
    EXPECT_EQ(ReadHostFile(u"\\Windows\\StartUp\\Tolvar.lnk"), "36#\"\\Storage Card\\Tolvar\\Tolvar.exe\" -m")
        << "the old shortcut goes first, read-only or not";

    // The folder passed is not the one the shortcut names, and the shortcut goes all the same: it
    // is found by its own path.
    CreateStartupShortcut(false, u"\\Program Files\\Tolvar");
    EXPECT_FALSE(StartupShortcutExists());
}

TEST_F(ShellIntegrationTest, TheStartupShortcutFollowsTheShellsStartUpFolder)
{
    // This value takes the place of \Windows\StartUp, which is the answer when it is missing.
    SetText(HKEY_LOCAL_MACHINE, u"\\System\\Explorer\\Shell Folders", u"StartUp", u"\\Boot");
    std::filesystem::create_directories(Host(u"\\Boot"));
    EXPECT_EQ(GetStartupShortcutPath(), u"\\Boot\\Tolvar.lnk");
    CreateStartupShortcut(true, u"\\Program Files\\Tolvar");
    EXPECT_NE(GetFileAttributesW(u"\\Boot\\Tolvar.lnk"), INVALID_FILE_ATTRIBUTES);
}

// The sleep setting can sit in the radio's value or in the phone's own, and the radio's is
// preferred when it exists. Switching on saves the current value, as DevicePhoneSleep1 for the
// radio or DevicePhoneSleep2 for the phone, and writes 0. Switching off writes the saved value
// back and deletes the copy.
class PhoneSleepTest : public ShellIntegrationTest {
protected:
    std::optional<DWORD> Radio() { return Number(HKEY_LOCAL_MACHINE, kRadio, kRadioSleep); }
    std::optional<DWORD> PhoneSleep() { return Number(HKEY_CURRENT_USER, kPhone, u"Sleep"); }
    std::optional<DWORD> Saved(LPCWSTR name) { return Number(HKEY_CURRENT_USER, kProgramSettings, name); }
};

TEST_F(PhoneSleepTest, TheRadioValueIsSwitchedOffAndGivenBackOnce)
{
    SetNumber(HKEY_LOCAL_MACHINE, kRadio, kRadioSleep, 2);
    SetNumber(HKEY_CURRENT_USER, kPhone, u"Sleep", 5);

    EXPECT_TRUE(SetPhoneSleepSettings(true));
    EXPECT_EQ(Radio(), 0u);
    EXPECT_EQ(Saved(u"DevicePhoneSleep1"), 2u);
    EXPECT_EQ(PhoneSleep(), 5u) << "with the radio value there, the phone's own is left alone";
    EXPECT_EQ(Saved(u"DevicePhoneSleep2"), std::nullopt);

    EXPECT_TRUE(SetPhoneSleepSettings(false));
    EXPECT_EQ(Radio(), 2u);
    EXPECT_EQ(Saved(u"DevicePhoneSleep1"), std::nullopt);

    // Set to 9 so that writing the old 2 a second time would be noticed. The saved copy was
    // deleted by the first off, so there is nothing left to give back.
    SetNumber(HKEY_LOCAL_MACHINE, kRadio, kRadioSleep, 9);
    EXPECT_FALSE(SetPhoneSleepSettings(false));
    EXPECT_EQ(Radio(), 9u) << "a second off changes nothing";
}

TEST_F(PhoneSleepTest, ARadioValueThatIsOffAlreadyLeavesThePhoneSleepAlone)
{
    // A radio value of 0 still counts as present, so the phone's 5 is not used instead. Nothing
    // changes, hence the false result and no saved copies.
    SetNumber(HKEY_LOCAL_MACHINE, kRadio, kRadioSleep, 0);
    SetNumber(HKEY_CURRENT_USER, kPhone, u"Sleep", 5);
    EXPECT_FALSE(SetPhoneSleepSettings(true));
    EXPECT_EQ(Radio(), 0u);
    EXPECT_EQ(PhoneSleep(), 5u);
    EXPECT_EQ(Saved(u"DevicePhoneSleep1"), std::nullopt);
    EXPECT_EQ(Saved(u"DevicePhoneSleep2"), std::nullopt);
}

TEST_F(PhoneSleepTest, WithoutTheRadioValueThePhoneSleepIsSwitched)
{
    // With no radio value, the 3 moves to DevicePhoneSleep2 while the phone's value is 0, and
    // comes back when switched off.
    SetNumber(HKEY_CURRENT_USER, kPhone, u"Sleep", 3);
    EXPECT_TRUE(SetPhoneSleepSettings(true));
    EXPECT_EQ(PhoneSleep(), 0u);
    EXPECT_EQ(Saved(u"DevicePhoneSleep2"), 3u);
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kRadio)) << "the radio key is never made";

    EXPECT_TRUE(SetPhoneSleepSettings(false));
    EXPECT_EQ(PhoneSleep(), 3u);
    EXPECT_EQ(Saved(u"DevicePhoneSleep2"), std::nullopt);
}

TEST_F(PhoneSleepTest, ASavedZeroIsNeverWrittenBack)
{
    SetNumber(HKEY_LOCAL_MACHINE, kRadio, kRadioSleep, 7);
    // Stored by hand, because switching on does not save a value that is 0 already. Writing it
    // back would replace the radio's 7 with 0.
    SetNumber(HKEY_CURRENT_USER, kProgramSettings, u"DevicePhoneSleep1", 0);
    EXPECT_FALSE(SetPhoneSleepSettings(false));
    EXPECT_EQ(Radio(), 7u);
    EXPECT_EQ(Saved(u"DevicePhoneSleep1"), std::nullopt) << "but it is used up";
}

TEST_F(PhoneSleepTest, NothingToSwitchWithoutEitherValue)
{
    // Both directions report false when there is no value to change, and the checks below show
    // that looking for the values does not create their keys.
    EXPECT_FALSE(SetPhoneSleepSettings(true));
    EXPECT_FALSE(SetPhoneSleepSettings(false));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kRadio));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kPhone));
}

} // namespace
