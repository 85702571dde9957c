/*
 * Lays out a skin file from a SkinContent in one pass, then goes back to fill in the image
 * offsets. Write wraps WriteSkin and turns exceptions into false. In WriteSkin the flag "written"
 * links the steps: once one fails, the writes after it are skipped.
 */
#include "SkinWriter.h"

#include "app/FileWriter.h"
#include "ui/ImageFile.h"

#include <exception>

namespace {

constexpr uint32_t kNoImage = 0xFFFFFFFF;
constexpr SkinColorBytes kPaddingColor{0, 0, 0, 255};

bool WriteColor(FileWriter& writer, const SkinColorBytes& color)
{
    const uint8_t bytes[4] = {color.red, color.green, color.blue, color.alpha};
    return writer.Write(bytes, sizeof bytes);
}

bool WriteSkin(std::u16string_view path, const SkinContent& skin)
{
    const bool old = SkinWriter::IsOldVersion(skin.version);
    const uint32_t imageCount = old ? SkinWriter::kOldImageCount : skin.imageCount;
    // The map is ordered by number, so its last key is the highest and testing it covers all the
    // images.
    if (!skin.images.empty() && skin.images.rbegin()->first >= imageCount)
        return false;
    std::vector<SkinColorBytes> colors = skin.colors;
    if (old)
        colors.resize(SkinWriter::kOldColorCount, kPaddingColor);

    FileWriter writer(FileBuffering::Buffered);
    if (!writer.Open(path))
        return false;
    bool written =
        writer.WriteU32(skin.version) && writer.WriteU32(skin.width) && writer.WriteU32(skin.height);
    if (!old) {
        // Five more fields bring the header to eight, or 32 bytes; the old layouts stop after
        // three, at 12.
        written = written && writer.WriteU32(skin.colorCountField.value_or(uint32_t(colors.size()))) &&
                  writer.WriteU32(skin.colorSetCountField.value_or(uint32_t(skin.colorSets.size()))) &&
                  writer.WriteU32(skin.imageCountField.value_or(imageCount)) && writer.WriteU32(0) &&
                  writer.WriteU32(0);
    }
    // The offsets are known only once the images are written: the table is
    // reserved here and filled in at the end.
    const DWORD offsetTable = writer.Position();
    std::vector<uint32_t> offsets(imageCount, kNoImage);
    for (uint32_t number = 0; written && number < imageCount; ++number)
        written = writer.WriteU32(kNoImage);
    for (const SkinColorBytes& color : colors)
        written = written && WriteColor(writer, color);
    if (!old) {
        for (const SkinColorSet& set : skin.colorSets)
            for (const SkinColorBytes& color : set)
                written = written && WriteColor(writer, color);
    }
    for (const auto& [number, image] : skin.images) {
        // In an old file the first image starts at 12 + 483 * 4 + 114 * 4 = 2400.
        offsets[number] = writer.Position();
        written = written && ImageFile::Write(writer, image);
    }
    for (const auto& [number, offset] : skin.offsetOverrides) {
        // Overrides beyond the table are ignored, as there is no slot for them.
        if (number < imageCount)
            offsets[number] = offset;
    }
    const DWORD end = writer.Position();
    written = written && writer.Seek(offsetTable);
    for (const uint32_t offset : offsets)
        written = written && writer.WriteU32(offset);
    written = written && writer.Seek(end);
    // Close comes first so that it runs even after a failed write, and its own failure counts too.
    return writer.Close() && written;
}

} // namespace

bool SkinWriter::IsOldVersion(uint32_t version)
{
    return version == 1200 || version == 1210;
}

bool SkinWriter::Write(std::u16string_view path, const SkinContent& skin)
{
    try {
        return WriteSkin(path, skin);
    } catch (const std::exception&) {
        return false;
    }
}
