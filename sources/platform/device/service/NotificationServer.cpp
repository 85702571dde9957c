/*
 * Serves notification requests from a single table, which also watches the clock and calls back
 * here to start a program. The process service is looked up once, during construction, and its
 * pointer is kept in that callback.
 */
#include "platform/device/service/NotificationServer.h"

#include "platform/device/Device.h"
#include "platform/device/ProgramPath.h"
#include "platform/device/service/DeviceServer.h"
#include "platform/device/service/ProcessServer.h"
#include "platform/device/service/ServiceAnswers.h"
#include "platform/device/wire/NotificationWire.h"

namespace platform {

NotificationServer::NotificationServer(DeviceServer& server)
    : table_(server.root() / Device::kStateFolderName / "notifications", server.sharedClock(),
             [processes = dynamic_cast<ProcessService*>(server.Service(wire::DeviceServiceId::Processes))](
                 const std::u16string& program, const std::u16string& commandLine) {
                 ProcessRecord started;
                 // The start's status and record go no further; the table's callback returns
                 // nothing.
                 processes->Start(0, ProgramPath(program), commandLine, started);
             })
{
    table_.WatchClock();
    wire::AnswerNotificationCalls(calls_, table_);
}

std::vector<uint8_t> NotificationServer::Answer(DWORD caller, wire::WireReader& request)
{
    return calls_.Answer(caller, request);
}

} // namespace platform
