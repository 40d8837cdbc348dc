#include "base/error.h"

namespace zarnek::base {

namespace {
// Parts returns a reference, so errors without a node need this lasting empty list to refer to.
const std::vector<Error> kNoParts;
}  // namespace

std::string Error::Message() const {
  if (sentinel_ != nullptr) return sentinel_->message;
  if (node_ != nullptr) return node_->message;
  return {};
}

Error Error::Unwrap() const { return node_ != nullptr ? node_->cause : Error(); }

const std::vector<Error>& Error::Parts() const {
  return node_ != nullptr ? node_->parts : kNoParts;
}

int Error::OwnCode() const {
  if (sentinel_ != nullptr) return sentinel_->code;
  return node_ != nullptr ? node_->code : 0;
}

Error Error::New(std::string message) {
  Error e;
  e.node_ = std::make_shared<const Node>(Node{std::move(message), Error(), {}, 0});
  return e;
}

Error Error::WithCode(int code, std::string message) {
  Error e;
  e.node_ = std::make_shared<const Node>(Node{std::move(message), Error(), {}, code});
  return e;
}

Error Error::Wrap(std::string_view context, Error cause) {
  std::string message(context);
  message += ": ";
  message += cause.Message();
  return WithCause(std::move(message), std::move(cause));
}

Error Error::WithCause(std::string message, Error cause) {
  Error e;
  e.node_ = std::make_shared<const Node>(Node{std::move(message), std::move(cause), {}, 0});
  return e;
}

Error Error::Join(std::vector<Error> errs) {
  std::vector<Error> parts;
  std::string message;
  for (auto& err : errs) {
    if (!err) continue;
    if (!parts.empty()) message += '\n';
    message += err.Message();
    // Moved only after its message was read; a non-empty parts list also makes the next failed
    // error start with a line feed.
    parts.push_back(std::move(err));
  }
  if (parts.empty()) return {};
  Error e;
  e.node_ = std::make_shared<const Node>(Node{std::move(message), Error(), std::move(parts), 0});
  return e;
}

bool Is(const Error& err, const ErrorDef& target) {
  if (!err) return false;
  if (err.Sentinel() == &target) return true;
  // Zero means no code, so it is excluded; otherwise uncoded errors would match uncoded sentinels.
  if (target.code != 0 && err.OwnCode() == target.code) return true;
  for (const auto& part : err.Parts()) {
    if (Is(part, target)) return true;
  }
  return Is(err.Unwrap(), target);
}

int CodeOf(const Error& err) {
  if (!err) return 0;
  if (int code = err.OwnCode(); code != 0) return code;
  // Parts are searched in order before the cause, and the first non-zero code wins.
  for (const auto& part : err.Parts()) {
    if (int code = CodeOf(part); code != 0) return code;
  }
  return CodeOf(err.Unwrap());
}

}  // namespace zarnek::base
