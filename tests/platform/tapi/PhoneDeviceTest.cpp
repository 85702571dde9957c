/*
 * Exercises the phone half of the telephony API against a simulated device with two phones, from
 * initialising an application through opening, reading and setting to shutdown. The tests share a
 * fixture that hands out application and phone handles and turns the messages heard by the
 * callback into pairs of request id and result. Setters work in two steps: the call returns a
 * positive request id, and the outcome arrives later as a PHONE_REPLY carrying that id. Refusals
 * come either straight from the call or through that reply, and the tests pin down which. Effects
 * are also checked behind the API, in the network's count of open phones and in the registry.
 */
#include "platform/tapi/phonedevice.h"
#include "platform/registry/regext.h"
#include "platform/registry/registry.h"

#include "LineFixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform;

namespace {

// Device ids count from 0, so with two devices the ids 0 and 1 are valid and 2 is the first bad
// one.
constexpr DWORD kHandsfreePhone = 0;
constexpr DWORD kCellularPhone = 1;
// Passed to phoneOpen and expected back in each reply, which ties the message to a phone opened by
// OpenPhone.
constexpr DWORD_PTR kInstance = 0x5A;

class PhoneDeviceTest : public LineTest {
protected:
    void TearDown() override
    {
        // Applications are shut down before the base fixture is torn down, so no application made
        // by InitializePhones is left open at that point.
        for (const HPHONEAPP app : apps_)
            phoneShutdown(app);
        LineTest::TearDown();
    }

    // Starts an application and remembers it for TearDown. A test that shuts its application down
    // itself calls phoneInitializeEx directly instead, so that the handle is not shut down twice.
    HPHONEAPP InitializePhones()
    {
        HPHONEAPP app = 0;
        // The start value cannot pass for a device count, so the check for 2 below holds only if
        // the call wrote it.
        DWORD devices = 0xdeadbeef;
        DWORD version = TAPI_CURRENT_VERSION;
        PHONEINITIALIZEEXPARAMS params{.dwTotalSize = kPhoneInitializeExParamsSize,
                                       .dwOptions = PHONEINITIALIZEEXOPTION_USEHIDDENWINDOW};
        EXPECT_EQ(phoneInitializeEx(&app, 0, Callback, u"test", &devices, &version, &params), 0);
        EXPECT_EQ(devices, 2u);
        apps_.push_back(app);
        return app;
    }
    // Opens the cellular phone unless told otherwise. A failed open is recorded as a test failure,
    // but the test goes on with whatever handle was stored, 0 if none was.
    HPHONE OpenPhone(HPHONEAPP app, DWORD privilege, DWORD deviceId = kCellularPhone)
    {
        HPHONE phone = 0;
        EXPECT_EQ(phoneOpen(app, deviceId, &phone, TAPI_CURRENT_VERSION, 0, kInstance, privilege), 0);
        return phone;
    }
    // Asks the simulated network and not the API, so a handle that was closed only on the API's
    // side would still show up here.
    DWORD OpenPhones()
    {
        NetworkState state;
        EXPECT_EQ(device().telephony().State(state), ERROR_SUCCESS);
        return state.openPhones;
    }
    // The PHONE_REPLY messages heard: request id and result.
    static std::vector<std::pair<DWORD_PTR, LONG>> TakeReplies()
    {
        std::vector<std::pair<DWORD_PTR, LONG>> replies;
        // Any message other than PHONE_REPLY fails the test. The result is narrowed to a signed
        // LONG so that it compares equal to the negative PHONEERR codes.
        for (const Heard& heard : TakeHeard()) {
            EXPECT_EQ(heard.message, PHONE_REPLY);
            EXPECT_EQ(heard.instance, kInstance);
            replies.emplace_back(heard.param1, LONG(heard.param2));
        }
        return replies;
    }

private:
    std::vector<HPHONEAPP> apps_;
};

} // namespace

TEST_F(PhoneDeviceTest, InitialisationTakesTheCallbackFormOnlyAndFollowsTheNetworksReinit)
{
    struct Case {
        const char* name;
        DWORD size;
        DWORD options;
        LONG result;
    };
    // The options are given as plain numbers: 1 is accepted, 2 is a known form that is not
    // available, and 9 is no valid form at all, hence the two different errors. The size case
    // falls 4 bytes short with otherwise good options, so only the size can cause its failure.
    const Case cases[] = {
        {.name = "hidden window", .size = kPhoneInitializeExParamsSize, .options = 1, .result = 0},
        {.name = "too small",
         .size = kPhoneInitializeExParamsSize - 4,
         .options = 1,
         .result = PHONEERR_STRUCTURETOOSMALL},
        {.name = "event",
         .size = kPhoneInitializeExParamsSize,
         .options = 2,
         .result = PHONEERR_OPERATIONUNAVAIL},
        {.name = "unknown",
         .size = kPhoneInitializeExParamsSize,
         .options = 9,
         .result = PHONEERR_INVALPARAM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HPHONEAPP app = 0xdeadbeef;
        DWORD devices = 0;
        // Asks for 0x00030000 and expects TAPI_CURRENT_VERSION back, which shows that the version
        // is an output as well as an input.
        DWORD version = 0x00030000;
        // Fields not named here start at zero, so the later check of dwUsedSize proves that the
        // call filled it in.
        PHONEINITIALIZEEXPARAMS params{.dwTotalSize = c.size, .dwOptions = c.options};
        EXPECT_EQ(phoneInitializeEx(&app, 0, Callback, nullptr, &devices, &version, &params), c.result);
        if (c.result == 0) {
            EXPECT_EQ(version, TAPI_CURRENT_VERSION);
            EXPECT_EQ(params.dwUsedSize, kPhoneInitializeExParamsSize);
            EXPECT_EQ(phoneShutdown(app), 0);
            // A handle is spent after its first shutdown, and a second one is refused.
            EXPECT_EQ(phoneShutdown(app), PHONEERR_INVALAPPHANDLE);
        }
    }

    // The pending reinit refuses one initialisation only: the first call below gets
    // PHONEERR_REINIT and the same call repeated succeeds. Both pass no parameter structure, which
    // is accepted too.
    Act({.action = CallAction::Reinit, .other = 1});
    HPHONEAPP app = 0;
    DWORD devices = 0;
    DWORD version = TAPI_CURRENT_VERSION;
    EXPECT_EQ(phoneInitializeEx(&app, 0, Callback, nullptr, &devices, &version, nullptr), PHONEERR_REINIT);
    EXPECT_EQ(phoneInitializeEx(&app, 0, Callback, nullptr, &devices, &version, nullptr), 0);
    EXPECT_EQ(phoneShutdown(app), 0);
}

TEST_F(PhoneDeviceTest, CapabilitiesNameTheDevicesOnceTheBufferHoldsTheNames)
{
    const HPHONEAPP app = InitializePhones();
    DWORD version = 0;
    PHONEEXTENSIONID extension{};
    ASSERT_EQ(phoneNegotiateAPIVersion(app, kCellularPhone, 0x00010003, 0x00030000, &version, &extension), 0);
    EXPECT_EQ(version, TAPI_CURRENT_VERSION);
    EXPECT_EQ(phoneNegotiateAPIVersion(app, 2, 0x00010003, 0x00020000, &version, &extension),
              PHONEERR_BADDEVICEID);

    // One byte less than the fixed part of the structure is refused outright, unlike the next
    // buffer, which is large enough to succeed but not to hold the name.
    auto small = Sentinel<PHONECAPS>(kPhoneCapsSize - 1);
    EXPECT_EQ(phoneGetDevCaps(app, kCellularPhone, version, 0, As<PHONECAPS>(small)),
              PHONEERR_STRUCTURETOOSMALL);

    auto fixed = Sentinel<PHONECAPS>(196);
    ASSERT_EQ(phoneGetDevCaps(app, kCellularPhone, version, 0, As<PHONECAPS>(fixed)), 0);
    // The call succeeds although the name is left out, and the caller learns from dwNeededSize how
    // much to allocate for a second try.
    const DWORD needed = As<PHONECAPS>(fixed)->dwNeededSize;
    EXPECT_GT(needed, 196u);
    EXPECT_EQ(As<PHONECAPS>(fixed)->dwPhoneNameSize, 0u) << "no name unless it fits whole";

    for (const auto& [id, name] :
         {std::pair{kHandsfreePhone, u"Hands-free Phone"}, std::pair{kCellularPhone, u"Cellular Phone"}}) {
        // The needed size was measured for the cellular phone. "Hands-free Phone" is two
        // characters longer than "Cellular Phone", so the 64 spare bytes let one size serve both
        // devices.
        auto whole = Sentinel<PHONECAPS>(needed + 64);
        ASSERT_EQ(phoneGetDevCaps(app, id, version, 0, As<PHONECAPS>(whole)), 0);
        const PHONECAPS* caps = As<PHONECAPS>(whole);
        EXPECT_EQ(Text(whole, caps->dwPhoneNameSize, caps->dwPhoneNameOffset), name);
        EXPECT_EQ(caps->dwHookSwitchDevs != 0, id == kCellularPhone);
    }
}

TEST_F(PhoneDeviceTest, VolumesAreReadByAnyOpenPhoneAndSetByItsOwnerWithAReply)
{
    const HPHONEAPP app = InitializePhones();
    // Both handles are on the same cellular phone, so a monitor and an owner can hold it at the
    // same time.
    const HPHONE monitor = OpenPhone(app, PHONEPRIVILEGE_MONITOR);
    const HPHONE owner = OpenPhone(app, PHONEPRIVILEGE_OWNER);
    EXPECT_EQ(OpenPhones(), 2u);

    DWORD volume = 0xdeadbeef;
    ASSERT_EQ(phoneGetVolume(monitor, PHONEHOOKSWITCHDEV_SPEAKER, &volume), 0);
    // The product is 39321, or 0x9999.
    EXPECT_EQ(volume, 3u * 13107) << "as the device's settings say";
    // A monitor's attempt is refused by the return value alone. No request is started, which is
    // why the replies taken below hold just the owner's two.
    EXPECT_EQ(phoneSetVolume(monitor, PHONEHOOKSWITCHDEV_SPEAKER, 0x1000), PHONEERR_NOTOWNER);
    EXPECT_EQ(phoneSetHookSwitch(monitor, PHONEHOOKSWITCHDEV_SPEAKER, PHONEHOOKSWITCHMODE_SPEAKER),
              PHONEERR_NOTOWNER);

    const LONG set = phoneSetVolume(owner, PHONEHOOKSWITCHDEV_SPEAKER, 0x1000);
    ASSERT_GT(set, 0);
    // Device 8 is not valid, yet the call still returns a request id and the error comes in the
    // reply. phoneGetVolume has no reply and returns the same error directly, as checked further
    // down.
    const LONG bad = phoneSetVolume(owner, 8, 0x1000);
    ASSERT_GT(bad, 0);
    EXPECT_EQ(TakeReplies(),
              (std::vector<std::pair<DWORD_PTR, LONG>>{{set, 0}, {bad, PHONEERR_INVALHOOKSWITCHDEV}}));
    // Read through the monitor's handle, so the volume belongs to the device and not to the handle
    // that set it.
    ASSERT_EQ(phoneGetVolume(monitor, PHONEHOOKSWITCHDEV_SPEAKER, &volume), 0);
    EXPECT_EQ(volume, 0x1000u);
    volume = 0xdeadbeef;
    EXPECT_EQ(phoneGetVolume(monitor, 8, &volume), PHONEERR_INVALHOOKSWITCHDEV);
    EXPECT_EQ(volume, 0xdeadbeefu) << "left alone on failure";

    const HPHONE handsfree = OpenPhone(app, PHONEPRIVILEGE_OWNER, kHandsfreePhone);
    EXPECT_EQ(phoneGetVolume(handsfree, PHONEHOOKSWITCHDEV_SPEAKER, &volume), PHONEERR_OPERATIONUNAVAIL);

    // Three phones are open by now: monitor, owner and hands-free. Closing one leaves two, and the
    // refused second close must not lower the count again.
    EXPECT_EQ(phoneClose(monitor), 0);
    EXPECT_EQ(phoneClose(monitor), PHONEERR_INVALPHONEHANDLE);
    EXPECT_EQ(OpenPhones(), 2u);
}

TEST_F(PhoneDeviceTest, TheSpeakersHookSwitchShowsInTheDevicesState)
{
    const HPHONEAPP app = InitializePhones();
    const HPHONE owner = OpenPhone(app, PHONEPRIVILEGE_OWNER);
    // The expected values run 1, 0, 1, 0, so each mode has to change what the one before it left.
    // Only the modes that include the speaker count as on; the microphone alone reads as 0.
    for (const auto& [mode, speaker] :
         {std::pair{PHONEHOOKSWITCHMODE_SPEAKER, 1u}, std::pair{PHONEHOOKSWITCHMODE_ONHOOK, 0u},
          std::pair{PHONEHOOKSWITCHMODE_MICSPEAKER, 1u}, std::pair{PHONEHOOKSWITCHMODE_MIC, 0u}}) {
        SCOPED_TRACE(mode);
        const LONG id = phoneSetHookSwitch(owner, PHONEHOOKSWITCHDEV_SPEAKER, mode);
        ASSERT_GT(id, 0);
        EXPECT_EQ(TakeReplies(), (std::vector<std::pair<DWORD_PTR, LONG>>{{id, 0}}));
        DWORD value = 0xdeadbeef;
        EXPECT_EQ(RegistryGetDWORD(HKEY_LOCAL_MACHINE, u"System\\State\\Hardware", u"Speaker", &value), S_OK);
        EXPECT_EQ(value, speaker);
    }
    // A wrong hook switch device is refused at once, while the wrong mode below is accepted as a
    // request and fails in its reply.
    EXPECT_EQ(phoneSetHookSwitch(owner, PHONEHOOKSWITCHDEV_HANDSET, PHONEHOOKSWITCHMODE_MIC),
              PHONEERR_INVALHOOKSWITCHDEV);
    const LONG bad = phoneSetHookSwitch(owner, PHONEHOOKSWITCHDEV_SPEAKER, 3);
    EXPECT_EQ(TakeReplies(), (std::vector<std::pair<DWORD_PTR, LONG>>{{bad, PHONEERR_INVALHOOKSWITCHMODE}}));

    // Makes the network drop its next answer to a hook switch request. The call still returns an
    // id, so an id alone does not promise that a reply follows.
    Act({.action = CallAction::NextReply,
         .other = DWORD(CallAction::SetHookSwitch),
         .reply = ReplyMode::None});
    EXPECT_GT(phoneSetHookSwitch(owner, PHONEHOOKSWITCHDEV_SPEAKER, PHONEHOOKSWITCHMODE_SPEAKER), 0);
    EXPECT_TRUE(TakeReplies().empty()) << "the reply the network never gave";
}

TEST_F(PhoneDeviceTest, ShutdownClosesTheApplicationsPhones)
{
    // Initialised by hand because this test shuts the application down itself and InitializePhones
    // would have TearDown do it again.
    HPHONEAPP app = 0;
    DWORD devices = 0;
    DWORD version = TAPI_CURRENT_VERSION;
    ASSERT_EQ(phoneInitializeEx(&app, 0, Callback, nullptr, &devices, &version, nullptr), 0);
    const HPHONE phone = OpenPhone(app, PHONEPRIVILEGE_OWNER);
    // The handle is dropped on purpose: only the shutdown can close this phone, so the count
    // reaching 0 shows that it closes them all.
    OpenPhone(app, PHONEPRIVILEGE_MONITOR);
    EXPECT_EQ(OpenPhones(), 2u);
    EXPECT_EQ(phoneShutdown(app), 0);
    EXPECT_EQ(OpenPhones(), 0u);
    EXPECT_EQ(phoneClose(phone), PHONEERR_INVALPHONEHANDLE);
    HPHONE opened = 0;
    // The application handle is as dead as its phones, so nothing new can be opened through it.
    EXPECT_EQ(phoneOpen(app, kCellularPhone, &opened, TAPI_CURRENT_VERSION, 0, 0, PHONEPRIVILEGE_OWNER),
              PHONEERR_INVALAPPHANDLE);
}
