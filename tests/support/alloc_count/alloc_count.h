// Counts every heap allocation and release a test program makes while `counting` is set, by
// replacing the global allocation functions of the program that links it.
//
// Where glibc's allocator can be wrapped (no sanitizer bringing its own), the C allocator's
// entry points are replaced and count, so allocations made through malloc directly, and
// those of a module loaded into the program, are seen too; operator new reaches them and
// does not count again. Elsewhere operator new counts.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ZARNEK_SANITIZER_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZARNEK_SANITIZER_ALLOCATOR 1
#endif

namespace zarnek::testsupport {

#if !defined(ZARNEK_SANITIZER_ALLOCATOR) && defined(__GLIBC__)
inline constexpr bool kMallocCounted = true;
#else
inline constexpr bool kMallocCounted = false;
#endif

extern std::atomic<bool> counting;
extern std::atomic<std::int64_t> allocations;
extern std::atomic<std::int64_t> deallocations;

}  // namespace zarnek::testsupport
