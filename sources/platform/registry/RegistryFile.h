// The registry's store file. It holds the whole tree in a small binary form,
// all integers unsigned 32-bit little-endian and all text UTF-16LE units:
//
//   file  := "TolvReg1" key
//   key   := nameLength name valueCount value* subKeyCount key*
//   value := nameLength name type dataSize data
//
// The outermost key is nameless and its subkeys are the roots. A file that does
// not parse exactly to its last byte, names a key with an empty name or one
// holding a backslash, repeats a name (ignoring case) among the subkeys or the
// values of one key, or nests keys deeper than a key path may reach, is
// rejected whole. Lengths are checked against the bytes left before anything
// is allocated for them and nothing is reserved from a count, so no file makes
// the loader crash, hang or allocate far beyond the file's own size.
#pragma once

#include "platform/registry/RegistryNode.h"

#include <filesystem>
#include <memory>
#include <span>
#include <vector>

namespace platform {

class RegistryFile {
public:
    explicit RegistryFile(std::filesystem::path path);

    // The tree the file holds; nullptr when the file is missing or damaged.
    std::unique_ptr<RegistryNode> Load() const;
    // Replaces the file with the tree through a temporary file beside it, so
    // a reader sees the old tree or the new one, never a part of it. False
    // when it could not be written.
    bool Save(const RegistryNode& top) const;

    static std::vector<BYTE> Encode(const RegistryNode& top);
    static std::unique_ptr<RegistryNode> Decode(std::span<const BYTE> bytes);

private:
    std::filesystem::path path_;
};

} // namespace platform
