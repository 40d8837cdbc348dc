// Error values: expected failures are returned, never thrown.
//
// An empty Error is success. A failed Error has a message and may wrap a
// cause (kept reachable through Unwrap) or join several errors (each part
// stays matchable). Sentinels are constexpr ErrorDef objects whose address is
// their identity; numeric codes (the binary-interface error codes) match by
// value.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zarnek::base {

// A sentinel error: compare by identity with Is(err, ErrSomething).
// A non-zero code makes every error carrying the same code match it.
struct ErrorDef {
  const char* message;
  int code = 0;
};

class Error {
 public:
  constexpr Error() = default;
  // Implicit so that `return ErrBusNotFound;` reads naturally.
  constexpr Error(const ErrorDef& sentinel) : sentinel_(&sentinel) {}  // NOLINT

  explicit operator bool() const { return sentinel_ != nullptr || node_ != nullptr; }
  bool Ok() const { return !static_cast<bool>(*this); }

  std::string Message() const;
  // The wrapped cause, or success when there is none.
  Error Unwrap() const;
  // The parts of a joined error; empty for any other error.
  const std::vector<Error>& Parts() const;
  // The numeric code this error carries itself (0 when none).
  int OwnCode() const;
  // The sentinel this error is, or null.
  const ErrorDef* Sentinel() const { return sentinel_; }

  // A new error with its own message.
  static Error New(std::string message);
  // A new error carrying a numeric code that matches sentinels of that code.
  static Error WithCode(int code, std::string message);
  // "context: cause" with the cause kept reachable.
  static Error Wrap(std::string_view context, Error cause);
  // A full message of the caller's making (the cause's text already inside),
  // with the cause kept reachable.
  static Error WithCause(std::string message, Error cause);
  // Joins the failed errors of `errs` (success ones are skipped); the message
  // lists their messages separated by line feeds. Success when none failed.
  static Error Join(std::vector<Error> errs);

 private:
  struct Node;
  const ErrorDef* sentinel_ = nullptr;
  std::shared_ptr<const Node> node_;
};

struct Error::Node {
  std::string message;
  Error cause;
  std::vector<Error> parts;
  int code = 0;
};

// True when `err`, its chain of causes or any part of a joined error is the
// sentinel `target`, or carries the same non-zero code.
bool Is(const Error& err, const ErrorDef& target);
// The first non-zero code found in the chain (self, causes, parts), or 0.
int CodeOf(const Error& err);

// A value or an error.
template <class T>
struct Result {
  T value{};
  Error error;

  Result() = default;
  Result(T v) : value(std::move(v)) {}      // NOLINT: implicit by design
  Result(Error e) : error(std::move(e)) {}  // NOLINT
  Result(const ErrorDef& e) : error(e) {}   // NOLINT
  bool Ok() const { return error.Ok(); }
};

}  // namespace zarnek::base
