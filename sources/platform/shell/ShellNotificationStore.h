// The shell's notification store: every notification the user can see is a
// key HKLM "System\State\Shell\Notifications\<class id>\<id>" (the id in
// decimal, never 0) holding what the user sees of it: its title, its text and
// the time it came (a FILETIME of the system time). Programs add and remove
// theirs through the shell's functions (notification.h), the device adds the
// notifications of messages that arrive, and whoever clears them walks the
// class's key. It works over any registry service, the device service's own
// as well as a process's.
#pragma once

#include "platform/base/types.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class RegistryService;

inline constexpr std::u16string_view kShellNotificationsKey = u"System\\State\\Shell\\Notifications";

struct ShellNotice {
    // The class id in its text form, braces included.
    std::u16string classId;
    DWORD id = 0;
    std::u16string title;
    std::u16string text;
    uint64_t time = 0;
};

class ShellNotificationStore {
public:
    explicit ShellNotificationStore(RegistryService& registry) : registry_(registry) {}

    // Writes the notice's key, replacing one of the same class and id;
    // ERROR_INVALID_PARAMETER for id 0 or a class id that is not one.
    LONG Add(const ShellNotice& notice);
    // ERROR_FILE_NOT_FOUND when the notice is not there.
    LONG Remove(std::u16string_view classId, DWORD id);
    // Every notice, class by class, in the order they were added; keys of a
    // class that are not named by an id are no notices.
    LONG List(std::vector<ShellNotice>& notices);

private:
    RegistryService& registry_;
};

} // namespace platform
