/*
 * Drives the SIM record calls against a simulated device: records are put in place through the
 * telephony service's Act, then described and read back through a handle from SimInitialize. The
 * one test takes a record file from absent to filled to removed, so each step relies on the state
 * the step before it left.
 */
#include "platform/sim/sim.h"
#include "platform/base/errors.h"
#include "platform/com/com.h"
#include "platform/device/TelephonyService.h"
#include "support/DeviceTest.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform;

namespace {

constexpr DWORD kMailbox = 0x6F17;

class SimTest : public DeviceTest {
protected:
    // Hands back the service's error code instead of asserting, so a test can expect a refusal as
    // well as a success.
    DWORD SetRecord(DWORD file, DWORD record, std::vector<uint8_t> data)
    {
        CallOutcome outcome;
        return device().telephony().Act(
            {.action = CallAction::SetSimRecord, .other = file, .value = record, .data = std::move(data)},
            outcome);
    }
};

} // namespace

TEST_F(SimTest, RecordFilesAreDescribedAndReadByRecord)
{
    HSIM sim = 0;
    ASSERT_EQ(SimInitialize(0, nullptr, 0, &sim), S_OK);
    SIMRECORDINFO info{.cbSize = kSimRecordInfoSize, .dwRecordType = 0xdeadbeef};
    EXPECT_EQ(SimGetRecordInfo(sim, kMailbox, &info), E_FAIL) << "the SIM starts without files";
    EXPECT_EQ(info.dwRecordType, 0xdeadbeefu);

    ASSERT_EQ(SetRecord(kMailbox, 1, {1, 2, 3, 4}), ERROR_SUCCESS);
    ASSERT_EQ(SetRecord(kMailbox, 2, {5, 6, 7, 8}), ERROR_SUCCESS);
    EXPECT_NE(SetRecord(kMailbox, 2, {5, 6}), ERROR_SUCCESS) << "records of a file are of one size";
    EXPECT_NE(SetRecord(kMailbox, 4, {5, 6, 7, 8}), ERROR_SUCCESS) << "records follow one another";

    ASSERT_EQ(SimGetRecordInfo(sim, kMailbox, &info), S_OK);
    EXPECT_EQ(info.dwRecordType, SIM_RECORDTYPE_LINEAR);
    EXPECT_EQ(info.dwItemCount, 2u);
    EXPECT_EQ(info.dwSize, 4u);

    // Two bytes longer than a record, so a write past the four copied bytes would show as a lost
    // 0xFF.
    std::vector<BYTE> buffer(6, 0xFF);
    DWORD read = 0xdeadbeef;
    ASSERT_EQ(SimReadRecord(sim, kMailbox, SIM_RECORDTYPE_LINEAR, 2, buffer.data(), 6, &read), S_OK);
    EXPECT_EQ(read, 4u);
    EXPECT_EQ(buffer, (std::vector<BYTE>{5, 6, 7, 8, 0xFF, 0xFF}));
    // Only 1 and 2 are copied, over 5 and 6; the 7 and 8 are left from the read before.
    ASSERT_EQ(SimReadRecord(sim, kMailbox, SIM_RECORDTYPE_LINEAR, 1, buffer.data(), 2, &read), S_OK);
    EXPECT_EQ(read, 2u) << "no more than the buffer holds";
    EXPECT_EQ(buffer, (std::vector<BYTE>{1, 2, 7, 8, 0xFF, 0xFF}));
    EXPECT_EQ(SimReadRecord(sim, kMailbox, SIM_RECORDTYPE_LINEAR, 3, buffer.data(), 6, &read), E_FAIL);
    EXPECT_EQ(SimReadRecord(sim, kMailbox, SIM_RECORDTYPE_LINEAR, 0, buffer.data(), 6, &read), E_INVALIDARG);

    // Record 0 with no data removes the whole file.
    ASSERT_EQ(SetRecord(kMailbox, 0, {}), ERROR_SUCCESS);
    EXPECT_EQ(SimGetRecordInfo(sim, kMailbox, &info), E_FAIL) << "the file is gone";
    EXPECT_EQ(SimDeinitialize(sim), S_OK);
    EXPECT_EQ(SimDeinitialize(sim), E_INVALIDARG);
    EXPECT_EQ(SimGetRecordInfo(sim, kMailbox, &info), E_INVALIDARG) << "a closed SIM";
}
