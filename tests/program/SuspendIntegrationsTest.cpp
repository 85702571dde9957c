#include "FrameTest.h"

#include "phone/ShellIntegration.h"

#include <filesystem>

namespace {

constexpr size_t kContactsRedirectFlag = 1;
constexpr size_t kOwnIncomingCallScreenFlag = 14;
constexpr WCHAR kTodayItem[] = u"Software\\Microsoft\\Today\\Items\\\"Quillent Tolvar\"";

// What the program holds of the platform.
struct Integrations {
    bool contactsRedirect = false;
    bool todayItem = false;
    bool startupShortcut = false;
    bool phoneWindows = false;
    bool ownIncomingScreen = false;

    bool operator==(const Integrations&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Integrations& held)
{
    return out << "redirect " << held.contactsRedirect << ", today " << held.todayItem << ", shortcut "
               << held.startupShortcut << ", phone windows " << held.phoneWindows << ", flag 14 "
               << held.ownIncomingScreen;
}

class SuspendIntegrationsTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        MakeFrame();
        std::filesystem::create_directories(Host(u"\\Windows\\StartUp"));
        HKEY key = 0;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kTodayItem, 0, nullptr, 0, 0, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(key);
        MakePhoneApplication();
    }

    void Hold(const Integrations& held)
    {
        AppSettings& settings = AppSettings::Instance();
        settings.SetFlag(kContactsRedirectFlag, held.contactsRedirect);
        SetContactsRedirect(held.contactsRedirect);
        SetTodayItemEnabled(held.todayItem);
        CreateStartupShortcut(held.startupShortcut, u"\\Program Files\\Tolvar");
        if (held.phoneWindows)
            PhoneManager::Start(PhoneManager::StartMode::Initial);
        else
            PhoneManager::Stop();
        settings.SetFlag(kOwnIncomingCallScreenFlag, held.ownIncomingScreen);
        ASSERT_EQ(Held(), held);
    }

    static Integrations Held()
    {
        return {.contactsRedirect = IsContactsRedirected(),
                .todayItem = IsTodayItemEnabled(),
                .startupShortcut = StartupShortcutExists(),
                .phoneWindows = PhoneManager::WindowCount() > 0,
                .ownIncomingScreen = AppSettings::Instance().GetFlag(kOwnIncomingCallScreenFlag)};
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
        EXPECT_EQ(AppSettings::Instance().GetFlag(kContactsRedirectFlag), each.after.contactsRedirect);
    }
}

} // namespace
