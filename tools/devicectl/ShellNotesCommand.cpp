// shellnotes: the notifications in the shell's store, one line each: class,
// id, "title" and "text".
#include "DeviceTool.h"

#include "platform/base/errors.h"
#include "platform/base/wstring.h"
#include "platform/device/remote/RemoteRegistry.h"
#include "platform/shell/ShellNotificationStore.h"

#include <cstdio>

// Reads the shell's notifications through a ShellNotificationStore laid over the device's remote
// registry and prints a line for each. The list is fetched whole before anything is printed, so a
// failure leaves no partial listing and returns 1. An empty store prints nothing and returns 0.
int ShellNotesCommand(DeviceTool& tool, const Arguments& arguments)
{
    if (!arguments.empty())
        return 2;
    platform::RemoteRegistry registry(tool.channel);
    std::vector<platform::ShellNotice> notices;
    if (platform::ShellNotificationStore(registry).List(notices) != ERROR_SUCCESS) {
        std::fputs("devicectl: the device does not list its shell notifications\n", stderr);
        return 1;
    }
    for (const platform::ShellNotice& notice : notices)
        std::printf("%s %u \"%s\" \"%s\"\n", platform::ToUtf8(notice.classId).c_str(), notice.id,
                    platform::ToUtf8(notice.title).c_str(), platform::ToUtf8(notice.text).c_str());
    return 0;
}
