// The Sondrel module: the standard crossfeed class, then the retained one.
#include "sondrel/classes.h"
#include "zarnek/module.h"

ZARNEK_MODULE(sondrel::crossfeed::StandardClass, sondrel::crossfeed::RetainedClass)
