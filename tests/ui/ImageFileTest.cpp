/*
 * Checks the picture file format in both directions, against files built by hand. A picture is a
 * kind byte, width, height and stream length as 32-bit little-endian numbers, then a zlib stream
 * of the pixels. Load opens a file and reads one picture, while Read takes the next one from an
 * open reader and has to leave it at the end of the stated length even when the picture is
 * refused. A refused picture leaves a bitmap without pixels, so callers have to look at hasPixels
 * and not just at Load's result.
 */
#include "UiTest.h"

#include "app/FileReader.h"
#include "ui/BitmapImage.h"
#include "ui/ImageFile.h"

#include <zlib.h>

#include <string>

namespace {

constexpr char16_t kPath[] = u"\\picture.dat";

// Writes the low byte first whatever the host's byte order: 258 becomes 02 01 00 00.
std::string Le32(uint32_t value)
{
    return {char(value), char(value >> 8), char(value >> 16), char(value >> 24)};
}

// Packs with zlib's default level. The byte-for-byte tests compare whole files, so Save has to
// produce the same stream as this call.
std::string Deflate(const std::string& raw)
{
    // The worst-case size goes in and compress replaces it by the real one, to which the string is
    // then cut.
    uLongf length = compressBound(uLong(raw.size()));
    std::string packed(length, '\0');
    EXPECT_EQ(compress(reinterpret_cast<Bytef*>(packed.data()), &length,
                       reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size())),
              Z_OK);
    packed.resize(length);
    return packed;
}

// Builds a picture of 13 header bytes plus the stream. The fields are not checked against each
// other, so the tests can also use it for headers that contradict their stream.
std::string Packed(uint8_t kind, uint32_t width, uint32_t height, const std::string& stream)
{
    return std::string(1, char(kind)) + Le32(width) + Le32(height) + Le32(uint32_t(stream.size())) + stream;
}

class ImageFileTest : public DirectDrawUiTest {
protected:
    // Kind 1, 2 x 1: blue, green, red, alpha bytes as they are.
    static Image TwoPixels()
    {
        // 0x80C86432 lies in the file as 32 64 C8 80, lowest byte first, which is how TwoPixelsRaw
        // spells it.
        Image image;
        image.SetData(2, 1, nullptr, true);
        image.SetPixel(0, 0, 0x80C86432);
        image.SetPixel(1, 0, 0xFF0000FF);
        return image;
    }
    static const std::string& TwoPixelsRaw()
    {
        // The length is given because the bytes contain zeros, at which a plain C string would
        // end.
        static const std::string raw("\x32\x64\xC8\x80\xFF\x00\x00\xFF", 8);
        return raw;
    }
};

TEST_F(ImageFileTest, WritesEachKindByteForByte)
{
    Image opaque;
    opaque.SetData(2, 1, nullptr, false);
    opaque.SetPixel(0, 0, 0xFFC86432);
    // Its alpha of 0 must not matter: the picture has no alpha, so the word is plain white,
    // 0xFFFF.
    opaque.SetPixel(1, 0, 0x00FFFFFF);
    Image mask;
    mask.SetData(3, 1, nullptr, false, true);
    // Byte 1 is left unset and expected as 0, so SetData without source data has to clear the
    // pixels.
    mask.pixels()[0] = 7;
    mask.pixels()[2] = 255;
    Image empty;
    // The height of 5 survives although there are no pixels; the expected header holds 0 and 5.
    empty.SetData(0, 5, nullptr, true);
    const struct {
        const char* name;
        Image image;
        std::string expected;
    } cases[] = {
        {.name = "kind 1: 32-bit with alpha",
         .image = TwoPixels(),
         .expected = Packed(1, 2, 1, Deflate(TwoPixelsRaw()))},
        {.name = "kind 0: 5-6-5 words, little-endian, alpha dropped",
         .image = opaque,
         .expected = Packed(0, 2, 1, Deflate(std::string("\x26\xCB\xFF\xFF", 4)))},
        {.name = "kind 2: one byte a pixel",
         .image = mask,
         .expected = Packed(2, 3, 1, Deflate({7, 0, '\xFF'}))},
        {.name = "no pixels: the header and N 0",
         .image = empty,
         .expected = std::string("\x01\x00\x00\x00\x00\x05\x00\x00\x00\x00\x00\x00\x00", 13)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(ImageFile::Save(kPath, c.image));
        EXPECT_EQ(ReadHostFile(kPath), c.expected);
    }
    // The example: 01, 02 00 00 00, 01 00 00 00, N, and a stream that inflates
    // to the 8 pixel bytes.
    ASSERT_TRUE(ImageFile::Save(kPath, TwoPixels()));
    const std::string file = ReadHostFile(kPath);
    ASSERT_GT(file.size(), 13u);
    EXPECT_EQ(file.substr(0, 9), std::string("\x01\x02\x00\x00\x00\x01\x00\x00\x00", 9));
    EXPECT_EQ(file.substr(9, 4), Le32(uint32_t(file.size() - 13)));
    // Twice the room needed, so a stream holding more than 8 bytes would show in length and not be
    // cut off unseen.
    std::string inflated(16, '\xFF');
    uLongf length = 16;
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(inflated.data()), &length,
                         reinterpret_cast<const Bytef*>(file.data() + 13), uLong(file.size() - 13)),
              Z_OK);
    EXPECT_EQ(inflated.substr(0, length), TwoPixelsRaw());
}

TEST_F(ImageFileTest, LoadReadsEachKindBackIntoItsForm)
{
    ASSERT_TRUE(ImageFile::Save(kPath, TwoPixels()));
    // Used for all the loads below, so each one also has to replace the form that the previous one
    // left.
    BitmapImage bitmap;
    ASSERT_TRUE(ImageFile::Load(kPath, bitmap));
    ASSERT_NE(bitmap.pixelCopy(), nullptr);
    EXPECT_TRUE(bitmap.pixelCopy()->hasAlpha());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bitmap.pixelCopy()->pixels()), 8), TwoPixelsRaw());

    Image mask;
    mask.SetData(3, 2, nullptr, false, true);
    // Pixel 1,1 of a picture 3 wide: 1 * 3 + 1 = 4.
    mask.pixels()[4] = 200;
    ASSERT_TRUE(ImageFile::Save(kPath, mask));
    ASSERT_TRUE(ImageFile::Load(kPath, bitmap));
    ASSERT_NE(bitmap.pixelCopy(), nullptr);
    EXPECT_TRUE(bitmap.pixelCopy()->isOneByte());
    EXPECT_FALSE(bitmap.pixelCopy()->hasAlpha());
    EXPECT_EQ(bitmap.pixelCopy()->pixels()[4], 200);

    // A picture without alpha comes back as a surface, not as pixels.
    ASSERT_TRUE(ImageFile::Save(kPath, Columns({0xFFC86432, 0x12FFFFFF, 0xFF000000}, 2, false)));
    ASSERT_TRUE(ImageFile::Load(kPath, bitmap));
    EXPECT_EQ(bitmap.pixelCopy(), nullptr);
    ASSERT_NE(bitmap.surface().ddSurface(), nullptr);
    // The second row is read, and the alpha of 0x12 in the middle column has been dropped.
    EXPECT_EQ(Line(bitmap.surface(), 1), (std::vector<uint16_t>{0xCB26, 0xFFFF, 0x0000}));

    Image empty;
    empty.SetData(0, 5, nullptr, true);
    ASSERT_TRUE(ImageFile::Save(kPath, empty));
    ASSERT_TRUE(ImageFile::Load(kPath, bitmap));
    EXPECT_EQ(bitmap.width(), 0u);
    EXPECT_EQ(bitmap.height(), 5u);
    EXPECT_FALSE(bitmap.hasPixels());
}

TEST_F(ImageFileTest, LoadOfAMissingOrEmptyFileFailsAndLeavesTheBitmapEmpty)
{
    WriteHostFile(u"\\empty.dat", "");
    for (const char16_t* path : {u"\\missing.dat", u"\\empty.dat", u"\\"}) {
        // Starts out with pixels, so that a failed load can be seen to clear them.
        BitmapImage bitmap(Solid(2, 2, 0xFF000000, true));
        EXPECT_FALSE(ImageFile::Load(path, bitmap));
        EXPECT_EQ(bitmap.width(), 0u);
        EXPECT_EQ(bitmap.height(), 0u);
        EXPECT_FALSE(bitmap.hasPixels());
    }
}

TEST_F(ImageFileTest, AFileCutAtAnyLengthGivesNoPixels)
{
    ASSERT_TRUE(ImageFile::Save(kPath, Solid(7, 5, 0x80123456, true)));
    const std::string whole = ReadHostFile(kPath);
    // Starts at 1, because an empty file makes Load itself fail, as tested above.
    for (size_t length = 1; length < whole.size(); ++length) {
        SCOPED_TRACE(length);
        WriteHostFile(kPath, whole.substr(0, length));
        BitmapImage bitmap;
        // Load succeeds as soon as there is something to read; the damage shows only in the
        // missing pixels.
        EXPECT_TRUE(ImageFile::Load(kPath, bitmap));
        EXPECT_FALSE(bitmap.hasPixels());
        // The kind and both sides take 1 + 4 + 4 = 9 bytes. From there on the size is known and
        // reported, though the stream is incomplete.
        EXPECT_EQ(bitmap.width(), length >= 9 ? 7u : 0u);
        EXPECT_EQ(bitmap.height(), length >= 9 ? 5u : 0u);
    }
}

// The stream is inflated with room behind it, so a length that cuts the
// stream short must still be refused, even right after the whole stream was
// read: an image is what its length says, whatever follows it.
TEST_F(ImageFileTest, AStreamLongerThanItsLengthGivesNoPixelsAndKeepsTheNextImageInStep)
{
    // Equal bytes pack into a very short stream, which keeps the loop over the cuts small.
    const std::string stream = Deflate(std::string(64 * 64 * 4, '\x7F'));
    const std::string next = Packed(1, 2, 2, Deflate(std::string(16, '\x33')));
    for (size_t cut = 1; cut < stream.size(); ++cut) {
        SCOPED_TRACE(cut);
        BitmapImage bitmap;
        // Loads the intact picture first in each round, so the bytes about to be cut off have just
        // passed through the reader's side and could complete the short stream if they were still
        // lying there.
        WriteHostFile(kPath, Packed(1, 64, 64, stream));
        ASSERT_TRUE(ImageFile::Load(kPath, bitmap));
        ASSERT_TRUE(bitmap.hasPixels());

        // States a length that is cut bytes too small, while the whole stream and another picture
        // follow.
        const std::string head =
            std::string(1, '\x01') + Le32(64) + Le32(64) + Le32(uint32_t(stream.size() - cut));
        WriteHostFile(kPath, head + stream + next);
        FileReader reader(FileBuffering::Direct);
        ASSERT_TRUE(reader.Open(kPath));
        ImageFile::Read(reader, bitmap);
        EXPECT_FALSE(bitmap.hasPixels());
        // The reader stops where the stated length ends and not where the zlib stream does.
        EXPECT_EQ(reader.Position(), head.size() + stream.size() - cut);
        // Skips the cut bytes by hand, to show that the refusal does not spoil the next read into
        // the same bitmap.
        ASSERT_TRUE(reader.Seek(uint32_t(head.size() + stream.size())));
        ImageFile::Read(reader, bitmap);
        ASSERT_NE(bitmap.pixelCopy(), nullptr);
        EXPECT_EQ(bitmap.pixelCopy()->Pixel(1, 1), 0x33333333u);
    }
}

TEST_F(ImageFileTest, AFileWithAFlippedByteGivesNoPixels)
{
    ASSERT_TRUE(ImageFile::Save(kPath, Columns({0x80123456, 0xFF00FF00, 0x00FFFFFF}, 4, true)));
    const std::string whole = ReadHostFile(kPath);
    for (size_t at = 0; at < whole.size(); ++at) {
        SCOPED_TRACE(at);
        std::string damaged = whole;
        // Flips all eight bits, so the byte is certain to change. In the header this spoils the
        // kind, a side or the length; in the stream zlib's own checks, with the checksum at its
        // end, notice it.
        damaged[at] = char(damaged[at] ^ 0xFF);
        WriteHostFile(kPath, damaged);
        BitmapImage bitmap;
        EXPECT_TRUE(ImageFile::Load(kPath, bitmap));
        EXPECT_FALSE(bitmap.hasPixels());
    }
}

TEST_F(ImageFileTest, AHeaderThatDoesNotHoldTogetherGivesNoPixels)
{
    // 16 bytes are four pixels of 4 bytes, right for a 2 x 2 picture of kind 1 and wrong for the
    // sizes below.
    const std::string fourPixels = Deflate(std::string(16, '\x7F'));
    // 0x10000 * 0x10000 is 2^32, which is 0 in 32 bits, so a size check done in that width would
    // let it pass. The bitmap still reports the sides as the header gives them.
    const struct {
        const char* name;
        std::string file;
        uint32_t width, height;
    } cases[] = {
        {.name = "absurd size",
         .file = Packed(1, 0x7FFFFFFF, 0x7FFFFFFF, fourPixels),
         .width = 0x7FFFFFFF,
         .height = 0x7FFFFFFF},
        {.name = "size whose product wraps in 32 bits",
         .file = Packed(1, 0x10000, 0x10000, fourPixels),
         .width = 0x10000,
         .height = 0x10000},
        {.name = "more pixels than the stream can hold",
         .file = Packed(1, Image::kMaxSide, Image::kMaxSide, fourPixels),
         .width = Image::kMaxSide,
         .height = Image::kMaxSide},
        {.name = "one side beyond the largest picture",
         .file = Packed(2, Image::kMaxSide + 1, 1, fourPixels),
         .width = Image::kMaxSide + 1,
         .height = 1},
        {.name = "stream shorter than the size",
         .file = Packed(1, 2, 2, Deflate(std::string(8, '\x7F'))),
         .width = 2,
         .height = 2},
        {.name = "stream longer than the size", .file = Packed(1, 1, 1, fourPixels), .width = 1, .height = 1},
        {.name = "N beyond the file",
         .file = std::string(1, '\x01') + Le32(2) + Le32(2) + Le32(0xFFFFFFF0) + fourPixels,
         .width = 2,
         .height = 2},
        {.name = "unknown kind", .file = Packed(3, 2, 2, fourPixels), .width = 2, .height = 2},
        {.name = "no pixels but a stream", .file = Packed(1, 0, 4, fourPixels), .width = 0, .height = 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteHostFile(kPath, c.file);
        BitmapImage bitmap;
        EXPECT_TRUE(ImageFile::Load(kPath, bitmap));
        EXPECT_FALSE(bitmap.hasPixels());
        EXPECT_EQ(bitmap.width(), c.width);
        EXPECT_EQ(bitmap.height(), c.height);
    }
}

TEST_F(ImageFileTest, AnImageThatIsSkippedKeepsTheNextOneInStep)
{
    // As a skin file holds them: one image after another.
    const std::string fourPixels = Deflate(std::string(16, '\x7F'));
    // The first picture has an unknown kind and the second a side that is too large. Both lengths
    // are right, so skipping 13 bytes and the stream leads to the next header.
    WriteHostFile(kPath, Packed(9, 2, 2, fourPixels) + Packed(1, Image::kMaxSide + 1, 1, fourPixels) +
                             Packed(1, 2, 2, fourPixels));
    FileReader reader(FileBuffering::Direct);
    ASSERT_TRUE(reader.Open(kPath));
    BitmapImage bitmap;
    ImageFile::Read(reader, bitmap);
    EXPECT_FALSE(bitmap.hasPixels());
    ImageFile::Read(reader, bitmap);
    EXPECT_FALSE(bitmap.hasPixels());
    // Had either refused picture been left half read, this call would start in the middle of a
    // stream and find no valid header.
    ImageFile::Read(reader, bitmap);
    ASSERT_NE(bitmap.pixelCopy(), nullptr);
    EXPECT_EQ(bitmap.pixelCopy()->Pixel(1, 1), 0x7F7F7F7Fu);
}

TEST_F(ImageFileTest, ReadHeaderReadsTheSizeOnly)
{
    ASSERT_TRUE(ImageFile::Save(kPath, Solid(7, 5, 0x80123456, true)));
    FileReader reader(FileBuffering::Direct);
    ASSERT_TRUE(reader.Open(kPath));
    // Values that no header here holds, to tell a side that was read from one left alone.
    uint32_t width = 0xDEADBEEF, height = 0xDEADBEEF;
    ASSERT_TRUE(ImageFile::ReadHeader(reader, width, height));
    EXPECT_EQ(width, 7u);
    EXPECT_EQ(height, 5u);
    // The reader stands in front of the stream length, which ReadHeader leaves unread.
    EXPECT_EQ(reader.Position(), 9u);

    // The width is complete here and the height is cut after one byte. Neither variable may
    // change, so the width must not be stored before the height has been read.
    WriteHostFile(kPath, std::string("\x01\x07\x00\x00\x00\x05", 6));
    FileReader shortReader(FileBuffering::Direct);
    ASSERT_TRUE(shortReader.Open(kPath));
    width = height = 0xDEADBEEF;
    EXPECT_FALSE(ImageFile::ReadHeader(shortReader, width, height));
    EXPECT_EQ(width, 0xDEADBEEFu);
    EXPECT_EQ(height, 0xDEADBEEFu);
}

} // namespace
