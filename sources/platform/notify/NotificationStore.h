// The device's notifications as saved in its state folder, so that they
// survive a restart of the device. A save replaces the file whole (written
// aside, then renamed over it); a file that cannot be read whole loads as no
// notifications at all.
#pragma once

#include "platform/notify/NotificationRecord.h"

#include <filesystem>
#include <vector>

namespace platform {

struct SavedNotifications {
    // The handle the next new notification gets.
    HANDLE nextHandle = 0;
    std::vector<NotificationRecord> records;
};

class NotificationStore {
public:
    explicit NotificationStore(std::filesystem::path file) : file_(std::move(file)) {}

    SavedNotifications Load() const;
    bool Save(const SavedNotifications& saved) const;

private:
    std::filesystem::path file_;
};

} // namespace platform
