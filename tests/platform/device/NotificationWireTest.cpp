/*
 * Checks that notification calls keep their meaning when they cross the device connection. A call
 * on the remote side is written as bytes and answered through a call table that leads to a fake
 * service in the same test, and the answer travels back the same way. The fake keeps the last
 * record and the raised events, so the first test can compare what arrived with what was sent. The
 * other test writes raw requests by hand, past the remote side, and checks that a refusal leaves
 * the fake untouched.
 */
#include "platform/device/wire/NotificationWire.h"
#include "platform/base/errors.h"
#include "platform/device/remote/RemoteNotifications.h"
#include "platform/device/service/ServiceAnswers.h"
#include "platform/device/wire/DeviceServiceId.h"
#include "platform/notify/notify.h"

#include "ServedChannel.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace platform;
using namespace platform::wire;

namespace {

// Keeps what it is given and answers with it, so that a test sees what
// crossed the connection.
class KeptNotifications : public NotificationService {
public:
    // A handle to replace comes back unchanged and 0 gets the fixed 0x4E000010, so the caller can
    // tell that its first argument arrived.
    DWORD Set(HANDLE replaced, const NotificationRecord& record, HANDLE& handle) override
    {
        kept = record;
        handle = replaced ? replaced : 0x4E000010;
        return ERROR_SUCCESS;
    }
    DWORD Clear(HANDLE) override { return ERROR_INVALID_PARAMETER; }
    DWORD Handles(std::vector<HANDLE>& handles) override
    {
        handles = {0x4E000000, 0x4E000004};
        return ERROR_SUCCESS;
    }
    // Answers any handle with the one kept record, stamped with the handle asked for.
    DWORD Get(HANDLE handle, NotificationRecord& record) override
    {
        record = kept;
        record.handle = handle;
        return ERROR_SUCCESS;
    }
    DWORD RaiseEvent(DWORD event, std::u16string_view end) override
    {
        raised.push_back(std::to_string(event) + ":" + std::string(end.begin(), end.end()));
        return ERROR_SUCCESS;
    }

    DWORD Fire(HANDLE) override { return ERROR_NOT_SUPPORTED; }

    NotificationRecord kept;
    std::vector<std::string> raised;
};

class NotificationWireTest : public ::testing::Test {
protected:
    KeptNotifications served_;
    // The members build on each other in the order declared: the table on served_, the connection
    // on the table, remote_ on the connection's channel. Moving one up would use a member before
    // it is constructed.
    const CallTable calls_ = [this] {
        CallTable calls;
        AnswerNotificationCalls(calls, served_);
        return calls;
    }();
    ServedChannel connection_{DeviceServiceId::Notifications,
                              [this](WireReader& request) { return calls_.Answer(0, request); }};
    RemoteNotifications remote_{connection_.channel()};
};

} // namespace

TEST_F(NotificationWireTest, RecordsCrossWholeWithLeftOutStringsKeptApartFromEmptyOnes)
{
    // The strings differ on purpose: arguments is present but empty, dialogText is left out, the
    // others hold text. The due time needs more than 32 bits and the end time has 999
    // milliseconds, so a shortened field would show.
    const NotificationRecord record{.handle = 0,
                                    .status = 0,
                                    .type = CNT_CLASSICTIME,
                                    .event = 0,
                                    .application = u"\\Program Files\\Tolvar\\Tolvar.exe",
                                    .arguments = u"",
                                    .startTime = {2026, 1, 1, 5, 9, 30, 0, 0},
                                    .endTime = {2026, 1, 1, 5, 9, 45, 0, 999},
                                    .dueTime = 134120772000000000ull,
                                    .alert = UserAlert{.actionFlags = PUN_DIALOG | PUN_SOUND,
                                                       .dialogTitle = u"Tolvar",
                                                       .dialogText = std::nullopt,
                                                       .sound = u"\\Windows\\Alarm1.wav",
                                                       .maxSound = MAX_PATH,
                                                       .reserved = 7}};
    HANDLE handle = 0;
    ASSERT_EQ(remote_.Set(0, record, handle), ERROR_SUCCESS);
    EXPECT_EQ(handle, 0x4E000010u);
    NotificationRecord back;
    ASSERT_EQ(remote_.Get(handle, back), ERROR_SUCCESS);
    EXPECT_EQ(back.handle, handle);
    EXPECT_EQ(back.application, record.application);
    // An optional that holds an empty string does not equal one that holds nothing, so this fails
    // if the wire merges the two.
    EXPECT_EQ(back.arguments, std::optional<std::u16string>(u""));
    EXPECT_EQ(std::memcmp(&back.startTime, &record.startTime, sizeof(SYSTEMTIME)), 0);
    EXPECT_EQ(std::memcmp(&back.endTime, &record.endTime, sizeof(SYSTEMTIME)), 0);
    EXPECT_EQ(back.dueTime, record.dueTime);
    ASSERT_TRUE(back.alert);
    EXPECT_EQ(back.alert->dialogTitle, record.alert->dialogTitle);
    EXPECT_FALSE(back.alert->dialogText);
    EXPECT_EQ(back.alert->sound, record.alert->sound);
    EXPECT_EQ(back.alert->maxSound, MAX_PATH);
    EXPECT_EQ(back.alert->reserved, 7u);

    std::vector<HANDLE> handles;
    EXPECT_EQ(remote_.Handles(handles), ERROR_SUCCESS);
    EXPECT_EQ(handles, (std::vector<HANDLE>{0x4E000000, 0x4E000004}));
    EXPECT_EQ(remote_.Clear(handle), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(remote_.RaiseEvent(NOTIFICATION_EVENT_WAKEUP, u" now"), ERROR_SUCCESS);
    EXPECT_EQ(served_.raised, std::vector<std::string>{"11: now"});
}

TEST_F(NotificationWireTest, MalformedRequestsAreRefusedWithoutEffect)
{
    const auto request = [](NotificationCall call) {
        WireWriter writer;
        writer.U8(uint8_t(DeviceServiceId::Notifications)).U8(uint8_t(call));
        return writer;
    };
    WireWriter unknownCall;
    unknownCall.U8(uint8_t(DeviceServiceId::Notifications)).U8(0xEE);
    WireWriter setWithoutRecord = request(NotificationCall::Set);
    setWithoutRecord.U32(0);
    // After the replaced handle come the record's handle, status, type and event, then the first
    // string's presence byte, here 2, which is neither of the two values it may have.
    WireWriter setWithBadPresence = request(NotificationCall::Set);
    setWithBadPresence.U32(0).U32(0).U32(0).U32(CNT_TIME).U32(0).U8(2);
    WireWriter setWithMore = request(NotificationCall::Set);
    setWithMore.U32(0);
    // The record itself is whole and has a type other than 0, so a service that stored it before
    // checking for the end would leave a trace in kept.
    WriteNotification(setWithMore, NotificationRecord{.type = CNT_TIME});
    setWithMore.U32(0).U8(0);
    WireWriter setWithWideTime = request(NotificationCall::Set);
    // Both strings are left out with a 0 byte, so the next number is the first part of the start
    // time: 0x10000 is one more than a WORD's 65535.
    setWithWideTime.U32(0).U32(0).U32(0).U32(CNT_TIME).U32(0).U8(0).U8(0).U32(0x10000);
    WireWriter raiseWithoutText = request(NotificationCall::RaiseEvent);
    raiseWithoutText.U32(NOTIFICATION_EVENT_WAKEUP);
    WireWriter handlesWithMore = request(NotificationCall::Handles);
    handlesWithMore.U32(0).U8(0);

    const struct {
        const char* name;
        const WireWriter& request;
    } cases[] = {
        {.name = "unknown call", .request = unknownCall},
        {.name = "set without record", .request = setWithoutRecord},
        {.name = "string neither there nor left out", .request = setWithBadPresence},
        {.name = "set with more", .request = setWithMore},
        {.name = "time part beyond a WORD", .request = setWithWideTime},
        {.name = "raise without text", .request = raiseWithoutText},
        {.name = "handles with more", .request = handlesWithMore},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WireWriter refused;
        refused.U32(ERROR_INVALID_PARAMETER);
        // The whole answer is compared: a refusal is the status alone, with no result behind it.
        EXPECT_EQ(*connection_.channel()->Request(c.request.data()), refused.data());
    }
    EXPECT_EQ(served_.kept.type, 0u) << "nothing was set";
    EXPECT_TRUE(served_.raised.empty());
}
