/*
 * Checks that making a phone window copies the sender lookup's counter and pattern from the
 * settings into MessageWriter's static state, and that later changes wait for the next window. The
 * helper takes the values through the registry into AppSettings.
 */
#include "screens/phone/pages/PhoneWindowTest.h"

#include "app/RegistryHelpers.h"
#include "app/SettingsStore.h"
#include "phone/MessageWriter.h"
#include "screens/phone/pages/PhoneWindow.h"

namespace {

constexpr char16_t kSettingsKey[] = u"Software\\Quillent\\Tolvar 3";

using PhoneWindowSenderLookupTest = PhoneWindowTest;

void StoreSenderLookup(DWORD counter, std::u16string_view pattern)
{
    HKEY key = 0;
    ASSERT_TRUE(OpenRegKey(HKEY_CURRENT_USER, std::u16string(kSettingsKey) + u"\\Options", key, true));
    const DWORD version = kSettingsVersion;
    WriteRegBinary(key, u"Version", &version, sizeof version);
    WriteRegDword(key, u"SMSFixPhoneCounter", counter);
    WriteRegString(key, u"SMSFix", pattern);
    CloseRegKey(key);
    // Writing the registry alone changes nothing in memory; this load brings the values into the
    // settings.
    AppSettings::Instance().Load(kSettingsKey, u"Options");
}

TEST_F(PhoneWindowSenderLookupTest, TheSenderLookupTakesTheSettingsOnceWhenThePhoneWindowIsMade)
{
    StoreSenderLookup(9, u"[name]");
    // Differs from the stored values, so a window that copied nothing would fail.
    MessageWriter::SetSenderLookup(0, u"untouched");
    TestInCallPage calls;
    auto window = std::make_unique<PhoneWindow>(calls);
    EXPECT_EQ(MessageWriter::PhoneCounter(), 9u);
    EXPECT_EQ(MessageWriter::ReplacementPattern(), u"[name]");

    StoreSenderLookup(5, u"phone");
    EXPECT_EQ(MessageWriter::PhoneCounter(), 9u) << "a changed setting waits for the next phone window";
    EXPECT_EQ(MessageWriter::ReplacementPattern(), u"[name]");
    window.reset();
    window = std::make_unique<PhoneWindow>(calls);
    EXPECT_EQ(MessageWriter::PhoneCounter(), 5u);
    EXPECT_EQ(MessageWriter::ReplacementPattern(), u"phone");

    // Stores the defaults again, so the test's own values do not linger in the settings.
    StoreSenderLookup(MessageWriter::kDefaultPhoneCounter, MessageWriter::kDefaultPattern);
}

} // namespace
