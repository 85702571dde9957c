// A device-service call written once: its number and signature make both the
// process's side (Invoke, which encodes the arguments and decodes the answer)
// and the service's (CallTable, which decodes the arguments, runs the call
// and encodes its answer), so the two cannot disagree on what travels or in
// what order.
//
// A signature's parameters say what travels:
//   T, const T&        an argument, sent;
//   std::u16string_view  text, sent;
//   const T*           an argument that may be absent (null), sent;
//   T&                 a result the call may change, sent and sent back.
// The answer is a u32 status, then the results. For a call that returns a
// value the status only says whether the call was made, and the value comes
// first among the results. A call whose result type is Status returns its
// status itself; its results follow a success (or, for a call that says so,
// any status but a refused request's, whose answer is its status alone).
//
// A service stamps every argument that names a process (WireCaller) with the
// calling process, so no process can act as another.
#pragma once

#include "platform/base/errors.h"
#include "platform/base/types.h"
#include "platform/device/wire/RequestChannel.h"
#include "platform/device/wire/ServiceMessage.h"
#include "platform/device/wire/WireValue.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform::wire {

// The result type of a call that answers with a status of its own.
struct Status {};

// An answer that is the status alone: a refusal, or a call with no results.
inline std::vector<uint8_t> StatusAnswer(DWORD status)
{
    WireWriter writer;
    writer.U32(status);
    return writer.Take();
}

// How one parameter of a signature travels and what the service keeps it in.
template <typename P> struct WireParameter {
    using Stored = std::remove_cvref_t<P>;
    static constexpr bool returned = false;
    static void Write(WireWriter& writer, const Stored& value) { WireValue<Stored>::Write(writer, value); }
    static bool Read(WireReader& reader, Stored& value) { return WireValue<Stored>::Read(reader, value); }
    static P Pass(Stored& value) { return std::move(value); }
};

template <typename T> struct WireParameter<T&> {
    using Stored = T;
    static constexpr bool returned = true;
    static void Write(WireWriter& writer, const T& value) { WireValue<T>::Write(writer, value); }
    static bool Read(WireReader& reader, T& value) { return WireValue<T>::Read(reader, value); }
    static T& Pass(T& value) { return value; }
};

template <typename T> struct WireParameter<const T&> {
    using Stored = T;
    static constexpr bool returned = false;
    static void Write(WireWriter& writer, const T& value) { WireValue<T>::Write(writer, value); }
    static bool Read(WireReader& reader, T& value) { return WireValue<T>::Read(reader, value); }
    static const T& Pass(const T& value) { return value; }
};

template <> struct WireParameter<std::u16string_view> {
    using Stored = std::u16string;
    static constexpr bool returned = false;
    static void Write(WireWriter& writer, std::u16string_view value) { writer.Text(value); }
    static bool Read(WireReader& reader, std::u16string& value) { return reader.Text(value); }
    static std::u16string_view Pass(const std::u16string& value) { return value; }
};

template <typename T> struct WireParameter<const T*> {
    using Stored = std::optional<T>;
    static constexpr bool returned = false;
    static void Write(WireWriter& writer, const T* value)
    {
        writer.Optional(value, [](WireWriter& w, const T& item) { WireValue<T>::Write(w, item); });
    }
    static bool Read(WireReader& reader, Stored& value) { return WireValue<Stored>::Read(reader, value); }
    static const T* Pass(const Stored& value) { return value ? &*value : nullptr; }
};

// A type that names a process gets the caller's id on the service side.
template <typename T> struct WireCaller {
    static void Stamp(T&, DWORD) {}
};

template <typename Signature> struct CallSignature;

template <typename R, typename... P> struct CallSignature<R(P...)> {
    using Result = R;
    using Parameters = std::tuple<P...>;
    using Stored = std::tuple<typename WireParameter<P>::Stored...>;
};

template <typename R, typename C, typename... P>
struct CallSignature<R (C::*)(P...)> : CallSignature<R(P...)> {
};

template <typename R, typename C, typename... P>
struct CallSignature<R (C::*)(P...) const> : CallSignature<R(P...)> {
};

// A Status call's results travel back with a success only, unless the call
// reports what it did before it failed.
enum class ResultsWith { Success, AnyStatus };

// One call: Number is its enumerator (the service's call enumeration, whose
// service ServiceMessage knows); Signature a function type or a pointer to
// the member function whose signature it has.
template <auto Number, typename Signature> struct Call : CallSignature<Signature> {
    static constexpr auto number = Number;
    static constexpr ResultsWith resultsWith = ResultsWith::Success;
};

// A call whose function returns an error code: the code is the answer's
// status, so a service that cannot be reached is never taken for success.
template <auto Number, typename Signature, ResultsWith With = ResultsWith::Success>
struct StatusCall : Call<Number, Signature> {
    using Result = Status;
    static constexpr ResultsWith resultsWith = With;
};

namespace detail {

template <typename C, size_t... I, typename... A>
void WriteArguments(WireWriter& writer, std::index_sequence<I...>, A&&... arguments)
{
    (WireParameter<std::tuple_element_t<I, typename C::Parameters>>::Write(writer, arguments), ...);
}

// Reads the results the service sent back into the arguments they belong
// to, all of them or, when any cannot be read or bytes are left over, none.
template <typename C, size_t... I, typename... A>
bool ReadReturned(WireReader& reader, std::index_sequence<I...>, A&... arguments)
{
    typename C::Stored results{};
    bool read = true;
    [[maybe_unused]] auto readOne = [&]<size_t Index>() {
        using Parameter = WireParameter<std::tuple_element_t<Index, typename C::Parameters>>;
        if constexpr (Parameter::returned)
            read = read && Parameter::Read(reader, std::get<Index>(results));
    };
    (readOne.template operator()<I>(), ...);
    if (!read || !reader.AtEnd())
        return false;
    [[maybe_unused]] auto assignOne = [&]<size_t Index>(auto& argument) {
        if constexpr (WireParameter<std::tuple_element_t<Index, typename C::Parameters>>::returned)
            argument = std::move(std::get<Index>(results));
    };
    (assignOne.template operator()<I>(arguments), ...);
    return true;
}

// A call that could not be made answers as if nothing were there: its
// results are value-initialised.
template <typename C, size_t... I, typename... A>
void ClearReturned(std::index_sequence<I...>, A&... arguments)
{
    [[maybe_unused]] auto clearOne = [&]<size_t Index>(auto& argument) {
        using Parameter = WireParameter<std::tuple_element_t<Index, typename C::Parameters>>;
        if constexpr (Parameter::returned)
            argument = typename Parameter::Stored{};
    };
    (clearOne.template operator()<I>(arguments), ...);
}

template <typename C, size_t... I>
void WriteReturned(WireWriter& writer, std::index_sequence<I...>, typename C::Stored& stored)
{
    [[maybe_unused]] auto writeOne = [&]<size_t Index>() {
        using Parameter = WireParameter<std::tuple_element_t<Index, typename C::Parameters>>;
        if constexpr (Parameter::returned)
            Parameter::Write(writer, std::get<Index>(stored));
    };
    (writeOne.template operator()<I>(), ...);
}

template <typename C, size_t... I>
bool ReadArguments(WireReader& reader, std::index_sequence<I...>, typename C::Stored& stored)
{
    return (
        WireParameter<std::tuple_element_t<I, typename C::Parameters>>::Read(reader, std::get<I>(stored)) &&
        ...);
}

template <typename C, size_t... I>
void StampArguments([[maybe_unused]] DWORD caller, std::index_sequence<I...>, typename C::Stored& stored)
{
    (WireCaller<std::tuple_element_t<I, typename C::Stored>>::Stamp(std::get<I>(stored), caller), ...);
}

template <typename C, typename Handler, size_t... I>
decltype(auto) Run(Handler& handler, DWORD caller, std::index_sequence<I...>, typename C::Stored& stored)
{
    if constexpr (std::is_invocable_v<
                      Handler&, DWORD,
                      decltype(WireParameter<std::tuple_element_t<I, typename C::Parameters>>::Pass(
                          std::get<I>(stored)))...>)
        return handler(caller, WireParameter<std::tuple_element_t<I, typename C::Parameters>>::Pass(
                                   std::get<I>(stored))...);
    else
        return handler(
            WireParameter<std::tuple_element_t<I, typename C::Parameters>>::Pass(std::get<I>(stored))...);
}

std::vector<uint8_t> RefusedAnswer();

// The check of a call that takes whatever arguments can be read.
struct TakesAny {
    DWORD operator()(DWORD, const auto&...) const { return ERROR_SUCCESS; }
};

} // namespace detail

namespace detail {

// Sends the call's request; the reader stands after the answer's status,
// which status holds. False when no answer came or it has no status.
template <typename C, typename... A>
bool Request(RequestChannel* channel, std::optional<std::vector<uint8_t>>& answer, WireReader& reader,
             uint32_t& status, A&... arguments)
{
    static_assert(sizeof...(A) == std::tuple_size_v<typename C::Parameters>,
                  "a call takes all its arguments");
    WireWriter request = ServiceMessage(C::number);
    WriteArguments<C>(request, std::make_index_sequence<sizeof...(A)>(), arguments...);
    if (!channel || !(answer = channel->Request(request.data())))
        return false;
    reader = WireReader(*answer);
    return reader.U32(status);
}

} // namespace detail

// Makes a call that has a result, or none, and sets status to why: the
// service's failure, RPC_S_SERVER_UNAVAILABLE when the service cannot be
// reached or answers what cannot be read, ERROR_SUCCESS with the result. The
// call's T& arguments take what the service sent back only when the whole
// answer was read.
template <typename C, typename... A>
auto TryInvokeSaying(DWORD& status, RequestChannel* channel, A&&... arguments)
{
    using Value = std::remove_cvref_t<typename C::Result>;
    static_assert(!std::is_same_v<Value, Status> && !std::is_void_v<Value>);
    std::optional<std::vector<uint8_t>> answer;
    WireReader reader{std::span<const uint8_t>()};
    uint32_t answered = 0;
    std::optional<Value> value;
    status = RPC_S_SERVER_UNAVAILABLE;
    if (!detail::Request<C>(channel, answer, reader, answered, arguments...))
        return std::optional<Value>();
    if (answered != ERROR_SUCCESS) {
        status = answered;
        return std::optional<Value>();
    }
    if (!WireValue<Value>::Read(reader, value.emplace()) ||
        !detail::ReadReturned<C>(reader, std::make_index_sequence<sizeof...(A)>(), arguments...))
        return std::optional<Value>();
    status = ERROR_SUCCESS;
    return value;
}

// As TryInvokeSaying, for a caller to whom any failure is the same.
template <typename C, typename... A> auto TryInvoke(RequestChannel* channel, A&&... arguments)
{
    DWORD status = ERROR_SUCCESS;
    return TryInvokeSaying<C>(status, channel, arguments...);
}

// Makes the call. A Status call gives its status, RPC_S_SERVER_UNAVAILABLE
// when the service cannot be reached or answers what cannot be read; a call
// with a result gives it, or a value-initialised one in those cases.
template <typename C, typename... A> auto Invoke(RequestChannel* channel, A&&... arguments)
{
    using Result = typename C::Result;
    if constexpr (std::is_same_v<Result, Status>) {
        std::optional<std::vector<uint8_t>> answer;
        WireReader reader{std::span<const uint8_t>()};
        uint32_t status = 0;
        if (!detail::Request<C>(channel, answer, reader, status, arguments...))
            return DWORD(RPC_S_SERVER_UNAVAILABLE);
        // A refused request's answer is its status alone.
        if (status != ERROR_SUCCESS && (C::resultsWith == ResultsWith::Success || reader.AtEnd()))
            return reader.AtEnd() ? DWORD(status) : DWORD(RPC_S_SERVER_UNAVAILABLE);
        return detail::ReadReturned<C>(reader, std::make_index_sequence<sizeof...(A)>(), arguments...)
                   ? DWORD(status)
                   : DWORD(RPC_S_SERVER_UNAVAILABLE);
    } else if constexpr (std::is_void_v<Result>) {
        std::optional<std::vector<uint8_t>> answer;
        WireReader reader{std::span<const uint8_t>()};
        uint32_t status = 0;
        if (detail::Request<C>(channel, answer, reader, status, arguments...) && status == ERROR_SUCCESS)
            detail::ReadReturned<C>(reader, std::make_index_sequence<sizeof...(A)>(), arguments...);
    } else {
        auto value = TryInvoke<C>(channel, arguments...);
        if (!value)
            detail::ClearReturned<C>(std::make_index_sequence<sizeof...(A)>(), arguments...);
        return std::move(value).value_or(std::remove_cvref_t<Result>{});
    }
}

// The service's side: the handler of each call of a service, found by the
// call's number. A handler takes the call's arguments, after the caller's
// process id when it asks for it.
class CallTable {
public:
    using Answerer = std::function<std::vector<uint8_t>(DWORD caller, WireReader& request)>;

    template <typename C, typename Handler> void On(Handler handler)
    {
        answerers_[size_t(C::number)] = [handler = std::move(handler)](DWORD caller,
                                                                       WireReader& request) mutable {
            return Serve<C>(handler, caller, request);
        };
    }

    // Answers the call with the member function of object that has its
    // signature.
    template <typename C, typename Object, typename Method> void On(Object* object, Method method)
    {
        On<C>(Bind(object, method));
    }

    // As above, for arguments that check(caller, arguments...) takes: a
    // request it answers with another status than ERROR_SUCCESS gets that
    // status alone, and the call is not made.
    template <typename C, typename Object, typename Method, typename Check>
    void On(Object* object, Method method, Check check)
    {
        answerers_[size_t(C::number)] = [handler = Bind(object, method), check](DWORD caller,
                                                                                WireReader& request) mutable {
            return Serve<C>(handler, caller, request, check);
        };
    }

    // The answer to a request whose call byte has been read; nothing for a
    // call the table has no handler for. An answer longer than a frame
    // carries is ERROR_NOT_ENOUGH_MEMORY alone.
    std::optional<std::vector<uint8_t>> Answer(DWORD caller, uint8_t call, WireReader& request) const;
    // The answer to a request that stands at its call's byte; one without that
    // byte, or for a call the table has no handler for, is refused.
    std::vector<uint8_t> Answer(DWORD caller, WireReader& request) const;

    template <typename C, typename Handler, typename Check = detail::TakesAny>
    static std::vector<uint8_t> Serve(Handler& handler, DWORD caller, WireReader& request,
                                      const Check& check = {})
    {
        constexpr auto indexes = std::make_index_sequence<std::tuple_size_v<typename C::Parameters>>();
        typename C::Stored stored{};
        if (!detail::ReadArguments<C>(request, indexes, stored) || !request.AtEnd())
            return detail::RefusedAnswer();
        detail::StampArguments<C>(caller, indexes, stored);
        const DWORD refusal =
            std::apply([&](const auto&... arguments) { return DWORD(check(caller, arguments...)); }, stored);
        if (refusal != ERROR_SUCCESS)
            return StatusAnswer(refusal);

        using Result = typename C::Result;
        WireWriter answer;
        if constexpr (std::is_same_v<Result, Status>) {
            const DWORD status = DWORD(detail::Run<C>(handler, caller, indexes, stored));
            answer.U32(status);
            if (status != ERROR_SUCCESS && C::resultsWith == ResultsWith::Success)
                return answer.Take();
        } else if constexpr (std::is_void_v<Result>) {
            detail::Run<C>(handler, caller, indexes, stored);
            answer.U32(ERROR_SUCCESS);
        } else {
            using Value = std::remove_cvref_t<Result>;
            const Value value = detail::Run<C>(handler, caller, indexes, stored);
            answer.U32(ERROR_SUCCESS);
            WireValue<Value>::Write(answer, value);
        }
        detail::WriteReturned<C>(answer, indexes, stored);
        return answer.Take();
    }

private:
    template <typename Object, typename Method> static auto Bind(Object* object, Method method)
    {
        return [object, method](auto&&... arguments)
                   -> decltype(std::invoke(method, object, std::forward<decltype(arguments)>(arguments)...)) {
            return std::invoke(method, object, std::forward<decltype(arguments)>(arguments)...);
        };
    }

    std::array<Answerer, 256> answerers_;
};

} // namespace platform::wire
