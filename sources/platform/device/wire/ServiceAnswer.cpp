#include "platform/device/wire/ServiceAnswer.h"

namespace platform::wire {

std::vector<uint8_t> StatusAnswer(DWORD status)
{
    WireWriter writer;
    writer.U32(status);
    return writer.Take();
}

} // namespace platform::wire
