// The module is linked with --wrap=__cxa_throw: every throw inside it, the
// C++ runtime's own included, passes here first, so that a contained failure
// is reported with the stack where it was raised.
#include <typeinfo>

#include "base/throw_site.h"

extern "C" {

[[noreturn]] void __real___cxa_throw(void* exception, std::type_info* type, void (*destroy)(void*));

[[noreturn]] void __wrap___cxa_throw(void* exception, std::type_info* type,
                                     void (*destroy)(void*)) {
  zarnek::base::RecordThrowSite(type);
  __real___cxa_throw(exception, type, destroy);
}

}  // extern "C"
