#include "CommandWords.h"
#include "DeviceTool.h"

#include <cstdio>
#include <fstream>
#include <iostream>

namespace {

// Runs each command of the stream in turn; stops at the first that fails.
int RunLines(DeviceTool& tool, std::istream& input, const std::string& name)
{
    size_t number = 0;
    for (std::string line; std::getline(input, line);) {
        ++number;
        const size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#')
            continue;
        const std::optional<Arguments> words = CommandWords(line);
        if (!words) {
            std::fprintf(stderr, "devicectl: %s:%zu: a quote is left open\n", name.c_str(), number);
            return 2;
        }
        // A file's commands run one after another; one that ran files of its
        // own could run itself.
        const int result = (*words)[0] == "run" ? 2 : DeviceCommand(tool, *words);
        // The command's output comes before anything the next one says.
        std::fflush(stdout);
        if (result != 0) {
            std::fprintf(stderr, "devicectl: %s:%zu: %s\n", name.c_str(), number, line.c_str());
            return result;
        }
    }
    return 0;
}

} // namespace

int RunCommand(DeviceTool& tool, const Arguments& arguments)
{
    if (arguments.size() != 1)
        return 2;
    if (arguments[0] == "-")
        return RunLines(tool, std::cin, "-");
    std::ifstream file(arguments[0]);
    if (!file) {
        std::fprintf(stderr, "devicectl: cannot read %s\n", arguments[0].c_str());
        return 1;
    }
    return RunLines(tool, file, arguments[0]);
}
