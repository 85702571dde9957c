/*
 * Checks that the poom setting made with devicectl decides how far a process on the device gets
 * with the contacts model. Each round sets a value with the command, reads it back with the bare
 * command, then tries to create the application object and log on. The setting lives on the device
 * and lasts from one command to the next within a test.
 */
#include "support/LinkedDeviceTest.h"

#include "platform/com/ComPtr.h"
#include "platform/pim/pim.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class PoomLinkTest : public LinkedDeviceTest {
protected:
    void SetUp() override
    {
        LinkedDeviceTest::SetUp();
        // COM is started after the linked device is up and stopped before it goes, so each
        // CreateAndLogon call runs inside both.
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    }
    void TearDown() override
    {
        CoUninitialize();
        LinkedDeviceTest::TearDown();
    }
    // What this process meets: the creation's result, then the log-on's.
    std::pair<HRESULT, HRESULT> CreateAndLogon()
    {
        platform::ComPtr<IPOutlookApp> application;
        const HRESULT created = CoCreateInstance(CLSID_Application, nullptr, CLSCTX_INPROC_SERVER,
                                                 IID_IPOutlookApp, application.OutVoid());
        // Without an object there is no log-on to try, so E_UNEXPECTED stands in for its result.
        // The table below expects the same value for "fail create".
        if (FAILED(created))
            return {created, E_UNEXPECTED};
        return {created, application->Logon(0)};
    }
};

} // namespace

TEST_F(PoomLinkTest, DevicectlSetsWhetherTheDevicesProcessesReachTheContactsModel)
{
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string shown;
        HRESULT created;
        HRESULT loggedOn;
    };
    // A bare "fail" is short for "fail logon", as its shown text tells. The last case returns to
    // "ok" from a failing setting, so the order also proves that failures can be undone.
    const Case cases[] = {
        {.name = "fail", .arguments = {"fail"}, .shown = "fail logon\n", .created = S_OK, .loggedOn = E_FAIL},
        {.name = "fail create",
         .arguments = {"fail", "create"},
         .shown = "fail create\n",
         .created = REGDB_E_CLASSNOTREG,
         .loggedOn = E_UNEXPECTED},
        {.name = "fail logon",
         .arguments = {"fail", "logon"},
         .shown = "fail logon\n",
         .created = S_OK,
         .loggedOn = E_FAIL},
        {.name = "ok", .arguments = {"ok"}, .shown = "ok\n", .created = S_OK, .loggedOn = S_OK},
    };
    // The setting before any command is "ok".
    EXPECT_EQ(Devicectl({"poom"}), std::make_pair(0, std::string("ok\n")));
    for (const Case& setting : cases) {
        SCOPED_TRACE(setting.name);
        std::vector<std::string> command{"poom"};
        command.insert(command.end(), setting.arguments.begin(), setting.arguments.end());

        EXPECT_EQ(Devicectl(command).first, 0);

        EXPECT_EQ(Devicectl({"poom"}), std::make_pair(0, setting.shown));
        // A new object is created in each round, so the setting applies to a process that is
        // already running.
        EXPECT_EQ(CreateAndLogon(), std::make_pair(setting.created, setting.loggedOn));
    }
}

TEST_F(PoomLinkTest, DevicectlRefusesAnUnknownSetting)
{
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"poom", "maybe"}, {"poom", "fail", "twice"}, {"poom", "ok", "x"}}) {
        SCOPED_TRACE(arguments[1]);
        // An unknown word, an unknown kind of failure and a surplus argument all give 2, and the
        // check after the loop shows that none of them changed the setting.
        EXPECT_EQ(Devicectl(arguments).first, 2);
    }
    EXPECT_EQ(Devicectl({"poom"}).second, "ok\n");
}
