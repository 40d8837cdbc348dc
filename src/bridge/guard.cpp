/*
 * Turns the exception being handled into text and writes it, with a label, as a panic block; an
 * empty description is logged as "exception".
 */
#include "bridge/guard.h"

#include <exception>

#include "base/diagnostics.h"

namespace sondrel::bridge {

void logPanic(std::string_view label, std::string_view description) noexcept {
  base::WritePanicBlock(label, description);
}

// Call it only inside a catch handler: the bare rethrow finds the type, and with no exception in
// flight it ends the process.
std::string describeCurrentException() noexcept {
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

void logCurrentPanic(const char* label) noexcept {
  std::string description = describeCurrentException();
  logPanic(label != nullptr ? label : "",
           description.empty() ? std::string_view("exception") : std::string_view(description));
}

}  // namespace sondrel::bridge
