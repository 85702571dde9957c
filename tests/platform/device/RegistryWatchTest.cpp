/*
 * Registry watches are tested twice here: inside one process over the wire, and between real
 * processes. In the first half a watch is registered through remote_, a change to store_ comes
 * back through Pushed, and handler_ turns the bytes into an entry in told_. Tests of malformed
 * input skip one side and hand their own bytes to answerer_ or handler_. The second half starts a
 * probe program and waits, either on callbacks recorded by Changes or on lines the probe prints,
 * because those changes arrive on another thread or in another process.
 */
#include "platform/base/errors.h"
#include "platform/base/wstring.h"
#include "platform/device/service/RegistryServer.h"
#include "platform/device/wire/DeviceServiceId.h"
#include "platform/device/wire/FrameSocket.h"
#include "platform/device/wire/RegistryWire.h"
#include "platform/device/wire/WireWriter.h"
#include "platform/registry/regext.h"
#include "platform/registry/registry.h"
#include "support/LinkedDeviceTest.h"

#include "ServedRegistryTest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <vector>

using namespace platform;
using namespace platform::wire;
using namespace std::literals;

namespace {

using Told = std::vector<std::optional<RegistryValue>>;

// A watch names its key by the full path with the root in front, while the store's calls below
// take user_ and the rest of the path.
constexpr auto kWatchedKeyPath = u"HKEY_CURRENT_USER\\Software\\Quillent\\Tolvar 3"sv;
// The number 7 as a registry DWORD, four bytes with the lowest first.
const RegistryValue kSeven{REG_DWORD, {7, 0, 0, 0}};

// A registry served over one connection as the device service serves a
// process, with the service's pushes handed straight to the remote
// registry's push handler on the thread that made the change, so what a
// watch is told can be checked as soon as the change returns.
class RegistryWatchWireTest : public ServedRegistryTest {
protected:
    void SetUp() override
    {
        // The base fixture has to be set up first, since remote_ and store_ are used right after
        // it.
        ServedRegistryTest::SetUp();
        // Taken before any watch is made, because Pushed calls handler_ and an empty std::function
        // would throw.
        handler_ = remote_->PushHandler();
        bool created = false;
        ASSERT_EQ(store_->CreateKey(user_, u"Software\\Quillent\\Tolvar 3", tolvar_, created), ERROR_SUCCESS);
    }

    // Notes the receiving process before the push is read, so pushedTo_ counts even a push that
    // the remote registry would drop. The reader runs over the by-value push, which lives until
    // the handler returns.
    bool Pushed(DWORD process, std::vector<uint8_t> push) override
    {
        pushedTo_.push_back(process);
        WireReader reader(push);
        uint8_t service = 0;
        // This read also moves the reader past the service's byte; handler_ expects to start at
        // the push kind.
        EXPECT_TRUE(reader.U8(service) && service == uint8_t(DeviceServiceId::Registry));
        handler_(reader);
        return true;
    }

    // Makes a watch whose callback appends to told_, and returns its id for use in Unwatch or in a
    // push built by hand.
    uint64_t Watch(std::u16string_view valueName)
    {
        uint64_t watch = 0;
        EXPECT_EQ(remote_->Watch(
                      kWatchedKeyPath, valueName,
                      [this](const std::optional<RegistryValue>& value) { told_.push_back(value); }, watch),
                  ERROR_SUCCESS);
        return watch;
    }

    // A Watch or Unwatch request as a process would send it, after the
    // service's byte.
    std::vector<uint8_t> Answer(DWORD caller, const WireWriter& request)
    {
        WireReader reader(request.data());
        return answerer_->Answer(caller, reader);
    }

    // The bytes of an answer that carries a status and nothing else. ERROR_INVALID_PARAMETER, 87,
    // becomes 87, 0, 0, 0.
    static std::vector<uint8_t> Status(LONG status)
    {
        WireWriter writer;
        writer.U32(uint32_t(status));
        return writer.Take();
    }

    std::function<void(WireReader&)> handler_;
    RegistryKey tolvar_;
    std::vector<DWORD> pushedTo_;
    // What the callbacks were given, in order; nullopt stands for a deleted value.
    Told told_;
};

} // namespace

TEST_F(RegistryWatchWireTest, WatchMadeThroughTheServiceIsPushedEachChangeOfItsValue)
{
    Watch(u"Today");
    ASSERT_EQ(store_->SetValue(tolvar_, u"Today", kSeven), ERROR_SUCCESS);
    // A write to a neighbouring value in the same key. It must add nothing, which is why two
    // entries and not three are expected below.
    ASSERT_EQ(store_->SetValue(tolvar_, u"Other", kSeven), ERROR_SUCCESS);
    ASSERT_EQ(store_->DeleteValue(tolvar_, u"Today"), ERROR_SUCCESS);
    EXPECT_EQ(told_, (Told{kSeven, std::nullopt}));
    EXPECT_EQ(pushedTo_, (std::vector<DWORD>{kCaller, kCaller}));

    // An empty binary value is still a value, so the callback must get zero bytes with a type and
    // not the nullopt of a deletion.
    ASSERT_EQ(remote_->SetValue(tolvar_, u"Today", {REG_BINARY, {}}), ERROR_SUCCESS);
    EXPECT_EQ(told_.back(), (RegistryValue{REG_BINARY, {}})) << "a change the watcher made itself";
}

TEST_F(RegistryWatchWireTest, EndedWatchesAndThoseOfAProcessThatLeftArePushedNoMore)
{
    const uint64_t ended = Watch(u"Today");
    remote_->Unwatch(ended);
    ASSERT_EQ(store_->SetValue(tolvar_, u"Today", kSeven), ERROR_SUCCESS);
    // Checking pushedTo_ instead of told_ shows that the service stopped sending, not merely that
    // the remote registry ignored the push.
    EXPECT_TRUE(pushedTo_.empty());

    Watch(u"Today");
    Watch(u"Tomorrow");
    answerer_->ProcessLeft(kCaller + 0x10000);
    // Deleting the parent takes both watched values' key with it. Today was set above and Tomorrow
    // never was, so one of the two watches has a change to report and the count becomes 1.
    ASSERT_EQ(store_->DeleteKey(user_, u"Software"), ERROR_SUCCESS);
    EXPECT_EQ(pushedTo_.size(), 1u) << "another process leaving ends none of these watches";

    bool created = false;
    // The old tolvar_ refers to a deleted key, so it is filled again before the writes below can
    // succeed.
    ASSERT_EQ(store_->CreateKey(user_, u"Software\\Quillent\\Tolvar 3", tolvar_, created), ERROR_SUCCESS);
    answerer_->ProcessLeft(kCaller);
    ASSERT_EQ(store_->SetValue(tolvar_, u"Today", kSeven), ERROR_SUCCESS);
    ASSERT_EQ(store_->SetValue(tolvar_, u"Tomorrow", kSeven), ERROR_SUCCESS);
    // Both watches belonged to kCaller, so after it left neither write may raise the count from 1.
    EXPECT_EQ(pushedTo_.size(), 1u);
}

TEST_F(RegistryWatchWireTest, WatchRequestsTheServiceCannotKeepAreRefused)
{
    // Builds a Watch request: the call byte, the 64-bit id, the key path and the value name, in
    // that order.
    const auto watch = [](uint64_t id, std::u16string_view keyPath) {
        WireWriter request;
        request.U8(uint8_t(RegistryCall::Watch)).U64(id).Text(keyPath).Text(u"Today");
        return request;
    };
    const auto unwatch = [](uint64_t id) {
        WireWriter request;
        request.U8(uint8_t(RegistryCall::Unwatch)).U64(id);
        return request;
    };
    // Ends after the key path, so the service runs out of bytes when it looks for the value name.
    WireWriter noValueName;
    noValueName.U8(uint8_t(RegistryCall::Watch)).U64(0x7000'0005).Text(kWatchedKeyPath);
    // A complete Unwatch of the kept id with one byte too many. It must be refused as a whole,
    // without ending the watch first.
    WireWriter extra = unwatch(0x7000'0001);
    extra.U8(0);

    // Ids far from those the remote registry picks.
    const uint64_t kept = 0x7000'0001;
    // This watch has to exist before the rows run: the repeated id, the other process's Unwatch
    // and the request with a byte left over all refer to it.
    EXPECT_EQ(Answer(kCaller, watch(kept, kWatchedKeyPath)), Status(ERROR_SUCCESS));
    // Rows that should fail for another reason than a repeated id use kept + 1 to kept + 3, so
    // that a clash with the kept watch can't hide the status being tested.
    const struct {
        const char* name;
        DWORD caller;
        WireWriter request;
        LONG status;
    } cases[] = {
        {"the same id again", kCaller, watch(kept, kWatchedKeyPath), ERROR_ALREADY_EXISTS},
        {"a tool, which has no pushes", 0, watch(kept + 1, kWatchedKeyPath), ERROR_NOT_SUPPORTED},
        {"a path without a root", kCaller, watch(kept + 2, u"Software\\Quillent"), ERROR_INVALID_HANDLE},
        {"no value name", kCaller, noValueName, ERROR_INVALID_PARAMETER},
        {"an id that watches nothing", kCaller, unwatch(kept + 3), ERROR_INVALID_PARAMETER},
        {"another process's id", kCaller + 0x10000, unwatch(kept), ERROR_INVALID_PARAMETER},
        {"bytes left over", kCaller, extra, ERROR_INVALID_PARAMETER},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Answer(row.caller, row.request), Status(row.status));
    }
    // Success here shows that the kept watch outlived every refused request, including the two
    // that tried to end it.
    EXPECT_EQ(Answer(kCaller, unwatch(kept)), Status(ERROR_SUCCESS));

    // A marker value that shows whether a failed Watch writes to its result; it must not.
    uint64_t refused = 0xdeadbeef;
    EXPECT_EQ(remote_->Watch(
                  u"Software", u"Today", [](const auto&) {}, refused),
              LONG(ERROR_INVALID_HANDLE));
    EXPECT_EQ(refused, 0xdeadbeefu);
}

TEST_F(RegistryWatchWireTest, PushesThatCannotBeReadAreDropped)
{
    // A real watch, so that the malformed pushes can carry a known id and aren't dropped simply
    // for naming an unknown one.
    const uint64_t watch = Watch(u"Today");
    // Starts at the push kind, without the service's byte, because handler_ is called directly. A
    // presence of 0 means deleted; 1 means that the value follows.
    const auto push = [&](uint8_t kind, uint64_t id, uint8_t present) {
        WireWriter writer;
        writer.U8(kind).U64(id).U8(present);
        return writer;
    };
    // Claims a value but stops after its type.
    WireWriter cutShort = push(uint8_t(RegistryPush::Changed), watch, 1);
    cutShort.U32(REG_DWORD);
    // With presence 0 the push is already complete, so the added byte is left over.
    WireWriter extra = push(uint8_t(RegistryPush::Changed), watch, 0);
    extra.U8(0);
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"unknown kind", push(0x7F, watch, 0).data()},
        {"presence neither 0 nor 1", push(uint8_t(RegistryPush::Changed), watch, 2).data()},
        {"value cut short", cutShort.data()},
        {"bytes left over", extra.data()},
        {"a watch that is not there", push(uint8_t(RegistryPush::Changed), watch + 1, 0).data()},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        WireReader reader(row.bytes);
        handler_(reader);
        EXPECT_TRUE(told_.empty());
    }
    // A well-formed push afterwards proves that the watch still works, so the silence above came
    // from the bytes.
    const std::vector<uint8_t> good = push(uint8_t(RegistryPush::Changed), watch, 0).data();
    WireReader reader(good);
    handler_(reader);
    EXPECT_EQ(told_, (Told{std::nullopt}));
}

namespace {

// A change as a callback gets it: the new bytes, nothing once deleted.
using Change = std::optional<std::vector<BYTE>>;

// A value's changes as this process's notification thread delivers them.
class Changes {
public:
    // Static, with static state, since the notification API takes a plain function. The bytes are
    // copied during the call, and null data is stored as a deletion.
    static void Record(HREGNOTIFY, DWORD, const PBYTE data, const UINT size)
    {
        std::lock_guard guard(mutex_);
        changes_.push_back(data ? Change(std::vector<BYTE>(data, data + size)) : std::nullopt);
        changed_.notify_all();
    }

    // Waits, bounded in real time, for the next change that another
    // process's write brings.
    static std::optional<Change> Next()
    {
        // The outer optional is empty on a timeout, the inner one on a deletion. Because the
        // condition looks at the list, a change recorded before the wait began is not missed.
        std::unique_lock lock(mutex_);
        if (!changed_.wait_for(lock, 10s, [] { return !changes_.empty(); }))
            return std::nullopt;
        auto change = changes_.front();
        changes_.erase(changes_.begin());
        return change;
    }

private:
    static inline std::mutex mutex_;
    static inline std::condition_variable changed_;
    static inline std::vector<Change> changes_;
};

// The bytes as they lie in memory: 4660 is 0x1234, so on a little-endian machine 34 12 00 00.
std::vector<BYTE> DwordBytes(DWORD value)
{
    std::vector<BYTE> bytes(sizeof value);
    std::memcpy(bytes.data(), &value, sizeof value);
    return bytes;
}

class RegistryWatchAcrossProcessesTest : public LinkedDeviceTest {
protected:
    // Runs the probe to its end and gives back its exit code and what it printed.
    std::pair<int, std::string> Probe(const std::vector<std::string>& arguments)
    {
        std::vector<std::string> command = {TOLVAR_PROBE_DIR "/regwatch_probe"};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return Run(command);
    }
};

} // namespace

TEST_F(RegistryWatchAcrossProcessesTest, ValueWrittenByAnotherProcessIsReadHereAndFiresThisProcessesWatch)
{
    HREGNOTIFY notify = 0;
    // The watch must be in place before the probe writes, or the first change would pass unseen.
    ASSERT_EQ(RegistryNotifyCallback(HKEY_CURRENT_USER, u"Software\\Quillent\\Tolvar 3", u"Today",
                                     Changes::Record, 0, nullptr, &notify),
              S_OK);

    ASSERT_EQ(Probe({"set", "Software\\Quillent\\Tolvar 3", "Today", "4660"}).first, 0);
    EXPECT_EQ(Changes::Next(), std::optional<Change>(DwordBytes(4660)));
    DWORD read = 0;
    EXPECT_EQ(RegistryGetDWORD(HKEY_CURRENT_USER, u"Software\\Quillent\\Tolvar 3", u"Today", &read), S_OK);
    EXPECT_EQ(read, 4660u);

    // Writes the number that is already there, then deletes it. Had the repeated write fired, Next
    // would return its four bytes before the deletion.
    ASSERT_EQ(Probe({"set", "Software\\Quillent\\Tolvar 3", "Today", "4660"}).first, 0);
    ASSERT_EQ(Probe({"delete", "Software\\Quillent\\Tolvar 3", "Today"}).first, 0);
    // std::in_place builds a present Change that holds nothing. A bare nullopt would make the
    // outer optional empty, which is what a timeout looks like.
    EXPECT_EQ(Changes::Next(), std::optional<Change>(std::in_place, std::nullopt))
        << "the same number again fired nothing; the delete fires without data";
    EXPECT_EQ(RegistryCloseNotification(notify), S_OK);
}

TEST_F(RegistryWatchAcrossProcessesTest, ValueWrittenHereFiresAnotherProcessesWatch)
{
    Program watcher =
        Start({TOLVAR_PROBE_DIR "/regwatch_probe", "watch", "Software\\Quillent\\Tolvar 3", "Today", "2"});
    // Waiting for this line keeps the write below from overtaking the probe's watch.
    ASSERT_EQ(watcher.ReadLine(), "watching");

    HKEY key = 0;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Quillent\\Tolvar 3", 0, nullptr, 0, 0, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    // 0x1234 is 4660 in decimal, the form in which the probe prints it.
    const DWORD today = 0x1234;
    ASSERT_EQ(
        RegSetValueExW(key, u"Today", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&today), sizeof today),
        ERROR_SUCCESS);
    EXPECT_EQ(watcher.ReadLine(), "4660");
    EXPECT_EQ(Probe({"get", "Software\\Quillent\\Tolvar 3", "Today"}),
              (std::pair<int, std::string>{0, "4660\n"}));

    // Removes the parent key, not the value, so the watcher must hear of a value that vanished
    // with its key. The probe was started with 2 and exits after this second change.
    ASSERT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u"Software\\Quillent"), ERROR_SUCCESS);
    EXPECT_EQ(watcher.ReadLine(), "deleted");
    EXPECT_EQ(watcher.Wait(), 0);
    RegCloseKey(key);
}
