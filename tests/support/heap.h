// The heap's use, for tests that check what the window and its drivers hold.
#pragma once
#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
#define SS_HEAP_COUNTED_BY_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SS_HEAP_COUNTED_BY_SANITIZER 1
#endif
#endif
#ifdef SS_HEAP_COUNTED_BY_SANITIZER
#include <cstddef>
// The sanitizer's runtime has it; not every compiler ships the header.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace heap {

// MiB handed out by the heap now, the drivers' allocations included (under
// the address sanitizer, by its own allocator's count).
inline double in_use_mib() {
#ifdef SS_HEAP_COUNTED_BY_SANITIZER
    const double bytes = static_cast<double>(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 m = mallinfo2();
    const double bytes = static_cast<double>(m.uordblks + m.hblkhd);
#endif
    return bytes / (1 << 20);
}

}  // namespace heap
