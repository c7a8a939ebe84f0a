#include "audio/LargePages.h"

#include <sys/mman.h>

namespace sarvello::large_pages {

namespace {
// The large page size of x86-64 and of most arm64 kernels; a kernel with
// other sizes rounds within the range itself.
constexpr uintptr_t LargePage = uintptr_t{2} << 20;
}  // namespace

void Advise(uint8_t* data, size_t size) {
#ifdef MADV_HUGEPAGE
    if (data == nullptr) return;
    const auto begin = reinterpret_cast<uintptr_t>(data);
    const uintptr_t first = (begin + LargePage - 1) & ~(LargePage - 1);
    const uintptr_t last = (begin + size) & ~(LargePage - 1);
    if (last <= first) return;
    // A refusal (no transparent large pages) leaves ordinary pages.
    madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    (void)data;
    (void)size;
#endif
}

}  // namespace sarvello::large_pages
