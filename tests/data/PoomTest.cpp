/*
 * Checks the life cycle of the object that Poom::Application() hands out: Poom::Logon makes it and
 * logs it on, Poom::Logoff logs it off and releases it. The fixture initialises COM on the test's
 * own thread first, and its availability setting makes the device refuse either the creation or
 * the log-on.
 */
#include "support/DeviceTest.h"

#include "data/Poom.h"
#include "platform/pim/PimAvailability.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

class PoomTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    }
    void TearDown() override
    {
        // Logoff comes first because the object has to be released while COM is still initialised
        // on this thread.
        Poom::Logoff();
        CoUninitialize();
        DeviceTest::TearDown();
    }
    void SetAvailability(platform::PimAvailability availability)
    {
        ASSERT_TRUE(platform::WritePimAvailability(device().stateFolder(), availability));
    }
};

} // namespace

TEST_F(PoomTest, LogonMakesTheApplicationObjectAndLogsOn)
{
    ASSERT_TRUE(Poom::Logon());

    IPOutlookApp* application = Poom::Application();
    ASSERT_NE(application, nullptr);
    // Already logged on, with no owner window.
    EXPECT_EQ(application->Logon(0), S_FALSE);
}

TEST_F(PoomTest, LogonFailsWhenTheDeviceRefuses)
{
    struct Case {
        const char* name;
        platform::PimAvailability availability;
        bool objectKept;
    };
    const Case cases[] = {
        {.name = "creation", .availability = platform::PimAvailability::CreationFails, .objectKept = false},
        {.name = "log-on", .availability = platform::PimAvailability::LogonFails, .objectKept = true},
    };
    for (const Case& refusal : cases) {
        SCOPED_TRACE(refusal.name);
        SetAvailability(refusal.availability);

        EXPECT_FALSE(Poom::Logon());

        // An object that was made waits for the shut-down's log-off.
        EXPECT_EQ(Poom::Application() != nullptr, refusal.objectKept);
        Poom::Logoff();
        EXPECT_EQ(Poom::Application(), nullptr);
    }
    // Neither refusal may leave a state behind that stops a later Logon.
    SetAvailability(platform::PimAvailability::Available);
    EXPECT_TRUE(Poom::Logon());
}

TEST_F(PoomTest, LogoffLogsOffAndReleasesTheObject)
{
    ASSERT_TRUE(Poom::Logon());
    IPOutlookApp* application = Poom::Application();
    // The extra reference keeps the pointer valid after Poom releases its own, so the object
    // itself can be asked below.
    application->AddRef();

    Poom::Logoff();

    EXPECT_EQ(Poom::Application(), nullptr);
    EXPECT_EQ(application->Logoff(), S_FALSE);
    // Only this test's own reference was left.
    EXPECT_EQ(application->Release(), 0u);
    Poom::Logoff();
}

TEST_F(PoomTest, LogonBeforeTheThreadInitialisedComFails)
{
    // The fixture has already initialised COM on the test's thread, so the case needs a new one.
    std::thread([] {
        EXPECT_FALSE(Poom::Logon());
        EXPECT_EQ(Poom::Application(), nullptr);
    }).join();
}
