// What the line wrapper's tests share: a fresh device and language table,
// the line wrapper initialised with hooks that write down what they are
// called with and whether the call-list lock was free while they ran, the
// network's orders as words, and operations that wait on the device clock
// run beside the test while it moves the clock.
#pragma once

#include "phone/CallRecord.h"
#include "phone/TapiLine.h"
#include "platform/device/TelephonyService.h"
#include "support/DeviceTest.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

inline const std::u16string kUnknown = u"Unknown number";
inline const std::u16string kUssdFailed = u"Not sent";
inline const std::u16string kUssdRefused = u"Refused";

// What a record shows, for comparing whole lists at once: "2 +4930123",
// with " parent", " dialed" and " video" for its flags.
std::string Describe(const CallRecord& record);

class TapiLineTest : public DeviceTest {
protected:
    void SetUp() override;
    void TearDown() override;

    TapiHooks Hooks();
    // The hook calls so far, once the line's callbacks are all made.
    std::vector<std::string> TakeHeard();
    platform::CallOutcome Act(const platform::CallOrder& order);
    // How the network answers the next request of a kind.
    void NextReply(platform::CallAction kind, platform::ReplyMode reply)
    {
        Act({.action = platform::CallAction::NextReply, .other = DWORD(kind), .reply = reply});
    }
    // The records, once the line's callbacks are all made.
    std::vector<std::string> Records();
    ptrdiff_t Initialisations();

    // The words the line wrapper's orders since the last look make, its
    // initialisations and queries left out: the kind as the network names
    // it, then the calls by the names given them ("hold a", "swap-hold b a", "digits a
    // 12#"); a conference call and its consultation call are "conf" and
    // "consult".
    void Name(HCALL call, std::string name) { names_[call] = std::move(name); }
    std::vector<std::string> TakeOrders();
    // An incoming call answered, then a call placed and answered by the
    // other side, which holds the first: "a" on hold, "b" connected.
    void ConnectTwoCalls();
    // Both conferenced under the program's own conference call.
    void MakeConferenceOfTwo();
    // The other side hangs up every call, and the ended records go.
    void HangUpAll();
    // Runs a worker command and waits for the worker to end.
    void RunCommand(DWORD command);
    // Waits in real time for the worker started last to end.
    void AwaitWorker();
    // A move of the clock, made once what the wait comes after has happened
    // and a thread is in the wait, with wait ms of it left (0: the move's
    // own ms). Only the wait's end tells it has begun: a thread woken by a
    // move, or waiting a moment for a reply on its way, counts among the
    // clock's waiters too.
    struct ClockStep {
        uint64_t ms = 0;
        uint64_t wait = 0;
        std::function<bool()> after;
    };
    // Runs work on a thread of its own while the test makes each step in
    // turn; then waits for the work to end.
    void RunAdvancing(const std::function<void()>& work, const std::vector<ClockStep>& steps);
    // Whether this process has given the network count orders of a kind.
    std::function<bool()> Ordered(platform::CallAction kind, ptrdiff_t count);
    ptrdiff_t OrdersOf(platform::CallAction kind);

    std::string Log() const;
    // The call-list's changed flag, cleared.
    bool TakeChanged();
    // The privilege this process has on a call.
    DWORD Privilege(HCALL call);

    HCALL first_ = 0;
    HCALL second_ = 0;

private:
    void Heard(std::string what);
    std::string NameOf(DWORD call);

    std::mutex mutex_;
    std::vector<std::string> heard_;
    std::vector<std::thread> probes_;
    std::map<HCALL, std::string> names_;
    size_t ordersSeen_ = 0;
};
