// Starts the device service on a root as a process of its own, headless, and
// waits for its "ready" line; the service's pid, or -1 when it did not come up.
#pragma once

#include <filesystem>
#include <spawn.h>
#include <string>
#include <unistd.h>
#include <vector>

extern char** environ;

inline pid_t StartHeadlessDevice(const std::filesystem::path& root)
{
    int output[2];
    if (pipe(output) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    const std::string rootText = root.string();
    std::vector<char*> argv{const_cast<char*>(TOLVAR_SIMDEVICE), const_cast<char*>("--root"),
                            const_cast<char*>(rootText.c_str()), const_cast<char*>("--headless"), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);
    std::string line;
    char c = 0;
    while (read(output[0], &c, 1) == 1 && c != '\n')
        line.push_back(c);
    close(output[0]);
    return pid > 0 && line == "ready" ? pid : -1;
}
