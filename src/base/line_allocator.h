// Storage on cache lines of its own: every block starts on a 64-byte line and
// is padded to a whole number of lines, so data one instance writes on every
// call never shares a line with another instance's (two threads writing one
// line slow each other down even when they write different bytes).
#pragma once

#include <cstddef>
#include <limits>
#include <new>

namespace zarnek::base {

inline constexpr std::size_t kCacheLine = 64;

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
    return static_cast<T*>(::operator new (padded(n), std::align_val_t{alignment()}));
  }
  void deallocate(T* p, std::size_t /*n*/) noexcept {  // NOLINT(readability-identifier-naming)
    ::operator delete (p, std::align_val_t{alignment()});
  }

  friend bool operator==(const LineAllocator&, const LineAllocator&) = default;

 private:
  static constexpr std::size_t alignment() {
    return alignof(T) > kCacheLine ? alignof(T) : kCacheLine;
  }
  static constexpr std::size_t padded(std::size_t n) {
    return (n * sizeof(T) + kCacheLine - 1) / kCacheLine * kCacheLine;
  }
};

}  // namespace zarnek::base
