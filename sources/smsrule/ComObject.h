// What the plug-in's COM objects share: the reference count, which starts at
// one for the creator, and their deletion with the last Release. Each object
// answers QueryInterface for its own interfaces.
#pragma once

#include "platform/com/com.h"

#include <atomic>

template <typename Interface> class ComObject : public Interface {
public:
    ComObject() = default;
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    ULONG AddRef() override { return ++references_; }
    ULONG Release() override
    {
        const ULONG left = --references_;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    virtual ~ComObject() = default;

private:
    std::atomic<ULONG> references_ = 1;
};
