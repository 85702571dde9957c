#include "platform/device/local/ProcessLauncher.h"

#include "platform/files/DevicePath.h"

#include <csignal>
#include <spawn.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace platform {

namespace {

// The name part of a NAME=VALUE variable, with its "=".
std::string_view VariableName(std::string_view variable)
{
    const size_t equals = variable.find('=');
    return equals == std::string_view::npos ? variable : variable.substr(0, equals + 1);
}

// The launcher's environment with the device's variables in place of any it
// had of the same names.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& deviceVariables)
{
    std::vector<std::string> environment = deviceVariables;
    for (char** variable = environ; *variable; ++variable) {
        const std::string_view name = VariableName(*variable);
        bool replaced = false;
        for (const auto& own : deviceVariables)
            replaced = replaced || VariableName(own) == name;
        if (!replaced)
            environment.emplace_back(*variable);
    }
    return environment;
}

} // namespace

std::optional<std::filesystem::path> ProcessLauncher::HostProgram(std::u16string_view modulePath) const
{
    const DevicePath path(modulePath, root_);
    if (!path.exists() || path.isDirectory() || path.reserved())
        return std::nullopt;
    struct stat status = {};
    if (stat(path.host().c_str(), &status) != 0 || !S_ISREG(status.st_mode) ||
        access(path.host().c_str(), X_OK) != 0)
        return std::nullopt;
    return path.host();
}

std::optional<pid_t> ProcessLauncher::Launch(const std::filesystem::path& program,
                                             const ProcessEnvironment& environment,
                                             std::function<void(HostExit)> ended)
{
    std::vector<std::string> variables = ChildEnvironment(environment.Variables(root_));
    std::vector<char*> envp;
    for (auto& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::string programText = program.string();
    char* argv[] = {programText.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The device service's connections must close when their processes end,
    // not live on in the programs it starts.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, programText.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0)
        return std::nullopt;
    if (!reaper_.Watch(pid, std::move(ended))) {
        // A program whose end nobody would see is not started at all.
        kill(pid, SIGKILL);
        ProcessReaper::Reap(pid);
        return std::nullopt;
    }
    return pid;
}

} // namespace platform
