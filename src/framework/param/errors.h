// Sentinel errors of the parameter model.
#pragma once

#include "base/error.h"

namespace zarnek::param {

inline constexpr base::ErrorDef ErrInvalidNumber{"invalid number"};
inline constexpr base::ErrorDef ErrUnknownOption{"unknown option"};
inline constexpr base::ErrorDef ErrMissingName{"parameter name must not be empty"};
inline constexpr base::ErrorDef ErrInvalidRange{"parameter max must be greater than min"};
inline constexpr base::ErrorDef ErrInvalidStepCount{"invalid step count"};
inline constexpr base::ErrorDef ErrNoOptions{"choice parameter requires at least one option"};
inline constexpr base::ErrorDef ErrDuplicateID{"parameter ID already registered"};
// Registry::Add refuses an empty parameter reference.
inline constexpr base::ErrorDef ErrNullParameter{"parameter must not be nil"};
// Registry::Add after the registry was frozen (the instance is in use).
inline constexpr base::ErrorDef ErrRegistryFrozen{"parameter registry is frozen"};

}  // namespace zarnek::param
