#include "app/DbChangeListener.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

constexpr DWORD kContacts = 1;
constexpr DWORD kCalls = 2;
constexpr HWND kMainWindow = 0x1234;

using Journal = std::vector<std::string>;

// Watches the database its requests were tagged with and writes down what it
// is asked to do.
class RecordingListener : public DbChangeListener {
public:
    RecordingListener(std::string name, DWORD database, Journal& journal)
        : name_(std::move(name)), database_(database), journal_(journal)
    {
    }

    void Start(HWND window) override { Write("start " + std::to_string(window)); }
    void Close() override { Write("close"); }
    void OnNotification(const CENOTIFICATION& notification) override
    {
        if (notification.dwParam != database_)
            return;
        Write("sees " + std::to_string(notification.oid));
        if (notification.uType == DB_CEOID_CREATED || notification.uType == DB_CEOID_CHANGED)
            QueueChange(DbChangeKind::CreatedOrChanged, notification.oid);
        else if (notification.uType == DB_CEOID_RECORD_DELETED)
            QueueChange(DbChangeKind::Deleted, notification.oid);
    }
    void Dispatch(const DbChange& change) override
    {
        Write((change.kind == DbChangeKind::Deleted ? "applies deleted " : "applies changed ") +
              std::to_string(change.oid));
        if (onDispatch)
            onDispatch();
    }

    std::function<void()> onDispatch;

private:
    void Write(const std::string& what) { journal_.push_back(name_ + " " + what); }

    std::string name_;
    DWORD database_;
    Journal& journal_;
};

CENOTIFICATION Notification(DWORD database, DWORD type, CEOID oid)
{
    return {.dwSize = sizeof(CENOTIFICATION), .dwParam = database, .uType = type, .oid = oid};
}

// Listeners of one array lie in the order of their addresses, which is the
// order the registry calls them in.
struct Listeners {
    explicit Listeners(Journal& journal)
        : all{RecordingListener("first", kContacts, journal), RecordingListener("second", kContacts, journal),
              RecordingListener("calls", kCalls, journal)}
    {
    }
    RecordingListener all[3];
};

} // namespace

TEST(DbChangeListenerTest, StartAndCloseReachEveryLiveListenerInAddressOrder)
{
    Journal journal;
    Listeners listeners(journal);
    {
        RecordingListener gone("gone", kContacts, journal);
    }

    DbChangeListener::StartAll(kMainWindow);
    DbChangeListener::CloseAll();

    const std::string window = std::to_string(kMainWindow);
    EXPECT_THAT(journal, ElementsAre("first start " + window, "second start " + window,
                                     "calls start " + window, "first close", "second close", "calls close"));
}

TEST(DbChangeListenerTest, EveryListenerSeesTheNotificationBeforeAnyAppliesIt)
{
    Journal journal;
    Listeners listeners(journal);

    const CENOTIFICATION changed = Notification(kContacts, DB_CEOID_CHANGED, 7);
    DbChangeListener::DispatchAll(&changed);

    EXPECT_THAT(journal, ElementsAre("first sees 7", "second sees 7", "first applies changed 7",
                                     "second applies changed 7"));
}

TEST(DbChangeListenerTest, ChangesToOneRecordAreAppliedEachAfterItsOwnBroadcast)
{
    Journal journal;
    RecordingListener listener("contacts", kContacts, journal);

    const CENOTIFICATION created = Notification(kContacts, DB_CEOID_CREATED, 7);
    const CENOTIFICATION deleted = Notification(kContacts, DB_CEOID_RECORD_DELETED, 7);
    DbChangeListener::DispatchAll(&created);
    DbChangeListener::DispatchAll(&deleted);

    EXPECT_THAT(journal, ElementsAre("contacts sees 7", "contacts applies changed 7", "contacts sees 7",
                                     "contacts applies deleted 7"));
}

TEST(DbChangeListenerTest, NotificationNoListenerRecognisesLeavesEveryQueueEmpty)
{
    Journal journal;
    Listeners listeners(journal);

    const CENOTIFICATION foreign = Notification(99, DB_CEOID_CHANGED, 7);
    DbChangeListener::DispatchAll(&foreign);
    DbChangeListener::DispatchAll(nullptr);
    DbChangeListener::ProcessAllQueues();

    EXPECT_THAT(journal, IsEmpty());
}

TEST(DbChangeListenerTest, QueueIsEmptyOnceProcessed)
{
    Journal journal;
    RecordingListener listener("contacts", kContacts, journal);

    listener.OnNotification(Notification(kContacts, DB_CEOID_CHANGED, 3));
    listener.OnNotification(Notification(kContacts, DB_CEOID_RECORD_DELETED, 4));
    listener.ProcessQueue();
    listener.ProcessQueue();
    DbChangeListener::ProcessAllQueues();

    EXPECT_THAT(journal, ElementsAre("contacts sees 3", "contacts sees 4", "contacts applies changed 3",
                                     "contacts applies deleted 4"));
}

TEST(DbChangeListenerTest, ListenerDestroyedByAnotherOnesChangeIsNotCalledAgain)
{
    Journal journal;
    std::optional<RecordingListener> slots[2];
    RecordingListener& killer = slots[0].emplace("killer", kContacts, journal);
    slots[1].emplace("doomed", kContacts, journal);
    killer.onDispatch = [&] { slots[1].reset(); };

    const CENOTIFICATION changed = Notification(kContacts, DB_CEOID_CHANGED, 5);
    DbChangeListener::DispatchAll(&changed);

    EXPECT_THAT(journal, ElementsAre("killer sees 5", "doomed sees 5", "killer applies changed 5"));
}
