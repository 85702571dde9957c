/*
 * Changes the SIM's phone book with the command-line tool while the test process watches it
 * through the SIM interface. The callback appends each change to a global list, and the test waits
 * until enough have arrived and then compares the whole sequence. The second test takes the card
 * out and puts it back, and tells commands the device refuses (code 1) from commands typed wrongly
 * (code 2).
 */
#include "platform/base/errors.h"
#include "platform/com/com.h"
#include "platform/device/Device.h"
#include "platform/device/SimService.h"
#include "platform/sim/sim.h"
#include "support/BoundedWait.h"
#include "support/LinkedDeviceTest.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

using Output = std::pair<int, std::string>;

// Guards g_heard, because a notification can arrive while the test is reading the list. Each
// access below takes it.
std::mutex g_heardMutex;
std::vector<std::pair<DWORD, DWORD>> g_heard;

// Reads the data as a SIMPBECHANGE whatever the code is, so it fits only notifications about phone
// book entries. A test that causes another kind needs its own callback.
void Hear(DWORD code, const void* data, DWORD, DWORD)
{
    std::lock_guard guard(g_heardMutex);
    g_heard.emplace_back(code, static_cast<const SIMPBECHANGE*>(data)->dwEntry);
}

class DevicectlSimTest : public LinkedDeviceTest {
protected:
    void SetUp() override
    {
        LinkedDeviceTest::SetUp();
        // The list is global and outlives a single test, so it is emptied before each one.
        std::lock_guard guard(g_heardMutex);
        g_heard.clear();
    }
};

} // namespace

TEST_F(DevicectlSimTest, ChangesThePhoneBookForEveryProcessThatWatchesTheSim)
{
    HSIM sim = 0;
    ASSERT_EQ(SimInitialize(SIM_INIT_SIMCARD_NOTIFICATIONS, Hear, 0, &sim), S_OK);
    EXPECT_EQ(Devicectl({"sim", "size", "10"}).first, 0);
    EXPECT_EQ(Devicectl({"sim", "add", "3", "Anna Berg", "+4930123"}).first, 0);
    EXPECT_EQ(Devicectl({"sim", "add", "3", "Again", "1"}).first, 1) << "the entry is taken";
    EXPECT_EQ(Devicectl({"sim", "set", "4", "Nobody", "1"}).first, 1) << "there is no entry to change";
    EXPECT_EQ(Devicectl({"sim", "add", "7", "Bert", "0301"}).first, 0);
    EXPECT_EQ(Devicectl({"sim", "set", "7", "Bert Ahn", "0302"}).first, 0);
    EXPECT_EQ(Devicectl({"sim", "list"}),
              (Output{0, "size 10 inserted\n3 \"Anna Berg\" +4930123\n7 \"Bert Ahn\" 0302\n"}));
    platform::SimEntry stored;
    // Reads the entry from the device itself, since the tool's listing does not show the address
    // type. The leading + of the number must have made it international.
    ASSERT_EQ(platform::Device::Current().sim().ReadEntry(3, stored), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(stored.addressType, SIM_ADDRTYPE_INTERNATIONAL);
    EXPECT_EQ(Devicectl({"sim", "del", "3"}).first, 0);
    EXPECT_EQ(Devicectl({"sim", "del", "3"}).first, 1);

    // Four of the commands succeeded and each gives one notice, in order: add 3, add 7, set 7,
    // delete 3. A change is reported as stored, just like an addition, and the refused commands
    // must report nothing.
    const std::vector<std::pair<DWORD, DWORD>> expected = {{SIM_NOTIFY_PBE_STORED, 3},
                                                           {SIM_NOTIFY_PBE_STORED, 7},
                                                           {SIM_NOTIFY_PBE_STORED, 7},
                                                           {SIM_NOTIFY_PBE_DELETED, 3}};
    // Waits for at least as many as expected, so that a surplus notice ends the wait too and then
    // fails the exact comparison below.
    EXPECT_TRUE(AwaitCondition([&] {
        std::lock_guard guard(g_heardMutex);
        return g_heard.size() >= expected.size();
    }));
    {
        std::lock_guard guard(g_heardMutex);
        EXPECT_EQ(g_heard, expected);
    }
    EXPECT_EQ(SimDeinitialize(sim), S_OK);
}

TEST_F(DevicectlSimTest, TakesTheSimOutAndPutsItBack)
{
    EXPECT_EQ(Devicectl({"sim", "add", "1", "Anna", "1"}).first, 0);
    EXPECT_EQ(Devicectl({"sim", "remove"}).first, 0);
    // Without the card the entries are still listed, but the next add is refused until the card is
    // back. The phone book starts with a size of 250.
    EXPECT_EQ(Devicectl({"sim", "list"}), (Output{0, "size 250 removed\n1 \"Anna\" 1\n"}));
    EXPECT_EQ(Devicectl({"sim", "add", "2", "Bert", "2"}).first, 1);
    EXPECT_EQ(Devicectl({"sim", "insert"}).first, 0);
    EXPECT_EQ(Devicectl({"sim", "add", "2", "Bert", "2"}).first, 0);

    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        int exitCode;
    };
    // Code 2 is for arguments the tool cannot make sense of, code 1 for well-formed ones the
    // device turns down. Index 251 is one past the default size of 250.
    const Case cases[] = {
        {"no index", {"sim", "del"}, 2},
        {"an index that is no number", {"sim", "del", "x"}, 2},
        {"a name without a number", {"sim", "add", "5", "Anna"}, 2},
        {"an index outside the phone book", {"sim", "add", "251", "Anna", "1"}, 1},
        {"a size of none", {"sim", "size", "0"}, 1},
        {"an unknown command", {"sim", "eject"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Devicectl(c.arguments).first, c.exitCode);
    }
}
