// What GDI objects share: DeleteObject frees any of them, and GetObjectW
// copies out the record that describes each. An object selected into a
// device context cannot be deleted, and a stock object is never deleted.
#pragma once

#include "platform/kernel/HandleTable.h"

#include <atomic>
#include <cstddef>
#include <span>

namespace platform {

class GdiObject : public KernelObject {
public:
    virtual std::span<const std::byte> Record() const = 0;

    bool stock() const { return stock_; }
    // Before the object is shared.
    void MarkStock() { stock_ = true; }

    bool selected() const { return selections_.load() > 0; }
    void Select() { ++selections_; }
    // For an object that may be in one context at a time (a bitmap): false
    // when it is in one already.
    bool SelectAlone()
    {
        int none = 0;
        return selections_.compare_exchange_strong(none, 1);
    }
    void Deselect() { --selections_; }

private:
    bool stock_ = false;
    std::atomic<int> selections_ = 0;
};

} // namespace platform
