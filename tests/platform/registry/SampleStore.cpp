/*
 * Builds a small registry store as bytes and records where each named key and each value begins
 * and ends. The constructor hands a fixed tree to Add, which writes it depth first and appends to
 * entries_ in the same order. The position methods search those entries through Find, and Within
 * replays them to give the tree that a store cut at some length still holds.
 */
#include "SampleStore.h"

#include "platform/base/wstring.h"
#include "platform/registry/KeyPath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ranges>

struct SampleStore::Key {
    std::u16string name;
    std::vector<std::pair<std::u16string, DWORD>> values;
    std::vector<Key> subKeys;
};

SampleStore::SampleStore()
{
    const Key top{
        u"",
        {},
        {
            {u"HKEY_CLASSES_ROOT", {}, {{u".tlv", {{u"Kind", 1}}, {}}}},
            {u"HKEY_CURRENT_USER",
             {},
             {{u"Software",
               {{u"Volume", 7}, {u"Ring", 3}},
               {{u"Quillent", {{u"Skin", 2}}, {{u"Tolvar 3", {{u"Calls", 40}, {u"Missed", 2}}, {}}}},
                {u"Other", {}, {}}}}}},
            {u"HKEY_LOCAL_MACHINE", {}, {{u"Today", {{u"Order", 3}}, {}}}},
        }};
    Add(top, {});
}

// names is taken by value, so a subkey extends its own copy of the path and its siblings do not
// see it. The unnamed top is written but gets no entry.
void SampleStore::Add(const Key& key, std::vector<std::u16string> names)
{
    const size_t begin = out_.bytes().size();
    out_.Key(key.name, uint32_t(key.values.size()));
    if (!key.name.empty()) {
        names.push_back(key.name);
        // A key's entry ends with its name, 12 bytes on for .tlv (4 + 2 * 4), and not after its
        // values, which have entries of their own.
        entries_.push_back({.names = names, .begin = begin, .end = begin + 4 + 2 * key.name.size()});
    }
    for (const auto& [name, data] : key.values) {
        const size_t valueBegin = out_.bytes().size();
        out_.Value(name, data);
        entries_.push_back(
            {.names = names, .value = name, .data = data, .begin = valueBegin, .end = out_.bytes().size()});
    }
    out_.U32(uint32_t(key.subKeys.size()));
    for (const Key& subKey : key.subKeys)
        Add(subKey, names);
}

const SampleStore::Entry& SampleStore::Find(std::u16string_view path,
                                            std::optional<std::u16string_view> value) const
{
    const auto names = platform::SplitKeyPath(path);
    const auto found = std::ranges::find_if(entries_, [&](const Entry& entry) {
        return std::ranges::equal(entry.names, names) && entry.value == value;
    });
    if (found == entries_.end()) {
        ADD_FAILURE() << "the sample has no " << platform::ToUtf8(path);
        // The failure is recorded, but a reference must still be returned; the constructor leaves
        // entries_ non-empty.
        return entries_.front();
    }
    return *found;
}

size_t SampleStore::KeyAt(std::u16string_view path) const
{
    return Find(path, std::nullopt).begin;
}

size_t SampleStore::ValueAt(std::u16string_view path, std::u16string_view name) const
{
    return Find(path, name).begin;
}

// For Skin the result lies 16 bytes past the value's start: 4 + 2 * 4 + 4.
size_t SampleStore::DataSizeAt(std::u16string_view path, std::u16string_view name) const
{
    // The name's length and units, then the type.
    return ValueAt(path, name) + 4 + 2 * name.size() + 4;
}

std::unique_ptr<platform::RegistryNode> SampleStore::Within(size_t length) const
{
    auto top = std::make_unique<platform::RegistryNode>(u"");
    for (const Entry& entry : entries_) {
        // Entries are in writing order, so the first one that ends past length stops the replay,
        // and a parent is added before its children.
        if (entry.end > length)
            break;
        platform::RegistryNode* node = top.get();
        // A value hangs on the last key of its path, a key on the one before it, so the walk for a
        // key stops one name short.
        const size_t walk = entry.value ? entry.names.size() : entry.names.size() - 1;
        for (const auto& name : entry.names | std::views::take(walk))
            node = node->FindChild(name);
        // The data bytes go low first: 40 becomes 28 00 00 00 in hex.
        if (entry.value)
            node->AddValue(*entry.value, {.type = REG_DWORD,
                                          .data = {BYTE(entry.data), BYTE(entry.data >> 8),
                                                   BYTE(entry.data >> 16), BYTE(entry.data >> 24)}});
        else
            node->AddChild(std::make_unique<platform::RegistryNode>(entry.names.back()));
    }
    return top;
}
