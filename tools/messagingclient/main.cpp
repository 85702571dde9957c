// messagingclient: the device's messaging client, installed as
// \Windows\tmail.exe. Started with "-RunInBKG" it keeps running without a
// window until the device stops, as the client does to serve the message
// stores. Started to write a message ("-service \"SMS\" -to 123;456;" or
// "mailto:ADDRESS") it hands the request to the messaging service's record
// (devicectl messages) and ends; with any other command line it ends.
#include "platform/base/errors.h"
#include "platform/device/Device.h"
#include "platform/device/MessagingService.h"
#include "platform/kernel/process.h"
#include "platform/windows/message.h"

#include <string>
#include <string_view>

namespace {

constexpr std::u16string_view kBackground = u"-RunInBKG";
constexpr std::u16string_view kService = u"-service \"";
constexpr std::u16string_view kTo = u"\" -to ";
constexpr std::u16string_view kMailTo = u"mailto:";

// The account and the recipients of a compose command line; false for any
// other line.
bool ReadCompose(std::u16string_view line, platform::ComposeRequest& request)
{
    if (line.starts_with(kMailTo)) {
        request.to = line.substr(kMailTo.size());
        return true;
    }
    if (!line.starts_with(kService))
        return false;
    const size_t to = line.find(kTo, kService.size());
    if (to == std::u16string_view::npos)
        return false;
    request.account = line.substr(kService.size(), to - kService.size());
    request.to = line.substr(to + kTo.size());
    return true;
}

} // namespace

int main()
{
    const std::u16string_view line = GetCommandLineW();
    if (line == kBackground) {
        MSG message;
        while (GetMessageW(&message, 0, 0, 0) > 0) {
        }
        return 0;
    }
    platform::ComposeRequest request{.source = u"tmail.exe", .commandLine = std::u16string(line)};
    if (!ReadCompose(line, request))
        return 0;
    return platform::Device::Current().messaging().Compose(request) == ERROR_SUCCESS ? 0 : 1;
}
