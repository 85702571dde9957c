// Writes the fuzz target's seeds into a folder, one frame script a file, each
// played on a fresh device as it is made: a call's seed makes the subjects
// first (a window, an event, a registry key, a notification, an open line, a
// hot key) and then makes the call through the process's own Invoke, with the
// plausible arguments of its signature.
#pragma once

#include "FuzzedDevice.h"
#include "PlausibleValue.h"
#include "RecordingChannel.h"

#include "platform/device/wire/ServiceCalls.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

class SeedWriter {
public:
    // A frame on a connection (FrameScript.h: kCloses closes it instead),
    // made from the subjects.
    struct Step {
        uint8_t connection = kLinkedRequests;
        std::function<std::vector<uint8_t>(const SeedSubjects&)> frame;
    };

    // Empties folder of earlier seeds; devices run on root.
    SeedWriter(std::filesystem::path folder, std::filesystem::path root);

    // The seed of call C, whose number arguments name what numbers does and
    // whose texts are texts.
    template <typename C>
    void Call(std::string_view name, uint32_t SeedSubjects::*numbers,
              std::u16string SeedSubjects::*texts = &SeedSubjects::name)
    {
        FuzzedDevice device(root_);
        RecordingChannel channel(device);
        SeedSubjects subjects = MakeSubjects(device, channel);
        subjects.number = subjects.*numbers;
        subjects.text = subjects.*texts;
        InvokePlausibly<C>(channel, subjects,
                           std::make_index_sequence<std::tuple_size_v<typename C::Stored>>());
        if (!Readable<C>(channel.lastRequest()))
            return Refuse(name, "its request cannot be read: give its arguments' types plausible values");
        Write(name, channel.script());
    }

    // The seed of steps after the subjects are made.
    void Steps(std::string_view name, const std::vector<Step>& steps);

    // Whether every seed was written.
    bool written() const { return refused_.empty(); }

private:
    template <typename C, size_t... I>
    static void InvokePlausibly(RecordingChannel& channel, const SeedSubjects& subjects,
                                std::index_sequence<I...>)
    {
        typename C::Stored arguments{Plausible<std::tuple_element_t<I, typename C::Stored>>(subjects)...};
        platform::wire::Invoke<C>(
            &channel, platform::wire::WireParameter<std::tuple_element_t<I, typename C::Parameters>>::Pass(
                          std::get<I>(arguments))...);
    }

    // Whether the service reads the request whole, as CallTable does.
    template <typename C> static bool Readable(std::span<const uint8_t> request)
    {
        platform::wire::WireReader reader(request);
        uint8_t service = 0;
        uint8_t call = 0;
        typename C::Stored arguments{};
        return reader.U8(service) && reader.U8(call) &&
               platform::wire::detail::ReadArguments<C>(
                   reader, std::make_index_sequence<std::tuple_size_v<typename C::Stored>>(), arguments) &&
               reader.AtEnd();
    }

    SeedSubjects MakeSubjects(FuzzedDevice& device, RecordingChannel& channel);
    void Write(std::string_view name, const std::vector<uint8_t>& script);
    void Refuse(std::string_view name, std::string_view why);

    std::filesystem::path folder_;
    std::filesystem::path root_;
    std::vector<std::string> refused_;
};
