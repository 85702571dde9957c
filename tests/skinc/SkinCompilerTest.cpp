#include "SkinCompilerTest.h"

#include "app/FileReader.h"
#include "ui/BitmapImage.h"
#include "ui/ImageFile.h"

#include <zlib.h>

#include <fstream>

void SkinCompilerTest::WriteSource(const std::string& name, std::string_view text) const
{
    // The stream is a temporary, so the file is flushed and closed when this statement ends,
    // before a compile can read it. Opening truncates, which lets a test write the same name
    // again.
    std::ofstream(source_ / name, std::ios::binary).write(text.data(), std::streamsize(text.size()));
}

void SkinCompilerTest::WriteSourceBytes(const std::string& name, const std::vector<uint8_t>& bytes) const
{
    std::ofstream(source_ / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void SkinCompilerTest::WriteManifest(std::string_view lines, std::string_view head) const
{
    WriteSource("skin.skin", std::string(head) + std::string(lines));
}

bool SkinCompilerTest::Compile(uint32_t version, bool requireManifest)
{
    // Cleared first so that Messages() tells of this run alone when one test compiles several
    // times.
    messages_.clear();
    return SkinCompiler::Compile({.manifest = source_ / "skin.skin",
                                  .output = kOutput,
                                  .version = version,
                                  .requireManifest = requireManifest},
                                 messages_);
}

std::string SkinCompilerTest::Messages() const
{
    std::string all;
    for (const std::string& message : messages_)
        all += message + "\n";
    return all;
}

uint32_t SkinCompilerTest::U32(const std::string& bytes, size_t offset)
{
    if (offset + 4 > bytes.size()) {
        ADD_FAILURE() << "no u32 at " << offset << " of " << bytes.size() << " bytes";
        // ASSERT_ macros need a void function, so the failure is recorded without leaving the test
        // and a conspicuous value is returned.
        return 0xDEADBEEF;
    }
    // Little-endian: the bytes 14 05 00 00 give 0x514, which is 1300. Each char goes through
    // uint8_t first, as a signed char of 0x80 or more would spread its sign over the higher bytes.
    return uint32_t(uint8_t(bytes[offset])) | uint32_t(uint8_t(bytes[offset + 1])) << 8 |
           uint32_t(uint8_t(bytes[offset + 2])) << 16 | uint32_t(uint8_t(bytes[offset + 3])) << 24;
}

Image SkinCompilerTest::ReadImage(uint32_t offset) const
{
    FileReader reader(FileBuffering::Direct);
    BitmapImage bitmap;
    if (!reader.Open(kOutput) || !reader.Seek(offset)) {
        ADD_FAILURE() << "cannot read the skin at " << offset;
        return {};
    }
    ImageFile::Read(reader, bitmap);
    if (!bitmap.pixelCopy()) {
        ADD_FAILURE() << "the image at " << offset << " has no pixel copy";
        return {};
    }
    return *bitmap.pixelCopy();
}

std::string SkinCompilerTest::Inflated(const std::string& skin, uint32_t offset)
{
    // One byte of kind, then width, height and packed length as four-byte words: 1 + 3 * 4 = 13.
    constexpr size_t kHeader = 13;
    if (offset + kHeader > skin.size()) {
        ADD_FAILURE() << "no image header at " << offset;
        return {};
    }
    const uint32_t width = U32(skin, offset + 1);
    const uint32_t height = U32(skin, offset + 5);
    const uint32_t packed = U32(skin, offset + 9);
    const size_t bytesPerPixel = skin[offset] == 0 ? 2 : skin[offset] == 1 ? 4 : 1;
    // Goes in as the room in raw and comes back from uncompress as the bytes written, hence the
    // resize at the end.
    uLongf length = uLongf(width) * height * bytesPerPixel;
    std::string raw(length, '\0');
    if (offset + kHeader + packed > skin.size() ||
        uncompress(reinterpret_cast<Bytef*>(raw.data()), &length,
                   reinterpret_cast<const Bytef*>(skin.data() + offset + kHeader), packed) != Z_OK) {
        ADD_FAILURE() << "the image at " << offset << " does not inflate";
        return {};
    }
    raw.resize(length);
    return raw;
}
