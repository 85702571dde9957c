#include "platform/imaging/JpegDecoder.h"

#include "platform/imaging/JpegError.h"

namespace platform {

namespace {

// One decompression, from the header to the last row. Each step that runs
// libjpeg catches its errors with setjmp and holds nothing with a destructor.
class JpegReader {
public:
    explicit JpegReader(std::span<const BYTE> file) : file_(file) {}
    ~JpegReader() { jpeg_destroy_decompress(&codec_); }
    JpegReader(const JpegReader&) = delete;
    JpegReader& operator=(const JpegReader&) = delete;

    const jpeg_decompress_struct& codec() const { return codec_; }
    bool outOfMemory() const { return error_.outOfMemory(); }
    bool cmyk() const { return codec_.jpeg_color_space == JCS_CMYK || codec_.jpeg_color_space == JCS_YCCK; }

    bool ReadHeader()
    {
        codec_.err = error_.Attach();
        if (setjmp(error_.jump))
            return false;
        jpeg_create_decompress(&codec_);
        jpeg_mem_src(&codec_, file_.data(), static_cast<unsigned long>(file_.size()));
        return jpeg_read_header(&codec_, TRUE) == JPEG_HEADER_OK;
    }

    // Sets the reduction and starts; output_width and output_height then
    // give the size. A progressive file is read whole here.
    bool Start(UINT reduction)
    {
        if (setjmp(error_.jump))
            return false;
        codec_.scale_num = 1;
        codec_.scale_denom = reduction;
        codec_.out_color_space = cmyk() ? JCS_CMYK : JCS_EXT_BGRA;
        jpeg_start_decompress(&codec_);
        return true;
    }

    bool ReadRows(Picture& picture)
    {
        if (setjmp(error_.jump))
            return false;
        while (codec_.output_scanline < codec_.output_height) {
            JSAMPROW row = picture.Row(codec_.output_scanline);
            if (jpeg_read_scanlines(&codec_, &row, 1) != 1)
                return false;
        }
        return true;
    }

private:
    std::span<const BYTE> file_;
    JpegError error_{};
    jpeg_decompress_struct codec_{};
};

UINT ColorSpaceFlag(J_COLOR_SPACE space)
{
    switch (space) {
    case JCS_GRAYSCALE:
        return ImageFlagsColorSpaceGRAY;
    case JCS_YCbCr:
        return ImageFlagsColorSpaceYCBCR;
    case JCS_CMYK:
        return ImageFlagsColorSpaceCMYK;
    case JCS_YCCK:
        return ImageFlagsColorSpaceYCCK;
    default:
        return ImageFlagsColorSpaceRGB;
    }
}

// libjpeg leaves CMYK as it is stored; Adobe's files store it inverted, so
// each ink byte is already 255 minus the ink.
void CmykToBgra(Picture& picture, bool inverted)
{
    for (UINT y = 0; y < picture.height(); ++y) {
        BYTE* pixel = picture.Row(y);
        for (UINT x = 0; x < picture.width(); ++x, pixel += 4) {
            int c = pixel[0], m = pixel[1], yellow = pixel[2], k = pixel[3];
            if (!inverted) {
                c = 255 - c;
                m = 255 - m;
                yellow = 255 - yellow;
                k = 255 - k;
            }
            pixel[0] = BYTE((yellow * k + 127) / 255);
            pixel[1] = BYTE((m * k + 127) / 255);
            pixel[2] = BYTE((c * k + 127) / 255);
            pixel[3] = 0xFF;
        }
    }
}

} // namespace

UINT JpegDecoder::ReductionFor(UINT width, UINT height, UINT minimumWidth, UINT minimumHeight)
{
    for (UINT reduction : {8u, 4u, 2u}) {
        const UINT reducedWidth = (width + reduction - 1) / reduction;
        const UINT reducedHeight = (height + reduction - 1) / reduction;
        if (reducedWidth >= minimumWidth && reducedHeight >= minimumHeight)
            return reduction;
    }
    return 1;
}

HRESULT JpegDecoder::ReadInfo(std::span<const BYTE> file, PictureInfo& info) const
{
    JpegReader reader(file);
    if (!reader.ReadHeader())
        return E_FAIL;
    const jpeg_decompress_struct& codec = reader.codec();
    if (!Picture::Fits(codec.image_width, codec.image_height))
        return E_FAIL;
    info = PictureInfo{};
    info.format = ImageFormatJPEG;
    info.width = codec.image_width;
    info.height = codec.image_height;
    info.colorSpace = ColorSpaceFlag(codec.jpeg_color_space);
    // JFIF density units: 1 dots per inch, 2 dots per centimetre.
    if (codec.saw_JFIF_marker && codec.X_density > 0 && codec.Y_density > 0 &&
        (codec.density_unit == 1 || codec.density_unit == 2)) {
        const double scale = codec.density_unit == 1 ? 1.0 : 2.54;
        info.xdpi = codec.X_density * scale;
        info.ydpi = codec.Y_density * scale;
        info.realDpi = true;
    }
    return S_OK;
}

HRESULT JpegDecoder::Decode(std::span<const BYTE> file, UINT minimumWidth, UINT minimumHeight,
                            Picture& picture) const
{
    JpegReader reader(file);
    if (!reader.ReadHeader())
        return E_FAIL;
    const jpeg_decompress_struct& codec = reader.codec();
    if (!Picture::Fits(codec.image_width, codec.image_height))
        return E_FAIL;
    const UINT reduction = ReductionFor(codec.image_width, codec.image_height, minimumWidth, minimumHeight);
    if (!reader.Start(reduction))
        return reader.outOfMemory() ? E_OUTOFMEMORY : E_FAIL;
    if (!picture.Allocate(codec.output_width, codec.output_height))
        return E_OUTOFMEMORY;
    if (!reader.ReadRows(picture))
        return reader.outOfMemory() ? E_OUTOFMEMORY : E_FAIL;
    if (reader.cmyk())
        CmykToBgra(picture, codec.saw_Adobe_marker);
    picture.SetAlpha(false);
    return S_OK;
}

} // namespace platform
