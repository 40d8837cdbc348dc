/*
 * Keeps, per thread, the type and stack of the latest recorded throw until a handler asks for it
 * by type.
 */
#include "bridge/support/throw_site.h"

namespace zarnek::bridge {

namespace {

struct ThrowSite {
  const std::type_info* type = nullptr;
  base::StackTrace trace{};
};

constinit thread_local ThrowSite latestThrow;

}  // namespace

void RecordThrowSite(const std::type_info* type) noexcept {
  latestThrow.type = type;
  base::CaptureStack(latestThrow.trace);
}

bool TakeThrowSite(const std::type_info* type, base::StackTrace& trace) noexcept {
  bool matches = type != nullptr && latestThrow.type != nullptr && *latestThrow.type == *type;
  if (matches) trace = latestThrow.trace;
  // Cleared on a mismatch too, so a record answers one query at most.
  latestThrow.type = nullptr;
  return matches;
}

}  // namespace zarnek::bridge
