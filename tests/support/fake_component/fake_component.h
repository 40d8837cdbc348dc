// A component core stand-in for the dispatch tests: every operation succeeds
// with a fixed answer, fails with an error, or throws, as the test chooses,
// and the last call is recorded.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bridge/abi/component_object.h"
#include "bridge/core/component_interface.h"
#include "bridge/core/info_records.h"
#include "bridge/dispatch/component_wrapper.h"
#include "bridge/dispatch/dispatch.h"
#include "bridge/registry/handle_registry.h"
#include "framework/bus/bus.h"
#include "framework/param/parameter.h"
#include "vst3/component_interfaces.h"
#include "vst3/controller_interfaces.h"
#include "vst3/records.h"

namespace zarnek::bridge::testing {

// Applied by FakeComponent::outcome, after the call has been recorded.
enum class Mode { Succeed, Fail, Throw };

// The parameter the fake reports, written to the host as the core writes one.
struct ParameterInfo {
  std::uint32_t id = 0;
  std::string title;
  std::string shortTitle;
  std::string units;
  std::int32_t stepCount = 0;
  double defaultValue = 0;
  std::int32_t unitID = 0;
  std::uint32_t flags = 0;
};

// Most overrides go through outcome, which records the name and arguments before it applies the
// mode, so a call that fails or throws still shows in lastCall. Results without an error channel
// ignore Fail and differ only under Throw.
class FakeComponent final : public Component {
 public:
  // The counter is optional and not owned; it must outlive the fake, whose destructor adds one to
  // it.
  explicit FakeComponent(std::atomic<int>* destroyed = nullptr) : destroyed_(destroyed) {}
  ~FakeComponent() override {
    if (destroyed_ != nullptr) destroyed_->fetch_add(1);
  }

  Mode mode = Mode::Succeed;
  std::string lastCall;
  // Numeric arguments of the last recorded call, all widened to double; a bool appears as 0 or 1.
  std::vector<double> lastArgs;
  std::vector<std::uint64_t> lastInputs;
  std::vector<std::uint64_t> lastOutputs;
  std::string lastText;
  int terminateCalls = 0;
  int initializeCalls = 0;
  // Runs inside Process before the mode applies (the test writes to the outputs).
  std::function<void(vst3::ProcessData*)> onProcess;

  base::Error Initialize(void*) override {
    // Counted before the mode applies, so failed and throwing calls count too.
    ++initializeCalls;
    return outcome("Initialize", {});
  }
  base::Error Terminate() override {
    ++terminateCalls;
    return outcome("Terminate", {});
  }
  vst3::TUID GetControllerClassID() override { return {}; }
  base::Error SetIOMode(std::int32_t mode) override { return outcome("SetIOMode", {double(mode)}); }
  std::int32_t GetBusCount(std::int32_t mediaType, std::int32_t direction) override {
    // The returned error is dropped because a count cannot carry one; in Fail mode the answer is
    // still 7.
    outcome("GetBusCount", {double(mediaType), double(direction)});
    return 7;
  }
  // Answers as the core would for an active-by-default main bus of two
  // channels named `busName`.
  base::Error GetBusInfo(std::int32_t mediaType, std::int32_t direction, std::int32_t index,
                         vst3::BusInfo& info) override {
    // On failure `info` is left as the caller passed it.
    if (base::Error err =
            outcome("GetBusInfo", {double(mediaType), double(direction), double(index)})) {
      return err;
    }
    WriteBusInfo(
        bus::Info::NewLive(static_cast<bus::MediaType>(mediaType),
                           static_cast<bus::Direction>(direction), 2, busName, bus::TypeMain),
        info);
    return {};
  }
  base::Error ActivateBus(std::int32_t mediaType, std::int32_t direction, std::int32_t index,
                          bool state) override {
    return outcome("ActivateBus",
                   {double(mediaType), double(direction), double(index), double(state)});
  }
  base::Error SetActive(bool state) override { return outcome("SetActive", {double(state)}); }
  base::Error SetState(std::span<const std::uint8_t> blob) override {
    if (base::Error err = outcome("SetState", {double(blob.size())})) return err;
    // Happens only after a successful load, so a test can make the latency change as a result of
    // the state. With latencyAfterLoad empty the watched value stays as it was.
    if (latencyAfterLoad) watchedLatency = latencyAfterLoad;
    return {};
  }
  base::Result<std::vector<std::uint8_t>> GetState() override {
    if (base::Error err = outcome("GetState", {})) return err;
    return std::vector<std::uint8_t>{};
  }
  base::Error SetBusArrangements(std::span<const std::uint64_t> inputs,
                                 std::span<const std::uint64_t> outputs) override {
    // The arrangements are kept before the mode applies, so a test can inspect them even when the
    // call fails.
    lastInputs.assign(inputs.begin(), inputs.end());
    lastOutputs.assign(outputs.begin(), outputs.end());
    return outcome("SetBusArrangements", {double(inputs.size()), double(outputs.size())});
  }
  base::Result<std::uint64_t> GetBusArrangement(std::int32_t direction,
                                                std::int32_t index) override {
    if (base::Error err = outcome("GetBusArrangement", {double(direction), double(index)}))
      return err;
    // Left and right speaker bits, which is the VST 3 stereo arrangement.
    return std::uint64_t{0x3};
  }
  base::Error CanProcessSampleSize(std::int32_t size) override {
    return outcome("CanProcessSampleSize", {double(size)});
  }
  std::uint32_t GetLatencySamples() override {
    outcome("GetLatencySamples", {});
    // Differs from the 13 of GetTailSamples, so a dispatch that mixed up the two calls would show.
    return 11;
  }
  std::uint32_t GetTailSamples() override {
    outcome("GetTailSamples", {});
    return 13;
  }
  base::Error SetupProcessing(const vst3::ProcessSetup* setup) override {
    // `setup` must not be null. Both the contents and the address are kept, so a test can tell
    // whether the caller's own structure was passed on or a copy of it.
    lastSetup = *setup;
    lastSetupAddress = setup;
    return outcome("SetupProcessing", {setup->sampleRate});
  }
  base::Error SetProcessing(bool state) override {
    return outcome("SetProcessing", {double(state)});
  }
  base::Error Process(vst3::ProcessData* data) override {
    // Runs in every mode, so under Fail or Throw the outputs may already have been written when
    // the call goes wrong.
    if (onProcess) onProcess(data);
    return outcome("Process", {});
  }
  const base::ErrorDef* ProcessWithClaim(vst3::ProcessData* data, bool claimed) override {
    // Static storage keeps the returned pointer valid after the call.
    static constexpr base::ErrorDef kProcessFailed{"fake failure"};
    lastProcessClaimed = claimed;
    // Null means success. In Throw mode the exception from Process passes straight through.
    return Process(data) ? &kProcessFailed : nullptr;
  }
  // Keeps only the address, so the flag must live as long as a test uses storageClaim.
  void UseStorageClaim(std::atomic<bool>& flag) override { storageClaim = &flag; }
  std::int32_t GetParameterCount() override {
    outcome("GetParameterCount", {});
    return 3;
  }
  base::Error GetParameterInfo(std::int32_t index, vst3::ParameterInfo& info) override {
    if (base::Error err = outcome("GetParameterInfo", {double(index)})) return err;
    param::Parameter parameter;
    parameter.id = parameterInfo.id;
    parameter.name = parameterInfo.title;
    parameter.shortName = parameterInfo.shortTitle;
    parameter.unit = parameterInfo.units;
    parameter.stepCount = parameterInfo.stepCount;
    parameter.defaultValue = parameterInfo.defaultValue;
    parameter.unitID = parameterInfo.unitID;
    parameter.flags = parameterInfo.flags;
    // Goes through the same writer as the core, so the host-side record has the core's layout and
    // text conversion.
    WriteParameterInfo(parameter, info);
    return {};
  }
  base::Result<std::string> GetParamStringByValue(std::uint32_t id, double normalized) override {
    if (base::Error err = outcome("GetParamStringByValue", {double(id), normalized})) return err;
    return valueText;
  }
  base::Result<double> GetParamValueByString(std::uint32_t id, std::string_view text) override {
    // outcome takes numbers only, so the text is recorded separately, and before a possible
    // failure.
    lastText = std::string(text);
    if (base::Error err = outcome("GetParamValueByString", {double(id)})) return err;
    return 0.25;
  }
  double NormalizedParamToPlain(std::uint32_t id, double normalized) override {
    outcome("NormalizedParamToPlain", {double(id), normalized});
    // A plain range of 0 to 100: 0.5 becomes 50, in line with valueText, and
    // PlainParamToNormalized divides it back.
    return normalized * 100;
  }
  double PlainParamToNormalized(std::uint32_t id, double plain) override {
    outcome("PlainParamToNormalized", {double(id), plain});
    return plain / 100;
  }
  double GetParamNormalized(std::uint32_t id) override {
    outcome("GetParamNormalized", {double(id)});
    return 0.75;
  }
  base::Error SetParamNormalized(std::uint32_t id, double normalized) override {
    return outcome("SetParamNormalized", {double(id), normalized});
  }

  // Does not go through outcome, so asking leaves lastCall alone and cannot fail or throw by mode.
  bool HasEditorState() override { return editorState.has_value(); }
  base::Error SetEditorState(std::span<const std::uint8_t> bytes) override {
    if (base::Error err = outcome("SetEditorState", {double(bytes.size())})) return err;
    // From here on HasEditorState answers true, even if the bytes were empty.
    editorState.emplace(bytes.begin(), bytes.end());
    return {};
  }
  base::Result<std::vector<std::uint8_t>> GetEditorState() override {
    if (base::Error err = outcome("GetEditorState", {})) return err;
    // Needs editorState to hold a value, so HasEditorState has to be true before a successful
    // call.
    return *editorState;
  }
  const plugin::FactoryProgramList* GetFactoryProgramList() override { return nullptr; }
  plugin::MIDIControllerMapper* GetMIDIControllerMapper() override { return nullptr; }
  plugin::EditorProvider* GetEditorProvider() override { return nullptr; }
  const param::Registry* GetParameterRegistry() override { return nullptr; }
  void TraceHostCall(std::string_view method, std::int64_t arg) override {
    traced.push_back(std::string(method) + " " + std::to_string(arg));
  }
  std::optional<std::int32_t> WatchedLatency() override { return watchedLatency; }

  std::string busName = "Stereo In";
  // The editor's bytes; empty when the fake keeps no editor state.
  std::optional<std::vector<std::uint8_t>> editorState;
  // Host calls the dispatch layer traced, as "<method> <argument>".
  std::vector<std::string> traced;
  // The latency a state load compares; SetState sets it to `latencyAfterLoad`.
  std::optional<std::int32_t> watchedLatency;
  std::optional<std::int32_t> latencyAfterLoad;
  // In field order: ID 7, title, short title, units, step count 0, default 0.5, unit ID 0 and
  // flags 1.
  ParameterInfo parameterInfo{7, "Effect", "Eff", "%", 0, 0.5, 0, 1};
  std::string valueText = "50.00";
  bool lastProcessClaimed = false;
  std::atomic<bool>* storageClaim = nullptr;
  vst3::ProcessSetup lastSetup{};
  const vst3::ProcessSetup* lastSetupAddress = nullptr;

 private:
  // The record is written first and the mode applied last. In Fail mode the caller gets an error
  // to return or drop; in Throw mode the exception text names the call.
  base::Error outcome(const char* name, std::vector<double> args) {
    lastCall = name;
    lastArgs = std::move(args);
    switch (mode) {
      case Mode::Succeed:
        return {};
      case Mode::Fail:
        return base::Error::New("fake failure");
      case Mode::Throw:
        throw std::runtime_error(std::string("fake fault in ") + name);
    }
    return {};
  }

  std::atomic<int>* destroyed_;
};

// An instance assembled around a fake core as instance creation does it:
// wrapper, handle id, C-ABI object with reference count 1.
struct FakeInstance {
  explicit FakeInstance(std::atomic<int>* destroyed = nullptr) {
    auto core = std::make_unique<FakeComponent>(destroyed);
    // The raw pointer is taken before ownership moves into the wrapper, so the test can still
    // steer the fake.
    fake = core.get();
    auto wrapper = std::make_unique<ComponentWrapper>(std::move(core));
    id = RegisterComponent(wrapper);
    // The object is built from the id, so registration comes first; the wrapper then gets the
    // object's address as its handle.
    object = CreateComponent(id);
    GetComponent(id)->handle.store(object);
  }
  // Drops the creation reference if the test has not released it itself.
  ~FakeInstance() {
    // A test that drops the creation reference itself must set `released`, or it would be dropped
    // a second time here.
    if (released) return;
    // A test may have left the fake failing or throwing; back in Succeed mode, calls made to it
    // during the release cannot throw out of this destructor.
    fake->mode = Mode::Succeed;
    ComponentRelease(object);
  }
  // A copy would release the same creation reference twice.
  FakeInstance(const FakeInstance&) = delete;
  FakeInstance& operator=(const FakeInstance&) = delete;

  // The component interface is addressed by the start of the object; the processor and controller
  // interfaces below by the address of their own members.
  vst3::IComponent* Component() { return reinterpret_cast<vst3::IComponent*>(object); }
  vst3::IAudioProcessor* Processor() {
    return reinterpret_cast<vst3::IAudioProcessor*>(&object->audioProcessor);
  }
  vst3::IEditController* Controller() {
    return reinterpret_cast<vst3::IEditController*>(&object->editController);
  }

  // Not owned: it dangles once the wrapper that holds the core is destroyed.
  FakeComponent* fake;
  std::uint64_t id;
  ComponentObject* object;
  bool released = false;
};

}  // namespace zarnek::bridge::testing
