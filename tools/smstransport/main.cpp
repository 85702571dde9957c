// smstransport: the device's SMS transport, installed as
// \Windows\smstransport.exe and started as the device boots. It runs the rule
// clients on every incoming SMS (SmsTransport) until the device stops; it
// ends at once with exit code 1 when it cannot serve. While it serves it holds
// the named event "SmsTransportServing", set, for whoever waits for it.
#include "SmsTransport.h"

#include "platform/kernel/handles.h"
#include "platform/kernel/sync.h"

int main()
{
    const std::unique_ptr<SmsTransport> transport = SmsTransport::Start();
    if (!transport)
        return 1;
    const HANDLE serving = CreateEventW(nullptr, TRUE, TRUE, u"SmsTransportServing");
    MSG message;
    while (GetMessageW(&message, 0, 0, 0) > 0) {
        if (!transport->Handle(message))
            DispatchMessageW(&message);
    }
    CloseHandle(serving);
    return 0;
}
