// How a value of each type crosses the wire, so that a service call's
// arguments and results are encoded from the call's signature alone. Numbers
// travel at their own width, enumerations as their underlying type, a list as
// its count and items, an optional value as a flag and the value. A type of a
// platform area gets its WireValue next to its wire functions
// (TOLVAR_WIRE_VALUE).
#pragma once

#include "platform/device/wire/WireReader.h"
#include "platform/device/wire/WireWriter.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace platform::wire {

template <typename T, typename = void> struct WireValue;

template <> struct WireValue<bool> {
    static void Write(WireWriter& writer, bool value) { writer.Flag(value); }
    static bool Read(WireReader& reader, bool& value) { return reader.Flag(value); }
};

template <> struct WireValue<uint8_t> {
    static void Write(WireWriter& writer, uint8_t value) { writer.U8(value); }
    static bool Read(WireReader& reader, uint8_t& value) { return reader.U8(value); }
};

template <> struct WireValue<uint32_t> {
    static void Write(WireWriter& writer, uint32_t value) { writer.U32(value); }
    static bool Read(WireReader& reader, uint32_t& value) { return reader.U32(value); }
};

// A UTF-16 unit as a u32; a value beyond 16 bits is not one.
template <> struct WireValue<char16_t> {
    static void Write(WireWriter& writer, char16_t value) { writer.U32(value); }
    static bool Read(WireReader& reader, char16_t& value)
    {
        uint32_t bits = 0;
        if (!reader.U32(bits) || bits > 0xFFFF)
            return false;
        value = char16_t(bits);
        return true;
    }
};

template <> struct WireValue<int32_t> {
    static void Write(WireWriter& writer, int32_t value) { writer.U32(uint32_t(value)); }
    static bool Read(WireReader& reader, int32_t& value)
    {
        uint32_t bits = 0;
        const bool read = reader.U32(bits);
        value = int32_t(bits);
        return read;
    }
};

template <> struct WireValue<uint64_t> {
    static void Write(WireWriter& writer, uint64_t value) { writer.U64(value); }
    static bool Read(WireReader& reader, uint64_t& value) { return reader.U64(value); }
};

template <> struct WireValue<int64_t> {
    static void Write(WireWriter& writer, int64_t value) { writer.I64(value); }
    static bool Read(WireReader& reader, int64_t& value) { return reader.I64(value); }
};

template <> struct WireValue<std::u16string> {
    static void Write(WireWriter& writer, std::u16string_view value) { writer.Text(value); }
    static bool Read(WireReader& reader, std::u16string& value) { return reader.Text(value); }
};

template <> struct WireValue<std::vector<uint8_t>> {
    static void Write(WireWriter& writer, const std::vector<uint8_t>& value) { writer.Bytes(value); }
    static bool Read(WireReader& reader, std::vector<uint8_t>& value) { return reader.Bytes(value); }
};

template <typename E> struct WireValue<E, std::enable_if_t<std::is_enum_v<E>>> {
    using Underlying = std::underlying_type_t<E>;
    static void Write(WireWriter& writer, E value)
    {
        WireValue<Underlying>::Write(writer, Underlying(value));
    }
    static bool Read(WireReader& reader, E& value)
    {
        Underlying raw{};
        const bool read = WireValue<Underlying>::Read(reader, raw);
        value = E(raw);
        return read;
    }
};

template <typename T> struct WireValue<std::vector<T>, std::enable_if_t<!std::is_same_v<T, uint8_t>>> {
    static void Write(WireWriter& writer, const std::vector<T>& items)
    {
        writer.List(items, [](WireWriter& w, const T& item) { WireValue<T>::Write(w, item); });
    }
    static bool Read(WireReader& reader, std::vector<T>& items)
    {
        return reader.List(items, [](WireReader& r, T& item) { return WireValue<T>::Read(r, item); });
    }
};

template <typename T> struct WireValue<std::optional<T>> {
    static void Write(WireWriter& writer, const std::optional<T>& value)
    {
        writer.Optional(value, [](WireWriter& w, const T& item) { WireValue<T>::Write(w, item); });
    }
    static bool Read(WireReader& reader, std::optional<T>& value)
    {
        return reader.Optional(value, [](WireReader& r, T& item) { return WireValue<T>::Read(r, item); });
    }
};

} // namespace platform::wire

// Gives Type the wire form that write(writer, value) and read(reader, value)
// already encode. Used at namespace scope outside any namespace.
#define TOLVAR_WIRE_VALUE(Type, write, read)                                                                 \
    template <> struct platform::wire::WireValue<Type> {                                                     \
        static void Write(WireWriter& writer, const Type& value) { write(writer, value); }                   \
        static bool Read(WireReader& reader, Type& value) { return read(reader, value); }                    \
    };
