// The edit controller's parameter services. Component and controller are one
// object, so a value set here is the very value the audio path reads.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "bridge/core/component.h"
#include "bridge/core/info_records.h"
#include "bridge/core/later_report.h"
#include "vst3/types.h"

namespace zarnek::bridge {
namespace {

// Folds two failures into one null, a registry that cannot be had and an ID it does not hold, so
// the callers below have a single case to test.
param::Parameter* find(const ComponentImpl& core, std::uint32_t id) {
  base::Result<param::Registry*> registry = core.ParameterRegistry();
  return registry.Ok() ? registry.value->Get(id) : nullptr;
}

}  // namespace

std::int32_t ComponentImpl::GetParameterCount() {
  ReportHostCall("IEditController.getParameterCount");
  base::Result<param::Registry*> registry = ParameterRegistry();
  // Without a registry the count is 0, in step with GetParameterInfo, which then refuses every
  // index.
  return registry.Ok() ? registry.value->Count() : 0;
}

base::Error ComponentImpl::GetParameterInfo(std::int32_t index, vst3::ParameterInfo& info) {
  ReportHostCall("IEditController.getParameterInfo", {index});
  base::Result<param::Registry*> registry = ParameterRegistry();
  const param::Parameter* p = registry.Ok() ? registry.value->GetByIndex(index) : nullptr;
  // The index is not range-checked here: GetByIndex answers null for one it does not have. A
  // missing registry ends here too, before the host's record is touched.
  if (p == nullptr) return vst3::ErrInvalidArgument;
  WriteParameterInfo(*p, info);
  return {};
}

base::Result<std::string> ComponentImpl::GetParamStringByValue(std::uint32_t id,
                                                               double normalized) {
  ReportHostCall("IEditController.getParamStringByValue", {id}, normalized);
  const param::Parameter* p = find(*this, id);
  if (p == nullptr) return vst3::ErrInvalidArgument;
  // The value is formatted as the host sent it; unlike SetParamNormalized, nothing here clamps it
  // or tests that it is finite.
  return p->FormatValue(normalized);
}

base::Result<double> ComponentImpl::GetParamValueByString(std::uint32_t id, std::string_view text) {
  ReportHostCall("IEditController.getParamValueByString", {id});
  const param::Parameter* p = find(*this, id);
  if (p == nullptr) return vst3::ErrInvalidArgument;
  // Only converts: the parsed value goes back to the caller and the parameter keeps its own.
  return p->ParseValue(text);
}

double ComponentImpl::NormalizedParamToPlain(std::uint32_t id, double normalized) {
  ReportHostCall("IEditController.normalizedParamToPlain", {id}, normalized);
  const param::Parameter* p = find(*this, id);
  return p != nullptr ? p->Denormalize(normalized) : normalized;
}

double ComponentImpl::PlainParamToNormalized(std::uint32_t id, double plain) {
  ReportHostCall("IEditController.plainParamToNormalized", {id}, plain);
  const param::Parameter* p = find(*this, id);
  return p != nullptr ? p->Normalize(plain) : plain;
}

double ComponentImpl::GetParamNormalized(std::uint32_t id) {
  const param::Parameter* p = find(*this, id);
  double value = p != nullptr ? p->GetNormalized() : 0;
  // Reported after reading, with the value read.
  ReportHostCall("IEditController.getParamNormalized", {id}, value);
  return value;
}

base::Error ComponentImpl::SetParamNormalized(std::uint32_t id, double normalized) {
  ReportHostCall("IEditController.setParamNormalized", {id}, normalized);
  // Tested before the lookup, so a program choice leaves with the raw value, past the finite test,
  // the clamp and the controllerParams_ call below.
  if (programs_ && id == programs_->ParameterID()) return selectProgram(normalized);
  param::Parameter* p = find(*this, id);
  if (p == nullptr) return vst3::ErrInvalidArgument;
  // NaN would pass through std::clamp, as both its comparisons are false. Coming after the lookup,
  // this test leaves an unknown ID an error even with NaN, while a known parameter keeps its value
  // and the host gets success.
  if (!std::isfinite(normalized)) return {};
  // + 0.0 turns -0 into +0.
  double clamped = std::clamp(normalized, 0.0, 1.0) + 0.0;
  p->SetNormalized(clamped);
  // Told after the store and with the clamped value: for 1.7 from the host, both the parameter and
  // this call are handed 1.
  if (controllerParams_ != nullptr) controllerParams_->ControllerParameterChanged(id, clamped);
  return {};
}

// While processing, the audio thread applies the choice and reports what it
// changed through that block's output parameter changes; applied here, it is
// reported by the next block.
base::Error ComponentImpl::selectProgram(double normalized) {
  // Outside a block there is no output parameter list to write to, so the changes go to this sink,
  // which lives for this call only. The caller has already tested programs_, which is dereferenced
  // here.
  LaterReport changed(*programs_);
  return programs_->SelectFromController(normalized, changed);
}

}  // namespace zarnek::bridge
