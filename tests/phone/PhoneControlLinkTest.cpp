/*
 * Runs PhoneControl and HandsfreeAudio against a device with the real phone application, with the
 * devicectl tool as the other side. Devicectl returns the tool's exit code and its output; the
 * tests expect 0 for an accepted command and 2 for a refused one. Values go both ways: the tool
 * sets state that the program then reads, and it prints what the program has done.
 */
#include "phone/HandsfreeAudio.h"
#include "phone/PhoneControl.h"
#include "platform/base/errors.h"
#include "platform/device/Clock.h"
#include "platform/files/files.h"
#include "platform/nled/nled.h"
#include "support/LinkedDeviceTest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The test process is the program on a device that runs the platform's phone
// application; devicectl reads back what the program did to the device and
// sets what the program reads.
class PhoneControlLinkTest : public LinkedDeviceTest {
protected:
    PhoneControlLinkTest() : LinkedDeviceTest(Shell::Absent, PhoneApp::Installed) {}
};

using Output = std::pair<int, std::string>;

TEST_F(PhoneControlLinkTest, ACodeForTheCallPolicyWindowReachesThePhoneApplication)
{
    // The list has to start empty, so that the exact comparison below covers just the two codes
    // sent here, in their order.
    EXPECT_EQ(Devicectl({"callpol"}), (Output{0, ""}));
    std::u16string text;
    EXPECT_FALSE(PhoneControl::MakeCall(u"**21*030123#", text, u"", false, 2));
    EXPECT_FALSE(PhoneControl::MakeCall(u"##002#", text, u"", false, 2));
    EXPECT_EQ(Devicectl({"callpol"}), (Output{0, "**21*030123#\n##002#\n"}));
    EXPECT_EQ(Devicectl({"callpol", "x"}).first, 2);
}

TEST_F(PhoneControlLinkTest, DevicectlSetsWhatTheProgramReadsAndShowsWhatItDid)
{
    EXPECT_EQ(Devicectl({"hardware"}),
              (Output{0, "spk1 present\nbag0 present\nspeaker-mode present\nwave present\n"}));
    EXPECT_EQ(Devicectl({"hardware", "spk1", "absent"}).first, 0);
    EXPECT_EQ(Devicectl({"hardware", "spk1"}), (Output{0, "spk1 absent\n"}));
    // Marking the hardware absent has to reach the program as well: opening the device now fails.
    EXPECT_EQ(CreateFileW(u"SPK1:", 0, 0, nullptr, OPEN_EXISTING, 0, 0), INVALID_HANDLE_VALUE);
    // The first has an unknown device name, the second an unknown value for a known device.
    for (const std::vector<std::string>& refused :
         {std::vector<std::string>{"hardware", "spk2", "absent"}, {"hardware", "spk1", "gone"}}) {
        EXPECT_EQ(Devicectl(refused).first, 2);
    }

    EXPECT_EQ(Devicectl({"state", "speaker", "1"}).first, 0);
    EXPECT_EQ(Devicectl({"state", "vmail2", "+4930999"}).first, 0);
    EXPECT_TRUE(HandsfreeAudio::IsSpeakerOn());
    const std::string state = Devicectl({"state"}).second;
    EXPECT_NE(state.find("speaker 1\n"), std::string::npos) << state;
    EXPECT_NE(state.find("vmail2 +4930999\n"), std::string::npos) << state;
    EXPECT_NE(state.find("ringtone \\Windows\\Ring.wav\n"), std::string::npos) << state;
    // The speaker state takes a number and not a word, and volume is no state that can be set
    // here.
    EXPECT_EQ(Devicectl({"state", "speaker", "on"}).first, 2);
    EXPECT_EQ(Devicectl({"state", "volume", "1"}).first, 2);

    std::u16string number;
    PhoneControl::GetVoicemailNumber(number);
    EXPECT_EQ(number, u"+4930999");
    // With vmail2 emptied, the number has to come from the mailbox record on the SIM, which the
    // next command writes.
    EXPECT_EQ(Devicectl({"state", "vmail2", ""}).first, 0);
    EXPECT_EQ(Devicectl({"sim", "mailbox", "+4930123#"}).first, 0);
    EXPECT_EQ(Devicectl({"sim", "mailbox"}), (Output{0, "6F17 1 0591940321B3FFFFFFFFFFFFFFFF\n"}));
    PhoneControl::GetVoicemailNumber(number);
    EXPECT_EQ(number, u"+4930123#");
    EXPECT_EQ(Devicectl({"sim", "mailbox", "hex", "FF81"}).first, 0);
    // number still holds the previous result, so this also shows that a failed read empties it.
    PhoneControl::GetVoicemailNumber(number);
    EXPECT_EQ(number, u"") << "a record too short for a number";
    EXPECT_EQ(Devicectl({"sim", "mailbox", "12a"}).first, 2);
    EXPECT_EQ(Devicectl({"sim", "mailbox", "clear"}).first, 0);
    // A cleared record prints no line at all, and that is still a success.
    EXPECT_EQ(Devicectl({"sim", "mailbox"}), (Output{0, ""}));

    // The expected output is built from this reading. The test moves the clock itself, by 40
    // between the two switches, so from 5000 the lines would be "5000 on" and "5040 off".
    const uint64_t now = device().clock().Ticks();
    NLED_SETTINGS_INFO vibrator{.LedNum = 1, .OffOnBlink = NLED_ON};
    ASSERT_TRUE(NLedSetDevice(NLED_SETTINGS_INFO_ID, &vibrator));
    AdvanceClock(40);
    vibrator.OffOnBlink = NLED_OFF;
    ASSERT_TRUE(NLedSetDevice(NLED_SETTINGS_INFO_ID, &vibrator));
    EXPECT_EQ(Devicectl({"vibrator"}),
              (Output{0, std::to_string(now) + " on\n" + std::to_string(now + 40) + " off\n"}));
    EXPECT_EQ(Devicectl({"vibrator", "clear"}).first, 0);
    EXPECT_EQ(Devicectl({"vibrator"}), (Output{0, ""}));
}

} // namespace
