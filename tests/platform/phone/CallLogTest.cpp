#include "platform/phone/calllog.h"
#include "platform/base/errors.h"
#include "platform/com/com.h"
#include "platform/device/PimService.h"
#include "platform/loader/loader.h"
#include "platform/phone/CallLogRecords.h"
#include "support/DeviceTest.h"

#include <gtest/gtest.h>

namespace {

class CallLogTest : public DeviceTest {
protected:
    void AddCalls(int count)
    {
        for (int i = 0; i < count; ++i) {
            CEOID record = 0;
            ASSERT_EQ(platform::WriteCallLogRecord(*device().sharedPim(),
                                                   {.start = 100u + i, .end = 200u + i, .number = u"5550101"},
                                                   record),
                      DWORD(ERROR_SUCCESS));
        }
    }

    // The position a seek reaches; 0xdeadbeef when it fails.
    DWORD Seek(HANDLE log, CALLLOGSEEK mode, DWORD record, HRESULT expected = S_OK)
    {
        DWORD position = 0xdeadbeef;
        EXPECT_EQ(PhoneSeekCallLog(log, mode, record, &position), expected);
        return position;
    }
};

} // namespace

TEST_F(CallLogTest, ASeekFromTheEndByNothingGivesTheNumberOfCalls)
{
    int written = 0;
    for (const int count : {0, 1, 5, 8, 37}) {
        SCOPED_TRACE(count);
        AddCalls(count - written);
        written = count;
        HANDLE log = 0;
        ASSERT_EQ(PhoneOpenCallLog(&log), S_OK);
        EXPECT_EQ(Seek(log, CALLLOGSEEK_END, 0), DWORD(count));
        EXPECT_EQ(PhoneCloseCallLog(log), S_OK);
    }
}

TEST_F(CallLogTest, SeeksStayInsideTheLog)
{
    AddCalls(3);
    HANDLE log = 0;
    ASSERT_EQ(PhoneOpenCallLog(&log), S_OK);

    EXPECT_EQ(Seek(log, CALLLOGSEEK_BEGINNING, 2), 2u);
    EXPECT_EQ(Seek(log, CALLLOGSEEK_BEGINNING, 3), 3u);
    EXPECT_EQ(Seek(log, CALLLOGSEEK_END, 1), 2u);
    EXPECT_EQ(Seek(log, CALLLOGSEEK_END, 3), 0u);
    EXPECT_EQ(Seek(log, CALLLOGSEEK_BEGINNING, 4, E_FAIL), 0xdeadbeefu);
    EXPECT_EQ(Seek(log, CALLLOGSEEK_END, 4, E_FAIL), 0xdeadbeefu);
    EXPECT_EQ(Seek(log, CALLLOGSEEK(8), 0, E_INVALIDARG), 0xdeadbeefu);
    EXPECT_EQ(PhoneSeekCallLog(log, CALLLOGSEEK_END, 0, nullptr), E_INVALIDARG);

    EXPECT_EQ(PhoneCloseCallLog(log), S_OK);
    EXPECT_EQ(PhoneCloseCallLog(log), E_INVALIDARG);
    EXPECT_EQ(Seek(log, CALLLOGSEEK_END, 0, E_INVALIDARG), 0xdeadbeefu);
    EXPECT_EQ(PhoneOpenCallLog(nullptr), E_INVALIDARG);
}

TEST_F(CallLogTest, ALogThatCannotBeReachedDoesNotOpen)
{
    ASSERT_EQ(device().sharedPim()->SetFault(platform::PimFault::Mount, 0, true), DWORD(ERROR_SUCCESS));
    HANDLE log = HANDLE(0xdeadbeef);
    EXPECT_TRUE(FAILED(PhoneOpenCallLog(&log)));
    EXPECT_EQ(log, HANDLE(0xdeadbeef));
}

TEST_F(CallLogTest, TheLibraryExportsTheLogByOrdinal)
{
    const HMODULE phone = LoadLibraryW(u"phone.dll");
    ASSERT_NE(phone, 0u);
    const auto open = reinterpret_cast<HRESULT (*)(HANDLE*)>(
        reinterpret_cast<void (*)()>(GetProcAddressW(phone, MAKEINTRESOURCEW(1))));
    const auto close = reinterpret_cast<HRESULT (*)(HANDLE)>(
        reinterpret_cast<void (*)()>(GetProcAddressW(phone, MAKEINTRESOURCEW(3))));
    const auto seek = reinterpret_cast<HRESULT (*)(HANDLE, CALLLOGSEEK, DWORD, LPDWORD)>(
        reinterpret_cast<void (*)()>(GetProcAddressW(phone, MAKEINTRESOURCEW(4))));
    ASSERT_TRUE(open && close && seek);
    AddCalls(2);
    HANDLE log = 0;
    DWORD position = 0;
    EXPECT_EQ(open(&log), S_OK);
    EXPECT_EQ(seek(log, CALLLOGSEEK_END, 0, &position), S_OK);
    EXPECT_EQ(position, 2u);
    EXPECT_EQ(close(log), S_OK);
    FreeLibrary(phone);
}
