// Dispatch of the IEditController parameter methods and setComponentHandler.
#include <string>

#include "base/utf.h"
#include "bridge/component_interface.h"
#include "bridge/dispatch.h"
#include "bridge/guard.h"
#include "bridge/wrapper.h"

namespace sondrel::bridge {
namespace {
// Capacity of a VST3 String128 in UTF-16 units. It is the limit for writing titles and value texts
// and for reading the host's text. Where the host passes a bare pointer its size cannot be
// checked, so the caller must provide room for 128 units.
constexpr std::size_t kString128 = 128;
}  // namespace

extern "C" {

int32 BridgeEditControllerGetParameterCount(HandleId id) {
  // The explicit return type makes the literal 0 and the component's count convert to the same
  // int32.
  return recoverPanic<int32>("BridgeEditControllerGetParameterCount", [&]() -> int32 {
    ComponentRef ref = getComponent(id);
    if (!ref) return 0;
    return ref->component->GetParameterCount();
  });
}

tresult BridgeEditControllerGetParameterInfo(HandleId id, int32 index, vst3::ParameterInfo* info) {
  return recoverPanicResult("BridgeEditControllerGetParameterInfo", [&] {
    if (info == nullptr) return vst3::kResultFalse;
    ComponentRef ref = getComponent(id);
    if (!ref) return vst3::kResultFalse;
    base::Result<ParameterInfo> got = ref->component->GetParameterInfo(index);
    // Returning before the first assignment keeps the host's struct unchanged on a bad index,
    // never half filled.
    if (!got.ok()) return vst3::kResultFalse;
    info->id = got.value.ID;
    // The three texts are converted one by one, each with the full 128 units as its own limit.
    base::putUTF16(info->title, kString128, got.value.Title);
    base::putUTF16(info->shortTitle, kString128, got.value.ShortTitle);
    base::putUTF16(info->units, kString128, got.value.Units);
    info->stepCount = got.value.StepCount;
    info->defaultNormalizedValue = got.value.DefaultValue;
    info->unitId = got.value.UnitID;
    info->flags = got.value.Flags;
    return vst3::kResultOk;
  });
}

tresult BridgeEditControllerGetParamStringByValue(HandleId id, ParamID param, ParamValue normalized,
                                                  vst3::char16* string) {
  return recoverPanicResult("BridgeEditControllerGetParamStringByValue", [&] {
    ComponentRef ref = getComponent(id);
    if (!ref) return vst3::kResultFalse;
    base::Result<std::string> text = ref->component->GetParamStringByValue(param, normalized);
    if (!text.ok()) return vst3::kResultFalse;
    // A null destination is not an error: the component still formats the value, and the call
    // reports success or failure as usual without writing.
    if (string != nullptr) base::putUTF16(string, kString128, text.value);
    return vst3::kResultOk;
  });
}

tresult BridgeEditControllerGetParamValueByString(HandleId id, ParamID param, vst3::char16* string,
                                                  ParamValue* normalized) {
  return recoverPanicResult("BridgeEditControllerGetParamValueByString", [&] {
    if (normalized == nullptr) return vst3::kResultFalse;
    ComponentRef ref = getComponent(id);
    if (!ref) return vst3::kResultFalse;
    // A null string is parsed as empty text instead of being refused, so the component decides
    // whether that is a value. Reading is given a limit of 128 units, as the host's pointer
    // carries no length.
    std::string text = string == nullptr ? std::string() : base::takeUTF16(string, kString128);
    base::Result<double> value = ref->component->GetParamValueByString(param, text);
    // A text the component cannot parse leaves the caller's number as it was.
    if (!value.ok()) return vst3::kResultFalse;
    *normalized = value.value;
    return vst3::kResultOk;
  });
}

ParamValue BridgeEditControllerNormalizedParamToPlain(HandleId id, ParamID param,
                                                      ParamValue normalized) {
  return recoverPanic<ParamValue>("BridgeEditControllerNormalizedParamToPlain", [&] {
    ComponentRef ref = getComponent(id);
    // With no component to ask, the input comes back unchanged: 0.25 in gives 0.25 out. The caller
    // cannot tell this from a parameter whose plain and normalized ranges are the same.
    if (!ref) return normalized;
    return ref->component->NormalizedParamToPlain(param, normalized);
  });
}

ParamValue BridgeEditControllerPlainParamToNormalized(HandleId id, ParamID param,
                                                      ParamValue plain) {
  return recoverPanic<ParamValue>("BridgeEditControllerPlainParamToNormalized", [&] {
    ComponentRef ref = getComponent(id);
    // The same fallback as in the other direction: the plain value is returned as it came, so it
    // may lie outside 0 to 1.
    if (!ref) return plain;
    return ref->component->PlainParamToNormalized(param, plain);
  });
}

ParamValue BridgeEditControllerGetParamNormalized(HandleId id, ParamID param) {
  return recoverPanic<ParamValue>("BridgeEditControllerGetParamNormalized", [&]() -> ParamValue {
    ComponentRef ref = getComponent(id);
    // An unknown handle reads as 0.0, which is also a valid normalized value.
    if (!ref) return 0.0;
    return ref->component->GetParamNormalized(param);
  });
}

tresult BridgeEditControllerSetParamNormalized(HandleId id, ParamID param, ParamValue normalized) {
  return recoverPanicResult("BridgeEditControllerSetParamNormalized", [&] {
    ComponentRef ref = getComponent(id);
    if (!ref) return vst3::kResultFalse;
    return resultOf(ref->component->SetParamNormalized(param, normalized));
  });
}

tresult BridgeEditControllerSetComponentHandler(HandleId id, vst3::IComponentHandler* handler) {
  return recoverPanicResult("BridgeEditControllerSetComponentHandler", [&] {
    ComponentRef ref = getComponent(id);
    if (!ref) return vst3::kResultFalse;
    // The trace is made before the handler is set and records only whether there is one: 1 for a
    // handler, 0 for null. Null is passed on as well, and the host gets kResultOk in both cases.
    ref->traceHostCall("IEditController.setComponentHandler", handler != nullptr ? 1 : 0);
    ref->setComponentHandler(handler);
    return vst3::kResultOk;
  });
}

}  // extern "C"

}  // namespace sondrel::bridge
