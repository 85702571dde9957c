// A camera-like photo for the picture benchmarks: smooth gradients with a
// little noise, compressed by the platform's JPEG encoder about as well as a
// camera's picture.
#pragma once

#include "platform/com/ComPtr.h"
#include "platform/imaging/imaging.h"

#include <cstdint>
#include <stdexcept>
#include <vector>

// Draws a synthetic picture straight into the encoder's pixel buffer and returns the compressed
// bytes. Each imaging and stream result passes through CheckImaging, so a failed step throws
// before a benchmark can run on a broken file. The sink calls keep a fixed order: begin, lock,
// fill, release, end; the stream is read only after that.
inline void CheckImaging(HRESULT result)
{
    if (FAILED(result))
        throw std::runtime_error("imaging call failed");
}

inline std::vector<BYTE> EncodeGeneratedPhoto(IImagingFactory& factory, UINT width, UINT height)
{
    using platform::ComPtr;
    ComPtr<IStream> stream;
    CheckImaging(CreateStreamOnHGlobal(0, TRUE, stream.Out()));
    ComPtr<IImageEncoder> encoder;
    CheckImaging(factory.CreateImageEncoderToStream(&CLSID_JpegCodec, stream.get(), encoder.Out()));
    ComPtr<IImageSink> sink;
    CheckImaging(encoder->GetEncodeSink(sink.Out()));
    ImageInfo info{
        .PixelFormat = PixelFormat32bppARGB, .Width = width, .Height = height, .Xdpi = 96, .Ydpi = 96};
    CheckImaging(sink->BeginSink(&info, nullptr));
    const RECT all = {0, 0, LONG(width), LONG(height)};
    BitmapData data{};
    CheckImaging(sink->GetPixelDataBuffer(&all, PixelFormat32bppARGB, TRUE, &data));
    uint32_t noise = 12345;
    for (UINT y = 0; y < height; ++y) {
        // Rows lie Stride bytes apart, which need not equal width * 4; the signed offset also
        // keeps a negative stride valid.
        auto* row = reinterpret_cast<uint32_t*>(static_cast<BYTE*>(data.Scan0) + ptrdiff_t(y) * data.Stride);
        for (UINT x = 0; x < width; ++x) {
            // The fixed seed and wrapping 32-bit arithmetic give the same pixels for the same size
            // on every run.
            noise = noise * 1103515245u + 12345u;
            const uint32_t grain = (noise >> 16) & 0x0F;
            // The mask keeps a sum past 255 out of the neighbouring channel: 254 + 15 = 269
            // becomes 13.
            const uint32_t red = (x * 255 / width + grain) & 0xFF;
            const uint32_t green = (y * 255 / height + grain) & 0xFF;
            const uint32_t blue = ((x + y) / 16 + grain) & 0xFF;
            row[x] = 0xFF000000 | (red << 16) | (green << 8) | blue;
        }
    }
    CheckImaging(sink->ReleasePixelDataBuffer(&data));
    CheckImaging(sink->EndSink(S_OK));
    STATSTG stat{};
    CheckImaging(stream->Stat(&stat, STATFLAG_NONAME));
    std::vector<BYTE> file(size_t(stat.cbSize.QuadPart));
    // Encoding leaves the position behind the written data, so reading starts only after a rewind.
    CheckImaging(stream->Seek(LARGE_INTEGER{0}, STREAM_SEEK_SET, nullptr));
    CheckImaging(stream->Read(file.data(), ULONG(file.size()), nullptr));
    return file;
}
