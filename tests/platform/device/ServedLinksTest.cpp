#include "platform/base/errors.h"
#include "platform/device/local/LocalProcesses.h"
#include "platform/device/service/ClockServer.h"
#include "platform/device/service/DeviceServer.h"
#include "platform/device/service/ProcessServer.h"
#include "platform/device/wire/ClockWire.h"
#include "platform/device/wire/ServiceCalls.h"
#include "platform/device/wire/ServiceMessage.h"

#include "ServedPeer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

using namespace platform;
using namespace platform::wire;

namespace {

// A device server inside the test, its processes linked as ServedPeers.
class ServedLinksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char folder[] = "/tmp/tolvar-served-links-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        root_ = folder;
        server_ = std::make_unique<DeviceServer>(root_, DeviceServerOptions{.clock = ClockMode::Virtual});
    }

    void TearDown() override
    {
        server_.reset();
        std::filesystem::remove_all(root_);
    }

    ProcessService& processes()
    {
        return *static_cast<ProcessServer*>(server_->Service(DeviceServiceId::Processes));
    }

    std::vector<ProcessRecord> Listed()
    {
        std::vector<ProcessRecord> listed;
        EXPECT_EQ(processes().List(listed), ERROR_SUCCESS);
        return listed;
    }

    static ProcessIntro Intro(std::u16string_view name, std::u16string commandLine = {})
    {
        return ProcessIntro{.hostProcessId = 4321,
                            .modulePath = u"\\Windows\\" + std::u16string(name),
                            .commandLine = std::move(commandLine)};
    }

    std::filesystem::path root_;
    std::unique_ptr<DeviceServer> server_;
};

// A clock change asked of the service, as a tool asks it.
std::vector<uint8_t> Advance(DeviceServer& server)
{
    WireWriter request = ServiceMessage(ClockCall::Advance);
    request.U64(10);
    return server.Answer(0, request.data());
}

// The sequence number of a clock push; 0 for any other push.
uint64_t FollowSequence(const std::vector<uint8_t>& push)
{
    WireReader reader(push);
    uint8_t service = 0;
    uint8_t kind = 0;
    uint64_t sequence = 0;
    if (!reader.U8(service) || service != uint8_t(DeviceServiceId::Clock) || !reader.U8(kind) ||
        kind != uint8_t(ClockCall::Follow) || !reader.U64(sequence))
        return 0;
    return sequence;
}

} // namespace

TEST_F(ServedLinksTest, AHelloWithTextsLongerThanThePlatformAllowsIsRefused)
{
    const std::u16string folder = u"\\Windows\\";
    const struct {
        const char* name;
        ProcessIntro intro;
        DWORD status;
    } cases[] = {
        {.name = "longest path",
         .intro = {.modulePath = folder + std::u16string(MAX_PATH - 1 - folder.size(), u'p')},
         .status = ERROR_SUCCESS},
        {.name = "path too long",
         .intro = {.modulePath = folder + std::u16string(MAX_PATH - folder.size(), u'p')},
         .status = ERROR_FILENAME_EXCED_RANGE},
        {.name = "longest command line",
         .intro = Intro(u"long.exe", std::u16string(kMaxCommandLine - 1, u'c')),
         .status = ERROR_SUCCESS},
        {.name = "command line too long",
         .intro = Intro(u"long.exe", std::u16string(kMaxCommandLine, u'c')),
         .status = ERROR_FILENAME_EXCED_RANGE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = Listed().size();
        const auto [status, id] = ServedPeer::HelloAndLeave(*server_, c.intro);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(Listed().size(), before + (c.status == ERROR_SUCCESS ? 1 : 0))
            << "a refused one is not kept";
    }
}

TEST_F(ServedLinksTest, AProcessKeepsItsIdAndItsPushesWhileOthersComeAndGoPastEveryId)
{
    ServedPeer kept(*server_, Intro(u"kept.exe"));
    ASSERT_EQ(kept.status(), ERROR_SUCCESS);
    ASSERT_TRUE(kept.AttachPushes());
    const DWORD reserved = server_->ReserveProcessId();
    ASSERT_NE(reserved, 0u);

    // More than there are ids, so that they go round.
    constexpr int kOthers = 70000;
    const ProcessIntro passing = Intro(u"passing.exe");
    int refused = 0;
    int heldIdGiven = 0;
    bool wentRound = false;
    DWORD last = 0;
    for (int i = 0; i < kOthers; ++i) {
        DWORD id = 0;
        if (server_->Link(passing, id) != ERROR_SUCCESS) {
            ++refused;
            continue;
        }
        heldIdGiven += id == 0 || id == kept.id() || id == reserved;
        wentRound = wentRound || id < last;
        last = id;
        server_->Left(id);
    }
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(heldIdGiven, 0) << "no 0, and no id a process holds";
    EXPECT_TRUE(wentRound);

    const std::vector<uint8_t> push{uint8_t(DeviceServiceId::Processes), 0x7E, 1, 2, 3};
    ASSERT_TRUE(server_->Push(kept.id(), push));
    EXPECT_EQ(kept.NextPush(), push);
    EXPECT_EQ(server_->LinkedProcesses(), std::vector<DWORD>{kept.id()});
    ProcessRecord record;
    ASSERT_EQ(processes().Find(kept.id(), record), ERROR_SUCCESS);
    EXPECT_EQ(record.modulePath, u"\\Windows\\kept.exe");
    EXPECT_TRUE(record.running);
    EXPECT_EQ(Listed().size(), 1 + LocalProcesses::kKeptEnded) << "the ends of the others are not all kept";
    server_->ReleaseProcessId(reserved);
}

TEST_F(ServedLinksTest, AProcessThatLetsAClockChangePassIsWaitedForNoMoreUntilItAnswers)
{
    constexpr auto kAckLimit = std::chrono::milliseconds(250);
    server_->AddService(DeviceServiceId::Clock, std::make_unique<ClockServer>(*server_, kAckLimit));
    ServedPeer hung(*server_, Intro(u"hung.exe"));
    ASSERT_EQ(hung.status(), ERROR_SUCCESS);
    ASSERT_TRUE(hung.AttachPushes());

    constexpr int kChanges = 6;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kChanges; ++i)
        EXPECT_EQ(Advance(*server_), StatusAnswer(ERROR_SUCCESS));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2 * kAckLimit) << "one limit for them all";

    uint64_t sequence = 0;
    for (int i = 0; i < kChanges; ++i) {
        const auto push = hung.NextPush();
        ASSERT_TRUE(push) << "a hung process is still told of every change";
        sequence = FollowSequence(*push);
    }
    ASSERT_NE(sequence, 0u);
    // As its push connection's thread hands the service the note, but known
    // to be taken before the next change.
    WireWriter ack = ServiceMessage(ClockCall::Ack);
    ack.U64(sequence);
    WireReader note(ack.data());
    uint8_t service = 0;
    ASSERT_TRUE(note.U8(service));
    server_->Service(DeviceServiceId::Clock)->Note(hung.id(), note);

    const auto answered = std::chrono::steady_clock::now();
    EXPECT_EQ(Advance(*server_), StatusAnswer(ERROR_SUCCESS));
    EXPECT_GE(std::chrono::steady_clock::now() - answered, kAckLimit) << "once it answered, it is waited for";
}
