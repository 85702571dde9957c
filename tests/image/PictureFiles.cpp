#include "PictureFiles.h"

#include "platform/com/ComPtr.h"

#include <algorithm>
#include <cstring>

using platform::ComPtr;

namespace {

void Put16(std::string& out, uint32_t value)
{
    out.push_back(char(value & 0xFF));
    out.push_back(char((value >> 8) & 0xFF));
}

void Put32(std::string& out, uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

void Put32BigEndian(std::string& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(char((value >> shift) & 0xFF));
}

uint32_t Crc32(const std::string& bytes)
{
    uint32_t crc = 0xFFFFFFFF;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320 & (0u - (crc & 1)));
    }
    return ~crc;
}

uint32_t Adler32(const std::string& bytes)
{
    uint32_t a = 1, b = 0;
    for (unsigned char byte : bytes) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

void PutChunk(std::string& png, const char* type, const std::string& data)
{
    Put32BigEndian(png, uint32_t(data.size()));
    const std::string typed = type + data;
    png += typed;
    Put32BigEndian(png, Crc32(typed));
}

// A zlib stream of stored blocks: the data as it is, with its framing.
std::string Stored(const std::string& data)
{
    std::string out = {char(0x78), char(0x01)};
    size_t done = 0;
    do {
        const size_t piece = std::min<size_t>(data.size() - done, 0xFFFF);
        out.push_back(done + piece == data.size() ? 1 : 0);
        Put16(out, uint32_t(piece));
        Put16(out, uint32_t(~piece & 0xFFFF));
        out.append(data, done, piece);
        done += piece;
    } while (done < data.size());
    Put32BigEndian(out, Adler32(data));
    return out;
}

// Codes of codeBits bits, packed from the low bits up, in sub-blocks.
class GifCodes {
public:
    explicit GifCodes(int codeBits) : codeBits_(codeBits) {}

    void Add(uint32_t code)
    {
        bits_ |= code << count_;
        count_ += codeBits_;
        while (count_ >= 8) {
            bytes_.push_back(char(bits_ & 0xFF));
            bits_ >>= 8;
            count_ -= 8;
        }
    }
    std::string Blocks()
    {
        if (count_ > 0)
            bytes_.push_back(char(bits_ & 0xFF));
        std::string out;
        for (size_t done = 0; done < bytes_.size(); done += 255) {
            const size_t piece = std::min<size_t>(bytes_.size() - done, 255);
            out.push_back(char(piece));
            out.append(bytes_, done, piece);
        }
        out.push_back(0);
        return out;
    }

private:
    int codeBits_;
    uint32_t bits_ = 0;
    int count_ = 0;
    std::string bytes_;
};

} // namespace

TestPicture TestPicture::Quarters(uint32_t width, uint32_t height, uint32_t topLeft, uint32_t topRight,
                                  uint32_t bottomLeft, uint32_t bottomRight)
{
    TestPicture picture{width, height, {}};
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            picture.argb.push_back(y < height / 2 ? (x < width / 2 ? topLeft : topRight)
                                                  : (x < width / 2 ? bottomLeft : bottomRight));
    return picture;
}

std::string MakeBmp(const TestPicture& picture, int bits)
{
    const uint32_t bytesPerPixel = uint32_t(bits) / 8;
    const uint32_t stride = (picture.width * bytesPerPixel + 3) & ~3u;
    const uint32_t dataOffset = 14 + 40;
    std::string bmp = "BM";
    Put32(bmp, dataOffset + stride * picture.height);
    Put32(bmp, 0);
    Put32(bmp, dataOffset);
    Put32(bmp, 40);
    Put32(bmp, picture.width);
    Put32(bmp, picture.height);
    Put16(bmp, 1);
    Put16(bmp, uint32_t(bits));
    for (int field = 0; field < 6; ++field)
        Put32(bmp, 0);
    // Rows from the bottom.
    for (uint32_t row = picture.height; row-- > 0;) {
        std::string line;
        for (uint32_t x = 0; x < picture.width; ++x) {
            const uint32_t pixel = picture.at(x, row);
            line.append({char(pixel & 0xFF), char((pixel >> 8) & 0xFF), char((pixel >> 16) & 0xFF)});
            if (bits == 32)
                line.push_back(char(pixel >> 24));
        }
        line.resize(stride, 0);
        bmp += line;
    }
    return bmp;
}

std::string MakePng(const TestPicture& picture, bool alpha)
{
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    Put32BigEndian(header, picture.width);
    Put32BigEndian(header, picture.height);
    header += {8, char(alpha ? 6 : 2), 0, 0, 0};
    PutChunk(png, "IHDR", header);
    std::string rows;
    for (uint32_t y = 0; y < picture.height; ++y) {
        rows.push_back(0);
        for (uint32_t x = 0; x < picture.width; ++x) {
            const uint32_t pixel = picture.at(x, y);
            rows.append({char((pixel >> 16) & 0xFF), char((pixel >> 8) & 0xFF), char(pixel & 0xFF)});
            if (alpha)
                rows.push_back(char(pixel >> 24));
        }
    }
    PutChunk(png, "IDAT", Stored(rows));
    PutChunk(png, "IEND", "");
    return png;
}

std::string MakeGif(const TestPicture& picture)
{
    constexpr uint32_t kColours = 8;
    constexpr uint32_t kClear = kColours;
    constexpr uint32_t kEnd = kColours + 1;
    std::vector<uint32_t> palette;
    int transparent = -1;
    std::vector<uint32_t> indexes;
    for (uint32_t pixel : picture.argb) {
        const uint32_t colour = (pixel >> 24) == 0 ? 0 : (pixel | 0xFF000000);
        auto found = std::find(palette.begin(), palette.end(), colour);
        if (found == palette.end())
            found = palette.insert(palette.end(), colour);
        indexes.push_back(uint32_t(found - palette.begin()));
        if (colour == 0)
            transparent = int(indexes.back());
    }
    palette.resize(kColours, 0xFF000000);

    std::string gif = "GIF89a";
    Put16(gif, picture.width);
    Put16(gif, picture.height);
    // A global table of 8 colours.
    gif += {char(0xF2), 0, 0};
    for (uint32_t colour : palette)
        gif += {char((colour >> 16) & 0xFF), char((colour >> 8) & 0xFF), char(colour & 0xFF)};
    if (transparent >= 0)
        gif += {char(0x21), char(0xF9), 4, 1, 0, 0, char(transparent), 0};
    gif.push_back(char(0x2C));
    Put16(gif, 0);
    Put16(gif, 0);
    Put16(gif, picture.width);
    Put16(gif, picture.height);
    gif.push_back(0);
    // A clear code before every pixel keeps the code table, and with it the
    // code size, from ever growing.
    gif.push_back(3);
    GifCodes codes(4);
    for (uint32_t index : indexes) {
        codes.Add(kClear);
        codes.Add(index);
    }
    codes.Add(kEnd);
    gif += codes.Blocks();
    gif.push_back(0x3B);
    return gif;
}

std::string MakeJpeg(IImagingFactory& factory, const TestPicture& picture)
{
    ComPtr<IBitmapImage> bitmap;
    if (FAILED(factory.CreateNewBitmap(picture.width, picture.height, PixelFormat32bppARGB, bitmap.Out())))
        return {};
    BitmapData data{};
    if (FAILED(bitmap->LockBits(nullptr, ImageLockModeWrite, PixelFormat32bppARGB, &data)))
        return {};
    for (uint32_t y = 0; y < picture.height; ++y)
        std::memcpy(static_cast<uint8_t*>(data.Scan0) + ptrdiff_t(y) * data.Stride,
                    &picture.argb[y * picture.width], picture.width * 4);
    bitmap->UnlockBits(&data);

    ComPtr<IStream> stream;
    ComPtr<IImageEncoder> encoder;
    ComPtr<IImageSink> sink;
    ComPtr<IImage> image;
    if (FAILED(CreateStreamOnHGlobal(0, TRUE, stream.Out())) ||
        FAILED(factory.CreateImageEncoderToStream(&CLSID_JpegCodec, stream.get(), encoder.Out())) ||
        FAILED(encoder->GetEncodeSink(sink.Out())) ||
        FAILED(bitmap->QueryInterface(IID_IImage, image.OutVoid())) ||
        FAILED(image->PushIntoSink(sink.get())))
        return {};
    encoder->TerminateEncoder();

    ULARGE_INTEGER size{};
    stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_END, &size);
    stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
    std::string jpeg(size_t(size.QuadPart), '\0');
    ULONG read = 0;
    stream->Read(jpeg.data(), ULONG(jpeg.size()), &read);
    jpeg.resize(read);
    return jpeg;
}
