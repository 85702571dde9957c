/*
 * Routes input requests through a call table, filled at construction, to one LocalInput that works
 * on the window server's table and hot keys and posts its messages through that server, which must
 * therefore outlive this object.
 */
#include "platform/device/service/InputServer.h"

#include "platform/base/errors.h"
#include "platform/device/service/WindowServer.h"
#include "platform/device/wire/DeviceServiceId.h"
#include "platform/device/wire/InputWire.h"
#include "platform/device/wire/ServiceCalls.h"

namespace platform {

InputServer::InputServer(WindowServer& windows, std::shared_ptr<Clock> clock,
                         const std::filesystem::path& screenFile, PushAll pushAll)
    : screen_(screenFile),
      input_(
          windows.table(), windows.hotKeys(), std::move(clock), screen_,
          [&windows](const MSG& message) { return windows.Post(message); },
          [pushAll = std::move(pushAll)](bool on) {
              // PushAll defaults to an empty function, and calling an empty std::function throws,
              // so without one a power change is simply not pushed.
              if (!pushAll)
                  return;
              wire::WireWriter push;
              push.U8(uint8_t(wire::DeviceServiceId::Input)).U8(uint8_t(wire::InputPush::Power)).Flag(on);
              pushAll(push.data());
          })
{
#define TOLVAR_ANSWER_INPUT_CALL(Name, method, Kind)                                                         \
    calls_.On<wire::input_calls::Name>(&input_, &LocalInput::method);
    TOLVAR_INPUT_CALLS(TOLVAR_ANSWER_INPUT_CALL)
#undef TOLVAR_ANSWER_INPUT_CALL
}

std::vector<uint8_t> InputServer::Answer(DWORD caller, wire::WireReader& request)
{
    uint8_t call = 0;
    if (!request.U8(call))
        return wire::StatusAnswer(ERROR_INVALID_PARAMETER);
    // The call number has already been read, so the table finds only the arguments left in the
    // request; a call it gives no answer for ends like a missing number.
    auto answer = calls_.Answer(caller, call, request);
    return answer ? std::move(*answer) : wire::StatusAnswer(ERROR_INVALID_PARAMETER);
}

} // namespace platform
