// ps: every process the device has run, running or ended.
#include "DeviceTool.h"

#include "platform/base/wstring.h"
#include "platform/device/wire/ProcessWire.h"

#include <cstdio>

int ProcessCommand(DeviceTool& tool, const Arguments& arguments)
{
    if (!arguments.empty())
        return 2;
    platform::wire::RemoteProcesses processes(tool.channel);
    for (const platform::ProcessRecord& process : processes.List()) {
        const std::string state = process.running ? "running" : "exit " + std::to_string(process.exitCode);
        std::printf("%08x parent %08x %s %s", process.id, process.parentId, state.c_str(),
                    platform::ToUtf8(process.modulePath).c_str());
        if (!process.commandLine.empty())
            std::printf(" %s", platform::ToUtf8(process.commandLine).c_str());
        std::printf("\n");
    }
    return 0;
}
