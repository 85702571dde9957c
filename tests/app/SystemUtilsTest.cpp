/*
 * Checks device model lookup, screen and display power, language names, clipboard text, process
 * lookup and the voicemail number. Registry values, device settings or the clipboard are prepared
 * first, then the functions are called and compared by what they return or leave behind. The
 * device model is kept for the life of the process, so its tests run the read in a fresh one. A
 * clipboard held open elsewhere needs a second thread, which ClipboardHolder provides.
 */
#include "app/SystemUtils.h"
#include "FreshProcess.h"
#include "app/RegistryHelpers.h"
#include "platform/device/DeviceSettings.h"
#include "platform/kernel/memory.h"
#include "platform/registry/registry.h"
#include "platform/windows/clipboard.h"
#include "support/DeviceTest.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace {

constexpr char16_t kScreenOffKey[] =
    u"System\\CurrentControlSet\\Control\\Power\\State\\ScreenOff\\{EB91C7C9-8BF6-4a2d-9AB8-69724EED97D1}";

class SystemUtilsTest : public DeviceTest {
protected:
    void WriteMachineString(std::u16string_view path, std::u16string_view name, std::u16string_view text)
    {
        HKEY key = 0;
        ASSERT_TRUE(OpenRegKey(HKEY_LOCAL_MACHINE, path, key, true));
        EXPECT_TRUE(WriteRegString(key, name, text));
        CloseRegKey(key);
    }

    // GetDeviceModel keeps its first answer, so an earlier call in the same process would hide the
    // values just written. The read therefore goes to a fresh process, with TearDown passed along.
    template <typename Read> void ExpectOnFirstRead(Read read, std::u16string_view expected)
    {
        ExpectInFreshProcess(
            read, [this] { TearDown(); }, expected);
    }
};

// Holds the clipboard open on a thread of its own until it is destroyed.
class ClipboardHolder {
public:
    // Returns only after the thread has tried to open the clipboard, so opened() gives a final
    // answer. The thread then sleeps until done_ is set and closes the clipboard itself.
    ClipboardHolder()
        : thread_([this] {
              std::unique_lock lock(mutex_);
              opened_ = OpenClipboard(0) != FALSE;
              ready_ = true;
              changed_.notify_all();
              // Waiting releases the mutex, which lets the constructor continue and the destructor
              // set done_.
              changed_.wait(lock, [this] { return done_; });
              if (opened_)
                  CloseClipboard();
          })
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return ready_; });
    }
    ~ClipboardHolder()
    {
        {
            // Setting done_ under the mutex keeps the thread from missing it between testing the
            // condition and going to sleep.
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        changed_.notify_all();
        // Once the join returns, the clipboard is closed and the thread no longer uses the
        // members.
        thread_.join();
    }
    bool opened() const { return opened_; }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool opened_ = false;
    bool ready_ = false;
    bool done_ = false;
    // Must stay the last member: members are initialised in declaration order, and the thread uses
    // the others as soon as it starts.
    std::thread thread_;
};

} // namespace

TEST_F(SystemUtilsTest, DeviceModelPrefersTheSyncModelInLowerCase)
{
    WriteMachineString(u"Software\\Microsoft\\ActiveSync", u"DeviceModel", u"Norvale_Q5 X100");
    WriteMachineString(u"System\\Platform", u"OEMString", u"Norvale Q5 Pro");
    WriteMachineString(u"Ident", u"OrigName", u"Phone");
    // All three values are present, so the result shows which one wins. Upper case is lowered,
    // while the underscore and the space stay.
    ExpectOnFirstRead(SystemUtils::GetDeviceModel, u"norvale_q5 x100");
}

TEST_F(SystemUtilsTest, DeviceModelFallsBackPastMissingAndEmptyValues)
{
    // An empty value counts as absent, so the lookup moves on to OEMString.
    WriteMachineString(u"Software\\Microsoft\\ActiveSync", u"DeviceModel", u"");
    WriteMachineString(u"System\\Platform", u"OEMString", u"Norvale Q5 Pro");
    WriteMachineString(u"Ident", u"OrigName", u"Phone");
    ExpectOnFirstRead(SystemUtils::GetDeviceModel, u"norvale q5 pro");
}

TEST_F(SystemUtilsTest, DeviceModelOfASilentDeviceIsNoneAndKept)
{
    WriteMachineString(u"Ident", u"Name", u"Phone");
    ExpectOnFirstRead(
        [this] {
            const std::u16string first = SystemUtils::GetDeviceModel();
            // Comes too late: the first read already settled on none, and the second returns the
            // same answer.
            WriteMachineString(u"Ident", u"OrigName", u"Phone");
            return first + u" then " + SystemUtils::GetDeviceModel();
        },
        u"none then none");
}

TEST_F(SystemUtilsTest, ScreenOffPowerStateNeedsTheSystemsKey)
{
    HKEY key = 0;
    EXPECT_FALSE(SetScreenOffPowerState(4));
    EXPECT_FALSE(OpenRegKey(HKEY_LOCAL_MACHINE, kScreenOffKey, key, false));

    ASSERT_TRUE(OpenRegKey(HKEY_LOCAL_MACHINE, kScreenOffKey, key, true));
    EXPECT_TRUE(SetScreenOffPowerState(4));
    DWORD type = 0xdeadbeef, state = 0xdeadbeef, size = sizeof state;
    EXPECT_EQ(RegQueryValueExW(key, u"", nullptr, &type, reinterpret_cast<BYTE*>(&state), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(state, 4u);
    EXPECT_EQ(size, 4u);
    CloseRegKey(key);
}

TEST_F(SystemUtilsTest, DisplayPowerGoesToTheDriver)
{
    SystemUtils::SetDisplayPower(DisplayPower::Off);
    EXPECT_EQ(device().settings().displayPowerState(), 4u);
    SystemUtils::SetDisplayPower(DisplayPower::On);
    EXPECT_EQ(device().settings().displayPowerState(), 1u);
}

TEST_F(SystemUtilsTest, LanguageNameFallsBackToTheTableThenTheNumber)
{
    device().settings().SetInstalledLocales({1033, 1031});
    const struct {
        const char* name;
        LANGID language;
        std::u16string expected;
    } cases[] = {
        {.name = "not installed, in the table", .language = 1049, .expected = u"Russian"},
        {.name = "two-word table name", .language = 2052, .expected = u"Chinese Simplified"},
        {.name = "neither installed nor in the table", .language = 1034, .expected = u"1034"},
        {.name = "installed", .language = 1031, .expected = u"German (Germany)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetLanguageName(c.language), c.expected);
    }
}

TEST_F(SystemUtilsTest, ClipboardTextRoundTrip)
{
    const std::u16string text = u"Call +49 30 1234 \U0001F4DE";
    ASSERT_TRUE(SystemUtils::SetClipboardText(text));
    std::u16string read = u"stale";
    EXPECT_TRUE(SystemUtils::GetClipboardText(read));
    EXPECT_EQ(read, text);

    // The clipboard holds a terminated copy in local memory and is closed again.
    ASSERT_TRUE(OpenClipboard(0));
    const HANDLE data = GetClipboardData(CF_UNICODETEXT);
    ASSERT_NE(data, 0u);
    // The emoji takes two UTF-16 units, so the text has 19 units and the block (19 + 1) * 2 = 40
    // bytes.
    EXPECT_EQ(LocalSize(data), (text.size() + 1) * sizeof(char16_t));
    EXPECT_EQ(static_cast<const char16_t*>(LocalLock(data))[text.size()], u'\0');
    ASSERT_TRUE(CloseClipboard());

    ASSERT_TRUE(SystemUtils::SetClipboardText(u""));
    read = u"stale";
    // Empty text still counts as text: the read succeeds and replaces the old content.
    EXPECT_TRUE(SystemUtils::GetClipboardText(read));
    EXPECT_EQ(read, u"");
}

TEST_F(SystemUtilsTest, ClipboardWithoutTextEmptiesTheDestination)
{
    std::u16string read = u"stale";
    EXPECT_FALSE(SystemUtils::GetClipboardText(read));
    EXPECT_EQ(read, u"");
}

TEST_F(SystemUtilsTest, ClipboardOpenElsewhereLeavesEverythingAlone)
{
    ASSERT_TRUE(SystemUtils::SetClipboardText(u"kept"));
    {
        // The inner scope ends the hold before the last read, which needs the clipboard free.
        ClipboardHolder holder;
        ASSERT_TRUE(holder.opened());
        EXPECT_FALSE(SystemUtils::SetClipboardText(u"new"));
        std::u16string read = u"stale";
        EXPECT_FALSE(SystemUtils::GetClipboardText(read));
        EXPECT_EQ(read, u"stale");
    }
    std::u16string read;
    EXPECT_TRUE(SystemUtils::GetClipboardText(read));
    EXPECT_EQ(read, u"kept");
}

TEST_F(SystemUtilsTest, ProcessNamesCompareWithoutCase)
{
    EXPECT_TRUE(SystemUtils::IsProcessRunning(u"tolvar.EXE"));
    // The full file name has to match: leaving out the extension or putting a path in front fails.
    EXPECT_FALSE(SystemUtils::IsProcessRunning(u"Tolvar"));
    EXPECT_FALSE(SystemUtils::IsProcessRunning(u"\\Program Files\\Tolvar\\Tolvar.exe"));
    EXPECT_FALSE(SystemUtils::IsProcessRunning(u""));
    device().SetModulePath(u"\\Windows\\dialer.exe");
    EXPECT_TRUE(SystemUtils::IsProcessRunning(u"DIALER.exe"));
    EXPECT_FALSE(SystemUtils::IsProcessRunning(u"tolvar.exe"));
}

TEST_F(SystemUtilsTest, VoicemailNumberFilledOnAnotherThread)
{
    EXPECT_EQ(SystemUtils::GetContactsVoicemailNumber(), u"");
    std::thread reader([] { ContactsVoicemailNumber.Set(u"+491710000000"); });
    // Joining first makes sure the number is set; reading it here shows that it is shared by
    // threads, not kept per thread.
    reader.join();
    EXPECT_EQ(SystemUtils::GetContactsVoicemailNumber(), u"+491710000000");
}
