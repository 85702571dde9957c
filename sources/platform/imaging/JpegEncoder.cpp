#include "platform/imaging/JpegEncoder.h"

#include "platform/imaging/JpegError.h"

#include <algorithm>
#include <cmath>
#include <new>

#include <jerror.h>

namespace platform {

namespace {

constexpr size_t kFirstChunk = 65536;

bool TryResize(std::vector<BYTE>& bytes, size_t size)
{
    try {
        bytes.resize(size);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// libjpeg writes into the caller's vector, which doubles when full. A failed
// growth is reported to libjpeg as running out of memory, after the
// allocation's exception is over, so nothing is thrown through libjpeg.
struct VectorDestination {
    // First, so that libjpeg's pointer to it leads back to the whole record.
    jpeg_destination_mgr manager;
    std::vector<BYTE>* file;

    static VectorDestination& Of(j_compress_ptr codec)
    {
        return *reinterpret_cast<VectorDestination*>(codec->dest);
    }

    static void Init(j_compress_ptr codec)
    {
        VectorDestination& self = Of(codec);
        if (!TryResize(*self.file, kFirstChunk))
            ERREXIT(codec, JERR_OUT_OF_MEMORY);
        self.manager.next_output_byte = self.file->data();
        self.manager.free_in_buffer = self.file->size();
    }
    static boolean Grow(j_compress_ptr codec)
    {
        VectorDestination& self = Of(codec);
        const size_t used = self.file->size();
        if (!TryResize(*self.file, used * 2))
            ERREXIT(codec, JERR_OUT_OF_MEMORY);
        self.manager.next_output_byte = self.file->data() + used;
        self.manager.free_in_buffer = self.file->size() - used;
        return TRUE;
    }
    static void Finish(j_compress_ptr codec)
    {
        VectorDestination& self = Of(codec);
        self.file->resize(self.file->size() - self.manager.free_in_buffer);
    }
};

// One compression; Write catches libjpeg's errors with setjmp and holds
// nothing with a destructor.
class JpegWriter {
public:
    explicit JpegWriter(std::vector<BYTE>& file)
    {
        destination_.file = &file;
        destination_.manager.init_destination = VectorDestination::Init;
        destination_.manager.empty_output_buffer = VectorDestination::Grow;
        destination_.manager.term_destination = VectorDestination::Finish;
    }
    ~JpegWriter() { jpeg_destroy_compress(&codec_); }
    JpegWriter(const JpegWriter&) = delete;
    JpegWriter& operator=(const JpegWriter&) = delete;

    bool outOfMemory() const { return error_.outOfMemory(); }

    bool Write(const Picture& picture, int quality, UINT16 dpi)
    {
        codec_.err = error_.Attach();
        if (setjmp(error_.jump))
            return false;
        jpeg_create_compress(&codec_);
        codec_.dest = &destination_.manager;
        codec_.image_width = picture.width();
        codec_.image_height = picture.height();
        codec_.input_components = 4;
        codec_.in_color_space = JCS_EXT_BGRX;
        jpeg_set_defaults(&codec_);
        jpeg_set_quality(&codec_, quality, TRUE);
        codec_.density_unit = 1;
        codec_.X_density = dpi;
        codec_.Y_density = dpi;
        jpeg_start_compress(&codec_, TRUE);
        while (codec_.next_scanline < codec_.image_height) {
            JSAMPROW row = const_cast<BYTE*>(picture.Row(codec_.next_scanline));
            jpeg_write_scanlines(&codec_, &row, 1);
        }
        jpeg_finish_compress(&codec_);
        return true;
    }

private:
    JpegError error_{};
    jpeg_compress_struct codec_{};
    VectorDestination destination_{};
};

} // namespace

HRESULT JpegEncoder::Encode(const Picture& picture, const EncodeOptions& options,
                            std::vector<BYTE>& file) const
{
    file.clear();
    JpegWriter writer(file);
    const auto dpi = UINT16(std::clamp(std::lround(options.dpi), 1L, 65535L));
    if (writer.Write(picture, std::clamp(options.quality, 1, 100), dpi))
        return S_OK;
    file.clear();
    return writer.outOfMemory() ? E_OUTOFMEMORY : E_FAIL;
}

} // namespace platform
