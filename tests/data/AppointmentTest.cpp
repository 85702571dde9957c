/*
 * Runs Poom::CreateAppointment against a test PIM store and checks what it wrote. SetUp fixes the
 * clock, time zone and texts that the procedure takes its input from, and the store's editor
 * answer decides whether the appointment stays. Writes() shows what was written, even for an
 * appointment that is gone later, while Appointments() counts the items still there, so the tests
 * read both.
 */
#include "support/DeviceTest.h"

#include "app/FileHelpers.h"
#include "app/Log.h"
#include "data/Poom.h"
#include "platform/device/PimService.h"
#include "platform/device/PimVolumeLayout.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/sync.h"
#include "platform/kernel/thread.h"
#include "platform/kernel/time.h"
#include "platform/pim/PimAvailability.h"
#include "support/BoundedWait.h"
#include "support/TimeZoneBias.h"

#include <gmock/gmock.h>

#include <vector>

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// Gives the time on the fixture's fixed day, 9 March 2026. SystemTimeToFileTime applies no time
// zone, so the value stays local, as the expected start and end must be.
uint64_t LocalFileTime(WORD hour, WORD minute)
{
    const SYSTEMTIME time{.wYear = 2026, .wMonth = 3, .wDay = 9, .wHour = hour, .wMinute = minute};
    FILETIME file{};
    SystemTimeToFileTime(&time, &file);
    return FileTimeToU64(file);
}

class AppointmentTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        // S_OK rather than S_FALSE shows that COM was not yet initialised on this thread, so the
        // one CoUninitialize in TearDown balances it.
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        const TIME_ZONE_INFORMATION zone{.Bias = kUtcPlus2};
        ASSERT_TRUE(SetTimeZoneInformation(&zone));
        // 14:37:25.500 local time.
        const SYSTEMTIME utc{.wYear = 2026,
                             .wMonth = 3,
                             .wDay = 9,
                             .wHour = 12,
                             .wMinute = 37,
                             .wSecond = 25,
                             .wMilliseconds = 500};
        ASSERT_TRUE(SetSystemTime(&utc));
        Poom::SetAppointmentTexts(u"Ada Lovelace", u"Mobile: 0170");
    }
    void TearDown() override
    {
        // POOM is left while COM is still initialised, the reverse of the order in which they were
        // set up.
        Poom::Logoff();
        CoUninitialize();
        DeviceTest::TearDown();
    }

    platform::PimService& store() { return *device().sharedPim(); }
    std::vector<platform::PimWrite> Writes()
    {
        std::vector<platform::PimWrite> writes;
        EXPECT_EQ(store().Writes(writes), DWORD(ERROR_SUCCESS));
        return writes;
    }
    DWORD Appointments()
    {
        DWORD count = 0;
        EXPECT_EQ(store().ItemCount(platform::kAppointmentItem, count), DWORD(ERROR_SUCCESS));
        return count;
    }
    // Runs the procedure on a thread of its own, as the screens start it.
    void RunOnThread()
    {
        // CreateAppointment has the signature of a thread procedure and takes its texts from
        // SetAppointmentTexts, so the parameter stays null.
        const HANDLE thread = CreateThread(nullptr, 0, Poom::CreateAppointment, nullptr, 0, nullptr);
        ASSERT_NE(thread, HANDLE(0));
        EXPECT_EQ(AwaitObject(thread), WAIT_OBJECT_0);
        CloseHandle(thread);
    }
};

} // namespace

TEST_F(AppointmentTest, StartsAtTheNextFullHourOfLocalTimeForAQuarterOfAnHour)
{
    // Answer 0 makes the editor accept the appointment; 1 declines it.
    ASSERT_EQ(store().SetEditorAnswer(0), DWORD(ERROR_SUCCESS));

    RunOnThread();

    const auto writes = Writes();
    ASSERT_EQ(writes.size(), 1u);
    std::vector<std::pair<DWORD, uint64_t>> numbers;
    std::vector<std::u16string> texts;
    for (const platform::PimProperty& property : writes[0].properties) {
        numbers.emplace_back(property.id, property.number);
        texts.push_back(property.text);
    }
    EXPECT_THAT(texts, ElementsAre(u"Ada Lovelace", u"Mobile: 0170", u"", u""));
    // From 14:37:25.5 the next full hour is 15:00, and a quarter of an hour later is 15:15.
    // Rounding the UTC time without converting it would give 13:00.
    EXPECT_EQ(numbers[2],
              std::pair(platform::PropertyId(0x4D, platform::CEVT_FILETIME), LocalFileTime(15, 0)));
    EXPECT_EQ(numbers[3],
              std::pair(platform::PropertyId(0x4E, platform::CEVT_FILETIME), LocalFileTime(15, 15)));
    EXPECT_EQ(Appointments(), 1u) << "the editor accepted it";
}

TEST_F(AppointmentTest, EmptyTextsAreLeftOutAndADeclinedAppointmentIsGone)
{
    ASSERT_EQ(store().SetEditorAnswer(1), DWORD(ERROR_SUCCESS));
    Poom::SetAppointmentTexts(u"", u"");

    // Called directly, the procedure runs on the test's thread, where SetUp has already
    // initialised COM.
    Poom::CreateAppointment(nullptr);

    const auto writes = Writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].properties.size(), 2u) << "start and end only";
    EXPECT_EQ(Appointments(), 0u);
}

TEST_F(AppointmentTest, TheThreadLeavesTheProgramsOwnApplicationObjectAsItWas)
{
    ASSERT_TRUE(Poom::Logon());
    IPOutlookApp* own = Poom::Application();

    RunOnThread();

    EXPECT_EQ(Poom::Application(), own);
    // Logon on an object that is already logged on returns S_FALSE; S_OK would mean that the
    // thread had logged off the program's own object.
    EXPECT_EQ(own->Logon(0), S_FALSE) << "still logged on";
    // No editor answer was set here, so the store's default counts as acceptance.
    EXPECT_EQ(Appointments(), 1u);
}

TEST_F(AppointmentTest, AFailedLogonIsLoggedAndWritesNothing)
{
    // The setting goes into the device's state folder before the thread starts, so its logon
    // already meets the failure.
    ASSERT_TRUE(
        platform::WritePimAvailability(device().stateFolder(), platform::PimAvailability::LogonFails));

    RunOnThread();

    EXPECT_THAT(ReadHostFile(GetLogFilePath()), HasSubstr("> POOM initialize - failed!"));
    EXPECT_THAT(Writes(), IsEmpty());
}
