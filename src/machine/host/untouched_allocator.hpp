// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An allocator for the room that a part makes once, at the start, for the largest text it can
// be given. Its memory comes zeroed from calloc, in blocks large enough to be fresh pages. A
// vector's value-initialised elements are left as those zero bytes rather than written. So the
// pages that no text ever reaches are never touched, and they cost the host nothing. It is
// only for types whose value-initialised form is all zero bytes, and for a few large blocks
// made once.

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

    // A block has at least this many bytes. The C library maps a block this large as fresh zero
    // pages. A smaller block would come from its heap, and calloc would clear it, and so touch
    // it.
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
