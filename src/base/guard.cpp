#include "base/guard.h"

#include <cxxabi.h>

#include <exception>

#include "base/diagnostics.h"
#include "base/throw_site.h"

namespace zarnek::base {

void LogFailure(std::string_view label, std::string_view description) noexcept {
  WriteFailureBlock(label, description);
}

std::string DescribeCurrentException() noexcept {
  try {
    try {
      throw;
    } catch (const std::exception& e) {
      return e.what();
    } catch (const char* text) {
      return text != nullptr ? text : "exception";
    } catch (const std::string& text) {
      return text;
    } catch (...) {
      return "exception of unknown type";
    }
  } catch (...) {
    // Copying the description failed (out of memory): a fixed text needs none.
    return {};
  }
}

void LogCurrentFailure(const char* label) noexcept {
  std::string description = DescribeCurrentException();
  std::string_view text =
      description.empty() ? std::string_view("exception") : std::string_view(description);
  // The stack where the exception was raised, when the module recorded it.
  StackTrace site;
  bool haveSite = TakeThrowSite(abi::__cxa_current_exception_type(), site);
  WriteFailureBlock(label != nullptr ? label : "", text, haveSite ? &site : nullptr);
}

}  // namespace zarnek::base
