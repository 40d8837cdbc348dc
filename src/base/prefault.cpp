#include "base/prefault.h"

#include <cstdint>

namespace zarnek::base {
namespace {

// The smallest page of the platforms we build for; touching more often than
// the real page size costs little.
constexpr std::uintptr_t kPage = 4096;

}  // namespace

void TouchPages(void* begin, void* end) noexcept {
  auto* const first = static_cast<unsigned char*>(begin);
  const auto length = static_cast<std::size_t>(static_cast<unsigned char*>(end) - first);
  if (length == 0) return;
  // Volatile, so the stores are made although nothing reads them.
  volatile unsigned char* const bytes = first;
  bytes[0] = 0;
  const auto start = reinterpret_cast<std::uintptr_t>(first);
  for (std::size_t i = kPage - start % kPage; i < length; i += kPage) bytes[i] = 0;
}

}  // namespace zarnek::base
