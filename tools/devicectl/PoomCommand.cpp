// poom [ok|fail [create|logon]]: shows or changes whether programs reach the
// device's contacts object model. "fail" alone makes the log-on fail.
#include "DeviceTool.h"

#include "platform/device/Device.h"
#include "platform/pim/PimAvailability.h"

#include <cstdio>

namespace {

using platform::PimAvailability;

struct Form {
    Arguments words;
    PimAvailability availability;
};
// The first form of each setting is the one it is shown as.
const Form kForms[] = {
    {{"ok"}, PimAvailability::Available},
    {{"fail", "logon"}, PimAvailability::LogonFails},
    {{"fail", "create"}, PimAvailability::CreationFails},
    {{"fail"}, PimAvailability::LogonFails},
};

std::string Describe(PimAvailability availability)
{
    std::string text;
    for (const Form& form : kForms) {
        if (form.availability != availability)
            continue;
        for (const std::string& word : form.words)
            text += (text.empty() ? "" : " ") + word;
        break;
    }
    return text;
}

} // namespace

int PoomCommand(DeviceTool& tool, const Arguments& arguments)
{
    const auto stateFolder = tool.root / platform::Device::kStateFolderName;
    if (arguments.empty()) {
        std::printf("%s\n", Describe(platform::ReadPimAvailability(stateFolder)).c_str());
        return 0;
    }
    for (const Form& form : kForms) {
        if (form.words != arguments)
            continue;
        if (!platform::WritePimAvailability(stateFolder, form.availability)) {
            std::fprintf(stderr, "devicectl: cannot write the setting in %s\n", stateFolder.c_str());
            return 1;
        }
        return 0;
    }
    return 2;
}
