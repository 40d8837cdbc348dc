// The component core as the dispatch layer sees it: one operation per host
// method the dispatch layer forwards, named after that method, and what the
// dispatch layer asks of the instance for the rest (capabilities, tracing).
// Failures come back as error values; the dispatch layer turns them into
// result codes.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "vst3/types.h"

namespace zarnek::vst3 {
struct BusInfo;
struct ParameterInfo;
struct ProcessData;
struct ProcessSetup;
}  // namespace zarnek::vst3

namespace zarnek::plugin {
class EditorProvider;
class MIDIControllerMapper;
struct FactoryProgramList;
}  // namespace zarnek::plugin

namespace zarnek::param {
class Registry;
}  // namespace zarnek::param

namespace zarnek::bridge {

class Component {
 public:
  virtual ~Component() = default;

  // IComponent
  // The host context is not used.
  virtual base::Error Initialize(void* hostContext) = 0;
  // Terminates the processor until one call has succeeded; later calls succeed at once.
  virtual base::Error Terminate() = 0;
  // All zero: the instance is its own controller.
  virtual vst3::TUID GetControllerClassID() = 0;
  virtual base::Error SetIOMode(std::int32_t mode) = 0;
  virtual std::int32_t GetBusCount(std::int32_t mediaType, std::int32_t direction) = 0;
  // Writes the bus into the host's record (WriteBusInfo); ErrNotImplemented,
  // with nothing written, when there is no layout or no such bus.
  virtual base::Error GetBusInfo(std::int32_t mediaType, std::int32_t direction, std::int32_t index,
                                 vst3::BusInfo& info) = 0;
  virtual base::Error ActivateBus(std::int32_t mediaType, std::int32_t direction,
                                  std::int32_t index, bool state) = 0;
  virtual base::Error SetActive(bool state) = 0;
  // The component state blob (parameter values and the processor's custom block).
  virtual base::Error SetState(std::span<const std::uint8_t> blob) = 0;
  virtual base::Result<std::vector<std::uint8_t>> GetState() = 0;

  // IAudioProcessor
  // Succeeds only when the host proposes exactly the current arrangements.
  virtual base::Error SetBusArrangements(std::span<const std::uint64_t> inputs,
                                         std::span<const std::uint64_t> outputs) = 0;
  virtual base::Result<std::uint64_t> GetBusArrangement(std::int32_t direction,
                                                        std::int32_t index) = 0;
  // Success for 32-bit float samples (0) only.
  virtual base::Error CanProcessSampleSize(std::int32_t symbolicSampleSize) = 0;
  virtual std::uint32_t GetLatencySamples() = 0;
  virtual std::uint32_t GetTailSamples() = 0;
  // `setup` is the dispatch layer's copy of the host's record; null is an error.
  virtual base::Error SetupProcessing(const vst3::ProcessSetup* setup) = 0;
  virtual base::Error SetProcessing(bool state) = 0;
  // Audio thread. `data` is the host's record, viewed for the call only.
  // Takes the storage claim (below) for the block; a block that cannot have
  // it is silenced.
  virtual base::Error Process(vst3::ProcessData* data) = 0;
  // Audio thread. Process for a caller that tried the storage claim itself:
  // `claimed` tells whether it holds it. Null for a block that went as it
  // should, else the error Process answers: a code in a register, as the
  // dispatch layer needs nothing more for every block.
  virtual const base::ErrorDef* ProcessWithClaim(vst3::ProcessData* data, bool claimed) = 0;
  // Main thread, before the instance is published. The flag that makes a
  // block and a deactivation clearing the block storage exclusive (neither
  // waits: the one that finds it taken goes without); the dispatch layer
  // hands over the handle slot's process flag.
  virtual void UseStorageClaim(std::atomic<bool>& flag) = 0;

  // IEditController parameter services
  virtual std::int32_t GetParameterCount() = 0;
  // Writes the parameter into the host's record (WriteParameterInfo);
  // ErrInvalidArgument, with nothing written, for an index outside 0..count-1.
  virtual base::Error GetParameterInfo(std::int32_t index, vst3::ParameterInfo& info) = 0;
  virtual base::Result<std::string> GetParamStringByValue(std::uint32_t id, double normalized) = 0;
  virtual base::Result<double> GetParamValueByString(std::uint32_t id, std::string_view text) = 0;
  // The input value, unchanged, for an unknown ID.
  virtual double NormalizedParamToPlain(std::uint32_t id, double normalized) = 0;
  virtual double PlainParamToNormalized(std::uint32_t id, double plain) = 0;
  // 0 for an unknown ID.
  virtual double GetParamNormalized(std::uint32_t id) = 0;
  virtual base::Error SetParamNormalized(std::uint32_t id, double normalized) = 0;

  // IEditController state
  // Whether the processor keeps editor state; without it the controller state
  // is the component state.
  virtual bool HasEditorState() = 0;
  virtual base::Error SetEditorState(std::span<const std::uint8_t> bytes) = 0;
  virtual base::Result<std::vector<std::uint8_t>> GetEditorState() = 0;

  // IUnitInfo and IMidiMapping
  // The factory program list; null when the processor offers no programs.
  virtual const plugin::FactoryProgramList* GetFactoryProgramList() = 0;
  // The processor's MIDI controller mapping; null when it maps none.
  virtual plugin::MIDIControllerMapper* GetMIDIControllerMapper() = 0;

  // IEditController::createView
  // The processor's editor factory; null when it has no editor.
  virtual plugin::EditorProvider* GetEditorProvider() = 0;
  // The processor's frozen parameters, whose values an open editor follows;
  // null without a registry. Asked without a host-call report.
  virtual const param::Registry* GetParameterRegistry() = 0;

  // Services for the host calls served outside the core (the controller's
  // state calls, setComponentHandler, the view's calls)
  // Tells the processor's host-call observer, if any, of such a call.
  virtual void TraceHostCall(std::string_view method, std::int64_t arg) = 0;
  // The processor's latency when the processor reports latency changes, so a
  // state load can tell whether it changed; asked without a host-call report.
  virtual std::optional<std::int32_t> WatchedLatency() = 0;
};

}  // namespace zarnek::bridge
