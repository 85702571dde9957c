/*
 * Checks that GetInterfaceInfo lists an adapter per connection that is up, and that
 * IpReleaseAddress on those entries reaches the device's network service, which hands back the
 * released indexes in the order of the calls.
 */
#include "platform/base/errors.h"
#include "platform/device/NetworkService.h"
#include "platform/iphlpapi/iphlpapi.h"
#include "support/DeviceTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class IpHelperTest : public DeviceTest {};

TEST_F(IpHelperTest, TheAdaptersOfTheConnectionsUpAreListedAndTheirReleasesRecorded)
{
    // The 0xff fill shows that a NumAdapters of 0 was written by the call and was not there
    // before.
    std::vector<BYTE> buffer(776, 0xff);
    auto* info = reinterpret_cast<PIP_INTERFACE_INFO>(buffer.data());
    ULONG size = ULONG(buffer.size());
    ASSERT_EQ(GetInterfaceInfo(info, &size), NO_ERROR);
    EXPECT_EQ(info->NumAdapters, 0);

    ASSERT_EQ(device().network().SetDataUp(true), ERROR_SUCCESS);
    ASSERT_EQ(device().network().SetRadio({.type = platform::WirelessType::WiFi, .state = 1}), ERROR_SUCCESS);
    ULONG small = 100;
    EXPECT_EQ(GetInterfaceInfo(info, &small), ERROR_INSUFFICIENT_BUFFER);
    // The failed call replaces the size with the one needed: a 4-byte count and two entries of 260
    // bytes, 524 in all.
    EXPECT_EQ(small, 4u + 2 * 260u);
    ASSERT_EQ(GetInterfaceInfo(info, &size), NO_ERROR);
    ASSERT_EQ(info->NumAdapters, 2);
    IP_ADAPTER_INDEX_MAP* const adapters = info->Adapter;
    std::vector<DWORD> indexes;
    for (LONG index = 0; index < info->NumAdapters; ++index) {
        EXPECT_FALSE(std::u16string(adapters[index].Name).empty());
        indexes.push_back(adapters[index].Index);
        EXPECT_EQ(IpReleaseAddress(&adapters[index]), NO_ERROR);
    }
    std::vector<DWORD> released;
    ASSERT_EQ(device().network().ReleasedAddresses(released), ERROR_SUCCESS);
    EXPECT_EQ(released, indexes);
    EXPECT_EQ(IpReleaseAddress(nullptr), ERROR_INVALID_PARAMETER);
}

} // namespace
