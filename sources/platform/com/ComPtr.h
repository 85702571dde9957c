// Holds one reference to a COM object and releases it when it goes, so that
// the platform's own code and tests cannot leak an object on an early return.
#pragma once

#include "platform/com/com.h"

#include <utility>

namespace platform {

template <typename T> class ComPtr {
public:
    ComPtr() = default;
    // Takes over a reference the caller already holds.
    explicit ComPtr(T* object) : object_(object) {}
    ComPtr(const ComPtr& other) : object_(other.object_)
    {
        if (object_)
            object_->AddRef();
    }
    ComPtr(ComPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    ComPtr& operator=(ComPtr other) noexcept
    {
        std::swap(object_, other.object_);
        return *this;
    }
    ~ComPtr() { Reset(); }

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

    void Reset()
    {
        if (object_)
            std::exchange(object_, nullptr)->Release();
    }
    // For out parameters: drops what is held and gives the address to fill.
    T** Out()
    {
        Reset();
        return &object_;
    }
    void** OutVoid() { return reinterpret_cast<void**>(Out()); }
    // Gives the reference away, as an out parameter of an API does.
    T* Detach() { return std::exchange(object_, nullptr); }

private:
    T* object_ = nullptr;
};

// Another reference to the object, as the caller's own.
template <typename T> ComPtr<T> Share(T* object)
{
    if (object)
        object->AddRef();
    return ComPtr<T>(object);
}

} // namespace platform
