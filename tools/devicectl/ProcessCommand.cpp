// ps: the processes running and the latest ended; start: a program
// started on the device as its user starts one, so that it lives and ends
// with the device.
#include "DeviceTool.h"

#include "platform/base/errors.h"
#include "platform/base/wstring.h"
#include "platform/device/local/ProcessLauncher.h"
#include "platform/device/remote/RemoteProcesses.h"
#include "platform/device/wire/ProcessWire.h"

#include <cstdio>

// Lists the device's processes and starts programs on it, both through RemoteProcesses on the
// tool's channel. StartCommand first looks the program up through a ProcessLauncher on the tool's
// root, and only then asks the device to start it. Wrong words return 2; a failure says why on the
// standard error and returns 1.
int ProcessCommand(DeviceTool& tool, const Arguments& arguments)
{
    if (!arguments.empty())
        return 2;
    std::vector<platform::ProcessRecord> processes;
    if (const DWORD status = platform::RemoteProcesses(tool.channel).List(processes);
        status != ERROR_SUCCESS) {
        std::fprintf(stderr, "devicectl: the device did not list its processes (error %u)\n",
                     unsigned(status));
        return 1;
    }
    for (const platform::ProcessRecord& process : processes) {
        // The exit code is shown only for a process that has ended.
        const std::string state = process.running ? "running" : "exit " + std::to_string(process.exitCode);
        std::printf("%08x parent %08x %s %s", process.id, process.parentId, state.c_str(),
                    platform::ToUtf8(process.modulePath).c_str());
        // The blank belongs to the command line, so a process without one leaves no trailing
        // space.
        if (!process.commandLine.empty())
            std::printf(" %s", platform::ToUtf8(process.commandLine).c_str());
        std::printf("\n");
    }
    return 0;
}

int StartCommand(DeviceTool& tool, const Arguments& arguments)
{
    if (arguments.empty())
        return 2;
    std::string commandLine;
    // Word 0 is the program and stays out of the command line. A space goes before each word but
    // the first: "start P a b" gives "a b", and "start P" an empty line.
    for (size_t i = 1; i < arguments.size(); ++i)
        commandLine += (i > 1 ? " " : "") + arguments[i];
    // The service would list a program that is not there as started.
    if (!platform::ProcessLauncher(tool.root).HostProgram(platform::ToUtf16(arguments[0]))) {
        std::fprintf(stderr, "devicectl: the device has no program %s\n", arguments[0].c_str());
        return 1;
    }
    platform::RemoteProcesses processes(tool.channel);
    platform::ProcessRecord started;
    // The program and its command line are passed apart; started is filled for the id printed
    // below.
    const DWORD status =
        processes.Start(0, platform::ToUtf16(arguments[0]), platform::ToUtf16(commandLine), started);
    if (status != ERROR_SUCCESS) {
        std::fprintf(stderr, "devicectl: %s did not start (error %u)\n", arguments[0].c_str(),
                     unsigned(status));
        return 1;
    }
    // The same eight-digit form in which ps prints ids, so the two can be matched.
    std::printf("%08x\n", started.id);
    return 0;
}
