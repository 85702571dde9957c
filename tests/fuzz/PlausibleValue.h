// The argument a seed passes for a parameter of each type, so that a call's
// seed comes from its signature alone: a number names what the seed's device
// was given to work on (its window, its event, its line), texts and records
// are what a program would send. A type with no value of its own here is
// value-initialised; SeedWriter refuses a seed whose request the service could
// not read, which is when a type needs one.
#pragma once

#include "platform/base/errors.h"
#include "platform/device/wire/ClipboardWire.h"
#include "platform/device/wire/HotKeyWire.h"
#include "platform/device/wire/InputWire.h"
#include "platform/device/wire/NotificationWire.h"
#include "platform/device/wire/ObjectWire.h"
#include "platform/device/wire/ProcessWire.h"
#include "platform/device/wire/RegistryWire.h"
#include "platform/device/wire/TelephonyWire.h"
#include "platform/device/wire/WindowWire.h"
#include "platform/notify/notify.h"
#include "platform/registry/registry.h"
#include "platform/windows/window.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What a seed's device holds before its call, by canonical handle
// (HandleSpace) where the device's handle counter gives it.
struct SeedSubjects {
    DWORD process = 0;
    HWND root = 0;
    HWND window = 0;
    // Named name.
    uint32_t event = 0;
    platform::RegistryKey key;
    // The key's whole path, its root first.
    std::u16string keyPath;
    HANDLE notification = 0;
    DWORD line = 1;
    // An index: the first.
    uint32_t first = 0;
    std::u16string name = u"Tolvar";
    // What a number or a text argument of the calls at hand stands for.
    uint32_t number = 0;
    std::u16string text;
};

template <typename T> struct PlausibleValue {
    static T Make(const SeedSubjects&) { return T{}; }
};

template <typename T> T Plausible(const SeedSubjects& subjects)
{
    return PlausibleValue<T>::Make(subjects);
}

template <> struct PlausibleValue<bool> {
    static bool Make(const SeedSubjects&) { return true; }
};

// A key: 'A'.
template <> struct PlausibleValue<uint8_t> {
    static uint8_t Make(const SeedSubjects&) { return 0x41; }
};

template <> struct PlausibleValue<uint32_t> {
    static uint32_t Make(const SeedSubjects& subjects) { return subjects.number; }
};

template <> struct PlausibleValue<int32_t> {
    static int32_t Make(const SeedSubjects&) { return 1; }
};

// Milliseconds, ids, addresses.
template <> struct PlausibleValue<uint64_t> {
    static uint64_t Make(const SeedSubjects&) { return 0x1000; }
};

template <> struct PlausibleValue<int64_t> {
    static int64_t Make(const SeedSubjects&) { return 0; }
};

template <> struct PlausibleValue<std::u16string> {
    static std::u16string Make(const SeedSubjects& subjects) { return subjects.text; }
};

template <> struct PlausibleValue<std::vector<uint8_t>> {
    static std::vector<uint8_t> Make(const SeedSubjects&) { return {'T', 0, 'o', 0, 0, 0}; }
};

template <typename T> struct PlausibleValue<std::vector<T>> {
    static std::vector<T> Make(const SeedSubjects& subjects) { return {Plausible<T>(subjects)}; }
};

template <typename T> struct PlausibleValue<std::optional<T>> {
    static std::optional<T> Make(const SeedSubjects& subjects) { return Plausible<T>(subjects); }
};

template <> struct PlausibleValue<platform::RegistryKey> {
    static platform::RegistryKey Make(const SeedSubjects& subjects) { return subjects.key; }
};

template <> struct PlausibleValue<platform::RegistryValue> {
    static platform::RegistryValue Make(const SeedSubjects& subjects)
    {
        return {.type = REG_SZ, .data = Plausible<std::vector<uint8_t>>(subjects)};
    }
};

template <> struct PlausibleValue<RECT> {
    static RECT Make(const SeedSubjects&) { return {.left = 0, .top = 0, .right = 240, .bottom = 80}; }
};

template <> struct PlausibleValue<POINT> {
    static POINT Make(const SeedSubjects&) { return {.x = 20, .y = 20}; }
};

template <> struct PlausibleValue<platform::WindowThread> {
    static platform::WindowThread Make(const SeedSubjects& subjects)
    {
        return {.processId = subjects.process, .threadId = 1};
    }
};

template <> struct PlausibleValue<platform::HostedProcedure> {
    static platform::HostedProcedure Make(const SeedSubjects& subjects)
    {
        return {.host = Plausible<platform::WindowThread>(subjects), .address = 0x1000};
    }
};

template <> struct PlausibleValue<platform::WindowRecord> {
    static platform::WindowRecord Make(const SeedSubjects& subjects)
    {
        platform::WindowRecord record;
        record.className = u"TolvarWindow";
        record.title = u"Tolvar";
        record.rect = Plausible<RECT>(subjects);
        record.style = WS_VISIBLE;
        record.parent = subjects.root;
        record.threadId = 1;
        record.processId = subjects.process;
        return record;
    }
};

template <> struct PlausibleValue<platform::HotKey> {
    static platform::HotKey Make(const SeedSubjects& subjects)
    {
        return {.window = subjects.window, .id = 1, .modifiers = 0, .virtualKey = 0x41};
    }
};

template <> struct PlausibleValue<platform::ClipboardData> {
    static platform::ClipboardData Make(const SeedSubjects& subjects)
    {
        return {.present = true, .stamp = 1, .bytes = Plausible<std::vector<uint8_t>>(subjects)};
    }
};

template <> struct PlausibleValue<platform::GrantKind> {
    static platform::GrantKind Make(const SeedSubjects&) { return platform::GrantKind::Consumed; }
};

template <> struct PlausibleValue<platform::CursorShape> {
    static platform::CursorShape Make(const SeedSubjects&) { return platform::CursorShape::Wait; }
};

template <> struct PlausibleValue<platform::wire::MemoryReadSize> {
    static platform::wire::MemoryReadSize Make(const SeedSubjects&) { return {.bytes = 16}; }
};

template <> struct PlausibleValue<platform::NotificationRecord> {
    static platform::NotificationRecord Make(const SeedSubjects&)
    {
        return {.type = CNT_EVENT,
                .event = NOTIFICATION_EVENT_TIME_CHANGE,
                .application = u"\\Windows\\Tolvar.exe",
                .arguments = u"-time"};
    }
};

// An incoming call from the network.
template <> struct PlausibleValue<platform::CallOrder> {
    static platform::CallOrder Make(const SeedSubjects&)
    {
        return {.action = platform::CallAction::Incoming, .text = u"5550123"};
    }
};
