// The processor the core benchmarks drive: copies input to output, with two
// parameters ("Level", 1, and "Pan", 2) for the benchmarks to automate.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>

#include "framework/param/builder.h"
#include "framework/plugin/base_processor.h"

namespace zarnek::coretest {

class CopyProcessor : public plugin::BaseProcessor {
 public:
  explicit CopyProcessor(std::optional<bus::Configuration> buses = std::nullopt)
      : BaseProcessor(std::move(buses)) {
    Parameters().Add(param::New(1, "Level").Default(0.5).Build());
    Parameters().Add(param::New(2, "Pan").Default(0.5).Build());
  }
  void ProcessAudio(process::Context& ctx) override {
    std::size_t channels = std::min(ctx.input.size(), ctx.output.size());
    for (std::size_t c = 0; c < channels; ++c) {
      std::copy(ctx.input[c].begin(), ctx.input[c].end(), ctx.output[c].begin());
    }
  }
};

}  // namespace zarnek::coretest
