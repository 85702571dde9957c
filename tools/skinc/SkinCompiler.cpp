/*
 * Compile runs the steps in order and stops at the first that fails: version, source, names,
 * missing numbers, artwork, dump, file. The reasons gather in messages. The skin is built in
 * memory as a SkinContent whose tables are sized by the version, and the file is written last, so
 * a refused skin does not reach the writer.
 */
#include "skinc/SkinCompiler.h"

#include "skinc/ArtworkLoader.h"
#include "skinc/ManifestCheck.h"
#include "skinc/PngDump.h"
#include "skinc/SkinManifest.h"
#include "skinc/SkinSource.h"
#include "skinwriter/SkinWriter.h"

#include "platform/base/wstring.h"

#include <algorithm>
#include <system_error>

namespace {

// What the skin object of the program starts its tables with.
constexpr SkinColorBytes kUnsetColor{0, 0, 0, 255};

bool AddImages(const SkinSource& source, SkinContent& skin, std::vector<std::string>& messages)
{
    // One failure does not end the loop, so a single run names all the artwork that cannot be
    // loaded.
    bool loaded = true;
    for (const SourceImage& entry : source.images) {
        Image image;
        std::string error;
        if (ArtworkLoader::Load(entry, source.scale, image, error)) {
            skin.images[entry.number] = std::move(image);
        } else {
            messages.push_back(entry.place.ToString() + ": image " + std::to_string(entry.number) + ": " +
                               entry.file.string() + " " + error);
            loaded = false;
        }
    }
    return loaded;
}

bool Dump(const SkinSource& source, const SkinContent& skin, const std::filesystem::path& folder,
          std::vector<std::string>& messages)
{
    std::error_code error;
    // The error is not looked at: if the folder cannot be made, the writes below fail and are
    // reported one by one.
    std::filesystem::create_directories(folder, error);
    bool written = true;
    for (const SourceImage& entry : source.images) {
        std::string name = std::to_string(entry.number);
        // "-" marks a number without a manifest name, so its file is just "12.png" and not
        // "12--.png".
        if (entry.name != "-")
            name += "-" + entry.name;
        const std::filesystem::path file = folder / (name + ".png");
        // at() throws for a number without an image, so Dump may run only after AddImages has
        // succeeded.
        if (!PngDump::Write(skin.images.at(entry.number), file)) {
            messages.push_back("cannot write " + file.string());
            written = false;
        }
    }
    return written;
}

} // namespace

bool SkinCompiler::IsKnownVersion(uint32_t version)
{
    return version == 1300 || version == 1210 || version == 1200;
}

bool SkinCompiler::Compile(const CompileOptions& options, std::vector<std::string>& messages)
{
    if (!IsKnownVersion(options.version)) {
        messages.push_back("version " + std::to_string(options.version) + " is none of 1300, 1210 and 1200");
        return false;
    }
    SkinSource source;
    if (!SkinSourceReader::Read(options.manifest, source, messages))
        return false;
    // Has to come before the tables are filled: it bounds the numbers that index colors and
    // colorSets below, which are not checked again.
    if (!ManifestCheck::CheckNames(source, options.version, messages))
        return false;
    if (options.requireManifest) {
        const std::vector<std::string> missing = ManifestCheck::Missing(source);
        if (!missing.empty()) {
            messages.push_back(options.manifest.string() + ": the skin lacks " +
                               std::to_string(missing.size()) + " of the numbers the program uses:");
            for (const std::string& line : missing)
                messages.push_back("  " + line);
            return false;
        }
    }

    SkinContent skin;
    skin.version = options.version;
    skin.width = source.width;
    skin.height = source.height;
    skin.imageCount = ManifestCheck::TableSize(SkinTable::Image, options.version);
    // The whole table starts as opaque black and the source's entries go over it; where a number
    // comes twice, the later entry stands.
    skin.colors.assign(ManifestCheck::TableSize(SkinTable::Color, options.version), kUnsetColor);
    for (const SourceColor& entry : source.colors)
        skin.colors[entry.number] = entry.color;
    SkinColorSet unsetSet;
    unsetSet.fill(kUnsetColor);
    skin.colorSets.assign(ManifestCheck::TableSize(SkinTable::ColorSet, options.version), unsetSet);
    for (const SourceColorSet& entry : source.colorSets)
        skin.colorSets[entry.number] = entry.colors;
    if (!AddImages(source, skin, messages))
        return false;
    if (options.dumpFolder && !Dump(source, skin, *options.dumpFolder, messages))
        return false;
    if (!SkinWriter::Write(options.output, skin)) {
        messages.push_back("cannot write the skin file " + platform::ToUtf8(options.output));
        return false;
    }
    return true;
}
