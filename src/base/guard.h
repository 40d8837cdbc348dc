// The failure guard at a binary interface's boundary: whatever escapes the
// guarded body is caught, reported once on stderr, and turned into the
// operation's neutral result, so no failure ever crosses into the host.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace zarnek::base {

// Writes "zarnek: panic in <label>: <description>\n<stack trace>\n" to stderr.
void LogFailure(std::string_view label, std::string_view description) noexcept;

// The description of the exception being handled; call only inside a catch
// block. std::exception gives its what(), thrown texts themselves.
std::string DescribeCurrentException() noexcept;

// Reports the exception being handled under `label`; call only inside a
// catch block.
void LogCurrentFailure(const char* label) noexcept;

// Runs `body` and returns its result, or T{} (0, 0.0, null; nothing for void)
// when a failure escapes it.
template <class T, class F>
T RecoverFailure(const char* label, F&& body) noexcept {
  try {
    if constexpr (std::is_void_v<T>) {
      std::forward<F>(body)();
    } else {
      return std::forward<F>(body)();
    }
  } catch (...) {
    LogCurrentFailure(label);
  }
  if constexpr (!std::is_void_v<T>) return T{};
}

}  // namespace zarnek::base
