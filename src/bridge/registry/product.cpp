/*
 * Publishes a product's factory information and classes, and turns a start-up failure into a
 * message on stderr. RegisterOrReport runs Register and handles both its returned error and its
 * exceptions.
 */
#include "bridge/registry/product.h"

#include "base/diagnostics.h"
#include "bridge/support/guard.h"

namespace zarnek::bridge {

base::Error Product::Register() const {
  if (plugins.empty()) return {};
  // Set before the classes are validated; nothing here undoes it when registration then fails.
  if (!factory.vendor.empty() || !factory.url.empty() || !factory.email.empty()) {
    SetFactoryInfo(factory);
  }
  if (base::Error err = RegisterClasses(plugins)) return base::Error::Wrap(name, err);
  return {};
}

void Product::RegisterOrReport() const noexcept {
  std::string message;
  try {
    base::Error err = Register();
    if (!err) return;
    message = err.Message();
  } catch (...) {
    message = DescribeCurrentException();
  }
  try {
    ClearClasses();
  } catch (...) {
    // Out of memory: at start-up no list was published before, so it is empty.
  }
  // Joining the strings can itself throw, so the fallback is a fixed text.
  try {
    base::WriteToStderr("zarnek: " + message + "\n");
  } catch (...) {
    base::WriteToStderr("zarnek: class registration failed\n");
  }
}

}  // namespace zarnek::bridge
