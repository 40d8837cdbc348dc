// The files of --state-in and --state-out: a .vstpreset (component and
// controller state, for the class it names), or the component's state as raw
// bytes, as a DAW keeps it inside its project.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "host/module.h"

namespace sondrel::render {

struct SavedState {
  std::vector<std::uint8_t> component;
  std::optional<std::vector<std::uint8_t>> controller;
};

// A path ending in .vstpreset (in any case) is written as a preset file.
bool IsPresetPath(const std::string& path);

// The state in `path` for class `entry` of `module`. A preset file is taken by
// its extension, by its header under any other name, or as base64 text (the
// form a DAW's project file holds it in); its class ID must be the class's.
// Anything else is the component's raw state.
zarnek::base::Result<SavedState> ReadStateFile(const std::string& path,
                                               const zarnek::host::Module& module,
                                               const zarnek::host::ClassEntry& entry);

// What --state-out writes to `path`: a preset file for `entry` when the path
// ends in .vstpreset, else the component's raw state.
std::vector<std::uint8_t> StateFileBytes(const std::string& path,
                                         const zarnek::host::ClassEntry& entry,
                                         const SavedState& state);

}  // namespace sondrel::render
