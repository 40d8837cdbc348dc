/*
 * Fills one shared Parameter through chained calls. A step that can judge its argument alone
 * records an error and leaves the earlier setting in place; checks that need several fields
 * together, such as range against step count, wait for TryBuild. The plain default is also held
 * back until then, as normalising it needs the final range, steps and curve, so Range, Steps and
 * Default may come in any order.
 */
#include "framework/param/builder.h"

#include <cmath>
#include <string>
#include <utility>

#include "base/format.h"
#include "framework/param/errors.h"

namespace zarnek::param {

Builder::Builder(std::uint32_t id, std::string name) : param_(std::make_shared<Parameter>()) {
  param_->id = id;
  // Copied before the name is moved from on the next line; ShortName can replace it later.
  param_->shortName = name;
  param_->name = std::move(name);
  param_->flags = kCanAutomate;
}

Builder New(std::uint32_t id, std::string name) { return Builder(id, std::move(name)); }

Builder& Builder::Range(double min, double max) {
  param_->min = min;
  param_->max = max;
  return *this;
}

Builder& Builder::Unit(std::string unit) {
  param_->unit = std::move(unit);
  return *this;
}

Builder& Builder::Default(double plain) {
  if (!std::isfinite(plain)) {
    errs_.push_back(
        base::Error::Wrap("default value " + base::FormatFloat(plain), ErrInvalidNumber));
  } else {
    rawDefault_ = plain;
  }
  return *this;
}

Builder& Builder::Steps(std::int32_t count) {
  if (count < 0) {
    errs_.push_back(base::Error::Wrap("step count " + std::to_string(count), ErrInvalidStepCount));
  } else {
    param_->stepCount = count;
  }
  return *this;
}

Builder& Builder::AddFlags(std::uint32_t flags) {
  param_->flags |= flags;
  return *this;
}

Builder& Builder::RemoveFlags(std::uint32_t flags) {
  param_->flags &= ~flags;
  return *this;
}

Builder& Builder::Hidden() { return AddFlags(kIsHidden); }
Builder& Builder::ReadOnly() { return AddFlags(kIsReadOnly); }
Builder& Builder::Bypass() { return AddFlags(kIsBypass); }
// One step over a span of 1 meets TryBuild's rule that the step count equals max - min.
Builder& Builder::Toggle() { return Range(0, 1).Steps(1); }

Builder& Builder::Formatter(FormatFunc format, ParseFunc parse) {
  param_->formatFunc_ = std::move(format);
  param_->parseFunc_ = std::move(parse);
  return *this;
}

Builder& Builder::ShortName(std::string shortName) {
  param_->shortName = std::move(shortName);
  return *this;
}

Builder& Builder::Logarithmic(double factor) {
  if (!(std::isfinite(factor) && factor > 0)) {
    errs_.push_back(
        base::Error::Wrap("logarithmic factor " + base::FormatFloat(factor), ErrInvalidNumber));
  } else {
    param_->logarithmicFactor_ = factor;
    // The curve's divisor, worked out once here and not at every mapping: factor 9 gives ln 10,
    // about 2.303.
    param_->logarithmicScale_ = std::log1p(factor);
  }
  return *this;
}

Builder& Builder::Err(base::Error err) {
  if (err) errs_.push_back(std::move(err));
  return *this;
}

BuildResult Builder::TryBuild() {
  Parameter& p = *param_;
  // Runs after the steps are done, so it sees the final mapping: in a linear range 0..10 a default
  // of 2.5 becomes 0.25, and one of 12 is clamped to 1.
  p.defaultValue = p.Normalize(rawDefault_);
  p.SetNormalized(p.defaultValue);

  // Works on a copy, so the errors found below are not added to those the builder recorded.
  std::vector<base::Error> errs = errs_;
  const std::string quoted = base::Quote(p.name);
  if (p.name.empty()) errs.emplace_back(ErrMissingName);
  // Negated so that a NaN bound, which fails every comparison, is refused as well.
  if (!(p.min < p.max)) {
    errs.push_back(base::Error::Wrap(
        quoted + ": min " + base::FormatFloat(p.min) + ", max " + base::FormatFloat(p.max),
        ErrInvalidRange));
  }
  // A step is one plain unit, because Denormalize adds whole steps to min: 0..4 needs exactly 4
  // steps, and 0..1 with 4 steps is refused.
  if (p.stepCount > 0 && !(static_cast<double>(p.stepCount) == p.max - p.min)) {
    errs.push_back(base::Error::Wrap(quoted + ": range " + base::FormatFloat(p.min) + ".." +
                                         base::FormatFloat(p.max) + " does not span " +
                                         std::to_string(p.stepCount) + " steps",
                                     ErrInvalidStepCount));
  }
  if (p.logarithmicFactor_ > 0) {
    if (p.stepCount > 0) {
      errs.push_back(
          base::Error::Wrap(quoted + ": logarithmic normalization requires a continuous parameter",
                            ErrInvalidStepCount));
    }
    // Finite bounds can still overflow here: -1e308..1e308 spans 2e308, which a double holds only
    // as infinity.
    if (!std::isfinite(p.max - p.min)) {
      errs.push_back(base::Error::Wrap(
          quoted + ": logarithmic normalization requires a finite range span", ErrInvalidRange));
    }
  }
  return {param_, base::Error::Join(std::move(errs))};
}

std::shared_ptr<Parameter> Builder::Build() { return TryBuild().param; }

}  // namespace zarnek::param
