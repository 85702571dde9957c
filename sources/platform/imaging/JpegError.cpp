#include "platform/imaging/JpegError.h"

#include <jerror.h>

namespace platform {

namespace {

[[noreturn]] void Fail(j_common_ptr codec)
{
    std::longjmp(reinterpret_cast<JpegError*>(codec->err)->jump, 1);
}

void Report(j_common_ptr codec, int level)
{
    if (level >= 0)
        return;
    if (codec->err->msg_code == JWRN_JPEG_EOF)
        Fail(codec);
    ++codec->err->num_warnings;
}

// libjpeg would print its messages on stderr; the caller gets an HRESULT.
void Silence(j_common_ptr) {}

} // namespace

jpeg_error_mgr* JpegError::Attach()
{
    jpeg_std_error(&manager);
    manager.error_exit = Fail;
    manager.emit_message = Report;
    manager.output_message = Silence;
    return &manager;
}

bool JpegError::outOfMemory() const
{
    return manager.msg_code == JERR_OUT_OF_MEMORY;
}

} // namespace platform
