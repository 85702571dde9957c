/*
 * Calls made through the remote registry are checked against the store that serves them: results,
 * statuses and key identity must come out the same on both sides of the connection. Tests on the
 * fixture act through one of remote_ and store_ and often look through the other, which shows that
 * the data really crossed. The two plain tests at the end cover broken traffic, one by giving raw
 * bytes to a RegistryServer and one by closing the far end of the connection before calling.
 */
#include "platform/device/wire/RegistryWire.h"
#include "platform/base/errors.h"
#include "platform/device/local/LocalRegistry.h"
#include "platform/device/remote/RemoteRegistry.h"
#include "platform/device/service/RegistryServer.h"
#include "platform/device/wire/SocketChannel.h"
#include "platform/device/wire/WireWriter.h"
#include "platform/registry/registry.h"

#include "ServedRegistryTest.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace platform;
using namespace platform::wire;

namespace {

class RegistryWireTest : public ServedRegistryTest {};

} // namespace

TEST_F(RegistryWireTest, CallsReachTheServedStoreAndAnswerAsItDoes)
{
    RegistryKey key;
    bool created = false;
    ASSERT_EQ(remote_->CreateKey(user_, u"Software\\Quillent\\Tolvar 3", key, created), ERROR_SUCCESS);
    EXPECT_TRUE(created);
    EXPECT_EQ(key.path, u"HKEY_CURRENT_USER\\Software\\Quillent\\Tolvar 3");
    EXPECT_NE(key.serial, 0u);

    // The text "N" with its terminator as UTF-16, lowest byte first: four bytes, which is also the
    // longest value length that QueryInfo reports below.
    const RegistryValue theme{REG_SZ, {'N', 0, 0, 0}};
    ASSERT_EQ(remote_->SetValue(key, u"Theme", theme), ERROR_SUCCESS);
    RegistryValue read;
    // Read under another spelling of the name: lookups ignore case, while the enumeration below
    // returns the name as it was written.
    ASSERT_EQ(store_->QueryValue(key, u"theme", read), ERROR_SUCCESS) << "written into the served store";
    EXPECT_EQ(read.data, theme.data);

    RegistryValue remoteRead;
    ASSERT_EQ(remote_->QueryValue(key, u"THEME", remoteRead), ERROR_SUCCESS);
    EXPECT_EQ(remoteRead.type, REG_SZ);
    EXPECT_EQ(remoteRead.data, theme.data);

    std::u16string name;
    RegistryValue enumerated;
    EXPECT_EQ(remote_->EnumValue(key, 0, name, enumerated), ERROR_SUCCESS);
    EXPECT_EQ(name, u"Theme");
    // The key holds one value, so index 1 is just past the end, which is how a caller learns to
    // stop.
    EXPECT_EQ(remote_->EnumValue(key, 1, name, enumerated), LONG(ERROR_NO_MORE_ITEMS));

    RegistryKeyInfo info;
    ASSERT_EQ(remote_->QueryInfo(key, info), ERROR_SUCCESS);
    EXPECT_EQ(info.values, 1u);
    EXPECT_EQ(info.maxValueLength, 4u);

    RegistryKey parent;
    ASSERT_EQ(remote_->OpenKey(user_, u"Software\\Quillent", parent), ERROR_SUCCESS);
    EXPECT_EQ(remote_->EnumKey(parent, 0, name), ERROR_SUCCESS);
    EXPECT_EQ(name, u"Tolvar 3");

    // Writes two values in one call. They are listed after Theme in the order given, so Volume is
    // at index 1 and Ring at index 2.
    ASSERT_EQ(remote_->SetValues(key, {{.name = u"Volume", .value = {REG_DWORD, {3, 0, 0, 0}}},
                                       {.name = u"Ring", .value = {REG_BINARY, {1}}}}),
              ERROR_SUCCESS);
    std::vector<NamedRegistryValue> all;
    ASSERT_EQ(remote_->EnumValues(key, all), ERROR_SUCCESS);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[1].name, u"Volume");
    EXPECT_EQ(all[2].value, (RegistryValue{REG_BINARY, {1}}));

    EXPECT_EQ(remote_->DeleteValue(key, u"Theme"), ERROR_SUCCESS);
    // The key is still alive here and only the value is gone, hence a different error from the one
    // for a deleted key below.
    EXPECT_EQ(remote_->QueryValue(key, u"Theme", remoteRead), LONG(ERROR_FILE_NOT_FOUND));
    // Deletes the parent, and with it the key that key still refers to by path and serial.
    EXPECT_EQ(remote_->DeleteKey(user_, u"Software\\Quillent"), ERROR_SUCCESS);
    EXPECT_EQ(remote_->SetValue(key, u"Theme", theme), LONG(ERROR_KEY_DELETED))
        << "a key deleted meanwhile fails as it does in the store";
    EXPECT_EQ(remote_->SetValues(key, {{.name = u"Theme", .value = theme}}), LONG(ERROR_KEY_DELETED));
    EXPECT_EQ(remote_->EnumValues(key, all), LONG(ERROR_KEY_DELETED));
}

TEST_F(RegistryWireTest, FailedCallsLeaveTheirResultsAlone)
{
    // Recognisable contents that a failed OpenKey must not overwrite, not even in part.
    RegistryKey key{u"sentinel", 7};
    EXPECT_EQ(remote_->OpenKey(user_, u"Missing", key), LONG(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(key.path, u"sentinel");
    EXPECT_EQ(key.serial, 7u);
}

TEST_F(RegistryWireTest, ResultsComeBackAsTheStoreGivesThemWhateverTheCallerHeldBefore)
{
    // Creating Skins also makes the keys above it, which is why Tolvar 3 can be opened next.
    RegistryKey made;
    bool created = false;
    ASSERT_EQ(store_->CreateKey(user_, u"Software\\Quillent\\Tolvar 3\\Skins", made, created), ERROR_SUCCESS);
    RegistryKey key;
    ASSERT_EQ(store_->OpenKey(user_, u"Software\\Quillent\\Tolvar 3", key), ERROR_SUCCESS);
    const RegistryValue volume{REG_DWORD, {3, 0, 0, 0}};
    ASSERT_EQ(store_->SetValue(key, u"Volume", volume), ERROR_SUCCESS);
    // The longer of the two values in both respects: its name has 9 characters and its data 6
    // bytes, the maxima expected from QueryInfo.
    ASSERT_EQ(store_->SetValue(key, u"Ring tone", {REG_BINARY, {1, 2, 3, 4, 5, 6}}), ERROR_SUCCESS);

    // Wrong on purpose, like created = true below, so that the right results can only have come
    // from the answer.
    RegistryKey again{u"stale", 99};
    created = true;
    ASSERT_EQ(remote_->CreateKey(user_, u"Software\\Quillent\\Tolvar 3", again, created), ERROR_SUCCESS);
    EXPECT_FALSE(created) << "an existing key is opened, not made";
    EXPECT_EQ(again.path, key.path);
    // The same serial as the store gave shows that the existing key was opened, not one made anew
    // at the same path.
    EXPECT_EQ(again.serial, key.serial);

    std::u16string name = u"stale";
    // Eight stale bytes, longer than the four that Volume holds, so a result that was not cut to
    // size would be noticed.
    RegistryValue value{REG_SZ, {9, 9, 9, 9, 9, 9, 9, 9}};
    ASSERT_EQ(remote_->EnumValue(key, 0, name, value), ERROR_SUCCESS);
    EXPECT_EQ(name, u"Volume");
    EXPECT_EQ(value, volume);

    // None of the expected numbers (1, 5, 2, 9 and 6) is 7, so a field left unfilled shows up.
    RegistryKeyInfo info{7, 7, 7, 7, 7};
    ASSERT_EQ(remote_->QueryInfo(key, info), ERROR_SUCCESS);
    EXPECT_EQ(info.subKeys, 1u);
    EXPECT_EQ(info.maxSubKeyLength, 5u);
    EXPECT_EQ(info.values, 2u);
    EXPECT_EQ(info.maxValueNameLength, 9u);
    EXPECT_EQ(info.maxValueLength, 6u);
}

TEST(RegistryWire, UnreadableRequestsAreRefused)
{
    // An array and not a pointer to a literal, because mkdtemp writes the chosen name over the
    // X's.
    char folder[] = "/tmp/tolvar-registry-wire-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    {
        // The inner block ends the server first and then the store it refers to, both before the
        // folder is removed.
        auto store = std::make_unique<LocalRegistry>(std::filesystem::path(folder) / "registry");
        RegistryServer server(*store, {});
        const auto answer = [&](std::span<const uint8_t> request) {
            WireReader reader(request);
            return server.Answer(1, reader);
        };
        // Nothing at all, an unknown call, a call without its arguments, and one that breaks off
        // four bytes into them.
        const std::vector<std::vector<uint8_t>> requests = {
            {},
            {0xEE},
            {uint8_t(RegistryCall::OpenKey)},
            {uint8_t(RegistryCall::OpenKey), 0xFF, 0xFF, 0xFF, 0xFF},
        };
        // The status fits in its lowest byte, so the three bytes after it are zero.
        for (const auto& request : requests)
            EXPECT_EQ(answer(request), (std::vector<uint8_t>{uint8_t(ERROR_INVALID_PARAMETER), 0, 0, 0}));

        // A complete QueryInfo request, with key path, serial and info record, so that the last
        // byte is the only thing wrong with it.
        WireWriter extra;
        extra.U8(uint8_t(RegistryCall::QueryInfo)).Text(u"HKEY_CURRENT_USER").U64(0);
        WriteRegistryKeyInfo(extra, {});
        extra.U8(1);
        EXPECT_EQ(answer(extra.data()), (std::vector<uint8_t>{uint8_t(ERROR_INVALID_PARAMETER), 0, 0, 0}))
            << "bytes left over make the request unreadable";
    }
    std::filesystem::remove_all(folder);
}

TEST(RegistryWire, LostConnectionAnswersServerUnavailable)
{
    auto ends = FrameSocket::Pair();
    ASSERT_TRUE(ends);
    // Closed before the first call, so no request can ever be answered.
    ends->second.Close();
    RemoteRegistry remote(std::make_shared<SocketChannel>(std::move(ends->first)));
    RegistryKey key;
    // The keys are written out by hand, since there is no server to hand one out. Both a call that
    // returns a key and one that returns only a status are tried.
    EXPECT_EQ(remote.OpenKey({u"HKEY_CURRENT_USER", 0}, u"Software", key), LONG(RPC_S_SERVER_UNAVAILABLE));
    EXPECT_EQ(remote.DeleteValue({u"HKEY_CURRENT_USER", 0}, u"x"), LONG(RPC_S_SERVER_UNAVAILABLE));
}
