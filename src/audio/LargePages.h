#pragma once
// Asks the kernel for large pages for a big buffer that is about to be filled:
// a whole MP3 file is tens of megabytes, and touching it page by page costs
// more than reading it. Only a hint: where the system does not take it,
// nothing changes.

#include <cstddef>
#include <cstdint>

namespace sarvello::large_pages {

// The whole large pages inside [data, data + size), before anything is
// written there.
void Advise(uint8_t* data, size_t size);

}  // namespace sarvello::large_pages
