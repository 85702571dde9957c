/*
 * Keeps a saved table of notification records and launches their programs when a device event is
 * raised, when a caller fires one by hand, or when the clock reaches a time record. Calls on the
 * table first catch up through FireDue; those that change it save it and wake the watcher if its
 * next due time may have moved. firingMutex_ is taken before mutex_, and launches run with only
 * firingMutex_ held. The clock's lock guards the watcher's flags, while earliestDue_ is atomic so
 * that the watcher can read it without mutex_.
 */
#include "platform/device/local/LocalNotifications.h"

#include "platform/base/errors.h"
#include "platform/base/wstring.h"
#include "platform/notify/notify.h"

#include <algorithm>

namespace platform {

namespace {

// Device-wide handles, far from the values of any process's handle table.
constexpr HANDLE kFirstHandle = 0x4E000000;
constexpr HANDLE kHandleStep = 4;
// System time counts units of 100 nanoseconds, while the clock's ticks are milliseconds.
constexpr uint64_t kUnitsPerMillisecond = 10000;
constexpr size_t kMaxArguments = 32 * 1024;

constexpr std::u16string_view kNamedEventPrefix = u"\\\\.\\Notifications\\NamedEvents\\";

// Judges a record before Set touches the table. Event and time records need a program, and FireDue
// and RaiseEvent rely on that when they launch. Period and classic time records need an alert and
// may go without a program.
DWORD Check(const NotificationRecord& record)
{
    const bool hasProgram = record.application && !record.application->empty();
    // MAX_PATH counts the terminator, so the longest program path accepted has 259 characters.
    if ((record.application && record.application->size() >= MAX_PATH) ||
        (record.arguments && record.arguments->size() > kMaxArguments))
        return ERROR_INVALID_PARAMETER;
    switch (record.type) {
    case CNT_EVENT:
        if (!hasProgram || record.alert || record.event == NOTIFICATION_EVENT_NONE ||
            record.event > NOTIFICATION_EVENT_LAST)
            return ERROR_INVALID_PARAMETER;
        break;
    case CNT_TIME:
        if (!hasProgram)
            return ERROR_INVALID_PARAMETER;
        break;
    case CNT_PERIOD:
    case CNT_CLASSICTIME:
        if (!record.alert)
            return ERROR_INVALID_PARAMETER;
        break;
    default:
        return ERROR_INVALID_PARAMETER;
    }
    if (hasProgram &&
        EqualsNoCase(std::u16string_view(*record.application).substr(0, kNamedEventPrefix.size()),
                     kNamedEventPrefix))
        return ERROR_NOT_SUPPORTED;
    return ERROR_SUCCESS;
}

} // namespace

LocalNotifications::LocalNotifications(std::filesystem::path file, std::shared_ptr<Clock> clock,
                                       Launcher launch)
    : clock_(std::move(clock)), launch_(std::move(launch)), store_(std::move(file))
{
    table_ = store_.Load();
    // A saved counter below the range or off the step starts over. This also keeps 0 from being
    // given out, which Set takes to mean a new record.
    if (table_.nextHandle < kFirstHandle || table_.nextHandle % kHandleStep != 0)
        table_.nextHandle = kFirstHandle;
    earliestDue_ = EarliestDue();
}

LocalNotifications::~LocalNotifications()
{
    if (!watcher_.joinable())
        return;
    {
        // Set under the clock's lock, so that the watcher cannot miss it between testing its
        // predicate and going to sleep. The lock is released before the join, because the watcher
        // needs it to leave its wait.
        std::lock_guard held(clock_->lock());
        stopping_ = true;
    }
    clock_->Notify();
    watcher_.join();
}

void LocalNotifications::WatchClock()
{
    if (!watcher_.joinable())
        watcher_ = std::thread([this] { Watch(); });
}

void LocalNotifications::Watch()
{
    std::unique_lock held(clock_->lock());
    while (!stopping_) {
        const uint64_t due = earliestDue_;
        const uint64_t now = clock_->SystemTime();
        uint64_t deadline = Clock::kNoDeadline;
        // Rounded up to whole milliseconds: 15000 units left give (15000 + 9999) / 10000 = 2.
        // Rounding down would wake the watcher too early, with nothing to fire yet. A time already
        // passed gives a wait of 0.
        if (due != UINT64_MAX)
            deadline = clock_->Ticks() +
                       (due > now ? (due - now + kUnitsPerMillisecond - 1) / kUnitsPerMillisecond : 0);
        clock_->WaitUntil(held, deadline, [this] { return stopping_ || rescan_; });
        rescan_ = false;
        if (stopping_)
            return;
        // FireDue takes the table's locks and runs launches, so the clock's lock is let go
        // meanwhile; Rescan would otherwise block until the programs were started.
        held.unlock();
        FireDue();
        held.lock();
    }
}

void LocalNotifications::Rescan()
{
    if (!watcher_.joinable())
        return;
    {
        std::lock_guard held(clock_->lock());
        rescan_ = true;
    }
    clock_->Notify();
}

uint64_t LocalNotifications::EarliestDue() const
{
    uint64_t earliest = UINT64_MAX;
    for (const auto& record : table_.records) {
        // Only time records go off by the clock, so no other type gives the watcher a deadline.
        if (record.type == CNT_TIME)
            earliest = std::min(earliest, record.dueTime);
    }
    return earliest;
}

NotificationRecord* LocalNotifications::Find(HANDLE handle)
{
    const auto found = std::ranges::find(table_.records, handle, &NotificationRecord::handle);
    return found == table_.records.end() ? nullptr : &*found;
}

void LocalNotifications::Save()
{
    earliestDue_ = EarliestDue();
    store_.Save(table_);
}

void LocalNotifications::FireDue()
{
    std::lock_guard firing(firingMutex_);
    std::vector<NotificationRecord> due;
    {
        std::lock_guard guard(mutex_);
        const uint64_t now = clock_->SystemTime();
        if (earliestDue_ > now)
            return;
        const auto isDue = [now](const NotificationRecord& record) {
            return record.type == CNT_TIME && record.dueTime <= now;
        };
        std::ranges::copy_if(table_.records, std::back_inserter(due), isDue);
        // Dropped and saved before the launches, so that no other call can pick up the same
        // records again.
        std::erase_if(table_.records, isDue);
        Save();
    }
    // A stable sort, so that records due at the same time start in table order.
    std::ranges::stable_sort(due, {}, &NotificationRecord::dueTime);
    for (const auto& record : due)
        launch_(*record.application, record.arguments.value_or(u""));
}

DWORD LocalNotifications::Set(HANDLE replaced, const NotificationRecord& record, HANDLE& handle)
{
    if (const DWORD status = Check(record); status != ERROR_SUCCESS)
        return status;
    // A due record goes off here with its old settings even if this call was to replace it; its
    // handle is then no longer found below.
    FireDue();
    {
        std::lock_guard guard(mutex_);
        NotificationRecord* kept = nullptr;
        if (replaced != 0) {
            kept = Find(replaced);
            if (!kept)
                return ERROR_INVALID_PARAMETER;
        } else {
            kept = &table_.records.emplace_back();
            replaced = table_.nextHandle;
            table_.nextHandle += kHandleStep;
        }
        *kept = record;
        // The copy above brought the caller's handle and status along, so both are set again.
        kept->handle = replaced;
        kept->status = 0;
        Save();
    }
    handle = replaced;
    Rescan();
    // A time already passed goes off at once.
    FireDue();
    return ERROR_SUCCESS;
}

DWORD LocalNotifications::Clear(HANDLE handle)
{
    FireDue();
    {
        std::lock_guard guard(mutex_);
        if (std::erase_if(table_.records, [handle](const auto& record) { return record.handle == handle; }) ==
            0)
            return ERROR_INVALID_PARAMETER;
        Save();
    }
    Rescan();
    return ERROR_SUCCESS;
}

DWORD LocalNotifications::Handles(std::vector<HANDLE>& handles)
{
    FireDue();
    std::lock_guard guard(mutex_);
    handles.clear();
    for (const auto& record : table_.records)
        handles.push_back(record.handle);
    return ERROR_SUCCESS;
}

DWORD LocalNotifications::Get(HANDLE handle, NotificationRecord& record)
{
    FireDue();
    std::lock_guard guard(mutex_);
    const NotificationRecord* found = Find(handle);
    if (!found)
        return ERROR_INVALID_PARAMETER;
    record = *found;
    return ERROR_SUCCESS;
}

DWORD LocalNotifications::RaiseEvent(DWORD event, std::u16string_view endOfCommandLine)
{
    if (event == NOTIFICATION_EVENT_NONE || event > NOTIFICATION_EVENT_LAST)
        return ERROR_INVALID_PARAMETER;
    FireDue();
    // Locked only after FireDue has released it, since one thread cannot take a std::mutex twice.
    // Event records are copied and stay in the table, ready for the next raise.
    std::lock_guard firing(firingMutex_);
    std::vector<NotificationRecord> raised;
    {
        std::lock_guard guard(mutex_);
        std::ranges::copy_if(table_.records, std::back_inserter(raised), [event](const auto& record) {
            return record.type == CNT_EVENT && record.event == event;
        });
    }
    for (const auto& record : raised)
        launch_(*record.application, record.arguments.value_or(u"") + std::u16string(endOfCommandLine));
    return ERROR_SUCCESS;
}

DWORD LocalNotifications::Fire(HANDLE handle)
{
    FireDue();
    std::lock_guard firing(firingMutex_);
    NotificationRecord fired;
    {
        std::lock_guard guard(mutex_);
        const NotificationRecord* found = Find(handle);
        if (!found)
            return ERROR_INVALID_PARAMETER;
        if (!found->application || found->application->empty())
            return ERROR_NOT_SUPPORTED;
        fired = *found;
        // A time record fired by hand is used up, just as if its time had come.
        if (fired.type == CNT_TIME) {
            std::erase_if(table_.records, [handle](const auto& record) { return record.handle == handle; });
            Save();
        }
    }
    if (fired.type == CNT_TIME)
        Rescan();
    launch_(*fired.application, fired.arguments.value_or(u""));
    return ERROR_SUCCESS;
}

} // namespace platform
