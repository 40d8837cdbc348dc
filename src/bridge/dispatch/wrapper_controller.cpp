// Dispatch of the IEditController parameter methods and setComponentHandler.
#include <string>

#include "base/utf.h"
#include "bridge/core/component_interface.h"
#include "bridge/dispatch/dispatch.h"
#include "vst3/controller_interfaces.h"

namespace zarnek::bridge {
namespace {
// Length in UTF-16 units of the host's fixed string buffers, passed as the limit for both writing
// and reading text.
constexpr std::size_t kString128 = 128;
}  // namespace

int32 BridgeEditControllerGetParameterCount(HandleId id) {
  return WithComponentOr<int32>(
      "BridgeEditControllerGetParameterCount", id, 0,
      [&](ComponentWrapper& w) { return w.component->GetParameterCount(); });
}

tresult BridgeEditControllerGetParameterInfo(HandleId id, int32 index, vst3::ParameterInfo* info) {
  if (info == nullptr) return vst3::kResultFalse;
  return WithComponent("BridgeEditControllerGetParameterInfo", id, [&](ComponentWrapper& w) {
    return ResultOf(w.component->GetParameterInfo(index, *info));
  });
}

// The text is formatted even when `string` is null; the call then answers kResultOk and writes
// nothing.
tresult BridgeEditControllerGetParamStringByValue(HandleId id, ParamID param, ParamValue normalized,
                                                  vst3::char16* string) {
  return WithComponent("BridgeEditControllerGetParamStringByValue", id, [&](ComponentWrapper& w) {
    base::Result<std::string> text = w.component->GetParamStringByValue(param, normalized);
    if (!text.Ok()) return vst3::kResultFalse;
    if (string != nullptr) base::PutUTF16(string, kString128, text.value);
    return vst3::kResultOk;
  });
}

// A null `string` is parsed as empty text, so the core decides whether that is a value.
// `*normalized` is written only on success and keeps its old content otherwise.
tresult BridgeEditControllerGetParamValueByString(HandleId id, ParamID param, vst3::char16* string,
                                                  ParamValue* normalized) {
  if (normalized == nullptr) return vst3::kResultFalse;
  return WithComponent("BridgeEditControllerGetParamValueByString", id, [&](ComponentWrapper& w) {
    std::string text = string == nullptr ? std::string() : base::TakeUTF16(string, kString128);
    base::Result<double> value = w.component->GetParamValueByString(param, text);
    if (!value.Ok()) return vst3::kResultFalse;
    *normalized = value.value;
    return vst3::kResultOk;
  });
}

// An unknown or released id hands the input back unchanged, so 0.5 answers 0.5, while a contained
// failure answers zero. The result alone does not tell the host which case it got.
ParamValue BridgeEditControllerNormalizedParamToPlain(HandleId id, ParamID param,
                                                      ParamValue normalized) {
  return WithComponentOr(
      "BridgeEditControllerNormalizedParamToPlain", id, normalized,
      [&](ComponentWrapper& w) { return w.component->NormalizedParamToPlain(param, normalized); });
}

// Same fallbacks as the opposite conversion: the plain value comes back as it was for an unknown
// id, and zero after a contained failure.
ParamValue BridgeEditControllerPlainParamToNormalized(HandleId id, ParamID param,
                                                      ParamValue plain) {
  return WithComponentOr(
      "BridgeEditControllerPlainParamToNormalized", id, plain,
      [&](ComponentWrapper& w) { return w.component->PlainParamToNormalized(param, plain); });
}

ParamValue BridgeEditControllerGetParamNormalized(HandleId id, ParamID param) {
  // The typed zero fixes the template's result type as ParamValue. A bare 0 would deduce int and
  // cut a value such as 0.75 down to 0.
  return WithComponentOr(
      "BridgeEditControllerGetParamNormalized", id, ParamValue{0},
      [&](ComponentWrapper& w) { return w.component->GetParamNormalized(param); });
}

tresult BridgeEditControllerSetParamNormalized(HandleId id, ParamID param, ParamValue normalized) {
  return WithComponent("BridgeEditControllerSetParamNormalized", id, [&](ComponentWrapper& w) {
    tresult result = ResultOf(w.component->SetParamNormalized(param, normalized));
    // Editors are told even when the core returned an error, and `result` is kept from before, so
    // the notification does not change the answer to the host.
    w.NotifyEditorsOfValues(param);
    return result;
  });
}

tresult BridgeEditControllerSetComponentHandler(HandleId id, vst3::IComponentHandler* handler) {
  return WithComponent("BridgeEditControllerSetComponentHandler", id, [&](ComponentWrapper& w) {
    // The trace records 1 for a handler and 0 for null. A null handler is passed on to the wrapper
    // like any other, and the host gets kResultOk either way.
    w.component->TraceHostCall("IEditController.setComponentHandler", handler != nullptr ? 1 : 0);
    w.SetComponentHandler(handler);
    return vst3::kResultOk;
  });
}

}  // namespace zarnek::bridge
