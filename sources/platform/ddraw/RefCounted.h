// The reference count DirectDraw's objects share: each starts with one
// reference, its creator's, and deletes itself when the last one goes.
#pragma once

#include "platform/base/types.h"

#include <atomic>

namespace platform {

template <typename Interface> class RefCounted : public Interface {
public:
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override
    {
        const ULONG left = --references_;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    ~RefCounted() override = default;

private:
    std::atomic<ULONG> references_ = 1;
};

} // namespace platform
