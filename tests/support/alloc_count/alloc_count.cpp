/*
 * Replaces the program's allocation functions so that heap work is counted while `counting` is
 * set. The operators new and delete go through four helpers built on malloc and free, and an
 * over-aligned block must return through the aligned pair because the pointer handed out is not
 * the one malloc gave. Where glibc's entry points are replaced too, those do the counting and the
 * helpers stay silent, so one request is not counted twice.
 */
#include "alloc_count.h"

#include <malloc.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>

namespace zarnek::testsupport {

// Constant-initialised, so allocations made by other start-up code find them ready.
constinit std::atomic<bool> counting{false};
constinit std::atomic<std::int64_t> allocations{0};
constinit std::atomic<std::int64_t> deallocations{0};

}  // namespace zarnek::testsupport

namespace {

using zarnek::testsupport::kMallocCounted;

// With glibc's entry points replaced this runs inside malloc itself, so it must not allocate, or
// it would call itself. Relaxed order is enough for a plain tally that guards no other data.
void noteIn(std::atomic<std::int64_t>& counter) {
  if (zarnek::testsupport::counting.load(std::memory_order_relaxed)) {
    counter.fetch_add(1, std::memory_order_relaxed);
  }
}
void note() { noteIn(zarnek::testsupport::allocations); }
// Releasing a null pointer is no heap work.
void noteFree(void* p) {
  if (p != nullptr) noteIn(zarnek::testsupport::deallocations);
}

void release(void* p) noexcept {
  // When free is replaced it counts the release itself.
  if (!kMallocCounted) noteFree(p);
  std::free(p);
}

void* allocate(std::size_t size) {
  if (!kMallocCounted) note();
  // malloc may return null for size 0, but operator new must return a usable pointer.
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

// Over-aligned blocks come from malloc too (not every C library has
// aligned_alloc), with the block's own address stored just before the
// aligned one, so that one malloc and one free are counted as before.
void* allocateAligned(std::size_t size, std::align_val_t align) {
  if (!kMallocCounted) note();
  const auto alignment = static_cast<std::size_t>(align);
  constexpr std::size_t kHeader = sizeof(void*);
  // Without this check a huge size would wrap around to a small one, and malloc would return a
  // block that is too short.
  if (size > std::numeric_limits<std::size_t>::max() - alignment - kHeader) throw std::bad_alloc();
  void* block = std::malloc(size + alignment + kHeader);
  if (block == nullptr) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(block) + kHeader;
  // Rounds up to the next multiple, which needs a power of two as alignment. With alignment 64 and
  // a block at 0x1010, start is 0x1018 and aligned is 0x1040.
  const std::uintptr_t aligned = (start + alignment - 1) & ~(std::uintptr_t{alignment} - 1);
  // Rounding up from past the header leaves room for this slot inside the block; in the example it
  // lies at 0x1038.
  reinterpret_cast<void**>(aligned)[-1] = block;
  return reinterpret_cast<void*>(aligned);
}

void releaseAligned(void* p) noexcept {
  // Null has no header in front of it to read.
  if (p == nullptr) return;
  if (!kMallocCounted) noteFree(p);
  std::free(static_cast<void**>(p)[-1]);
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  // noexcept would turn an escaping bad_alloc into a call to terminate, so the failure becomes a
  // null result here.
  try {
    return allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new(std::size_t size, std::align_val_t align) {
  return allocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
  return allocateAligned(size, align);
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  try {
    return allocateAligned(size, align);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  try {
    return allocateAligned(size, align);
  } catch (...) {
    return nullptr;
  }
}

void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete(void* p, std::align_val_t) noexcept { releaseAligned(p); }
void operator delete[](void* p, std::align_val_t) noexcept { releaseAligned(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { releaseAligned(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { releaseAligned(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  releaseAligned(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  releaseAligned(p);
}

#if !defined(ZARNEK_SANITIZER_ALLOCATOR) && defined(__GLIBC__)
// Every allocator entry point of the C library, forwarded to glibc's own.
extern "C" {
// These names bypass the replacements below; forwarding to malloc or free by their usual names
// would recurse without end.
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);

void* malloc(std::size_t n) {
  note();
  return __libc_malloc(n);
}
void* calloc(std::size_t n, std::size_t size) {
  note();
  return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t n) {
  // A realloc counts as one allocation plus, for a non-null block, one release, whether or not the
  // block moves.
  note();
  noteFree(p);
  return __libc_realloc(p, n);
}
void* memalign(std::size_t align, std::size_t n) {
  note();
  return __libc_memalign(align, n);
}
void* aligned_alloc(std::size_t align, std::size_t n) {
  note();
  return __libc_memalign(align, n);
}
int posix_memalign(void** out, std::size_t align, std::size_t n) {
  note();
  // The function reports failure by its return value, and `out` is written only on success.
  void* p = __libc_memalign(align, n);
  if (p == nullptr) return ENOMEM;
  *out = p;
  return 0;
}
void free(void* p) {
  noteFree(p);
  __libc_free(p);
}
}
#endif
