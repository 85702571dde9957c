// IStream::CopyTo for any stream: reads from the source's position and writes
// to the target's, in pieces, until size bytes or the source's end.
#pragma once

#include "platform/com/com.h"

namespace platform {

HRESULT CopyStream(IStream& source, IStream* target, ULARGE_INTEGER size, ULARGE_INTEGER* read,
                   ULARGE_INTEGER* written);

} // namespace platform
