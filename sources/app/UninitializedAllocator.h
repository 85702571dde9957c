// Bytes that are left as they are on allocation: a buffer about to be
// written whole need not be zero-filled first.
#pragma once

#include <memory>
#include <new>
#include <type_traits>
#include <utility>

template <typename T> class UninitializedAllocator : public std::allocator<T> {
public:
    template <typename U> struct rebind {
        using other = UninitializedAllocator<U>;
    };
    UninitializedAllocator() = default;
    template <typename U> UninitializedAllocator(const UninitializedAllocator<U>&) noexcept {}
    template <typename U> void construct(U* place) noexcept(std::is_nothrow_default_constructible_v<U>)
    {
        ::new (static_cast<void*>(place)) U;
    }
    template <typename U, typename... Args> void construct(U* place, Args&&... args)
    {
        ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
    }
};
