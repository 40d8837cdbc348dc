#include "vst3/types.h"

namespace zarnek::vst3 {

namespace {

const base::ErrorDef* knownError(int code) {
  static constexpr const base::ErrorDef* kErrors[] = {
      &ErrNotImplemented, &ErrInvalidArgument, &ErrNullStream, &ErrShortRead,
      &ErrInvalidLength,  &ErrStreamFailure,   &ErrShortWrite,
  };
  if (code >= -7 && code <= -1) return kErrors[-code - 1];
  return nullptr;
}

}  // namespace

const char* ErrorMessage(int code) {
  const base::ErrorDef* known = knownError(code);
  return known != nullptr ? known->message : "unknown error";
}

base::Error ErrorFromCode(int code) {
  if (code == 0) return {};
  if (const base::ErrorDef* known = knownError(code)) return *known;
  return base::Error::WithCode(code, "unknown error");
}

}  // namespace zarnek::vst3
