/*
 * Checks in what order listeners hear of database changes and when they act on them. The static
 * calls of DbChangeListener find the live listeners without being given them. DispatchAll first
 * shows a notification to the listeners, which queue what concerns them, and then hands the queued
 * changes back through Dispatch. Most checks compare a journal of these calls with the expected
 * list. The last tests check when a report on the process heap is freed.
 */
#include "app/DbChangeListener.h"

#include "support/DeviceTest.h"

#include "platform/kernel/ProcessHeap.h"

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
// HWND is an integer on this platform, so std::to_string can write it; the journal shows 4660.
constexpr HWND kMainWindow = 0x1234;

using Journal = std::vector<std::string>;

// Watches the database its requests were tagged with and writes down what it
// is asked to do.
class RecordingListener : public DbChangeListener {
public:
    // The journal is kept by reference, so it has to outlive the listener. The tests declare it
    // first for that reason.
    RecordingListener(std::string name, DWORD database, Journal& journal)
        : name_(std::move(name)), database_(database), journal_(journal)
    {
    }

    void Start(HWND window) override { Write("start " + std::to_string(window)); }
    void Close() override { Write("close"); }
    void OnNotification(const CENOTIFICATION& notification) override
    {
        // A notification for another database leaves no trace, neither in the journal nor in the
        // queue.
        if (notification.dwParam != database_)
            return;
        Write("sees " + std::to_string(notification.oid));
        // Creation and change are queued as one kind. A type that is neither of these nor a
        // deletion is written down but not queued.
        if (notification.uType == DB_CEOID_CREATED || notification.uType == DB_CEOID_CHANGED)
            QueueChange(DbChangeKind::CreatedOrChanged, notification.oid);
        else if (notification.uType == DB_CEOID_RECORD_DELETED)
            QueueChange(DbChangeKind::Deleted, notification.oid);
    }
    void Dispatch(const DbChange& change) override
    {
        // Written before onDispatch runs, so the entry is there even if the hook destroys another
        // listener.
        Write((change.kind == DbChangeKind::Deleted ? "applies deleted " : "applies changed ") +
              std::to_string(change.oid));
        // Calling an empty std::function throws, and only one test sets a hook.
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
    // Members not named here are zero.
    return {.dwSize = sizeof(CENOTIFICATION), .dwParam = database, .uType = type, .oid = oid};
}

// Listeners of one array lie in the order of their addresses, which is the
// order the registry calls them in.
struct Listeners {
    // The elements are built in place, so no temporary listeners come to life and go again.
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
        // Destroyed before StartAll, so it must have left the registry by then; a call to it would
        // reach a dead object.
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

    // Both contacts listeners see record 7 before the first one applies it, so neither acts while
    // the other has yet to hear of the change. The calls listener has another tag and writes
    // nothing.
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
    // Each call applies what it queued before it returns. If changes were held back, the journal
    // would read sees, sees, applies, applies.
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
    // A null notification is accepted and adds nothing to the journal.
    DbChangeListener::DispatchAll(nullptr);
    // Would bring out any change left in a queue by the two calls above.
    DbChangeListener::ProcessAllQueues();

    EXPECT_THAT(journal, IsEmpty());
}

TEST(DbChangeListenerTest, QueueIsEmptyOnceProcessed)
{
    Journal journal;
    RecordingListener listener("contacts", kContacts, journal);

    // Calling OnNotification directly only fills the queue, so two changes gather there and come
    // back in the order they were queued.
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
    // The array fixes the address order, so killer is called first, and optional lets the hook end
    // the second listener in the middle of a pass.
    std::optional<RecordingListener> slots[2];
    RecordingListener& killer = slots[0].emplace("killer", kContacts, journal);
    slots[1].emplace("doomed", kContacts, journal);
    // By the time this runs, doomed has seen record 5 and queued it. The pass must neither apply
    // that change nor call the dead listener.
    killer.onDispatch = [&] { slots[1].reset(); };

    const CENOTIFICATION changed = Notification(kContacts, DB_CEOID_CHANGED, 5);
    DbChangeListener::DispatchAll(&changed);

    EXPECT_THAT(journal, ElementsAre("killer sees 5", "doomed sees 5", "killer applies changed 5"));
}

namespace {

// Queues each report's kind as the store's type gives it, as a notifier that
// tells a creation from a change does, and writes down what comes back.
class KindListener : public DbChangeListener {
public:
    void Start(HWND) override {}
    void Close() override {}
    void OnNotification(const CENOTIFICATION& notification) override
    {
        if (notification.dwParam != kContacts)
            return;
        switch (notification.uType) {
        case DB_CEOID_CREATED:
            QueueChange(DbChangeKind::Created, notification.oid);
            break;
        case DB_CEOID_CHANGED:
            QueueChange(DbChangeKind::Changed, notification.oid);
            break;
        // Any type but creation and change counts as a deletion here; the test sends just one such
        // type.
        default:
            QueueChange(DbChangeKind::Deleted, notification.oid);
            break;
        }
    }
    // Stored as a number, so the test also pins the values: Created 0, Changed 1, Deleted 2.
    void Dispatch(const DbChange& change) override { applied.push_back(uint32_t(change.kind)); }

    std::vector<uint32_t> applied;
};

// Reads every report it is shown; the owner frees it as well.
class ReadingListener : public DbChangeListener {
public:
    explicit ReadingListener(bool owner) : owner_(owner) {}
    void Start(HWND) override {}
    void Close() override {}
    void OnNotification(const CENOTIFICATION& notification) override
    {
        // Takes the record from any database, since dwParam is not looked at.
        seen.push_back(notification.oid);
        // The release is put off until the pass is over, because listeners called later still read
        // the same report.
        if (owner_)
            FreeAfterPass(request);
    }
    void Dispatch(const DbChange&) override {}

    // CeFreeNotification takes the request along with the report, so each listener carries one.
    CENOTIFYREQUEST request{.dwSize = CENOTIFYREQUEST_SIZE, .dwFlags = CEDB_EXNOTIFICATION};
    std::vector<CEOID> seen;

private:
    bool owner_;
};

} // namespace

TEST(DbChangeListenerTest, AChangeComesBackWithTheKindItsListenerQueued)
{
    KindListener listener;

    for (const UINT type : {DB_CEOID_CREATED, DB_CEOID_CHANGED, DB_CEOID_RECORD_DELETED}) {
        const CENOTIFICATION report = Notification(kContacts, type, 8);
        DbChangeListener::DispatchAll(&report);
    }

    EXPECT_THAT(listener.applied, ElementsAre(0u, 1u, 2u));
}

class DbChangeReportTest : public DeviceTest {};

TEST_F(DbChangeReportTest, TheOwnerFreesTheReportOnlyOnceEveryListenerHasReadIt)
{
    // Owner first is the harder case: freeing at once would leave the second listener reading
    // freed memory.
    for (const bool ownerFirst : {true, false}) {
        SCOPED_TRACE(ownerFirst ? "owner first" : "owner last");
        // Listeners of one array are called in their order.
        ReadingListener listeners[2] = {ReadingListener(ownerFirst), ReadingListener(!ownerFirst)};
        // Taken from the process heap because the owner frees it; a local variable, as in the
        // tests above, could not be freed.
        auto* report = static_cast<CENOTIFICATION*>(platform::ProcessHeap::Allocate(sizeof(CENOTIFICATION)));
        ASSERT_NE(report, nullptr);
        *report = Notification(kContacts, DB_CEOID_CHANGED, 21);

        DbChangeListener::DispatchAll(report);

        EXPECT_THAT(listeners[0].seen, ElementsAre(21u));
        EXPECT_THAT(listeners[1].seen, ElementsAre(21u));
        // A second release fails, which shows that the first was made during DispatchAll.
        EXPECT_FALSE(CeFreeNotification(&listeners[0].request, report)) << "freed once already";
    }
}

TEST_F(DbChangeReportTest, AReportNoListenerOwnsStaysForItsReceiver)
{
    ReadingListener reader(false);
    auto* report = static_cast<CENOTIFICATION*>(platform::ProcessHeap::Allocate(sizeof(CENOTIFICATION)));
    ASSERT_NE(report, nullptr);
    *report = Notification(kCalls, DB_CEOID_CREATED, 4);

    DbChangeListener::DispatchAll(report);

    EXPECT_THAT(reader.seen, ElementsAre(4u));
    // Succeeds because nobody has freed the report yet, and releases it here.
    EXPECT_TRUE(CeFreeNotification(&reader.request, report));
}
