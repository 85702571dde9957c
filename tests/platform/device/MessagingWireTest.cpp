/*
 * Sends hand-built request bytes to the messaging service and checks that damaged ones are refused
 * and change nothing. Ask passes the bytes straight to MessagingServer::Answer, while stores_
 * reaches the same server through a served channel, so a test can read the state afterwards as a
 * client would. A registry in a folder of the test's own backs the server, and TearDown removes
 * that folder.
 */
#include "platform/device/wire/MessagingWire.h"
#include "platform/base/errors.h"
#include "platform/device/Clock.h"
#include "platform/device/local/LocalRegistry.h"
#include "platform/device/remote/RemoteMessaging.h"
#include "platform/device/service/MessagingServer.h"
#include "platform/device/wire/ServiceMessage.h"
#include "platform/mapi/mapi.h"

#include "ServedChannel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

using namespace platform;
using namespace platform::wire;

namespace {

class MessagingWireTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // With an error code, remove_all reports a failure here instead of throwing out of
        // TearDown.
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    // The status the server answers a request with, the service's byte
    // first.
    DWORD Ask(const WireWriter& request)
    {
        // Answer expects the reader to stand at the call byte, so the service's byte is skipped.
        WireReader reader(std::span(request.data()).subspan(1));
        const auto answer = server_.Answer(kProcess, reader);
        WireReader results(answer);
        uint32_t status = 0xdeadbeef;
        EXPECT_TRUE(results.U32(status));
        return status;
    }

    static constexpr DWORD kProcess = 0x10000;
    // The test's name is part of the path, so the tests of this fixture do not share a registry.
    const std::filesystem::path folder_ =
        std::filesystem::path(::testing::TempDir()) /
        ("messaging-wire-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The members are built in this order because each is made from those before it: the server
    // from the registry, the connection from the server, the client from the connection.
    LocalRegistry registry_{folder_ / "registry"};
    MessagingServer server_{registry_, std::make_shared<Clock>(ClockMode::Virtual, 0),
                            [](DWORD, std::vector<uint8_t>) { return true; }};
    ServedChannel connection_{DeviceServiceId::Messaging,
                              [this](WireReader& request) { return server_.Answer(kProcess, request); }};
    RemoteMessaging stores_{connection_.channel()};
};

} // namespace

TEST_F(MessagingWireTest, MalformedRequestsAreRefusedWithoutEffect)
{
    // The control case: it shows that a well-formed request gets through, and it is the one
    // request counted at the end.
    WireWriter whole = ServiceMessage(MessagingCall::Compose);
    WriteComposeRequest(whole, {.source = u"MailComposeMessage", .to = u"<123>", .attachments = {u"a"}});
    EXPECT_EQ(Ask(whole), ERROR_SUCCESS) << "a whole request is answered";

    WireWriter unknown = ServiceMessage(MessagingCall(0xEE));
    // Names a step but lacks the 32-bit result that should follow it.
    WireWriter faultCutShort = ServiceMessage(MessagingCall::SetFault);
    faultCutShort.U8(uint8_t(MessagingStep::Submit));
    // A complete request with one byte too many. Leftover bytes must be refused as firmly as
    // lacking ones.
    WireWriter composeWithMore = ServiceMessage(MessagingCall::Compose);
    WriteComposeRequest(composeWithMore, {.source = u"MailComposeMessage"});
    composeWithMore.U8(0);
    // Written field by field so that the attachment count can be false: it claims 0xFFFFFFFF
    // attachments and none follows, so the reader must notice that the bytes run out.
    WireWriter attachmentsPastTheEnd = ServiceMessage(MessagingCall::Compose);
    attachmentsPastTheEnd.Text(u"MailComposeMessage")
        .U32(1)
        .Text(u"")
        .Text(u"")
        .Text(u"")
        .Text(u"")
        .Text(u"");
    attachmentsPastTheEnd.Bytes({}).U32(0xFFFFFFFF);
    // Announces three values, then ends after the tag of the first.
    WireWriter saveCutShort = ServiceMessage(MessagingCall::Save);
    saveCutShort.Bytes({}).Bytes(std::vector<uint8_t>{0, 0, 0, 0, 1, 1, 0, 0, 0}).U32(3).U32(PR_SUBJECT_W);
    WireWriter deliverWithoutMessage = ServiceMessage(MessagingCall::Deliver);
    deliverWithoutMessage.Text(u"SMS");
    // Gives a text length of 0x7FFFFFFF with no text behind it.
    WireWriter smsTextPastTheEnd = ServiceMessage(MessagingCall::SendSms);
    smsTextPastTheEnd.Text(u"SMS interface").Text(u"123").U32(1).U32(0x7FFFFFFF);
    WireWriter markReadWithoutId = ServiceMessage(MessagingCall::MarkRead);

    const struct {
        const char* name;
        const WireWriter& request;
    } cases[] = {
        {.name = "unknown call", .request = unknown},
        {.name = "fault without its result", .request = faultCutShort},
        {.name = "compose with more", .request = composeWithMore},
        {.name = "attachments counted past the end", .request = attachmentsPastTheEnd},
        {.name = "save cut short in its values", .request = saveCutShort},
        {.name = "deliver without a message", .request = deliverWithoutMessage},
        {.name = "SMS text longer than the request", .request = smsTextPastTheEnd},
        {.name = "mark read without an id", .request = markReadWithoutId},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Ask(c.request), ERROR_INVALID_PARAMETER);
    }

    // Reads the state back through the client. Compose requests, stored messages, sent messages
    // and the fault are each looked at, since the damaged requests were aimed at all of them.
    std::vector<ComposeRequest> requests;
    ASSERT_EQ(stores_.ComposeRequests(requests), ERROR_SUCCESS);
    EXPECT_EQ(requests.size(), 1u) << "only the whole request was taken";
    std::vector<StoredMessage> messages;
    ASSERT_EQ(stores_.Messages(messages), ERROR_SUCCESS);
    EXPECT_TRUE(messages.empty());
    std::vector<OutgoingMessage> sent;
    ASSERT_EQ(stores_.Sent(sent), ERROR_SUCCESS);
    EXPECT_TRUE(sent.empty());
    // Preset so that S_OK can only come from the service's answer.
    DWORD fault = 0xdeadbeef;
    ASSERT_EQ(stores_.Fault(MessagingStep::Submit, fault), ERROR_SUCCESS);
    EXPECT_EQ(fault, DWORD(S_OK));
}

TEST_F(MessagingWireTest, AFaultOfNoStepAndAToolsAdviseAreRefused)
{
    // The layout is complete, so the step, one past the last, is the only thing wrong.
    WireWriter noStep = ServiceMessage(MessagingCall::SetFault);
    noStep.U8(uint8_t(kLastMessagingStep) + 1).U32(DWORD(E_FAIL));
    EXPECT_EQ(Ask(noStep), ERROR_INVALID_PARAMETER);

    // Advise is given the entry id of a real store, so the refusal cannot be put down to an
    // unknown store.
    std::vector<StoreInfo> stores;
    ASSERT_EQ(stores_.Stores(stores), ERROR_SUCCESS);
    ASSERT_FALSE(stores.empty());
    WireWriter advise = ServiceMessage(MessagingCall::Advise);
    advise.U32(1).Bytes(stores[0].entryId).U32(fnevObjectCreated);
    WireReader reader(std::span(advise.data()).subspan(1));
    // Calls Answer directly because Ask sends kProcess; process 0 stands for a tool, which has no
    // process to push notices to.
    const auto answer = server_.Answer(0, reader);
    WireReader results(answer);
    uint32_t status = 0;
    ASSERT_TRUE(results.U32(status));
    EXPECT_EQ(status, DWORD(ERROR_NOT_SUPPORTED)) << "a tool has nowhere to hear notices";
}
