// The start-up of a module built as an LV2 bundle (the LV2 side of
// ZARNEK_MODULE): the DSP kernels, then the classes, once.
#pragma once

namespace zarnek::lv2 {

// Returns once the module's start-up has finished (at once when none began).
void AwaitModuleStartup() noexcept;

}  // namespace zarnek::lv2
