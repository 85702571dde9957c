#include "platform/imaging/GifDecoder.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include <gif_lib.h>

namespace platform {

namespace {

// giflib reads through a callback; this one serves the file's bytes and
// stops at their end, so a truncated file makes giflib fail, not overrun.
struct MemoryInput {
    std::span<const BYTE> file;
    size_t offset = 0;

    static int Read(GifFileType* gif, GifByteType* buffer, int size)
    {
        auto& self = *static_cast<MemoryInput*>(gif->UserData);
        const size_t count = std::min(size_t(std::max(size, 0)), self.file.size() - self.offset);
        std::memcpy(buffer, self.file.data() + self.offset, count);
        self.offset += count;
        return int(count);
    }
};

// The first frame's placement and colours, read up to its pixels.
struct FirstFrame {
    UINT canvasWidth = 0;
    UINT canvasHeight = 0;
    GifImageDesc frame{};
    const ColorMapObject* colors = nullptr;
    int transparent = -1;

    bool coversCanvas() const
    {
        return frame.Left == 0 && frame.Top == 0 && UINT(frame.Width) == canvasWidth &&
               UINT(frame.Height) == canvasHeight;
    }
    bool hasAlpha() const { return transparent >= 0 || !coversCanvas(); }
};

class GifReader {
public:
    explicit GifReader(std::span<const BYTE> file) : input_{file} {}
    ~GifReader()
    {
        if (gif_)
            DGifCloseFile(gif_, nullptr);
    }
    GifReader(const GifReader&) = delete;
    GifReader& operator=(const GifReader&) = delete;

    // Reads up to the first frame's pixels.
    bool ReadToFrame(FirstFrame& first)
    {
        int error = 0;
        gif_ = DGifOpen(&input_, MemoryInput::Read, &error);
        if (!gif_)
            return false;
        for (;;) {
            GifRecordType record;
            if (DGifGetRecordType(gif_, &record) == GIF_ERROR)
                return false;
            if (record == TERMINATE_RECORD_TYPE)
                return false;
            if (record == EXTENSION_RECORD_TYPE) {
                if (!ReadExtension(first))
                    return false;
                continue;
            }
            if (record != IMAGE_DESC_RECORD_TYPE || DGifGetImageDesc(gif_) == GIF_ERROR)
                return false;
            return Place(first);
        }
    }

    // The frame's colour indices, row by row in display order.
    bool ReadIndices(const FirstFrame& first, std::vector<GifByteType>& indices)
    {
        const int width = first.frame.Width;
        const int height = first.frame.Height;
        if (!first.frame.Interlace) {
            for (int y = 0; y < height; ++y)
                if (DGifGetLine(gif_, &indices[size_t(y) * width], width) == GIF_ERROR)
                    return false;
            return true;
        }
        // Interlaced frames come in four passes over every 8th, 8th, 4th and
        // 2nd row.
        constexpr int kStart[] = {0, 4, 2, 1};
        constexpr int kStep[] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (int y = kStart[pass]; y < height; y += kStep[pass])
                if (DGifGetLine(gif_, &indices[size_t(y) * width], width) == GIF_ERROR)
                    return false;
        return true;
    }

private:
    bool ReadExtension(FirstFrame& first)
    {
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(gif_, &code, &block) == GIF_ERROR)
            return false;
        // The graphic control block: flags, delay (2 bytes), transparent index.
        if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4)
            first.transparent = (block[1] & 0x01) ? block[4] : -1;
        while (block)
            if (DGifGetExtensionNext(gif_, &block) == GIF_ERROR)
                return false;
        return true;
    }

    bool Place(FirstFrame& first)
    {
        first.frame = gif_->Image;
        const GifImageDesc& frame = first.frame;
        if (frame.Left < 0 || frame.Top < 0 || frame.Width <= 0 || frame.Height <= 0)
            return false;
        first.canvasWidth = UINT(std::max<int64_t>(gif_->SWidth, int64_t(frame.Left) + frame.Width));
        first.canvasHeight = UINT(std::max<int64_t>(gif_->SHeight, int64_t(frame.Top) + frame.Height));
        first.colors = frame.ColorMap ? frame.ColorMap : gif_->SColorMap;
        return first.colors && Picture::Fits(first.canvasWidth, first.canvasHeight);
    }

    MemoryInput input_;
    GifFileType* gif_ = nullptr;
};

} // namespace

HRESULT GifDecoder::ReadInfo(std::span<const BYTE> file, PictureInfo& info) const
{
    GifReader reader(file);
    FirstFrame first;
    if (!reader.ReadToFrame(first))
        return E_FAIL;
    info = PictureInfo{};
    info.format = ImageFormatGIF;
    info.width = first.canvasWidth;
    info.height = first.canvasHeight;
    info.alpha = first.hasAlpha();
    return S_OK;
}

HRESULT GifDecoder::Decode(std::span<const BYTE> file, UINT, UINT, Picture& picture) const
{
    GifReader reader(file);
    FirstFrame first;
    if (!reader.ReadToFrame(first))
        return E_FAIL;
    std::vector<GifByteType> indices;
    try {
        indices.resize(size_t(first.frame.Width) * first.frame.Height);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    if (!reader.ReadIndices(first, indices))
        return E_FAIL;
    if (!picture.Allocate(first.canvasWidth, first.canvasHeight))
        return E_OUTOFMEMORY;
    const ColorMapObject& colors = *first.colors;
    const GifByteType* index = indices.data();
    for (int y = 0; y < first.frame.Height; ++y) {
        BYTE* pixel = picture.Row(UINT(first.frame.Top + y)) + size_t(first.frame.Left) * 4;
        for (int x = 0; x < first.frame.Width; ++x, ++index, pixel += 4) {
            if (*index == first.transparent)
                continue;
            // An index past the colour table shows black, as it would on a
            // screen whose table is zero beyond what the file set.
            const GifColorType color = *index < colors.ColorCount ? colors.Colors[*index] : GifColorType{};
            pixel[0] = color.Blue;
            pixel[1] = color.Green;
            pixel[2] = color.Red;
            pixel[3] = 0xFF;
        }
    }
    picture.SetAlpha(first.hasAlpha());
    return S_OK;
}

} // namespace platform
