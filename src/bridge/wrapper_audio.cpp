// Dispatch of the IAudioProcessor methods.
#include <span>

#include "bridge/component_interface.h"
#include "bridge/dispatch.h"
#include "bridge/fp_env.h"
#include "bridge/guard.h"
#include "bridge/silence.h"
#include "bridge/wrapper.h"
#include "vst3/constants.h"

namespace sondrel::bridge {
extern "C" {

// The pointer and count checks come before the handle lookup. A negative count fails, as does a
// null array with a positive count; null with a count of 0 passes and means no buses on that side.
tresult BridgeAudioSetBusArrangements(HandleId id, SpeakerArrangement* inputs, int32 numIns,
                                      SpeakerArrangement* outputs, int32 numOuts) {
  return recoverPanicResult("BridgeAudioSetBusArrangements", [&] {
    if (numIns < 0 || numOuts < 0) return vst3::kResultFalse;
    if ((inputs == nullptr && numIns > 0) || (outputs == nullptr && numOuts > 0)) {
      return vst3::kResultFalse;
    }
    ComponentRef ref = getComponent(id);
    if (!ref) return vst3::kResultFalse;
    std::span<const std::uint64_t> in;
    std::span<const std::uint64_t> out;
    // The cast to size_t relies on the negative counts having been refused above. With a count of
    // 0 the span stays empty and the host's pointer is not used.
    if (numIns > 0) in = {inputs, static_cast<std::size_t>(numIns)};
    if (numOuts > 0) out = {outputs, static_cast<std::size_t>(numOuts)};
    return resultOf(ref->component->SetBusArrangements(in, out));
  });
}

tresult BridgeAudioGetBusArrangement(HandleId id, int32 direction, int32 index,
                                     SpeakerArrangement* arrangement) {
  return recoverPanicResult("BridgeAudioGetBusArrangement", [&] {
    if (arrangement == nullptr) return vst3::kResultFalse;
    ComponentRef ref = getComponent(id);
    if (!ref) return vst3::kResultFalse;
    base::Result<std::uint64_t> got = ref->component->GetBusArrangement(direction, index);
    // The output is written only after this test, so a failed query leaves the caller's value as
    // it was.
    if (!got.ok()) return vst3::kResultFalse;
    *arrangement = got.value;
    return vst3::kResultOk;
  });
}

tresult BridgeAudioCanProcessSampleSize(HandleId id, int32 symbolicSampleSize) {
  return recoverPanicResult("BridgeAudioCanProcessSampleSize", [&] {
    ComponentRef ref = getComponent(id);
    if (!ref) return vst3::kResultFalse;
    return resultOf(ref->component->CanProcessSampleSize(symbolicSampleSize));
  });
}

uint32 BridgeAudioGetLatencySamples(HandleId id) {
  return recoverPanic<uint32>("BridgeAudioGetLatencySamples", [&]() -> uint32 {
    ComponentRef ref = getComponent(id);
    // This signature has no result code, so an unknown handle reads as zero latency.
    if (!ref) return 0;
    return ref->component->GetLatencySamples();
  });
}

tresult BridgeAudioSetupProcessing(HandleId id, vst3::ProcessSetup* setup) {
  return recoverPanicResult("BridgeAudioSetupProcessing", [&] {
    if (setup == nullptr) return vst3::kResultFalse;
    ComponentRef ref = getComponent(id);
    if (!ref) return vst3::kResultFalse;
    // The component works on a local copy: its changes do not reach the host's struct, and the
    // pointer is valid only until SetupProcessing returns.
    vst3::ProcessSetup copy{setup->processMode, setup->symbolicSampleSize,
                            setup->maxSamplesPerBlock, setup->sampleRate};
    return resultOf(ref->component->SetupProcessing(&copy));
  });
}

tresult BridgeAudioSetProcessing(HandleId id, TBool state) {
  return recoverPanicResult("BridgeAudioSetProcessing", [&] {
    ComponentRef ref = getComponent(id);
    if (!ref) return vst3::kResultFalse;
    // Any nonzero TBool counts as true, so 2 starts processing just as 1 does.
    return resultOf(ref->component->SetProcessing(state != 0));
  });
}

// Audio thread: one lock-free lookup, no allocation. The DSP runs in the
// default floating-point environment; a contained failure silences the block
// and is reported as kResultFalse.
tresult BridgeAudioProcess(HandleId id, vst3::ProcessData* data) {
  return recoverPanicResult("BridgeAudioProcess", [&] {
    ComponentRef ref = getComponent(id);
    if (!ref) return vst3::kResultFalse;
    // Declared outside the try, so it is still in force while the catch block silences the
    // outputs, and it is destroyed on the exception path too.
    DefaultFpEnvironment fpEnvironment;
    try {
      return resultOf(ref->component->Process(data));
    } catch (...) {
      // Only a thrown failure gets here; an error that Process returns goes through resultOf with
      // the outputs left alone. The rethrow hands the exception on to recoverPanicResult, which
      // turns it into the result.
      silenceOutputs(data);
      throw;
    }
  });
}

uint32 BridgeAudioGetTailSamples(HandleId id) {
  return recoverPanic<uint32>("BridgeAudioGetTailSamples", [&]() -> uint32 {
    ComponentRef ref = getComponent(id);
    // 0 is also VST3's value for no tail.
    if (!ref) return 0;
    return ref->component->GetTailSamples();
  });
}

}  // extern "C"

}  // namespace sondrel::bridge
