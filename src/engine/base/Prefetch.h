#pragma once
// Asks the processor for memory that is about to be read, so that a walk over objects scattered
// over the heap (a large scene's nodes) does not wait on memory at every one of them.

#include <cstddef>

namespace engine {

// Prefetches the cache lines of `bytes` bytes from `address`; a hint only, harmless on any address.
inline void prefetchRead(const void* address, std::size_t bytes) {
#if defined(__GNUC__) || defined(__clang__)
    const char* first = static_cast<const char*>(address);
    for (std::size_t offset = 0; offset < bytes; offset += 64)
        __builtin_prefetch(first + offset);
#else
    (void)address;
    (void)bytes;
#endif
}

}  // namespace engine
