#include "platform/nled/VibratorTimeline.h"

#include <fcntl.h>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>

namespace platform {

namespace {

constexpr const char* kFileName = "vibrator";

} // namespace

bool RecordVibratorStep(const std::filesystem::path& stateFolder, VibratorStep step)
{
    std::error_code error;
    std::filesystem::create_directories(stateFolder, error);
    if (error)
        return false;
    // One write of a whole line to a file opened for appending: the lines of
    // processes switching at once never mix.
    const int fd = open((stateFolder / kFileName).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const std::string line = std::to_string(step.ms) + (step.on ? " on\n" : " off\n");
    const bool written = write(fd, line.data(), line.size()) == ssize_t(line.size());
    close(fd);
    return written;
}

std::vector<VibratorStep> ReadVibratorTimeline(const std::filesystem::path& stateFolder)
{
    std::vector<VibratorStep> steps;
    std::ifstream in(stateFolder / kFileName);
    std::string line;
    while (std::getline(in, line)) {
        const size_t space = line.find(' ');
        if (space == std::string::npos || space == 0)
            continue;
        const std::string word = line.substr(space + 1);
        if (word != "on" && word != "off")
            continue;
        try {
            steps.push_back({.ms = std::stoull(line.substr(0, space)), .on = word == "on"});
        } catch (const std::exception&) {
            continue;
        }
    }
    return steps;
}

bool ClearVibratorTimeline(const std::filesystem::path& stateFolder)
{
    std::error_code error;
    std::filesystem::remove(stateFolder / kFileName, error);
    return !error;
}

} // namespace platform
