// Dispatch of the IAudioProcessor methods.
#include <span>

#include "base/fp_env.h"
#include "bridge/core/component_interface.h"
#include "bridge/core/silence.h"
#include "bridge/dispatch/dispatch.h"
#include "bridge/registry/handle_registry.h"
#include "vst3/constants.h"

namespace zarnek::bridge {
tresult BridgeAudioSetBusArrangements(HandleId id, SpeakerArrangement* inputs, int32 numIns,
                                      SpeakerArrangement* outputs, int32 numOuts) {
  if (numIns < 0 || numOuts < 0) return vst3::kResultFalse;
  if ((inputs == nullptr && numIns > 0) || (outputs == nullptr && numOuts > 0)) {
    return vst3::kResultFalse;
  }
  return WithComponent("BridgeAudioSetBusArrangements", id, [&](ComponentWrapper& w) {
    std::span<const std::uint64_t> in;
    std::span<const std::uint64_t> out;
    if (numIns > 0) in = {inputs, static_cast<std::size_t>(numIns)};
    if (numOuts > 0) out = {outputs, static_cast<std::size_t>(numOuts)};
    return ResultOf(w.component->SetBusArrangements(in, out));
  });
}

tresult BridgeAudioGetBusArrangement(HandleId id, int32 direction, int32 index,
                                     SpeakerArrangement* arrangement) {
  if (arrangement == nullptr) return vst3::kResultFalse;
  return WithComponent("BridgeAudioGetBusArrangement", id, [&](ComponentWrapper& w) {
    base::Result<std::uint64_t> got = w.component->GetBusArrangement(direction, index);
    if (!got.Ok()) return vst3::kResultFalse;
    *arrangement = got.value;
    return vst3::kResultOk;
  });
}

tresult BridgeAudioCanProcessSampleSize(HandleId id, int32 symbolicSampleSize) {
  return WithComponent("BridgeAudioCanProcessSampleSize", id, [&](ComponentWrapper& w) {
    return ResultOf(w.component->CanProcessSampleSize(symbolicSampleSize));
  });
}

uint32 BridgeAudioGetLatencySamples(HandleId id) {
  return WithComponentOr<uint32>("BridgeAudioGetLatencySamples", id, 0, [&](ComponentWrapper& w) {
    return w.component->GetLatencySamples();
  });
}

tresult BridgeAudioSetupProcessing(HandleId id, vst3::ProcessSetup* setup) {
  if (setup == nullptr) return vst3::kResultFalse;
  return WithComponent("BridgeAudioSetupProcessing", id, [&](ComponentWrapper& w) {
    vst3::ProcessSetup copy{setup->processMode, setup->symbolicSampleSize,
                            setup->maxSamplesPerBlock, setup->sampleRate};
    return ResultOf(w.component->SetupProcessing(&copy));
  });
}

tresult BridgeAudioSetProcessing(HandleId id, TBool state) {
  return WithComponent("BridgeAudioSetProcessing", id, [&](ComponentWrapper& w) {
    tresult result = ResultOf(w.component->SetProcessing(state != 0));
    // Stopping applies a program choice still pending; open editors show it.
    if (state == 0 && w.component->GetFactoryProgramList() != nullptr) w.NotifyEditorsOfValues();
    return result;
  });
}

namespace {

// The block on the wrapper, in the default floating-point environment; a
// contained failure silences it.
[[gnu::always_inline]] inline tresult processBlock(ComponentWrapper& w, vst3::ProcessData* data,
                                                   bool claimed) {
  base::DefaultFpEnvironment fpEnvironment;
  try {
    return w.component->ProcessWithClaim(data, claimed) == nullptr ? vst3::kResultOk
                                                                   : vst3::kResultFalse;
  } catch (...) {
    SilenceOutputs(data);
    throw;
  }
}

// A block whose instance's process flag someone else has: a counted hold,
// and the block goes unclaimed. Apart, so the common path stays small.
[[gnu::noinline]] tresult processUnclaimed(HandleId id, vst3::ProcessData* data) {
  ComponentRef ref = GetComponent(id);
  if (!ref) return vst3::kResultFalse;
  return processBlock(*ref.Get(), data, false);
}

}  // namespace

// Audio thread: one lock-free lookup, which is also the block's storage
// claim, and no allocation. The DSP runs in the default floating-point
// environment; a contained failure silences the block and is reported as
// kResultFalse.
tresult BridgeAudioProcess(HandleId id, vst3::ProcessData* data) {
  return RecoverFailureResult("BridgeAudioProcess", [&]() -> vst3::tresult {
    ProcessHold hold(id);
    if (hold) return processBlock(*hold.Get(), data, true);
    return processUnclaimed(id, data);
  });
}

uint32 BridgeAudioGetTailSamples(HandleId id) {
  return WithComponentOr<uint32>("BridgeAudioGetTailSamples", id, 0, [&](ComponentWrapper& w) {
    return w.component->GetTailSamples();
  });
}

}  // namespace zarnek::bridge
