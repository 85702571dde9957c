/*
 * Tests the remote access calls against the device's packet data connection, which the tests bring
 * up through the device's network service. Enumeration gives the handle and the entry name; the
 * name leads to the entry's properties and the handle to hanging up. The second test covers the
 * size checks that both structures share.
 */
#include "platform/ras/ras.h"
#include "platform/base/errors.h"
#include "platform/device/NetworkService.h"
#include "support/DeviceTest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class RasTest : public DeviceTest {};

TEST_F(RasTest, ThePacketDataConnectionIsListedWhileUpWithItsEntrysNumber)
{
    std::vector<RASCONN> connections(20);
    // The 0xff filling makes each byte the call writes visible. Only the first element then gets
    // its size, which is the one the call needs for checking.
    std::memset(connections.data(), 0xff, connections.size() * sizeof(RASCONN));
    connections[0].dwSize = kRasConnSize;
    DWORD size = 20 * kRasConnSize;
    DWORD count = 0xdeadbeef;
    ASSERT_EQ(RasEnumConnections(connections.data(), &size, &count), 0u);
    EXPECT_EQ(count, 0u);

    ASSERT_EQ(device().network().SetDataNumber(u"*99#"), ERROR_SUCCESS);
    ASSERT_EQ(device().network().SetDataUp(true), ERROR_SUCCESS);
    // The same array is passed again, so the untouched second element still shows its filling
    // afterwards.
    ASSERT_EQ(RasEnumConnections(connections.data(), &size, &count), 0u);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(connections[0].dwSize, kRasConnSize);
    EXPECT_EQ(std::u16string(connections[0].szEntryName), u"GPRS");
    EXPECT_EQ(connections[1].dwSize, 0xffffffffu) << "past the listed ones nothing is written";

    RASENTRY entry;
    std::memset(&entry, 0xff, sizeof entry);
    entry.dwSize = kRasEntrySize;
    DWORD entrySize = kRasEntrySize;
    // The entry name comes from the listing, as a program would do it, and leads to the number
    // that was set on the device.
    ASSERT_EQ(
        RasGetEntryProperties(nullptr, connections[0].szEntryName, &entry, &entrySize, nullptr, nullptr), 0u);
    EXPECT_EQ(std::u16string(entry.szLocalPhoneNumber), u"*99#");

    // Hanging up takes the connection down, so its handle is refused the second time and the list
    // is empty again.
    EXPECT_EQ(RasHangUp(connections[0].hrasconn), 0u);
    EXPECT_EQ(RasHangUp(connections[0].hrasconn), ERROR_INVALID_HANDLE) << "hung up already";
    ASSERT_EQ(RasEnumConnections(connections.data(), &size, &count), 0u);
    EXPECT_EQ(count, 0u);
}

TEST_F(RasTest, SizesAreCheckedAndTheSizeNeededIsGiven)
{
    ASSERT_EQ(device().network().SetDataUp(true), ERROR_SUCCESS);
    RASCONN connection{};
    // Only the structure's own size is wrong here; the buffer size is right, so the two checks are
    // told apart.
    connection.dwSize = 40;
    DWORD size = kRasConnSize;
    DWORD count = 0;
    EXPECT_EQ(RasEnumConnections(&connection, &size, &count), ERROR_INVALID_SIZE);
    // With no buffer and size 0 the call gives the room needed for the one connection that is up.
    size = 0;
    EXPECT_EQ(RasEnumConnections(nullptr, &size, &count), ERROR_BUFFER_TOO_SMALL);
    EXPECT_EQ(size, kRasConnSize);

    DWORD entrySize = 0;
    EXPECT_EQ(RasGetEntryProperties(nullptr, u"GPRS", nullptr, &entrySize, nullptr, nullptr),
              ERROR_BUFFER_TOO_SMALL);
    EXPECT_EQ(entrySize, kRasEntrySize);
    RASENTRY entry{};
    // By now entrySize holds the size needed from the call before, so the structure's own size is
    // the only thing wrong.
    entry.dwSize = 1000;
    EXPECT_EQ(RasGetEntryProperties(nullptr, u"GPRS", &entry, &entrySize, nullptr, nullptr),
              ERROR_INVALID_SIZE);
    // With the size put right, the call gets as far as looking up the name, which no entry has.
    entry.dwSize = kRasEntrySize;
    EXPECT_EQ(RasGetEntryProperties(nullptr, u"Work", &entry, &entrySize, nullptr, nullptr),
              ERROR_CANNOT_FIND_PHONEBOOK_ENTRY);
}

} // namespace
