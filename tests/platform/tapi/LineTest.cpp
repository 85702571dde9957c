/*
 * Drives the line functions from the application's side: a test starts an application, opens
 * lines, gives the network orders through Act, and compares return codes, filled structures and
 * the messages heard. HeardSoFar has to stand between an order and the checks on its messages,
 * because the callback runs on another thread. Many outputs start as 0xdeadbeef or 0xFF bytes, so
 * a refused call that wrote something would show. Device kCellular carries the calls, device 0
 * stands for a line without them, and 3 is the first id out of range.
 */
#include "platform/base/errors.h"
#include "platform/device/Clock.h"
#include "platform/device/TelephonyService.h"
#include "platform/kernel/process.h"
#include "platform/kernel/time.h"
#include "platform/phone/phone.h"
#include "platform/tapi/TapiControl.h"
#include "platform/tapi/extapi.h"
#include "platform/tapi/tapi.h"

#include "LineFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace platform;

TEST_F(LineTest, DevCapsReportNeededSizeAndWriteTheTextsOnlyWhenTheyFit)
{
    const HLINEAPP app = Initialize();
    DWORD version = 0xdeadbeef;
    LINEEXTENSIONID extension;
    std::memset(&extension, 0xFF, sizeof extension);
    // The range offered runs from 1.3 to 2.0, and the answer has to be the one version the later
    // calls pass on. The extension id must come back zeroed, not left at 0xFF.
    ASSERT_EQ(lineNegotiateAPIVersion(app, kCellular, 0x00010003, 0x00020000, &version, &extension), 0);
    EXPECT_EQ(version, TAPI_CURRENT_VERSION);
    EXPECT_EQ(extension.dwExtensionID0, 0u);

    // First pass of the usual two: 292 bytes hold the fixed part but not the names. The call still
    // succeeds, reports the full size in dwNeededSize and leaves the name size at 0, so a caller
    // learns how much to allocate.
    std::vector<BYTE> caps = Sentinel<LINEDEVCAPS>(292);
    ASSERT_EQ(lineGetDevCaps(app, kCellular, version, 0, As<LINEDEVCAPS>(caps)), 0);
    const DWORD needed = As<LINEDEVCAPS>(caps)->dwNeededSize;
    EXPECT_GT(needed, 292u) << "the provider and line names do not fit the first buffer";
    EXPECT_EQ(As<LINEDEVCAPS>(caps)->dwUsedSize, kLineDevCapsSize);
    EXPECT_EQ(As<LINEDEVCAPS>(caps)->dwLineNameSize, 0u);
    // This index is the first byte after the fixed part, so it must lie inside the 292 bytes. It
    // still being 0xFF shows that no partial text was written.
    EXPECT_EQ(caps[kLineDevCapsSize], 0xFF) << "nothing is written behind the fixed part";

    // Second pass with exactly the reported size, which must be enough, so used and needed sizes
    // meet. The assignment may move the storage, so pointers from As have to be taken again
    // afterwards.
    caps = Sentinel<LINEDEVCAPS>(needed);
    ASSERT_EQ(lineGetDevCaps(app, kCellular, version, 0, As<LINEDEVCAPS>(caps)), 0);
    const LINEDEVCAPS* filled = As<LINEDEVCAPS>(caps);
    EXPECT_EQ(filled->dwUsedSize, needed);
    EXPECT_EQ(Text(caps, filled->dwLineNameSize, filled->dwLineNameOffset), u"Cellular Line");
    EXPECT_TRUE(filled->dwBearerModes & LINEBEARERMODE_VOICE);
    EXPECT_GE(filled->dwMaxRate, 9600u);
    EXPECT_TRUE(filled->dwMediaModes & LINEMEDIAMODE_INTERACTIVEVOICE);

    DWORD ext = 0xdeadbeef;
    EXPECT_EQ(lineNegotiateExtVersion(app, kCellular, version, 0x00010000, 0x00020000, &ext), 0);
    EXPECT_EQ(ext, CELLULAR_EXTENSION_VERSION);
    // Reset, because the successful call above has overwritten it. Device 0 exists but has no
    // extension, so it gives a different error from device 3, which does not exist.
    ext = 0xdeadbeef;
    EXPECT_EQ(lineNegotiateExtVersion(app, 0, version, 0x00010000, 0x00020000, &ext),
              LINEERR_OPERATIONUNAVAIL);
    EXPECT_EQ(ext, 0xdeadbeefu);
    EXPECT_EQ(lineNegotiateExtVersion(app, 3, version, 0x00010000, 0x00020000, &ext), LINEERR_BADDEVICEID);
    lineShutdown(app);
}

TEST_F(LineTest, StructuresBelowTheirFixedSizeAreRefusedUntouched)
{
    const HLINEAPP app = Initialize();
    const HLINE line = Open(app);
    const DWORD call = Act({.action = CallAction::Incoming, .text = u"+4930123"});
    // The four extra bytes hold one call handle behind the fixed part, enough for the single call
    // made here.
    std::vector<BYTE> list = Sentinel<LINECALLLIST>(kLineCallListSize + 4);
    ASSERT_EQ(lineGetNewCalls(line, 0, LINECALLSELECT_LINE, As<LINECALLLIST>(list)), 0);
    struct Case {
        const char* name;
        DWORD size;
        // Lambdas without captures convert to this pointer type, so functions taking different
        // handles fit one table. Each case ignores the handles it has no use for.
        LONG (*call)(HLINEAPP app, HLINE line, HCALL call, void* buffer);
    };
    const Case cases[] = {
        {.name = "device caps",
         .size = kLineDevCapsSize - 1,
         .call =
             [](HLINEAPP app, HLINE, HCALL, void* buffer) {
                 return lineGetDevCaps(app, kCellular, TAPI_CURRENT_VERSION, 0,
                                       static_cast<LPLINEDEVCAPS>(buffer));
             }},
        {.name = "call list",
         .size = kLineCallListSize - 1,
         .call =
             [](HLINEAPP, HLINE line, HCALL, void* buffer) {
                 return lineGetNewCalls(line, 0, LINECALLSELECT_LINE, static_cast<LPLINECALLLIST>(buffer));
             }},
        {.name = "call status",
         .size = kLineCallStatusSize - 1,
         .call = [](HLINEAPP, HLINE, HCALL call,
                    void* buffer) { return lineGetCallStatus(call, static_cast<LPLINECALLSTATUS>(buffer)); }},
        {.name = "call info",
         .size = kLineCallInfoSize - 1,
         .call = [](HLINEAPP, HLINE, HCALL call,
                    void* buffer) { return lineGetCallInfo(call, static_cast<LPLINECALLINFO>(buffer)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sentinel writes the buffer's length into its first four bytes, and that is the size the
        // function gets to see: one byte less than the fixed part. The template argument plays no
        // part in this.
        std::vector<BYTE> buffer = Sentinel<DWORD>(c.size);
        const std::vector<BYTE> before = buffer;
        EXPECT_EQ(c.call(app, line, call, buffer.data()), LINEERR_STRUCTURETOOSMALL);
        // Comparing the whole buffer also covers the size fields at its start: a refusal does not
        // even report the size it would need.
        EXPECT_EQ(buffer, before);
    }
    lineShutdown(app);
}

TEST_F(LineTest, OpeningChecksPrivilegesMediaModesAndVersions)
{
    const HLINEAPP app = Initialize();
    struct Case {
        const char* name;
        DWORD device;
        DWORD ext;
        DWORD privileges;
        DWORD mediaModes;
        LONG status;
    };
    // The privileges are bits: 6 is owner (4) with monitor (2), while 5 is owner with none (1), a
    // contradiction that is refused. Media modes matter for an owner, so a monitor may pass 0.
    // Device 0 takes a monitor but refuses an owner of interactive voice.
    const Case cases[] = {
        {"owner and monitor of voice", kCellular, 0, 6, LINEMEDIAMODE_INTERACTIVEVOICE, 0},
        {"with the cellular extension", kCellular, CELLULAR_EXTENSION_VERSION, 6, LINEMEDIAMODE_DATAMODEM, 0},
        {"monitor needs no media mode", kCellular, 0, LINECALLPRIVILEGE_MONITOR, 0, 0},
        {"owner without media modes", kCellular, 0, LINECALLPRIVILEGE_OWNER, 0, LINEERR_INVALMEDIAMODE},
        {"owner of a mode the line lacks", 0, 0, LINECALLPRIVILEGE_OWNER, LINEMEDIAMODE_INTERACTIVEVOICE,
         LINEERR_INVALMEDIAMODE},
        {"none together with owner", kCellular, 0, 5, LINEMEDIAMODE_INTERACTIVEVOICE,
         LINEERR_INVALPRIVSELECT},
        {"no privilege at all", kCellular, 0, 0, 0, LINEERR_INVALPRIVSELECT},
        {"an extension the device lacks", 0, CELLULAR_EXTENSION_VERSION, 2, 0,
         LINEERR_INCOMPATIBLEEXTVERSION},
        {"no such device", 3, 0, 2, 0, LINEERR_BADDEVICEID},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HLINE line = 0xdeadbeef;
        EXPECT_EQ(lineOpen(app, c.device, &line, TAPI_CURRENT_VERSION, c.ext, 0, c.privileges, c.mediaModes,
                           nullptr),
                  c.status);
        if (c.status == 0) {
            EXPECT_EQ(line & 1, 0u);
            EXPECT_EQ(lineClose(line), 0);
            // The first close ends the handle, so closing it again is an error and not a silent
            // success.
            EXPECT_EQ(lineClose(line), LINEERR_INVALLINEHANDLE);
        } else {
            EXPECT_EQ(line, 0xdeadbeefu);
        }
    }
    lineShutdown(app);
}

TEST_F(LineTest, AnIncomingCallReachesTheCallbackThreadAsNewCallThenOffering)
{
    const HLINEAPP app = Initialize();
    const HLINE owner = Open(app);
    const HLINE monitor = Open(app, LINECALLPRIVILEGE_MONITOR);
    const DWORD call = Act({.action = CallAction::Incoming, .text = u"+4930123"});
    const std::vector<Heard> heard = HeardSoFar();
    // Two lines with two messages each. Both lines are told of the new call, in the order they
    // were opened, before either hears its state, so the list reads new, new, offering, offering
    // rather than line by line.
    ASSERT_EQ(heard.size(), 4u);
    EXPECT_EQ(heard[0].message, LINE_APPNEWCALL);
    EXPECT_EQ(heard[0].device, owner);
    EXPECT_EQ(heard[0].instance, 0x5Au);
    EXPECT_EQ(heard[0].param2, call);
    // The line was opened as owner and monitor together, yet the message names owner alone.
    EXPECT_EQ(heard[0].param3, LINECALLPRIVILEGE_OWNER);
    EXPECT_EQ(heard[1].message, LINE_APPNEWCALL);
    EXPECT_EQ(heard[1].device, monitor);
    EXPECT_EQ(heard[1].param3, LINECALLPRIVILEGE_MONITOR);
    for (const Heard& state : {heard[2], heard[3]}) {
        EXPECT_EQ(state.message, LINE_CALLSTATE);
        // A state message carries the call's handle in the device field, where a new-call message
        // carries the line's.
        EXPECT_EQ(state.device, call);
        EXPECT_EQ(state.param1, LINECALLSTATE_OFFERING);
    }

    // The 64 extra bytes are for the caller's number, which goes behind the fixed part: eight
    // characters and a terminator take 18 bytes.
    std::vector<BYTE> info = Sentinel<LINECALLINFO>(kLineCallInfoSize + 64);
    ASSERT_EQ(lineGetCallInfo(call, As<LINECALLINFO>(info)), 0);
    const LINECALLINFO* filled = As<LINECALLINFO>(info);
    // Both lines know this call, and the information names the one that owns it.
    EXPECT_EQ(filled->hLine, owner);
    EXPECT_EQ(filled->dwOrigin, LINECALLORIGIN_INBOUND);
    EXPECT_EQ(filled->dwBearerMode, LINEBEARERMODE_VOICE);
    EXPECT_EQ(filled->dwMediaMode, LINEMEDIAMODE_INTERACTIVEVOICE);
    EXPECT_EQ(filled->dwCallerIDFlags, LINECALLPARTYID_ADDRESS);
    EXPECT_EQ(Text(info, filled->dwCallerIDSize, filled->dwCallerIDOffset), u"+4930123");
    EXPECT_EQ(filled->dwCalledIDSize, 0u);
    lineShutdown(app);
}

TEST_F(LineTest, ACallPlacedThroughThePhoneLibraryIsMonitoredAndRecorded)
{
    const HLINEAPP app = Initialize();
    const HLINE line = Open(app);
    PHONECALLREQUEST request{};
    // The size has to be kPhoneCallRequestSize and not sizeof: the first case of the table below
    // passes the host's own size and is refused.
    request.cbSize = kPhoneCallRequestSize;
    request.dwFlags = PHONE_CALL_DIRECT;
    request.pszDestAddress = u"0301234567";
    ASSERT_EQ(PhonePlaceCall(&request), ERROR_SUCCESS);
    const std::vector<Heard> heard = HeardSoFar();
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0].device, line);
    // The line asked for ownership, but a call placed through the phone library makes it a monitor
    // only.
    EXPECT_EQ(heard[0].param3, LINECALLPRIVILEGE_MONITOR);
    EXPECT_EQ(heard[1].param1, LINECALLSTATE_DIALING);
    EXPECT_EQ(heard[2].param1, LINECALLSTATE_PROCEEDING);
    std::vector<CallOrder> requests;
    device().telephony().Requests(requests);
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().action, CallAction::Dial);
    EXPECT_EQ(requests.back().text, u"0301234567");
    // The network notes which process gave an order, so a call dialled through the library can be
    // traced to its caller.
    EXPECT_EQ(requests.back().process, GetCurrentProcessId());

    struct Case {
        const char* name;
        DWORD size;
        DWORD flags;
        LPCWSTR number;
        LONG status;
    };
    const Case cases[] = {
        {"a request of the host's size", sizeof(PHONECALLREQUEST), PHONE_CALL_DIRECT, u"1",
         ERROR_INVALID_PARAMETER},
        {"asking the user first", kPhoneCallRequestSize, PHONE_CALL_PROMPT, u"1", ERROR_NOT_SUPPORTED},
        {"no number", kPhoneCallRequestSize, PHONE_CALL_DIRECT, nullptr, ERROR_INVALID_PARAMETER},
        {"a number that cannot be dialled", kPhoneCallRequestSize, PHONE_CALL_DIRECT, u"call me",
         ERROR_INVALID_PARAMETER},
    };
    // One request is used throughout, so each case sets all three fields it varies, and nothing
    // carries over from the successful call or the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        request.cbSize = c.size;
        request.dwFlags = c.flags;
        request.pszDestAddress = c.number;
        EXPECT_EQ(PhonePlaceCall(&request), c.status);
    }
    lineShutdown(app);
}

TEST_F(LineTest, CallsFoundLaterAreMonitoredAndTheirStatusHasTheEntryTime)
{
    const DWORD call = Act({.action = CallAction::Incoming, .text = u"+4930123"});
    Act({.action = CallAction::Answer});
    // Taken directly after the answer and before the clock moves on. A status that reported the
    // time of the query instead of the time of entry would then differ from this value.
    const uint64_t answeredAt = device().clock().SystemTime();
    AdvanceClock(5000);
    // The application starts only after the call is connected, so no new-call message has told it
    // of the call. It has to find the call through lineGetNewCalls.
    const HLINEAPP app = Initialize();
    const HLINE line = Open(app);
    std::vector<BYTE> status = Sentinel<LINECALLSTATUS>(kLineCallStatusSize);
    EXPECT_EQ(lineGetCallStatus(call, As<LINECALLSTATUS>(status)), LINEERR_INVALCALLHANDLE)
        << "a line knows a call only once it was given it";

    std::vector<BYTE> list = Sentinel<LINECALLLIST>(kLineCallListSize + 4);
    ASSERT_EQ(lineGetNewCalls(line, 0, LINECALLSELECT_LINE, As<LINECALLLIST>(list)), 0);
    ASSERT_EQ(As<LINECALLLIST>(list)->dwCallsNumEntries, 1u);
    HCALL found = 0;
    // The handles lie at an offset inside a byte buffer, so the first is copied out instead of
    // being read through a cast pointer.
    std::memcpy(&found, list.data() + As<LINECALLLIST>(list)->dwCallsOffset, sizeof found);
    EXPECT_EQ(found, call);

    // The same query that failed above now succeeds, because lineGetNewCalls has given the handle
    // to the line. It does so as monitor, although the line was opened with ownership too.
    ASSERT_EQ(lineGetCallStatus(call, As<LINECALLSTATUS>(status)), 0);
    const LINECALLSTATUS* now = As<LINECALLSTATUS>(status);
    EXPECT_EQ(now->dwNeededSize, kLineCallStatusSize);
    EXPECT_EQ(now->dwCallState, LINECALLSTATE_CONNECTED);
    EXPECT_EQ(now->dwCallPrivilege, LINECALLPRIVILEGE_MONITOR);
    // SYSTEMTIME carries no more than milliseconds, while FILETIME counts 100 nanoseconds. The
    // equality therefore relies on the device clock standing at a whole millisecond when the call
    // is answered.
    FILETIME entered{};
    SystemTimeToFileTime(&now->tStateEntryTime, &entered);
    EXPECT_EQ(FileTimeToU64(entered), answeredAt);
    // Two arguments that are refused although the line and the buffer are good: address 1, where
    // the calls above used 0, and a selection by call.
    EXPECT_EQ(lineGetNewCalls(line, 1, LINECALLSELECT_ADDRESS, As<LINECALLLIST>(list)),
              LINEERR_INVALADDRESSID);
    EXPECT_EQ(lineGetNewCalls(line, 0, LINECALLSELECT_CALL, As<LINECALLLIST>(list)), LINEERR_INVALCALLSELECT);
    lineShutdown(app);
}

TEST_F(LineTest, AsynchronousRequestsNeedOwnershipAndAreAnsweredWithLineReply)
{
    const HLINEAPP app = Initialize();
    Open(app, LINECALLPRIVILEGE_MONITOR);
    const DWORD call = Act({.action = CallAction::Incoming, .text = u"+4930123"});
    // Waits until the new-call and offering messages are in the list but does not remove them,
    // which is why the loop below starts at index 2.
    HeardSoFar();
    // Without ownership the request is refused at once by its return value, and no reply message
    // follows.
    EXPECT_EQ(lineAnswer(call, nullptr, 0), LINEERR_NOTOWNER);
    EXPECT_EQ(lineSetCallPrivilege(call, LINECALLPRIVILEGE_NONE), LINEERR_INVALCALLPRIVILEGE);
    EXPECT_EQ(lineSetCallPrivilege(0x4242, LINECALLPRIVILEGE_OWNER), LINEERR_INVALCALLHANDLE);
    // A line opened as monitor can still become owner of a single call afterwards. From here on
    // the requests are accepted.
    ASSERT_EQ(lineSetCallPrivilege(call, LINECALLPRIVILEGE_OWNER), 0);
    // A positive result is a request id, not an outcome; the outcome comes later in a LINE_REPLY.
    // Ids grow from one request to the next.
    const LONG answer = lineAnswer(call, nullptr, 0);
    ASSERT_GT(answer, 0);
    const LONG drop = lineDrop(call, nullptr, 0);
    ASSERT_GT(drop, answer);
    // The call has ended by the time this is carried out, but the request is still accepted with
    // an id. The failure shows up only in its reply.
    const LONG again = lineDrop(call, nullptr, 0);
    ASSERT_GT(again, drop);
    const std::vector<Heard> heard = HeardSoFar();
    std::vector<std::string> seen;
    for (size_t i = 2; i < heard.size(); ++i) {
        // A reply holds the request id in param1 and the result in param2. The cast to LONG turns
        // an error back into its negative number, so that it prints just as LINEERR_INVALCALLSTATE
        // does in the expected list.
        seen.push_back(heard[i].message == LINE_REPLY ? "reply " + std::to_string(heard[i].param1) + " " +
                                                            std::to_string(LONG(heard[i].param2))
                                                      : CallStateName(DWORD(heard[i].param1)));
    }
    // Each reply follows the state changes its request caused: connected before the answer's
    // reply, disconnected and idle before the first drop's. The second drop changes nothing and
    // yields a bare error reply.
    const std::vector<std::string> expected{"connected",
                                            "reply " + std::to_string(answer) + " 0",
                                            "disconnected",
                                            "idle",
                                            "reply " + std::to_string(drop) + " 0",
                                            "reply " + std::to_string(again) + " " +
                                                std::to_string(LINEERR_INVALCALLSTATE)};
    EXPECT_EQ(seen, expected);
    std::vector<BYTE> status = Sentinel<LINECALLSTATUS>(kLineCallStatusSize);
    ASSERT_EQ(lineGetCallStatus(call, As<LINECALLSTATUS>(status)), 0);
    EXPECT_EQ(As<LINECALLSTATUS>(status)->dwCallState, LINECALLSTATE_IDLE) << "an ended call reads as idle";
    lineShutdown(app);
}

TEST_F(LineTest, InitialisationIsRefusedWhileTheNetworkAsksForReinitAndWritesNothing)
{
    // The order's number is how many initialisations to refuse. With 1, the first attempt below
    // fails and the second, with the same arguments, succeeds.
    Act({.action = CallAction::Reinit, .other = 1});
    HLINEAPP app = 0xdeadbeef;
    DWORD devices = 0xdeadbeef;
    DWORD version = TAPI_CURRENT_VERSION;
    LINEINITIALIZEEXPARAMS params{.dwTotalSize = kLineInitializeExParamsSize,
                                  .dwOptions = LINEINITIALIZEEXOPTION_USEHIDDENWINDOW};
    EXPECT_EQ(lineInitializeEx(&app, 0, Callback, u"test", &devices, &version, &params), LINEERR_REINIT);
    EXPECT_EQ(app, 0xdeadbeefu);
    EXPECT_EQ(devices, 0xdeadbeefu);
    ASSERT_EQ(lineInitializeEx(&app, 0, Callback, u"test", &devices, &version, &params), 0);
    EXPECT_EQ(devices, 3u);
    // Notification through an event is not offered, so asking for it fails even now that the
    // network has stopped refusing.
    params.dwOptions = LINEINITIALIZEEXOPTION_USEEVENT;
    HLINEAPP other = 0;
    EXPECT_EQ(lineInitializeEx(&other, 0, Callback, u"test", &devices, &version, &params),
              LINEERR_OPERATIONUNAVAIL);
    // This handle did not come from Initialize, so TearDown does not know it and the test has to
    // shut it down itself.
    EXPECT_EQ(lineShutdown(app), 0);
    EXPECT_EQ(lineShutdown(app), LINEERR_INVALAPPHANDLE);
}

TEST_F(LineTest, AfterShutdownTheCallbackHearsNothingMoreAndTheLinesAreClosed)
{
    const HLINEAPP app = Initialize();
    const HLINE line = Open(app);
    ASSERT_EQ(lineShutdown(app), 0);
    // The call comes after the shutdown, so any message in the list would have been sent to a
    // closed application. The line was not closed on its own, and its handle is dead all the same.
    Act({.action = CallAction::Incoming, .text = u"+4930123"});
    EXPECT_TRUE(HeardSoFar().empty());
    EXPECT_EQ(lineClose(line), LINEERR_INVALLINEHANDLE);
}

TEST_F(LineTest, AppPriorityIsRecordedForValidRequestsOnly)
{
    // Three requests with one bad argument each: an empty name, a media mode and a request mode.
    // The single entry found below shows that none of them was recorded.
    EXPECT_EQ(lineSetAppPriority(u"", LINEMEDIAMODE_INTERACTIVEVOICE, nullptr, 0, nullptr, 1),
              LINEERR_INVALAPPNAME);
    EXPECT_EQ(lineSetAppPriority(u"\\a.exe", 6, nullptr, 0, nullptr, 1), LINEERR_INVALMEDIAMODE);
    EXPECT_EQ(lineSetAppPriority(u"\\a.exe", 0, nullptr, 2, nullptr, 1), LINEERR_INVALREQUESTMODE);
    EXPECT_EQ(lineSetAppPriority(u"\\a.exe", LINEMEDIAMODE_INTERACTIVEVOICE, nullptr, 0, nullptr, 1), 0);
    const auto priorities = control::LineAppPriorities();
    ASSERT_EQ(priorities.size(), 1u);
    EXPECT_EQ(priorities[0].appName, u"\\a.exe");
    EXPECT_EQ(priorities[0].priority, 1u);

    RestartDevice();
    EXPECT_TRUE(control::LineAppPriorities().empty()) << "a new process has set none";
}

TEST_F(LineTest, TheCellularLineCountsRingingActiveAndHeldCallsButNotEndedOnes)
{
    // The application's handle is not kept here. Initialize has stored it, and TearDown shuts it
    // down.
    const HLINE line = Open(Initialize());
    struct Counts {
        DWORD active;
        DWORD onHold;
        DWORD pending;
        // Lets one comparison cover the three counts, so that a call moving from one to another
        // cannot go unnoticed.
        bool operator==(const Counts&) const = default;
    };
    const auto count = [&] {
        // Every query starts from fresh filler, so a count that was not written cannot pass for
        // the value of the query before.
        Counts counts{0xdeadbeef, 0xdeadbeef, 0xdeadbeef};
        EXPECT_EQ(lineGetNumberCalls(line, &counts.active, &counts.onHold, &counts.pending), 0);
        return counts;
    };
    EXPECT_EQ(count(), (Counts{0, 0, 0}));
    const DWORD first = Act({.action = CallAction::Incoming, .text = u"0301234"});
    // The program sees an incoming call start by this count.
    EXPECT_EQ(count(), (Counts{1, 0, 0})) << "an offered call";
    Act({.action = CallAction::Answer, .call = first});
    EXPECT_EQ(count(), (Counts{1, 0, 0}));
    Act({.action = CallAction::Hold, .call = first});
    EXPECT_EQ(count(), (Counts{0, 1, 0}));
    // The first call is on hold at this point, so the new one adds to the active count beside it:
    // one active, one held.
    const DWORD second = Act({.action = CallAction::Dial, .text = u"0307654"});
    EXPECT_EQ(count(), (Counts{1, 1, 0})) << "a call being dialled";
    Act({.action = CallAction::Hangup, .call = second});
    Act({.action = CallAction::Hangup, .call = first});
    EXPECT_EQ(count(), (Counts{0, 0, 0})) << "ended calls";
}

TEST_F(LineTest, CallCountsFailWithoutAnOpenLineOrACountAndWriteNothing)
{
    const HLINE line = Open(Initialize());
    Act({.action = CallAction::Incoming, .text = u"0301234"});
    Act({.action = CallAction::Answer});
    DWORD active = 0xdeadbeef;
    DWORD onHold = 0xdeadbeef;
    DWORD pending = 0xdeadbeef;
    // Each call here has one thing wrong, and the three variables are shared by them. The checks
    // at the end therefore cover the lot: even with only one pointer missing, the counts that
    // could be written are not.
    EXPECT_EQ(lineGetNumberCalls(line, nullptr, &onHold, &pending), LINEERR_INVALPOINTER);
    EXPECT_EQ(lineGetNumberCalls(line, &active, &onHold, nullptr), LINEERR_INVALPOINTER);
    EXPECT_EQ(lineGetNumberCalls(0, &active, &onHold, &pending), LINEERR_INVALLINEHANDLE);
    ASSERT_EQ(lineClose(line), 0);
    EXPECT_EQ(lineGetNumberCalls(line, &active, &onHold, &pending), LINEERR_INVALLINEHANDLE);
    EXPECT_EQ(active, 0xdeadbeefu);
    EXPECT_EQ(onHold, 0xdeadbeefu);
    EXPECT_EQ(pending, 0xdeadbeefu);
}

TEST_F(LineTest, ALineKeepsWhatItsDeviceOffers)
{
    const HLINEAPP app = Initialize();
    HLINE modem = 0;
    // The line is opened as monitor because that needs no media mode.
    ASSERT_EQ(lineOpen(app, 0, &modem, TAPI_CURRENT_VERSION, 0, 0, LINECALLPRIVILEGE_MONITOR, 0, nullptr), 0);
    const HLINE cellular = Open(app);
    const DWORD call = Act({.action = CallAction::Incoming, .text = u"+4930123"});

    std::vector<BYTE> list = Sentinel<LINECALLLIST>(kLineCallListSize + 4);
    // Listing calls works on the modem line and finds none, while counting them is refused as an
    // operation the device does not have. A caller cannot treat the two alike.
    ASSERT_EQ(lineGetNewCalls(modem, 0, LINECALLSELECT_LINE, As<LINECALLLIST>(list)), 0);
    EXPECT_EQ(As<LINECALLLIST>(list)->dwCallsNumEntries, 0u) << "the modem carries no calls";
    DWORD active = 0xdeadbeef;
    DWORD onHold = 0xdeadbeef;
    DWORD pending = 0xdeadbeef;
    EXPECT_EQ(lineGetNumberCalls(modem, &active, &onHold, &pending), LINEERR_OPERATIONUNAVAIL);
    EXPECT_EQ(active, 0xdeadbeefu);
    EXPECT_EQ(lineGetNumberCalls(cellular, &active, &onHold, &pending), 0);
    EXPECT_EQ(active, 1u);

    // The fixed size is enough here and for the call information below, because only fields of the
    // fixed part are read. The names and the caller's number are left out.
    std::vector<BYTE> caps = Sentinel<LINEDEVCAPS>(kLineDevCapsSize);
    ASSERT_EQ(lineGetDevCaps(app, kCellular, TAPI_CURRENT_VERSION, 0, As<LINEDEVCAPS>(caps)), 0);
    std::vector<BYTE> info = Sentinel<LINECALLINFO>(kLineCallInfoSize);
    ASSERT_EQ(lineGetCallInfo(call, As<LINECALLINFO>(info)), 0);
    EXPECT_EQ(As<LINECALLINFO>(info)->dwLineDeviceID, kCellular);
    EXPECT_EQ(As<LINECALLINFO>(info)->dwRate, As<LINEDEVCAPS>(caps)->dwMaxRate);
    lineShutdown(app);
}
