#include "SkinTest.h"

#include "app/FileReader.h"
#include "ui/ImageFile.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;

class SkinWriterTest : public SkinTest {
protected:
    std::vector<uint32_t> U32s(std::u16string_view name, size_t offset, size_t count) const
    {
        std::vector<uint32_t> values;
        for (size_t i = 0; i < count; ++i)
            values.push_back(FileU32(name, offset + 4 * i));
        return values;
    }
    std::string Bytes(std::u16string_view name, size_t offset, size_t count) const
    {
        return ReadHostFile(SkinPath(name)).substr(offset, count);
    }
    // Width and height from the packed image header at offset.
    std::pair<uint32_t, uint32_t> ImageSizeAt(std::u16string_view name, uint32_t offset) const
    {
        FileReader reader(FileBuffering::Direct);
        uint32_t width = 0xDEADBEEF, height = 0xDEADBEEF;
        EXPECT_TRUE(reader.Open(SkinPath(name)));
        EXPECT_TRUE(reader.Seek(offset));
        EXPECT_TRUE(ImageFile::ReadHeader(reader, width, height));
        return {width, height};
    }
};

Image Sized(uint32_t width, uint32_t height)
{
    Image image;
    image.SetData(width, height, nullptr, false);
    return image;
}

} // namespace

TEST_F(SkinWriterTest, ACurrentSkinIsTheHeaderTheOffsetsTheColoursTheSetsThenTheImages)
{
    SkinContent skin{.version = 1300, .width = 240, .height = 320, .imageCount = 3};
    skin.colors = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    skin.colorSets = {{{{9, 10, 11, 12}, {13, 14, 15, 16}, {17, 18, 19, 20}, {21, 22, 23, 24}}}};
    skin.images.emplace(0, Sized(2, 5));
    skin.images.emplace(2, Sized(7, 1));
    ASSERT_TRUE(SkinWriter::Write(SkinPath(u"Small"), skin));

    EXPECT_THAT(U32s(u"Small", 0, 8), ElementsAre(1300, 240, 320, 2, 1, 3, 0, 0));
    const std::vector<uint32_t> offsets = U32s(u"Small", 32, 3);
    EXPECT_EQ(offsets[0], 32u + 12 + 8 + 16);
    EXPECT_EQ(offsets[1], 0xFFFFFFFFu);
    EXPECT_GT(offsets[2], offsets[0] + 13);
    EXPECT_EQ(Bytes(u"Small", 44, 24), std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c"
                                                   "\x0d\x0e\x0f\x10\x11\x12\x13\x14\x15\x16\x17\x18"));
    EXPECT_EQ(ImageSizeAt(u"Small", offsets[0]), std::pair(2u, 5u));
    EXPECT_EQ(ImageSizeAt(u"Small", offsets[2]), std::pair(7u, 1u));
}

TEST_F(SkinWriterTest, AnOldSkinHasExactly483OffsetsAnd114ColoursAndNoSets)
{
    SkinContent skin{.version = 1210, .width = 480, .height = 800, .imageCount = 5};
    skin.colors = {{1, 2, 3, 4}};
    skin.colorSets = {{}};
    skin.images.emplace(482, Sized(3, 3));
    ASSERT_TRUE(SkinWriter::Write(SkinPath(u"Aged"), skin));

    EXPECT_THAT(U32s(u"Aged", 0, 4), ElementsAre(1210, 480, 800, 0xFFFFFFFF));
    EXPECT_EQ(FileU32(u"Aged", 12 + 4 * 482), 2400u);
    EXPECT_EQ(Bytes(u"Aged", 1944, 8), std::string("\x01\x02\x03\x04\x00\x00\x00\xff", 8));
    EXPECT_EQ(Bytes(u"Aged", 2396, 4), std::string("\x00\x00\x00\xff", 4));
    EXPECT_EQ(ImageSizeAt(u"Aged", 2400), std::pair(3u, 3u));
}

TEST_F(SkinWriterTest, AnImageNumberBeyondTheImageCountWritesNothing)
{
    const struct {
        const char* name;
        uint32_t version;
        uint32_t number;
    } cases[] = {
        {.name = "current", .version = 1300, .number = 3},
        {.name = "old", .version = 1200, .number = 483},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SkinContent skin{.version = c.version, .imageCount = 3};
        skin.images.emplace(c.number, Sized(1, 1));
        EXPECT_FALSE(SkinWriter::Write(SkinPath(u"Refused"), skin));
        EXPECT_FALSE(FileExists(SkinPath(u"Refused")));
    }
}

TEST_F(SkinWriterTest, AFileThatCannotBeWrittenFails)
{
    EXPECT_FALSE(SkinWriter::Write(u"\\No such folder\\Skin.qlt", {.imageCount = 1}));
}
