// browser: the device's web browser, installed as \Windows\iexplore.exe. It
// shows no pages: it hands the address it was opened on to the messaging
// service's record of requests (devicectl messages) and ends.
#include "platform/base/errors.h"
#include "platform/device/Device.h"
#include "platform/device/MessagingService.h"
#include "platform/kernel/process.h"

int main()
{
    const platform::ComposeRequest request{.source = u"iexplore.exe", .commandLine = GetCommandLineW()};
    return platform::Device::Current().messaging().Compose(request) == ERROR_SUCCESS ? 0 : 1;
}
