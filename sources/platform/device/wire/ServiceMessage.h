// The start of every request, push and note between a process and the device
// service: the service's byte, then the byte of the call, push or note.
#pragma once

#include "platform/device/wire/DeviceServiceId.h"
#include "platform/device/wire/WireWriter.h"

#include <cstdint>

namespace platform::wire {

// Builds the first two bytes of a message from nothing but an enum value. The enum's type picks an
// overload of MessageService::Of, which gives the service's byte, and the enum's value gives the
// second byte; the caller then appends its arguments to the returned writer. The enums are
// declared here without their enumerators, which is enough because the fixed uint8_t underlying
// type makes them complete: they can be passed by value and cast. The headers that list the
// enumerators must keep uint8_t, or the declarations conflict.
enum class RegistryCall : uint8_t;
enum class ControlCall : uint8_t;
enum class RegistryPush : uint8_t;
enum class ClockCall : uint8_t;
enum class ObjectCall : uint8_t;
enum class ObjectPush : uint8_t;
enum class WindowCall : uint8_t;
enum class WindowNote : uint8_t;
enum class WindowPush : uint8_t;
enum class ProcessCall : uint8_t;
enum class ProcessPush : uint8_t;
enum class ProcessNote : uint8_t;
enum class NotificationCall : uint8_t;
enum class InputCall : uint8_t;
enum class TelephonyCall : uint8_t;
enum class TelephonyPush : uint8_t;
enum class MessagingCall : uint8_t;
enum class MessagingPush : uint8_t;
enum class NetworkServiceCall : uint8_t;
enum class PimCall : uint8_t;
enum class PimPush : uint8_t;
enum class SoundCall : uint8_t;
enum class SimCall : uint8_t;
enum class SimPush : uint8_t;

// Which service each kind of message belongs to.
struct MessageService {
    // Overload resolution does the mapping, so the argument's value plays no part. A new kind of
    // message needs its own overload here before ServiceMessage compiles for it; a scoped enum
    // doesn't convert to another kind by itself.
    static constexpr DeviceServiceId Of(RegistryCall) { return DeviceServiceId::Registry; }
    static constexpr DeviceServiceId Of(RegistryPush) { return DeviceServiceId::Registry; }
    static constexpr DeviceServiceId Of(ControlCall) { return DeviceServiceId::Control; }
    static constexpr DeviceServiceId Of(SessionCall) { return DeviceServiceId::Session; }
    static constexpr DeviceServiceId Of(ClockCall) { return DeviceServiceId::Clock; }
    static constexpr DeviceServiceId Of(ObjectCall) { return DeviceServiceId::Objects; }
    static constexpr DeviceServiceId Of(ObjectPush) { return DeviceServiceId::Objects; }
    static constexpr DeviceServiceId Of(WindowCall) { return DeviceServiceId::Windows; }
    static constexpr DeviceServiceId Of(WindowNote) { return DeviceServiceId::Windows; }
    static constexpr DeviceServiceId Of(WindowPush) { return DeviceServiceId::Windows; }
    static constexpr DeviceServiceId Of(ProcessCall) { return DeviceServiceId::Processes; }
    static constexpr DeviceServiceId Of(ProcessPush) { return DeviceServiceId::Processes; }
    static constexpr DeviceServiceId Of(ProcessNote) { return DeviceServiceId::Processes; }
    static constexpr DeviceServiceId Of(NotificationCall) { return DeviceServiceId::Notifications; }
    static constexpr DeviceServiceId Of(InputCall) { return DeviceServiceId::Input; }
    static constexpr DeviceServiceId Of(TelephonyCall) { return DeviceServiceId::Telephony; }
    static constexpr DeviceServiceId Of(TelephonyPush) { return DeviceServiceId::Telephony; }
    static constexpr DeviceServiceId Of(MessagingCall) { return DeviceServiceId::Messaging; }
    static constexpr DeviceServiceId Of(MessagingPush) { return DeviceServiceId::Messaging; }
    static constexpr DeviceServiceId Of(NetworkServiceCall) { return DeviceServiceId::Network; }
    static constexpr DeviceServiceId Of(PimCall) { return DeviceServiceId::Pim; }
    static constexpr DeviceServiceId Of(PimPush) { return DeviceServiceId::Pim; }
    static constexpr DeviceServiceId Of(SoundCall) { return DeviceServiceId::Sounds; }
    static constexpr DeviceServiceId Of(SimCall) { return DeviceServiceId::Sim; }
    static constexpr DeviceServiceId Of(SimPush) { return DeviceServiceId::Sim; }
};

template <typename Kind> WireWriter ServiceMessage(Kind kind)
{
    WireWriter writer;
    // The bytes don't tell a call from a push of the same service: TelephonyCall::Devices and
    // TelephonyPush::Event are both 1 under Telephony, so both messages start alike. The reader
    // has to know from elsewhere which of the two it holds.
    writer.U8(uint8_t(MessageService::Of(kind))).U8(uint8_t(kind));
    return writer;
}

} // namespace platform::wire
