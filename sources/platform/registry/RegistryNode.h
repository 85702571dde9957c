// A key of the registry's tree. It owns its subkeys and values and keeps both
// in the order they were made, which is the order enumeration reports; names
// keep the case they were made with and are looked up ignoring it.
#pragma once

#include "platform/device/RegistryService.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct NamedValue {
    std::u16string name;
    RegistryValue value;
};

class RegistryNode {
public:
    explicit RegistryNode(std::u16string name);

    const std::u16string& name() const { return name_; }
    // Unique among all keys this process makes, so a handle can tell its key
    // from a later one of the same name.
    uint64_t serial() const { return serial_; }

    const std::vector<std::unique_ptr<RegistryNode>>& children() const { return children_; }
    RegistryNode* FindChild(std::u16string_view name) const;
    // The caller has checked that no subkey of that name exists.
    RegistryNode& AddChild(std::unique_ptr<RegistryNode> child);
    void RemoveChild(const RegistryNode& child);

    const std::vector<NamedValue>& values() const { return values_; }
    const RegistryValue* FindValue(std::u16string_view name) const;
    // A value set again keeps its place in the order.
    void SetValue(std::u16string_view name, RegistryValue value);
    // The caller has checked that no value of that name exists.
    void AddValue(std::u16string name, RegistryValue value);
    bool RemoveValue(std::u16string_view name);

private:
    std::u16string name_;
    uint64_t serial_;
    std::vector<std::unique_ptr<RegistryNode>> children_;
    std::vector<NamedValue> values_;
};

} // namespace platform
