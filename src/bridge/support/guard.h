// The failure guard as the bridge uses it: the framework's guard (base/guard.h)
// and its form for operations that return a VST 3 result code.
#pragma once

#include <utility>

#include "base/guard.h"
#include "vst3/types.h"

namespace zarnek::bridge {

using base::DescribeCurrentException;
using base::LogCurrentFailure;
using base::LogFailure;
using base::RecoverFailure;

// Runs `body` and returns its result code, or kResultFalse when a failure
// escapes it.
template <class F>
vst3::tresult RecoverFailureResult(const char* label, F&& body) noexcept {
  try {
    return std::forward<F>(body)();
  } catch (...) {
    LogCurrentFailure(label);
  }
  return vst3::kResultFalse;
}

}  // namespace zarnek::bridge
