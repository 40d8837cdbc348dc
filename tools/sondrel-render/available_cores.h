// How many cores this process may run on: those its CPU affinity allows (as
// `taskset` or a container sets it), not all the machine has.
#pragma once

namespace sondrel::render {

// At least 1.
int AvailableCores();

}  // namespace sondrel::render
