/*
 * Drives the calls and categories notifiers through their common base. One test follows the window
 * that each global notifier holds while the static StartAll and CloseAll act on both; the other
 * sends reports to recording notifiers and expects none to get through. Both tests end with the
 * globals closed, since those outlive a test.
 */
#include "data/CallsDbNotifier.h"
#include "data/CategoriesDbNotifier.h"
#include "support/DeviceTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr HWND kMainWindow = 0x1234;
constexpr HWND kNewMainWindow = 0x5678;

// Each of the program's notifiers, reached through the base it is driven by.
struct NotifierCase {
    std::string name;
    std::function<DbChangeListener&()> global;
    std::function<HWND()> window;
};

// Holds callables rather than references, so each check asks Global() anew.
std::vector<NotifierCase> Notifiers()
{
    return {
        {.name = "calls",
         .global = []() -> DbChangeListener& { return CallsDbNotifier::Global(); },
         .window = [] { return CallsDbNotifier::Global().window(); }},
        {.name = "categories",
         .global = []() -> DbChangeListener& { return CategoriesDbNotifier::Global(); },
         .window = [] { return CategoriesDbNotifier::Global().window(); }},
    };
}

// Writes down every change a notifier would apply.
template <typename Notifier> class RecordingNotifier : public Notifier {
public:
    void Dispatch(const DbChange& change) override
    {
        // Recorded before the base acts, so a change counts as applied even if the base then does
        // nothing with it.
        applied.push_back(change.oid);
        Notifier::Dispatch(change);
    }
    std::vector<CEOID> applied;
};

CENOTIFICATION Report(UINT type, CEOID oid)
{
    return {.dwSize = sizeof(CENOTIFICATION), .dwParam = 0, .uType = type, .oid = oid, .oidParent = 7};
}

// The calls notifier looks for the device's call log as it starts.
class DbNotifiersTest : public DeviceTest {};

} // namespace

TEST_F(DbNotifiersTest, TheMainWindowStartsAndClosesEveryNotifierAnyNumberOfTimes)
{
    const auto expectWindow = [](HWND expected) {
        for (const NotifierCase& notifier : Notifiers()) {
            SCOPED_TRACE(notifier.name);
            EXPECT_EQ(notifier.window(), expected);
        }
    };
    expectWindow(0);

    DbChangeListener::StartAll(kMainWindow);
    expectWindow(kMainWindow);
    // Activation starts them again.
    DbChangeListener::StartAll(kMainWindow);
    expectWindow(kMainWindow);
    DbChangeListener::CloseAll();
    expectWindow(0);
    // A second close in a row has to be harmless and leave the window at 0.
    DbChangeListener::CloseAll();
    expectWindow(0);
    // A re-created main window.
    DbChangeListener::StartAll(kNewMainWindow);
    expectWindow(kNewMainWindow);
    // Closing each notifier by itself must have the same effect as CloseAll.
    for (const NotifierCase& notifier : Notifiers())
        notifier.global().Close();
    expectWindow(0);
}

TEST_F(DbNotifiersTest, NoReportIsAppliedWhileNoDatabaseIsOpen)
{
    RecordingNotifier<CallsDbNotifier> calls;
    RecordingNotifier<CategoriesDbNotifier> categories;
    DbChangeListener::StartAll(kMainWindow);
    calls.Open();

    // One report of each kind; any that got through would leave 42 in applied.
    for (UINT type : {DB_CEOID_CREATED, DB_CEOID_CHANGED, DB_CEOID_RECORD_DELETED}) {
        const CENOTIFICATION report = Report(type, 42);
        DbChangeListener::DispatchAll(&report);
    }

    EXPECT_TRUE(calls.applied.empty());
    EXPECT_TRUE(categories.applied.empty());
    DbChangeListener::CloseAll();
}
