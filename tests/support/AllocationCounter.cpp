// The program's heap allocations, counted. Outside AddressSanitizer this
// file replaces every form of the global operator new and delete (plain,
// array, sized, aligned, nothrow) with malloc-based ones that count each
// call; under AddressSanitizer it counts through the sanitizer's allocation
// hook and leaves the sanitizer's operators alone.
//
// Everything lives in this one file, so that a binary referring to the
// counter below gets the replaced operators with it.

#include "tests/support/AllocationCounter.h"

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::uint64_t> gTotal{0};
thread_local std::uint64_t tThread = 0;

void Note() noexcept {
    gTotal.fetch_add(1, std::memory_order_relaxed);
    ++tThread;
}

}  // namespace

#if KAV_ALLOC_COUNTER_REPLACES_NEW

namespace {

void EnsureCounting() {}

void* TryAllocate(std::size_t size) noexcept {
    return std::malloc(size ? size : 1);
}

void* TryAllocateAligned(std::size_t size, std::align_val_t align) noexcept {
    const auto alignment = static_cast<std::size_t>(align);
    if (size > static_cast<std::size_t>(-1) - alignment)
        return nullptr;
    const std::size_t rounded = (size + alignment - 1) / alignment * alignment;
    return std::aligned_alloc(alignment, rounded ? rounded : alignment);
}

// One counted allocation; on failure the new-handler gets its chances, as
// for the library's own operator new.
template <class Try>
void* Allocate(Try attempt) {
    Note();
    while (true) {
        if (void* p = attempt())
            return p;
        const std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        handler();
    }
}

template <class Try>
void* AllocateOrNull(Try attempt) noexcept {
    try {
        return Allocate(attempt);
    } catch (...) {
        return nullptr;
    }
}

}  // namespace

void* operator new(std::size_t size) {
    return Allocate([size] { return TryAllocate(size); });
}
void* operator new[](std::size_t size) {
    return Allocate([size] { return TryAllocate(size); });
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return AllocateOrNull([size] { return TryAllocate(size); });
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return AllocateOrNull([size] { return TryAllocate(size); });
}
void* operator new(std::size_t size, std::align_val_t align) {
    return Allocate([size, align] { return TryAllocateAligned(size, align); });
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return Allocate([size, align] { return TryAllocateAligned(size, align); });
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return AllocateOrNull([size, align] { return TryAllocateAligned(size, align); });
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return AllocateOrNull([size, align] { return TryAllocateAligned(size, align); });
}

void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}

#else  // AddressSanitizer: count through its hook, keep its allocator.

// From the sanitizer runtime (sanitizer/allocator_interface.h, which this
// compiler does not ship). Returns non-zero once the hooks are in place.
extern "C" {
using KavMallocHook = void (*)(const volatile void*, std::size_t);
using KavFreeHook = void (*)(const volatile void*);
int __sanitizer_install_malloc_and_free_hooks(KavMallocHook malloc_hook, KavFreeHook free_hook);
}

namespace {

void OnAllocate(const volatile void*, std::size_t) {
    Note();
}

void OnFree(const volatile void*) {}

void EnsureCounting() {
    static const bool installed =
        __sanitizer_install_malloc_and_free_hooks(&OnAllocate, &OnFree) != 0;
    if (!installed) {
        std::fputs("kav_alloc_counter: the sanitizer took no allocation hook\n", stderr);
        std::abort();
    }
}

}  // namespace

#endif

namespace kavtest {

std::uint64_t TotalAllocations() {
    EnsureCounting();
    return gTotal.load(std::memory_order_relaxed);
}

std::uint64_t ThreadAllocations() {
    EnsureCounting();
    return tThread;
}

AllocationCounter::AllocationCounter(Threads threads) : threads_(threads), start_(Now()) {}

std::uint64_t AllocationCounter::Count() const {
    return Now() - start_;
}

std::uint64_t AllocationCounter::Now() const {
    return threads_ == Threads::All ? TotalAllocations() : ThreadAllocations();
}

}  // namespace kavtest
