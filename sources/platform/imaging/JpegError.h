// How libjpeg's errors come back to us. libjpeg reports a fatal error by
// calling error_exit, which must not return: it jumps back to the setjmp of
// the call that was running. Every function that calls setjmp on it calls
// only libjpeg between, and holds nothing with a destructor, so the jump skips
// no C++ cleanup; the objects libjpeg allocated are freed by jpeg_destroy in
// the owner's destructor. A warning that the data ended early counts as an
// error, so a truncated file fails rather than showing grey.
#pragma once

#include "platform/base/types.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace platform {

struct JpegError {
    // First, so that libjpeg's pointer to it leads back to the whole record.
    jpeg_error_mgr manager;
    std::jmp_buf jump;

    // Sets up the manager and returns it, for the codec record's err.
    jpeg_error_mgr* Attach();
    // The last error was libjpeg running out of memory.
    bool outOfMemory() const;
};

} // namespace platform
