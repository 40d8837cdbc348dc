#include "base/fp_env.h"

#if !defined(__x86_64__) && !defined(__i386__)
#include <cfenv>
#include <cstring>

namespace zarnek::base {

static_assert(sizeof(std::fenv_t) <= 64, "the saved environment does not fit");

DefaultFpEnvironment::DefaultFpEnvironment() noexcept {
  std::fenv_t env;
  std::fegetenv(&env);
  std::memcpy(savedEnv_, &env, sizeof env);
  std::fesetenv(FE_DFL_ENV);
}

DefaultFpEnvironment::~DefaultFpEnvironment() {
  std::fenv_t env;
  std::memcpy(&env, savedEnv_, sizeof env);
  std::fesetenv(&env);
}

}  // namespace zarnek::base

#endif
