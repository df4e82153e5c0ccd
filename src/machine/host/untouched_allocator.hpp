// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An allocator for the room a part makes once at the start for the largest text it can be
// given: its memory comes zeroed from calloc, in blocks large enough to be fresh pages, and a
// vector's value-initialised elements are left as those zero bytes rather than written, so the
// pages no text ever reaches are never touched and cost the host nothing. Only for types whose
// value-initialised form is all zero bytes, and for a few large blocks made once.

#include <cstddef>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>

namespace jot::machine {

template <typename T>
class UntouchedAllocator {
    static_assert(std::is_trivial_v<T>);

  public:
    using value_type = T;

    UntouchedAllocator() = default;
    template <typename U>
    UntouchedAllocator(const UntouchedAllocator<U>&) noexcept {}

    // At least this many bytes a block: the C library maps a block this large as fresh zero
    // pages, where a smaller one from its heap would be cleared, and so touched, by calloc.
    static constexpr std::size_t kLeastBytes = 256 * 1024;

    T* allocate(std::size_t n) {
        const std::size_t bytes = n * sizeof(T) < kLeastBytes ? kLeastBytes : n * sizeof(T);
        void* memory = std::calloc(bytes, 1);
        if (memory == nullptr) throw std::bad_alloc();
        return static_cast<T*>(memory);
    }
    void deallocate(T* p, std::size_t) noexcept { std::free(p); }

    // Value-initialised: the zero bytes calloc gave are that value already.
    template <typename U>
    void construct(U*) noexcept {}
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }

    template <typename U>
    bool operator==(const UntouchedAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace jot::machine
