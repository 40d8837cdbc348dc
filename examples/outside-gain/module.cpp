// The module's entry code: its classes, in the order the factory lists them.
#include "zarnek/module.h"
#include "gain.h"

ZARNEK_MODULE(outside::GainClass)
