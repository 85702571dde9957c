/*
 * Checks that category changes made by another process reach the program's listeners. A test runs
 * commands on the device, waits for the store's reports to arrive, and compares what the listener
 * heard with the categories in memory. The categories are loaded before the notifier starts, and
 * the notifier is closed before the base fixture is torn down.
 */
#include "CategoryHearing.h"
#include "StoreLinkTest.h"

#include "data/CategoriesDbNotifier.h"
#include "data/CategoryDatabase.h"
#include "data/CategoryListener.h"
#include "data/ContactsDatabase.h"
#include "platform/base/wstring.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

using ::testing::ElementsAre;

// The program's categories while devicectl, another process of the device,
// changes them on the phone.
class CategoriesLinkTest : public StoreLinkTest {
protected:
    void TearDown() override
    {
        notifier_.Close();
        StoreLinkTest::TearDown();
    }

    void Category(const std::vector<std::string>& arguments)
    {
        std::vector<std::string> command = {"category"};
        command.insert(command.end(), arguments.begin(), arguments.end());
        Run(command);
    }

    CategoriesDbNotifier notifier_;
};

TEST_F(CategoriesLinkTest, CategoriesAddedRenamedAndDeletedOnThePhoneReachTheListeners)
{
    Category({"add", "Golf"});
    // Called directly, so the load runs on the test's own thread and is finished when it returns.
    // Golf was added before it and is therefore loaded, not announced.
    ContactsDatabase::InitThreadProc(nullptr);
    ASSERT_TRUE(CategoryDatabase::IsReady());
    notifier_.Start(window_);
    ASSERT_NE(notifier_.database(), INVALID_HANDLE_VALUE);
    CategoryHearing listener;

    Category({"rename", "Golf", "Golfing"});
    // The count is the total so far, hence 1, 2 and 3. Waiting after each command keeps the
    // changes apart and their order certain.
    ASSERT_TRUE(AwaitReports(1));
    Category({"add", "Work"});
    ASSERT_TRUE(AwaitReports(2));
    Category({"del", "Work"});
    ASSERT_TRUE(AwaitReports(3));

    EXPECT_THAT(listener.heard, ElementsAre("changed Golfing", "added Work", "deleted Work"));
    EXPECT_NE(CategoryDatabase::FindByName(u"Golfing"), nullptr);
    EXPECT_EQ(CategoryDatabase::FindByName(u"Work"), nullptr);
}
