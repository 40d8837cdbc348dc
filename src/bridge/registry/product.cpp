#include "bridge/registry/product.h"

#include "base/diagnostics.h"
#include "bridge/support/guard.h"

namespace zarnek::bridge {

base::Error Product::Register() const {
  if (Plugins.empty()) return {};
  if (!Factory.Vendor.empty() || !Factory.URL.empty() || !Factory.Email.empty()) {
    SetFactoryInfo(Factory);
  }
  if (base::Error err = RegisterClasses(Plugins)) return base::Error::Wrap(Name, err);
  return {};
}

void Product::MustRegister() const noexcept {
  std::string message;
  try {
    base::Error err = Register();
    if (!err) return;
    message = err.Message();
  } catch (...) {
    message = describeCurrentException();
  }
  try {
    ClearClasses();
  } catch (...) {
    // Out of memory: at start-up no list was published before, so it is empty.
  }
  try {
    base::WriteToStderr("zarnek: " + message + "\n");
  } catch (...) {
    base::WriteToStderr("zarnek: class registration failed\n");
  }
}

}  // namespace zarnek::bridge
