/*
 * One slot per thread holds the latest recorded throw: each record overwrites it and a take
 * empties it, so no lock is needed.
 */
#include "base/throw_site.h"

namespace zarnek::base {

namespace {

struct ThrowSite {
  const std::type_info* type = nullptr;
  StackTrace trace{};
};

constinit thread_local ThrowSite latestThrow;

}  // namespace

void RecordThrowSite(const std::type_info* type) noexcept {
  latestThrow.type = type;
  base::CaptureStack(latestThrow.trace);
}

bool TakeThrowSite(const std::type_info* type, StackTrace& trace) noexcept {
  // Compares the types by value, not by address.
  bool matches = type != nullptr && latestThrow.type != nullptr && *latestThrow.type == *type;
  if (matches) trace = latestThrow.trace;
  latestThrow.type = nullptr;
  return matches;
}

}  // namespace zarnek::base
