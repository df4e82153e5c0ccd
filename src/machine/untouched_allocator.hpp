#pragma once
// An allocator for the room a part makes once at the start for the largest text it can be
// given: its memory comes zeroed from calloc, and a vector's value-initialised elements are left
// as those zero bytes rather than written, so the pages no text ever reaches are never touched
// and cost the host nothing. Only for types whose value-initialised form is all zero bytes.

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

    T* allocate(std::size_t n) {
        void* memory = std::calloc(n, sizeof(T));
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
