#include "platform/device/service/SharedObjectTable.h"

#include "platform/base/errors.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace platform;

namespace {

constexpr DWORD kFirst = 0x10000;
constexpr DWORD kSecond = 0x20000;
constexpr DWORD kThird = 0x30000;

// The device's object table with its grants recorded; a process in gone_ has
// left, so a grant to it reaches nobody.
class SharedObjectTableTest : public ::testing::Test {
protected:
    uint32_t NewEvent(DWORD process, EventReset reset, bool initialState = false,
                      std::u16string_view name = u"Tolvar.Event")
    {
        uint32_t object = 0;
        bool created = false;
        EXPECT_EQ(table_.CreateEvent(process, name, reset, initialState, object, created), NO_ERROR);
        return object;
    }

    void Watch(DWORD process, uint32_t object, uint64_t token)
    {
        bool taken = true;
        ASSERT_EQ(table_.Watch(process, object, token, taken), NO_ERROR);
        ASSERT_FALSE(taken);
    }

    bool Take(DWORD process, uint32_t object)
    {
        bool taken = false;
        EXPECT_EQ(table_.Take(process, object, taken), NO_ERROR);
        return taken;
    }

    std::vector<ObjectGrant> TakeGrants() { return std::exchange(grants_, {}); }

    std::vector<ObjectGrant> grants_;
    std::set<DWORD> gone_;
    SharedObjectTable table_{[this](const ObjectGrant& grant) {
        if (gone_.contains(grant.process))
            return false;
        grants_.push_back(grant);
        return true;
    }};
};

} // namespace

namespace platform {

void PrintTo(const ObjectGrant& grant, std::ostream* out)
{
    *out << "{process " << grant.process << ", object " << grant.object << ", token " << grant.token
         << ", kind " << int(grant.kind) << "}";
}

} // namespace platform

TEST_F(SharedObjectTableTest, SignalGrantsTheWatchesItShould)
{
    const struct {
        const char* name;
        EventReset reset;
        bool pulse;
        std::vector<uint64_t> granted;
        GrantKind kind;
        bool signalledAfterwards;
    } cases[] = {
        {.name = "set manual",
         .reset = EventReset::Manual,
         .pulse = false,
         .granted = {1, 2},
         .kind = GrantKind::Shared,
         .signalledAfterwards = true},
        {.name = "set auto",
         .reset = EventReset::Auto,
         .pulse = false,
         .granted = {1},
         .kind = GrantKind::Consumed,
         .signalledAfterwards = false},
        {.name = "pulse manual",
         .reset = EventReset::Manual,
         .pulse = true,
         .granted = {1, 2},
         .kind = GrantKind::Shared,
         .signalledAfterwards = false},
        {.name = "pulse auto",
         .reset = EventReset::Auto,
         .pulse = true,
         .granted = {1},
         .kind = GrantKind::Pulsed,
         .signalledAfterwards = false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t event = NewEvent(kFirst, c.reset);
        ASSERT_EQ(table_.OpenObject(kSecond, event), NO_ERROR);
        Watch(kFirst, event, 1);
        Watch(kSecond, event, 2);

        const auto signal = [&](DWORD process) {
            return c.pulse ? table_.Pulse(process, event) : table_.Set(process, event);
        };
        ASSERT_EQ(signal(kThird), ERROR_INVALID_HANDLE) << "a process without a handle cannot signal it";
        ASSERT_EQ(signal(kSecond), NO_ERROR);
        std::vector<ObjectGrant> expected;
        for (const uint64_t token : c.granted)
            expected.push_back(
                {.process = token == 1 ? kFirst : kSecond, .object = event, .token = token, .kind = c.kind});
        EXPECT_EQ(TakeGrants(), expected);
        EXPECT_EQ(Take(kFirst, event), c.signalledAfterwards);

        // An auto-reset event set once more goes to the watch still waiting.
        EXPECT_EQ(table_.Set(kFirst, event), NO_ERROR);
        if (c.granted.size() == 1)
            EXPECT_EQ(TakeGrants(), (std::vector<ObjectGrant>{{kSecond, event, 2, GrantKind::Consumed}}));
        else
            EXPECT_TRUE(TakeGrants().empty()) << "a grant ends its watch";
        EXPECT_EQ(table_.Close(kFirst, event), NO_ERROR);
        EXPECT_EQ(table_.Close(kSecond, event), NO_ERROR);
    }
}

TEST_F(SharedObjectTableTest, AGrantGivenBackGoesOnOrSignalsAgain)
{
    const uint32_t event = NewEvent(kFirst, EventReset::Auto);
    ASSERT_EQ(table_.OpenObject(kSecond, event), NO_ERROR);

    Watch(kFirst, event, 1);
    ASSERT_EQ(table_.Set(kFirst, event), NO_ERROR);
    ASSERT_EQ(TakeGrants().size(), 1u);
    ASSERT_EQ(table_.GiveBack(kFirst, event, GrantKind::Consumed), NO_ERROR);
    EXPECT_TRUE(TakeGrants().empty());
    EXPECT_TRUE(Take(kSecond, event)) << "a consumed grant that came back signals the event again";
    EXPECT_FALSE(Take(kSecond, event));

    Watch(kFirst, event, 2);
    Watch(kSecond, event, 3);
    ASSERT_EQ(table_.Set(kFirst, event), NO_ERROR);
    ASSERT_EQ(TakeGrants().size(), 1u);
    ASSERT_EQ(table_.GiveBack(kFirst, event, GrantKind::Consumed), NO_ERROR);
    EXPECT_EQ(TakeGrants(), (std::vector<ObjectGrant>{{kSecond, event, 3, GrantKind::Consumed}}));
    EXPECT_FALSE(Take(kFirst, event));

    Watch(kFirst, event, 4);
    Watch(kSecond, event, 5);
    ASSERT_EQ(table_.Pulse(kFirst, event), NO_ERROR);
    ASSERT_EQ(TakeGrants().size(), 1u);
    ASSERT_EQ(table_.GiveBack(kFirst, event, GrantKind::Pulsed), NO_ERROR);
    EXPECT_EQ(TakeGrants(), (std::vector<ObjectGrant>{{kSecond, event, 5, GrantKind::Pulsed}}));
    ASSERT_EQ(table_.GiveBack(kSecond, event, GrantKind::Pulsed), NO_ERROR);
    EXPECT_TRUE(TakeGrants().empty());
    EXPECT_FALSE(Take(kFirst, event)) << "a pulse nobody took is lost";

    const uint32_t manual = NewEvent(kFirst, EventReset::Manual, false, u"Tolvar.Manual");
    EXPECT_EQ(table_.GiveBack(kFirst, manual, GrantKind::Consumed), ERROR_INVALID_PARAMETER)
        << "a manual-reset event is never consumed";
    EXPECT_FALSE(Take(kFirst, manual));
}

TEST_F(SharedObjectTableTest, WatchTakesAnEventSignalledMeanwhile)
{
    const uint32_t event = NewEvent(kFirst, EventReset::Auto, true);
    bool taken = false;
    ASSERT_EQ(table_.Watch(kFirst, event, 1, taken), NO_ERROR);
    EXPECT_TRUE(taken);
    ASSERT_EQ(table_.Set(kFirst, event), NO_ERROR);
    EXPECT_TRUE(TakeGrants().empty()) << "a watch that took the event is not left behind";
    EXPECT_TRUE(Take(kFirst, event));

    Watch(kFirst, event, 2);
    ASSERT_EQ(table_.Unwatch(kFirst, event, 2), NO_ERROR);
    ASSERT_EQ(table_.Set(kFirst, event), NO_ERROR);
    EXPECT_TRUE(TakeGrants().empty()) << "a withdrawn watch gets no grant";
    EXPECT_TRUE(Take(kFirst, event));
}

TEST_F(SharedObjectTableTest, AWatchOfAProcessThatLeftIsPassedOver)
{
    const uint32_t event = NewEvent(kFirst, EventReset::Auto);
    ASSERT_EQ(table_.OpenObject(kSecond, event), NO_ERROR);
    Watch(kFirst, event, 1);
    Watch(kSecond, event, 2);
    gone_.insert(kFirst);
    ASSERT_EQ(table_.Set(kSecond, event), NO_ERROR);
    EXPECT_EQ(TakeGrants(), (std::vector<ObjectGrant>{{kSecond, event, 2, GrantKind::Consumed}}));
    EXPECT_FALSE(Take(kSecond, event));
}

TEST_F(SharedObjectTableTest, AProcessThatLeavesClosesItsHandlesAndWatches)
{
    const uint32_t held = NewEvent(kFirst, EventReset::Auto, false, u"Tolvar.Held");
    ASSERT_EQ(table_.OpenObject(kFirst, held), NO_ERROR);
    ASSERT_EQ(table_.OpenObject(kSecond, held), NO_ERROR);
    const uint32_t alone = NewEvent(kFirst, EventReset::Manual, false, u"Tolvar.Alone");
    Watch(kFirst, held, 1);

    table_.ProcessLeft(kFirst);
    EXPECT_TRUE(table_.AwaitState(u"Tolvar.Held", {.handlesAtMost = 1}, std::chrono::milliseconds(0)));
    ASSERT_EQ(table_.Set(kSecond, held), NO_ERROR);
    EXPECT_TRUE(TakeGrants().empty()) << "the watch went with its process";
    EXPECT_TRUE(Take(kSecond, held));

    uint32_t opened = 0;
    EXPECT_EQ(table_.OpenEvent(kSecond, u"Tolvar.Alone", opened), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(table_.OpenObject(kSecond, alone), ERROR_INVALID_HANDLE);
    bool created = false;
    ASSERT_EQ(table_.CreateEvent(kSecond, u"Tolvar.Alone", EventReset::Auto, false, opened, created),
              NO_ERROR);
    EXPECT_TRUE(created);
    EXPECT_NE(opened, alone) << "object ids are never reused";
}

TEST_F(SharedObjectTableTest, CallsNeedAHandleOfTheCaller)
{
    const uint32_t event = NewEvent(kFirst, EventReset::Manual);
    uint64_t data = 0xFFFFFFFFFFFFFFFF;
    bool taken = false;
    EXPECT_EQ(table_.Set(kSecond, event), ERROR_INVALID_HANDLE);
    EXPECT_EQ(table_.Reset(kSecond, event), ERROR_INVALID_HANDLE);
    EXPECT_EQ(table_.SetData(kSecond, event, 1), ERROR_INVALID_HANDLE);
    EXPECT_EQ(table_.GetData(kSecond, event, data), ERROR_INVALID_HANDLE);
    EXPECT_EQ(data, 0xFFFFFFFFFFFFFFFF);
    EXPECT_EQ(table_.Take(kSecond, event, taken), ERROR_INVALID_HANDLE);
    EXPECT_EQ(table_.Watch(kSecond, event, 1, taken), ERROR_INVALID_HANDLE);
    EXPECT_EQ(table_.Close(kSecond, event), ERROR_INVALID_HANDLE);
    EXPECT_EQ(table_.Close(kFirst, event + 100), ERROR_INVALID_HANDLE);

    EXPECT_EQ(table_.Close(kFirst, event), NO_ERROR);
    EXPECT_EQ(table_.Close(kFirst, event), ERROR_INVALID_HANDLE) << "its last handle closed the event";
}

TEST_F(SharedObjectTableTest, TheDevicesOwnObjectIsWaitedForButNeverSetByAProcess)
{
    const uint32_t object = table_.CreateHeld(EventReset::Manual);
    ASSERT_EQ(table_.OpenObject(kFirst, object), NO_ERROR);
    EXPECT_EQ(table_.Set(kFirst, object), ERROR_INVALID_HANDLE);
    EXPECT_EQ(table_.Pulse(kFirst, object), ERROR_INVALID_HANDLE);
    EXPECT_EQ(table_.SetData(kFirst, object, 1), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(Take(kFirst, object));
    Watch(kFirst, object, 7);

    table_.SignalHeld(object);
    EXPECT_EQ(TakeGrants(), (std::vector<ObjectGrant>{{kFirst, object, 7, GrantKind::Shared}}));
    EXPECT_TRUE(Take(kFirst, object));
    EXPECT_TRUE(Take(kFirst, object)) << "it stays signalled";

    EXPECT_EQ(table_.Close(kFirst, object), NO_ERROR);
    EXPECT_EQ(table_.OpenObject(kSecond, object), NO_ERROR) << "the device still holds it";
    table_.ReleaseHeld(object);
    EXPECT_TRUE(Take(kSecond, object)) << "a handle keeps it once the device let go";
    EXPECT_EQ(table_.Close(kSecond, object), NO_ERROR);
    EXPECT_EQ(table_.OpenObject(kSecond, object), ERROR_INVALID_HANDLE);
}
