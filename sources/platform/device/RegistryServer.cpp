#include "platform/device/RegistryServer.h"

#include "platform/base/errors.h"
#include "platform/device/wire/RegistryWire.h"
#include "platform/device/wire/ServiceAnswer.h"

namespace platform {

using wire::AnswerCall;
using wire::kNoResults;
using wire::RegistryCall;
using wire::StatusAnswer;
using wire::WireReader;
using wire::WireWriter;

RegistryServer::~RegistryServer()
{
    for (const auto& [owner, watch] : watches_)
        registry_.Unwatch(watch);
}

std::vector<uint8_t> RegistryServer::Answer(DWORD caller, WireReader& reader)
{
    uint8_t call = 0;
    if (!reader.U8(call))
        return StatusAnswer(ERROR_INVALID_PARAMETER);
    RegistryKey key;
    RegistryKey result;
    std::u16string text;
    std::u16string valueName;
    RegistryValue value;
    uint32_t index = 0;
    uint64_t watch = 0;
    bool created = false;
    RegistryKeyInfo info;
    switch (RegistryCall(call)) {
    case RegistryCall::CreateKey:
        return AnswerCall(
            reader, wire::ReadRegistryKey(reader, key) && reader.Text(text),
            [&] { return registry_.CreateKey(key, text, result, created); },
            [&](WireWriter& writer) {
                wire::WriteRegistryKey(writer, result);
                writer.Flag(created);
            });
    case RegistryCall::OpenKey:
        return AnswerCall(
            reader, wire::ReadRegistryKey(reader, key) && reader.Text(text),
            [&] { return registry_.OpenKey(key, text, result); },
            [&](WireWriter& writer) { wire::WriteRegistryKey(writer, result); });
    case RegistryCall::DeleteKey:
        return AnswerCall(
            reader, wire::ReadRegistryKey(reader, key) && reader.Text(text),
            [&] { return registry_.DeleteKey(key, text); }, kNoResults);
    case RegistryCall::QueryValue:
        return AnswerCall(
            reader, wire::ReadRegistryKey(reader, key) && reader.Text(text),
            [&] { return registry_.QueryValue(key, text, value); },
            [&](WireWriter& writer) { wire::WriteRegistryValue(writer, value); });
    case RegistryCall::SetValue:
        return AnswerCall(
            reader,
            wire::ReadRegistryKey(reader, key) && reader.Text(text) && wire::ReadRegistryValue(reader, value),
            [&] { return registry_.SetValue(key, text, value); }, kNoResults);
    case RegistryCall::DeleteValue:
        return AnswerCall(
            reader, wire::ReadRegistryKey(reader, key) && reader.Text(text),
            [&] { return registry_.DeleteValue(key, text); }, kNoResults);
    case RegistryCall::EnumValue:
        return AnswerCall(
            reader, wire::ReadRegistryKey(reader, key) && reader.U32(index),
            [&] { return registry_.EnumValue(key, index, text, value); },
            [&](WireWriter& writer) {
                writer.Text(text);
                wire::WriteRegistryValue(writer, value);
            });
    case RegistryCall::EnumKey:
        return AnswerCall(
            reader, wire::ReadRegistryKey(reader, key) && reader.U32(index),
            [&] { return registry_.EnumKey(key, index, text); },
            [&](WireWriter& writer) { writer.Text(text); });
    case RegistryCall::QueryInfo:
        return AnswerCall(
            reader, wire::ReadRegistryKey(reader, key), [&] { return registry_.QueryInfo(key, info); },
            [&](WireWriter& writer) {
                writer.U32(info.subKeys)
                    .U32(info.maxSubKeyLength)
                    .U32(info.values)
                    .U32(info.maxValueNameLength)
                    .U32(info.maxValueLength);
            });
    case RegistryCall::Watch:
        return AnswerCall(
            reader, reader.U64(watch) && reader.Text(text) && reader.Text(valueName),
            [&] { return Watch(caller, watch, text, valueName); }, kNoResults);
    case RegistryCall::Unwatch:
        return AnswerCall(
            reader, reader.U64(watch), [&] { return Unwatch(caller, watch); }, kNoResults);
    }
    return StatusAnswer(ERROR_INVALID_PARAMETER);
}

LONG RegistryServer::Watch(DWORD caller, uint64_t watch, std::u16string_view keyPath,
                           std::u16string_view valueName)
{
    if (caller == 0)
        return ERROR_NOT_SUPPORTED;
    std::lock_guard guard(mutex_);
    if (watches_.contains({caller, watch}))
        return ERROR_ALREADY_EXISTS;
    uint64_t registryWatch = 0;
    const LONG status = registry_.Watch(
        keyPath, valueName,
        [push = push_, caller, watch](const std::optional<RegistryValue>& value) {
            push(caller, wire::RegistryChangedPush(watch, value));
        },
        registryWatch);
    if (status == ERROR_SUCCESS)
        watches_.emplace(std::pair(caller, watch), registryWatch);
    return status;
}

LONG RegistryServer::Unwatch(DWORD caller, uint64_t watch)
{
    uint64_t registryWatch = 0;
    {
        std::lock_guard guard(mutex_);
        const auto found = watches_.find({caller, watch});
        if (found == watches_.end())
            return ERROR_INVALID_PARAMETER;
        registryWatch = found->second;
        watches_.erase(found);
    }
    registry_.Unwatch(registryWatch);
    return ERROR_SUCCESS;
}

void RegistryServer::ProcessLeft(DWORD processId)
{
    std::vector<uint64_t> ended;
    {
        std::lock_guard guard(mutex_);
        for (auto it = watches_.lower_bound({processId, 0});
             it != watches_.end() && it->first.first == processId;) {
            ended.push_back(it->second);
            it = watches_.erase(it);
        }
    }
    for (const uint64_t watch : ended)
        registry_.Unwatch(watch);
}

} // namespace platform
