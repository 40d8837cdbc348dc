// Fluent construction of parameters. Steps never fail at once: they collect
// errors, and TryBuild reports them together with its own validation.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/error.h"
#include "framework/param/parameter.h"

namespace zarnek::param {

struct BuildResult {
  std::shared_ptr<Parameter> param;  // present even when error is set
  base::Error error;
};

class Builder {
 public:
  // As New(id, name).
  Builder(std::uint32_t id, std::string name);

  Builder& Range(double min, double max);
  Builder& Unit(std::string unit);
  // The default in plain units; NaN and infinities are refused (recorded).
  Builder& Default(double plain);
  // A negative count is refused (recorded) and the count stays.
  Builder& Steps(std::int32_t count);
  Builder& AddFlags(std::uint32_t flags);
  Builder& RemoveFlags(std::uint32_t flags);
  // Shorthands for AddFlags(kIsHidden), AddFlags(kIsReadOnly) and
  // AddFlags(kIsBypass).
  Builder& Hidden();
  Builder& ReadOnly();
  Builder& Bypass();
  // An on/off switch: range 0..1 in one step.
  Builder& Toggle();
  Builder& Formatter(FormatFunc format, ParseFunc parse);
  Builder& ShortName(std::string shortName);
  // Logarithmic normalisation: normalised = ln(1 + r * factor) / ln(1 + factor)
  // for the linear position r. A factor that is not finite and positive is
  // refused (recorded).
  Builder& Logarithmic(double factor);
  // Records an error of the caller's to be reported by TryBuild.
  Builder& Err(base::Error err);

  // Sets the default, starts the value there and validates. The parameter is
  // returned whether or not validation passed; the builder is spent.
  BuildResult TryBuild();
  // TryBuild without its error.
  std::shared_ptr<Parameter> Build();

 private:
  std::shared_ptr<Parameter> param_;
  double rawDefault_ = 0;
  std::vector<base::Error> errs_;
};

// A builder for a new automatable parameter: range 0..1, short name = name.
Builder New(std::uint32_t id, std::string name);

}  // namespace zarnek::param
