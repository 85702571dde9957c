// The first byte of every request, note and push between a process and the
// device service: which of its services it is for. The second byte is the
// service's own call number.
#pragma once

#include <cstdint>

namespace platform::wire {

enum class DeviceServiceId : uint8_t {
    Registry = 1,
    // The device itself: its second byte is a ControlCall.
    Control = 2,
    // A connection introducing itself: a SessionCall.
    Session = 3,
    Clock = 4,
    // Named events and the other kernel objects processes share.
    Objects = 5,
    Windows = 6,
    Processes = 7,
    Notifications = 8,
    // The stylus, the keys and hot keys, the cursor and turning the screen.
    Input = 9,
    // The phone network.
    Telephony = 10,
    // The message stores.
    Messaging = 11,
    // The object-store volume \pim.vol and the contacts object model's items.
    Pim = 12,
    // Connectivity, host names, the packet data connection and the radios.
    Network = 13,
    // What the device played: event sounds, rings and tones.
    Sounds = 14,
    // The SIM card and its phone book.
    Sim = 15,
};

inline constexpr DeviceServiceId kLastDeviceService = DeviceServiceId::Sim;

enum class SessionCall : uint8_t {
    // The first request of a process: u32 host process id, text module path,
    // text command line, u32 the device process id it was started as (0 when
    // it started on its own). Answer: u32 error, u32 device process id, then
    // the clock's state (see ClockWire).
    Hello = 1,
    // The first frame of a process's further connections: u32 device process
    // id and u8 ConnectionRole, for Answers then the u32 nonzero number the
    // process gives the connection. Answer: an ERROR_SUCCESS u32, on a push
    // connection too, before which the process sends nothing on it.
    Attach = 2,
};

enum class ConnectionRole : uint8_t {
    // Requests that the service answers. Each answer starts with a u64: the
    // place, counted from 1 over every push to the process, of the last push
    // that answering made the service queue for the process (0 for none; a
    // grant of the object service never counts). The process has handled
    // every push up to it before the request returns, so that what a request
    // makes the service tell the process that asked is there when it returns,
    // as on a device served inside the process.
    Requests = 1,
    // Pushes from the service to the process, and the process's one-way notes
    // to the service.
    Pushes = 2,
    // As Requests, and the connection a send names for its answer: the
    // service writes the answer there, as it would answer a request, once the
    // receiver has given it, so that the thread waiting for it reads it
    // without another thread's hand-over.
    Answers = 3,
};

} // namespace platform::wire
