#include "support/DeviceTest.h"

#include "phone/TapiPhone.h"

namespace {

using TapiPhoneTest = DeviceTest;

const HINSTANCE kInstance = 0x10000;

TEST_F(TapiPhoneTest, PrepareKeepsTheInstanceOnceUntilShutdown)
{
    EXPECT_EQ(TapiPhone::Instance(), HINSTANCE(0));
    EXPECT_FALSE(TapiPhone::Prepare(0));

    ASSERT_TRUE(TapiPhone::Prepare(kInstance));
    EXPECT_EQ(TapiPhone::Instance(), kInstance);
    EXPECT_FALSE(TapiPhone::Prepare(0x20000)) << "a second preparation is refused";
    EXPECT_EQ(TapiPhone::Instance(), kInstance);

    TapiPhone::Shutdown();
    EXPECT_EQ(TapiPhone::Instance(), HINSTANCE(0));
    EXPECT_TRUE(TapiPhone::Prepare(kInstance)) << "after a shut-down it can be prepared again";
    TapiPhone::Shutdown();
}

TEST_F(TapiPhoneTest, ShutdownFindsNothingOpenWhetherPreparedOrNot)
{
    TapiPhone::Shutdown();
    EXPECT_FALSE(TapiPhone::IsOpen());
    ASSERT_TRUE(TapiPhone::Prepare(kInstance));
    EXPECT_FALSE(TapiPhone::IsOpen());
    TapiPhone::Shutdown();
    TapiPhone::Shutdown();
    EXPECT_FALSE(TapiPhone::IsOpen());
}

} // namespace
