// A small store made by hand that knows where each of its keys and values
// lies in its bytes, so that a test can damage it at a chosen place and tell
// what a reader must still have read whole: a key once its name is read, a
// value once its data is.
#pragma once

#include "StoreBytes.h"

#include "platform/registry/RegistryNode.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class SampleStore {
public:
    SampleStore();

    const std::string& bytes() const { return out_.bytes(); }
    // Where the record of a key (its name's length) or of a value begins;
    // path has the root's name first.
    size_t KeyAt(std::u16string_view path) const;
    size_t ValueAt(std::u16string_view path, std::u16string_view name) const;
    // Where a value's data size is.
    size_t DataSizeAt(std::u16string_view path, std::u16string_view name) const;
    // The tree of every key and value that is whole within the first length
    // bytes.
    std::unique_ptr<platform::RegistryNode> Within(size_t length) const;

private:
    struct Key;
    struct Entry {
        std::vector<std::u16string> names;
        // A value of the key the names lead to; none for the key itself.
        std::optional<std::u16string> value;
        DWORD data = 0;
        size_t begin = 0;
        size_t end = 0;
    };

    void Add(const Key& key, std::vector<std::u16string> names);
    const Entry& Find(std::u16string_view path, std::optional<std::u16string_view> value) const;

    StoreBytes out_;
    std::vector<Entry> entries_;
};
