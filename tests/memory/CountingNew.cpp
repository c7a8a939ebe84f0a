/*
 * Replaces the global operator new and delete so every allocation passes through Take and Give.
 * These keep the bytes held now and the most held at once since ResetPeak. Each block is counted
 * by malloc_usable_size rather than the size asked for, so Take adds and Give subtracts the same
 * amount for it.
 */
#include "CountingNew.h"

#include <malloc.h>

#include <cstdlib>
#include <new>

namespace {

size_t live = 0;
size_t peak = 0;

void* Take(size_t size) {
    // A request of zero bytes asks malloc for one, so new gives a non-null pointer and throws only
    // when malloc fails.
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) throw std::bad_alloc();
    live += malloc_usable_size(p);
    if (live > peak) peak = live;
    return p;
}

void Give(void* p) noexcept {
    if (p == nullptr) return;
    live -= malloc_usable_size(p);
    std::free(p);
}

}  // namespace

namespace sarvello::test {

size_t ResetPeak() {
    peak = live;
    return live;
}

size_t PeakBytes() { return peak; }

}  // namespace sarvello::test

void* operator new(size_t size) { return Take(size); }
void* operator new[](size_t size) { return Take(size); }
// The nothrow forms turn a failed Take into a null result instead of an exception.
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    try {
        return Take(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](size_t size, const std::nothrow_t& t) noexcept { return operator new(size, t); }
void operator delete(void* p) noexcept { Give(p); }
void operator delete[](void* p) noexcept { Give(p); }
void operator delete(void* p, size_t) noexcept { Give(p); }
void operator delete[](void* p, size_t) noexcept { Give(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Give(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Give(p); }
