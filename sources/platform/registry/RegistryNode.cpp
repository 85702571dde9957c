#include "platform/registry/RegistryNode.h"

#include "platform/base/wstring.h"

#include <algorithm>
#include <atomic>

namespace platform {

namespace {

uint64_t NextSerial()
{
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1);
}

} // namespace

RegistryNode::RegistryNode(std::u16string name) : name_(std::move(name)), serial_(NextSerial()) {}

RegistryNode* RegistryNode::FindChild(std::u16string_view name) const
{
    const auto it =
        std::ranges::find_if(children_, [&](const auto& child) { return EqualsNoCase(child->name_, name); });
    return it == children_.end() ? nullptr : it->get();
}

RegistryNode& RegistryNode::AddChild(std::unique_ptr<RegistryNode> child)
{
    children_.push_back(std::move(child));
    return *children_.back();
}

void RegistryNode::RemoveChild(const RegistryNode& child)
{
    std::erase_if(children_, [&](const auto& candidate) { return candidate.get() == &child; });
}

const RegistryValue* RegistryNode::FindValue(std::u16string_view name) const
{
    const auto it =
        std::ranges::find_if(values_, [&](const auto& value) { return EqualsNoCase(value.name, name); });
    return it == values_.end() ? nullptr : &it->value;
}

void RegistryNode::SetValue(std::u16string_view name, RegistryValue value)
{
    const auto it =
        std::ranges::find_if(values_, [&](const auto& entry) { return EqualsNoCase(entry.name, name); });
    if (it != values_.end())
        it->value = std::move(value);
    else
        AddValue(std::u16string(name), std::move(value));
}

void RegistryNode::AddValue(std::u16string name, RegistryValue value)
{
    values_.push_back({std::move(name), std::move(value)});
}

bool RegistryNode::RemoveValue(std::u16string_view name)
{
    return std::erase_if(values_, [&](const auto& value) { return EqualsNoCase(value.name, name); }) > 0;
}

} // namespace platform
