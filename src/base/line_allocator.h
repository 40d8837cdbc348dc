// Storage on cache lines of its own: every block starts on a 64-byte line and
// is padded to a whole number of lines, so data one instance writes on every
// call never shares a line with another instance's (two threads writing one
// line slow each other down even when they write different bytes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>

namespace zarnek::base {

inline constexpr std::size_t kCacheLine = 64;

// `bytes` (a whole number of lines) starting on a line of their own. One plain
// malloc of a line more, aligned by hand, with the malloc'd address kept in the
// word before the block: the C library's aligned allocation splits and frees a
// leading chunk on every call, which made set-up, with its few dozen small
// lists, cost several times the lists themselves.
inline void* AllocateLines(std::size_t bytes) {
  void* base = std::malloc(bytes + kCacheLine);
  if (base == nullptr) throw std::bad_alloc();
  const auto start = (reinterpret_cast<std::uintptr_t>(base) + kCacheLine) & ~(kCacheLine - 1);
  reinterpret_cast<void**>(start)[-1] = base;
  return reinterpret_cast<void*>(start);
}
inline void FreeLines(void* block) noexcept {
  if (block != nullptr) std::free(static_cast<void**>(block)[-1]);
}

// A stateless allocator for containers whose storage the audio thread writes.
// The lower-case names are the ones the standard's allocator interface asks for.
template <class T>
class LineAllocator {
 public:
  using value_type = T;  // NOLINT(readability-identifier-naming)

  LineAllocator() = default;
  // Converting, as allocators are.
  template <class U>
  LineAllocator(const LineAllocator<U>& /*other*/) noexcept {}  // NOLINT

  T* allocate(std::size_t n) {  // NOLINT(readability-identifier-naming)
    if (n > (std::numeric_limits<std::size_t>::max() - kCacheLine) / sizeof(T)) {
      throw std::bad_array_new_length();
    }
    if constexpr (alignof(T) > kCacheLine) {
      return static_cast<T*>(::operator new (padded(n), std::align_val_t{alignof(T)}));
    } else {
      return static_cast<T*>(AllocateLines(padded(n)));
    }
  }
  void deallocate(T* p, std::size_t /*n*/) noexcept {  // NOLINT(readability-identifier-naming)
    if constexpr (alignof(T) > kCacheLine) {
      ::operator delete (p, std::align_val_t{alignof(T)});
    } else {
      FreeLines(p);
    }
  }

  friend bool operator==(const LineAllocator&, const LineAllocator&) = default;

 private:
  static constexpr std::size_t padded(std::size_t n) {
    return (n * sizeof(T) + kCacheLine - 1) / kCacheLine * kCacheLine;
  }
};

}  // namespace zarnek::base
