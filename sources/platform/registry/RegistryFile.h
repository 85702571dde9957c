// The registry's store file. It holds the whole tree in a small binary form,
// all integers unsigned 32-bit little-endian and all text UTF-16LE units:
//
//   file  := "TolvReg1" key
//   key   := nameLength name valueCount value* subKeyCount key*
//   value := nameLength name type dataSize data
//
// The outermost key is nameless and its subkeys are the roots. A file is whole
// when it parses exactly to its last byte and no key has an empty name or one
// holding a backslash, no name repeats (ignoring case) among the subkeys or the
// values of one key, and no key nests deeper than a key path may reach. A
// damaged magic or top name, whose sizes are fixed, is passed over. The reader
// keeps every key whose name it read and every value it read whole before the
// first record that breaks these rules, then goes on from the first place
// after it from which the rest of the file reads within the rules, as the
// rest of the keys it had open, exactly to the last byte: a damaged value or
// subkey costs only itself, a damaged count the rest of its key. A damaged
// byte inside a name, a type or a value's data reads as another name, type or
// data: the format has nothing to tell it by. Lengths are checked against the
// bytes left before anything is allocated for them and nothing is reserved
// from a count, so no file makes the loader crash, hang or allocate far beyond
// the file's own size.
#pragma once

#include "platform/registry/RegistryNode.h"

#include <filesystem>
#include <memory>
#include <span>
#include <vector>

namespace platform {

class RegistryFile {
public:
    struct Contents {
        // The nameless top; never nullptr.
        std::unique_ptr<RegistryNode> top;
        // False when the file could not be read to its end within the rules:
        // top then holds what was read before the damage.
        bool whole = true;
    };

    explicit RegistryFile(std::filesystem::path path);

    // A missing file is whole and empty; one that cannot be read at all is
    // damaged and empty.
    Contents Load() const;
    // Replaces the file with the tree through a temporary file beside it that
    // is on the disk before it is renamed over the old one, so a reader (or
    // the device after a crash) finds the old tree or the new one, never a
    // part of it. False when it could not be written; the old file is left.
    bool Save(const RegistryNode& top) const;

    // Copies the file as it is now beside itself as "NAME.damaged-N", N one
    // above the highest copy kept so far, never replacing one. The copy's
    // path; empty when no copy could be made.
    std::filesystem::path KeepCopy() const;
    // The copies KeepCopy has made that are still there, oldest first.
    std::vector<std::filesystem::path> KeptCopies() const;

    static std::vector<BYTE> Encode(const RegistryNode& top);
    static Contents Decode(std::span<const BYTE> bytes);

private:
    std::filesystem::path path_;
};

} // namespace platform
