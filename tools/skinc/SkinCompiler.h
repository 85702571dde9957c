// Builds a skin file from a skin source: reads the manifest, holds it to the
// resource manifest, draws the artwork at the skin's scale and writes the
// file through the skin writer on the current device. Colours and colour
// sets fill full tables of the format version (numbers the source leaves
// out are opaque black), so a program that loads the skin keeps its tables'
// sizes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct CompileOptions {
    std::filesystem::path manifest;
    // Device path of the skin file to write.
    std::u16string output;
    // 1300, or the old 1210 or 1200.
    uint32_t version = 1300;
    // Refuse a skin that lacks a number the resource manifest names.
    bool requireManifest = false;
    // Also write every image as "NUMBER-NAME.png" into this host folder.
    std::optional<std::filesystem::path> dumpFolder;
};

class SkinCompiler {
public:
    static bool IsKnownVersion(uint32_t version);
    // False when the skin was refused or could not be written; each reason
    // is one line of messages. Reading PNG artwork needs COM started on the
    // calling thread, as the imaging component does.
    static bool Compile(const CompileOptions& options, std::vector<std::string>& messages);
};
