/*
 * Checks that the frame lets go of five ties to the platform when suspended and takes up the right
 * ones when resumed. Hold brings the program into a given state and Held reads the state back as
 * one Integrations value, so each stage of a case is a single comparison. A case goes through
 * hold, suspend, outside change and resume in that order on one frame.
 */
#include "FrameTest.h"

#include "app/SettingsFlags.h"
#include "phone/ShellIntegration.h"

#include <filesystem>

namespace {
constexpr WCHAR kTodayItem[] = u"Software\\Microsoft\\Today\\Items\\\"Quillent Tolvar\"";

// What the program holds of the platform.
struct Integrations {
    bool contactsRedirect = false;
    bool todayItem = false;
    bool startupShortcut = false;
    bool phoneWindows = false;
    bool ownIncomingScreen = false;

    // Compares all fields, so a field added later is covered without a change here.
    bool operator==(const Integrations&) const = default;
};

// GoogleTest prints a failed comparison through this operator; without it the message would show
// only raw bytes.
std::ostream& operator<<(std::ostream& out, const Integrations& held)
{
    return out << "redirect " << held.contactsRedirect << ", today " << held.todayItem << ", shortcut "
               << held.startupShortcut << ", phone windows " << held.phoneWindows
               << ", own incoming-call screen " << held.ownIncomingScreen;
}

class SuspendIntegrationsTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        MakeFrame();
        // The start-up shortcut is a file in this folder, so the folder has to exist before Hold
        // creates one.
        std::filesystem::create_directories(Host(u"\\Windows\\StartUp"));
        HKEY key = 0;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kTodayItem, 0, nullptr, 0, 0, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(key);
        MakePhoneApplication();
    }

    // Sets all five ties whether on or off, so a case doesn't depend on what the one before left.
    void Hold(const Integrations& held)
    {
        AppSettings& settings = AppSettings::Instance();
        settings.SetFlag(SettingsFlag::ContactsRedirect, held.contactsRedirect);
        // The flag and the actual redirect are two separate things; both are set so that they
        // agree when the suspension begins.
        SetContactsRedirect(held.contactsRedirect);
        SetTodayItemEnabled(held.todayItem);
        CreateStartupShortcut(held.startupShortcut, u"\\Program Files\\Tolvar");
        if (held.phoneWindows)
            PhoneManager::Start(PhoneManager::StartMode::Initial);
        else
            PhoneManager::Stop();
        settings.SetFlag(SettingsFlag::OwnIncomingCallScreen, held.ownIncomingScreen);
        // Makes sure the state was really reached, so that a later mismatch is due to suspending
        // or resuming.
        ASSERT_EQ(Held(), held);
    }

    static Integrations Held()
    {
        // Reads the redirect itself and not its flag, which is why the test checks the flag
        // separately.
        return {.contactsRedirect = IsContactsRedirected(),
                .todayItem = IsTodayItemEnabled(),
                .startupShortcut = StartupShortcutExists(),
                .phoneWindows = PhoneManager::WindowCount() > 0,
                .ownIncomingScreen = AppSettings::Instance().GetFlag(SettingsFlag::OwnIncomingCallScreen)};
    }
};

constexpr Integrations kNone{};
constexpr Integrations kAll{.contactsRedirect = true,
                            .todayItem = true,
                            .startupShortcut = true,
                            .phoneWindows = true,
                            .ownIncomingScreen = true};

struct SuspendCase {
    const char* name;
    Integrations before;
    // Changed by someone else while suspended.
    Integrations meanwhile;
    Integrations after;
};

TEST_F(SuspendIntegrationsTest, SuspendingLetsGoOfThePlatformAndResumingGivesBackWhatWasHeld)
{
    // Two rows go beyond plain restoring. Resuming starts the phone windows even if none were held
    // before, so "nothing held" ends with phoneWindows true. What was switched on meanwhile is
    // switched off again: the today item and shortcut of the last row are gone afterwards.
    const SuspendCase cases[] = {
        {.name = "everything held", .before = kAll, .meanwhile = kNone, .after = kAll},
        {.name = "nothing held", .before = kNone, .meanwhile = kNone, .after = {.phoneWindows = true}},
        {.name = "some held",
         .before = {.todayItem = true, .phoneWindows = true},
         .meanwhile = kNone,
         .after = {.todayItem = true, .phoneWindows = true}},
        {.name = "switched on while suspended",
         .before = {.phoneWindows = true},
         .meanwhile = {.todayItem = true, .startupShortcut = true},
         .after = {.phoneWindows = true}},
    };
    for (const SuspendCase& each : cases) {
        SCOPED_TRACE(each.name);
        Hold(each.before);
        frame().SuspendIntegrations(true);
        EXPECT_EQ(Held(), kNone);
        Hold(each.meanwhile);
        frame().SuspendIntegrations(false);
        EXPECT_EQ(Held(), each.after);
        // Held doesn't cover this flag; it has to agree with the redirect once resumed.
        EXPECT_EQ(AppSettings::Instance().GetFlag(SettingsFlag::ContactsRedirect),
                  each.after.contactsRedirect);
    }
}

} // namespace
