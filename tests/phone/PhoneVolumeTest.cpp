/*
 * Checks that the phone volume and the registry value behind it stay in step, with a level counted
 * in units of kPhoneVolumeStep. The fixture reaches the registry value directly and asks the
 * simulated network for the handset's volume, so a test can compare both sides after a single
 * call.
 */
#include "phone/PhoneVolume.h"

#include "app/FileHelpers.h"
#include "app/RegistryHelpers.h"
#include "phone/TapiPhone.h"
#include "platform/registry/registry.h"
#include "platform/tapi/phonedevice.h"

#include "TapiLineFixture.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

class PhoneVolumeTest : public TapiLineTest {
protected:
    void TearDown() override
    {
        // Shut down first, while the line fixture is still set up.
        TapiPhone::Shutdown();
        TapiLineTest::TearDown();
    }

    DWORD NetworkVolume()
    {
        return Act({.action = CallAction::GetPhoneVolume, .other = PHONEHOOKSWITCHDEV_HANDSET}).value;
    }
    static void SetStored(DWORD value)
    {
        HKEY key = 0;
        ASSERT_TRUE(OpenRegKey(HKEY_CURRENT_USER, u"ControlPanel\\Phone", key, true));
        WriteRegDword(key, u"Vol", value);
        CloseRegKey(key);
    }
    static DWORD Stored()
    {
        HKEY key = 0;
        // Stays 0xdeadbeef when the key cannot be opened, so a missing key does not look like
        // level 0.
        DWORD value = 0xdeadbeef;
        if (OpenRegKey(HKEY_CURRENT_USER, u"ControlPanel\\Phone", key, false)) {
            ReadRegDword(key, u"Vol", value);
            CloseRegKey(key);
        }
        return value;
    }
};

TEST_F(PhoneVolumeTest, TheStoredLevelIsMadeThePhonesAndReadBack)
{
    SetStored(3 * kPhoneVolumeStep);
    EXPECT_EQ(SyncPhoneVolume(), 3u);
    EXPECT_EQ(NetworkVolume(), 3 * kPhoneVolumeStep);
    EXPECT_FALSE(TapiPhone::IsOpen());

    SetStored(0xFFFF0000 | 5 * kPhoneVolumeStep);
    EXPECT_EQ(SyncPhoneVolume(), 5u) << "the high word does not count";
}

TEST_F(PhoneVolumeTest, SettingALevelWritesThePhoneAndTheStoreAndLevelSixDoesNothing)
{
    // Starts at level 1, so an ignored level 6 shows as a store that still holds one step.
    SetStored(kPhoneVolumeStep);
    SetPhoneVolume(6);
    EXPECT_EQ(Stored(), kPhoneVolumeStep);
    SetPhoneVolume(2);
    EXPECT_EQ(Stored(), 2 * kPhoneVolumeStep);
    EXPECT_EQ(NetworkVolume(), 2 * kPhoneVolumeStep);
}

TEST_F(PhoneVolumeTest, AFilesInfoIsItsSizeText)
{
    WriteHostFile(u"\\ring.wav", std::string(1500, 'x'));
    // Keeps the comparison below from passing on two empty texts.
    EXPECT_FALSE(GetFileInfoText(u"\\ring.wav").empty());
    EXPECT_EQ(GetFileInfoText(u"\\ring.wav"), FormatFileSizeText(u"\\ring.wav"));
}

} // namespace
