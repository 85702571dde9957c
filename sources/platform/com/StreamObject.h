// What the platform's streams do alike: copying to another stream through
// their own reads, and the transactions and region locks that none of them
// supports (a revert has nothing to undo; locks fail with
// STG_E_INVALIDFUNCTION).
#pragma once

#include "platform/com/ComObject.h"

namespace platform {

class StreamObject : public ComObject<IStream> {
public:
    HRESULT CopyTo(IStream* target, ULARGE_INTEGER size, ULARGE_INTEGER* read,
                   ULARGE_INTEGER* written) override;
    HRESULT Revert() override;
    HRESULT LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER size, DWORD type) override;
    HRESULT UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER size, DWORD type) override;
};

} // namespace platform
