// The edit controller's parameter services. Component and controller are one
// object, so a value set here is the very value the audio path reads.
#include <algorithm>
#include <cmath>

#include "bridge/core/component.h"
#include "bridge/core/info_records.h"
#include "vst3/types.h"

namespace zarnek::bridge {
namespace {

param::Parameter* find(const componentImpl& core, std::uint32_t id) {
  base::Result<param::Registry*> registry = core.parameterRegistry();
  return registry.ok() ? registry.value->Get(id) : nullptr;
}

}  // namespace

std::int32_t componentImpl::GetParameterCount() {
  reportHostCall("IEditController.getParameterCount");
  base::Result<param::Registry*> registry = parameterRegistry();
  return registry.ok() ? registry.value->Count() : 0;
}

base::Error componentImpl::GetParameterInfo(std::int32_t index, vst3::ParameterInfo& info) {
  reportHostCall("IEditController.getParameterInfo", {index});
  base::Result<param::Registry*> registry = parameterRegistry();
  const param::Parameter* p = registry.ok() ? registry.value->GetByIndex(index) : nullptr;
  if (p == nullptr) return vst3::ErrInvalidArgument;
  WriteParameterInfo(*p, info);
  return {};
}

base::Result<std::string> componentImpl::GetParamStringByValue(std::uint32_t id,
                                                               double normalized) {
  reportHostCall("IEditController.getParamStringByValue", {id}, normalized);
  const param::Parameter* p = find(*this, id);
  if (p == nullptr) return vst3::ErrInvalidArgument;
  return p->FormatValue(normalized);
}

base::Result<double> componentImpl::GetParamValueByString(std::uint32_t id, std::string_view text) {
  reportHostCall("IEditController.getParamValueByString", {id});
  const param::Parameter* p = find(*this, id);
  if (p == nullptr) return vst3::ErrInvalidArgument;
  return p->ParseValue(text);
}

double componentImpl::NormalizedParamToPlain(std::uint32_t id, double normalized) {
  reportHostCall("IEditController.normalizedParamToPlain", {id}, normalized);
  const param::Parameter* p = find(*this, id);
  return p != nullptr ? p->Denormalize(normalized) : normalized;
}

double componentImpl::PlainParamToNormalized(std::uint32_t id, double plain) {
  reportHostCall("IEditController.plainParamToNormalized", {id}, plain);
  const param::Parameter* p = find(*this, id);
  return p != nullptr ? p->Normalize(plain) : plain;
}

double componentImpl::GetParamNormalized(std::uint32_t id) {
  const param::Parameter* p = find(*this, id);
  double value = p != nullptr ? p->GetNormalized() : 0;
  // Reported after reading, with the value read.
  reportHostCall("IEditController.getParamNormalized", {id}, value);
  return value;
}

base::Error componentImpl::SetParamNormalized(std::uint32_t id, double normalized) {
  reportHostCall("IEditController.setParamNormalized", {id}, normalized);
  if (programs_ && id == programs_->parameterID()) {
    return programs_->selectFromController(normalized);
  }
  param::Parameter* p = find(*this, id);
  if (p == nullptr) return vst3::ErrInvalidArgument;
  if (!std::isfinite(normalized)) return {};
  // + 0.0 turns -0 into +0.
  double clamped = std::clamp(normalized, 0.0, 1.0) + 0.0;
  p->SetNormalized(clamped);
  if (controllerParams_ != nullptr) controllerParams_->ControllerParameterChanged(id, clamped);
  return {};
}

}  // namespace zarnek::bridge
