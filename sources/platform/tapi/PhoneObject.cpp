/*
 * Forwards network events to the phone's application, with message and parameters unchanged and no
 * filtering, as long as the phone still exists.
 */
#include "platform/tapi/PhoneObject.h"

namespace platform {

LineEventSink PhoneObject::SinkFor(const std::shared_ptr<PhoneObject>& phone, DWORD handle)
{
    return [weak = std::weak_ptr(phone), handle](const LineEvent& event) {
        if (const auto opened = weak.lock())
            opened->app_->Post(handle, event.message, opened->instance_, event.param1, event.param2,
                               event.param3);
    };
}

} // namespace platform
