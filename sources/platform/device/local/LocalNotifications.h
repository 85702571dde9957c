// The device's notifications where they are kept: inside the device service,
// or inside the one process of a device served in-process. Every change is
// saved (see NotificationStore). Time notifications go off once the device
// clock reaches them: every call catches up with the clock first, so a caller
// always sees the table as the clock's time leaves it, and a watcher thread
// (when started) makes them go off when nobody calls. Going off starts the
// notification's program through launch, outside the table's lock.
#pragma once

#include "platform/device/Clock.h"
#include "platform/notify/NotificationService.h"
#include "platform/notify/NotificationStore.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace platform {

class LocalNotifications : public NotificationService {
public:
    using Launcher = std::function<void(const std::u16string& program, const std::u16string& commandLine)>;

    LocalNotifications(std::filesystem::path file, std::shared_ptr<Clock> clock, Launcher launch);
    ~LocalNotifications() override;
    LocalNotifications(const LocalNotifications&) = delete;
    LocalNotifications& operator=(const LocalNotifications&) = delete;

    // Starts the watcher thread, which waits on the clock for the next time
    // notification. Its waits count among the clock's waiters.
    void WatchClock();
    // Starts the programs of the time notifications whose time has come, in
    // the order they were due, and drops them from the table.
    void FireDue();

    DWORD Set(HANDLE replaced, const NotificationRecord& record, HANDLE& handle) override;
    DWORD Clear(HANDLE handle) override;
    DWORD Handles(std::vector<HANDLE>& handles) override;
    DWORD Get(HANDLE handle, NotificationRecord& record) override;
    DWORD RaiseEvent(DWORD event, std::u16string_view endOfCommandLine) override;
    DWORD Fire(HANDLE handle) override;

private:
    // Under mutex_.
    NotificationRecord* Find(HANDLE handle);
    void Save();
    // The earliest due time of a time notification, or UINT64_MAX.
    uint64_t EarliestDue() const;
    // Makes the watcher look at the table again.
    void Rescan();
    void Watch();

    const std::shared_ptr<Clock> clock_;
    const Launcher launch_;
    const NotificationStore store_;
    // One firing at a time, launches included, so that a caller that catches
    // up finds the programs of a firing in progress started.
    std::mutex firingMutex_;
    std::mutex mutex_;
    SavedNotifications table_;
    std::atomic<uint64_t> earliestDue_ = UINT64_MAX;
    // Under the clock's lock.
    bool rescan_ = false;
    bool stopping_ = false;
    std::thread watcher_;
};

} // namespace platform
