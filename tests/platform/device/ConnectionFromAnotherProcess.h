// A connection to a device service that a short-lived child process made,
// so that the service counts it for another host process than the test's;
// the test keeps the socket, which outlives the child.
#pragma once

#include "platform/device/wire/FrameSocket.h"

#include <filesystem>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

inline std::optional<platform::wire::FrameSocket>
ConnectFromAnotherProcess(const std::filesystem::path& socketPath)
{
    sockaddr_un address{.sun_family = AF_UNIX, .sun_path = {}};
    const std::string path = socketPath.string();
    if (path.size() >= sizeof address.sun_path)
        return std::nullopt;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    platform::wire::FrameSocket connection(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!connection.valid())
        return std::nullopt;
    // The child only connects the socket both share and ends at once.
    const pid_t child = ::fork();
    if (child == 0) {
        const int made =
            ::connect(connection.descriptor(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
        ::_exit(made == 0 ? 0 : 1);
    }
    int status = -1;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return connection;
}
