// Writes the storage a vector has reserved, at set-up: memory fresh from the
// system is mapped only when first written, and a page fault on the audio
// thread costs more than the block it interrupts.
#pragma once

#include <cstddef>

namespace zarnek::base {

// [main-thread] Writes a byte of every page of [begin, end), so each is mapped.
void TouchPages(void* begin, void* end) noexcept;

// [main-thread] Touches the vector's unused room, past its elements (which
// stay as they are). The room holds no objects yet: the bytes written there
// are overwritten by whatever the vector constructs later.
template <class Vector>
void Prefault(Vector& v) noexcept {
  if (v.capacity() == v.size()) return;
  TouchPages(v.data() + v.size(), v.data() + v.capacity());
}

}  // namespace zarnek::base
