// The component core: one per instance. It owns the processor and serves the
// host's lifecycle, bus, set-up, process, parameter and state calls.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/line_allocator.h"
#include "bridge/core/buffer_map.h"
#include "bridge/core/component_interface.h"
#include "framework/bus/bus.h"
#include "framework/param/registry.h"
#include "framework/plugin/capabilities.h"
#include "framework/plugin/processor.h"
#include "framework/process/context.h"
#include "framework/process/context_control.h"
#include "framework/process/splitter.h"
#include "midi/events.h"
#include "midi/offset_order.h"
#include "vst3/event_interfaces.h"
#include "vst3/records.h"

namespace zarnek::state {
class Manager;
}

namespace zarnek::bridge {

// The three fixed errors of Process.
inline constexpr base::ErrorDef ErrNullProcessData{"process: nil process data"};
inline constexpr base::ErrorDef ErrNoProcessConfig{"process: processing not set up"};
inline constexpr base::ErrorDef ErrSampleSize{"process: host requested an unsupported sample size"};

inline constexpr base::ErrorDef ErrNullProcessSetup{"setup processing: nil process setup"};
inline constexpr base::ErrorDef ErrSetupSampleSize{"setup processing: unsupported sample size"};
inline constexpr base::ErrorDef ErrSetupSampleRate{"setup processing: unsupported sample rate"};
inline constexpr base::ErrorDef ErrNoProcessor{"component has no processor"};
inline constexpr base::ErrorDef ErrNoRegistry{"processor has no parameter registry"};

// The block size until a set-up gives one.
inline constexpr std::int32_t kDefaultMaxBlockSize = 8192;
// The most host events, and parameter queues plus points, one block may
// carry: the maximum block size, within these bounds (the upper one keeps the
// worst block's collecting and ordering near a millisecond). Set-up reserves
// that room; Process asks the host for no more, whatever the host claims, and
// counts the rest as dropped.
inline constexpr std::int64_t kMinBlockItems = 16384;
inline constexpr std::int64_t kMaxBlockItems = 16384;
// The least room for output events when the layout has an event output bus.
inline constexpr std::int32_t kMinOutputEventCapacity = 128;

// Told of each parameter value (other than the program parameter's) that
// one program application changed, with the new normalised value, on the
// thread that applied the program. The audio thread's sink neither allocates
// nor locks.
class ProgramChangeSink {
 public:
  // [any-thread]
  virtual void ParameterChanged(std::uint32_t id, double normalized) = 0;

 protected:
  ~ProgramChangeSink() = default;
};

// The block's output parameter changes, as Process reports programs to them.
class OutputParameterSink;

// Factory-program state of a processor that offers programs. Absent programs
// cost one null check on each path below. Each operation that may apply a
// program tells `changed` what the application changed.
class ProgramState {
 public:
  virtual ~ProgramState() = default;
  // The provider's list, as it was at instance creation.
  virtual const plugin::FactoryProgramList& List() const = 0;
  // The program-change parameter's ID.
  virtual std::uint32_t ParameterID() const = 0;
  // Start of a block, audio thread: applies a program the controller chose
  // while processing, unless the block's own changes (in collection order)
  // select it or another one.
  virtual void ApplyPending(std::span<const process::ParameterChange> changes,
                            ProgramChangeSink& changed) = 0;
  // A host change of the program parameter at its sample position (finite value).
  virtual void ApplyFromHost(double normalized, ProgramChangeSink& changed) = 0;
  // The processing mark: set before processing starts, cleared after it
  // stops. No block takes up a choice left pending after that, so stopping
  // applies it on the calling thread.
  virtual void MarkProcessing(bool processing, ProgramChangeSink& changed) = 0;
  // The controller's setParamNormalized of the program parameter.
  virtual base::Error SelectFromController(double normalized, ProgramChangeSink& changed) = 0;
  // Main thread: runs `load` (a state load) with no program applied
  // meanwhile, after an application under way has ended. A successful load
  // drops the choice pending before it, so the loaded values stand; a failed
  // one leaves it pending.
  virtual base::Error LoadState(const std::function<base::Error()>& load,
                                ProgramChangeSink& changed) = 0;
  // Main thread: the values of `ids`, changed by a program applied there, are
  // to be reported by the next processed block.
  virtual void ReportLater(std::span<const std::uint32_t> ids) = 0;
  // Start of a block, audio thread: tells `changed` the current values of
  // those, once.
  virtual void ReportDue(ProgramChangeSink& changed) = 0;
};

// What Process works on, built whole by set-up and published at once: the
// context and every list a block refills in place. Written on every block, so
// it sits on cache lines of its own.
struct alignas(base::kCacheLine) BlockStorage {
  std::unique_ptr<process::Context> context;
  // Cuts the context's blocks at the parameter changes, sized for the layout.
  process::Splitter splitter;
  // The host's buffers on the context's views, and what the last block read.
  BufferMap bufferMap;
  // The block's converted host events, added in host order, then sorted.
  midi::OffsetOrder blockNotes;
  // Host events and parameter queues plus points a block looks at, at most.
  std::int64_t hostItemRoom = 0;
  // Room for draining the processor's output events.
  std::vector<midi::Event> outputEvents;
  // The layout's first event output bus (sharing its live activation flag).
  std::optional<bus::Info> noteOutputBus;
  // Whether the context's transport holds the host's record of the last
  // block; when not, it is the cleared record.
  bool hostTransport = false;
};

// Its landing places for the host accessors are written on every block with
// changes or events: the core sits on cache lines of its own.
class alignas(base::kCacheLine) ComponentImpl final : public Component {
 public:
  explicit ComponentImpl(std::unique_ptr<plugin::Processor> processor);
  ~ComponentImpl() override;
  ComponentImpl(const ComponentImpl&) = delete;
  ComponentImpl& operator=(const ComponentImpl&) = delete;

  // Lifecycle, buses and set-up (component.cpp).
  base::Error Initialize(void* hostContext) override;
  base::Error Terminate() override;
  vst3::TUID GetControllerClassID() override;
  base::Error SetIOMode(std::int32_t mode) override;
  std::int32_t GetBusCount(std::int32_t mediaType, std::int32_t direction) override;
  base::Error GetBusInfo(std::int32_t mediaType, std::int32_t direction, std::int32_t index,
                         vst3::BusInfo& info) override;
  base::Error ActivateBus(std::int32_t mediaType, std::int32_t direction, std::int32_t index,
                          bool state) override;
  base::Error SetActive(bool state) override;
  base::Error SetBusArrangements(std::span<const std::uint64_t> inputs,
                                 std::span<const std::uint64_t> outputs) override;
  base::Result<std::uint64_t> GetBusArrangement(std::int32_t direction,
                                                std::int32_t index) override;
  base::Error CanProcessSampleSize(std::int32_t symbolicSampleSize) override;
  std::uint32_t GetLatencySamples() override;
  std::uint32_t GetTailSamples() override;
  base::Error SetupProcessing(const vst3::ProcessSetup* setup) override;
  base::Error SetProcessing(bool state) override;

  // The audio process path (component_process.cpp).
  base::Error Process(vst3::ProcessData* data) override;
  const base::ErrorDef* ProcessWithClaim(vst3::ProcessData* data, bool claimed) override;
  void UseStorageClaim(std::atomic<bool>& flag) override { storageBusy_ = &flag; }

  // Parameter services (component_params.cpp).
  std::int32_t GetParameterCount() override;
  base::Error GetParameterInfo(std::int32_t index, vst3::ParameterInfo& info) override;
  base::Result<std::string> GetParamStringByValue(std::uint32_t id, double normalized) override;
  base::Result<double> GetParamValueByString(std::uint32_t id, std::string_view text) override;
  double NormalizedParamToPlain(std::uint32_t id, double normalized) override;
  double PlainParamToNormalized(std::uint32_t id, double plain) override;
  double GetParamNormalized(std::uint32_t id) override;
  base::Error SetParamNormalized(std::uint32_t id, double normalized) override;

  // Component state (component_state.cpp).
  base::Error SetState(std::span<const std::uint8_t> blob) override;
  base::Result<std::vector<std::uint8_t>> GetState() override;
  bool HasEditorState() override { return editorState_ != nullptr; }
  base::Error SetEditorState(std::span<const std::uint8_t> bytes) override;
  base::Result<std::vector<std::uint8_t>> GetEditorState() override;

  const plugin::FactoryProgramList* GetFactoryProgramList() override {
    return programs_ != nullptr ? &programs_->List() : nullptr;
  }
  plugin::EditorProvider* GetEditorProvider() override {
    return plugin::As<plugin::EditorProvider>(processor_.get());
  }
  const param::Registry* GetParameterRegistry() override {
    base::Result<param::Registry*> registry = ParameterRegistry();
    return registry.Ok() ? registry.value : nullptr;
  }
  plugin::MIDIControllerMapper* GetMIDIControllerMapper() override {
    return plugin::As<plugin::MIDIControllerMapper>(processor_.get());
  }

  void TraceHostCall(std::string_view method, std::int64_t arg) override {
    ReportHostCall(method, {arg, 0, 0});
  }
  std::optional<std::int32_t> WatchedLatency() override;

  // For the rest of the bridge.
  // The processor's registry; ErrNoProcessor or ErrNoRegistry when absent.
  base::Result<param::Registry*> ParameterRegistry() const;
  // Tells the processor's host-call observer, if it has one; without one it
  // costs a test, so the process path can trace every call.
  void ReportHostCall(std::string_view method, std::array<std::int64_t, 3> ints = {},
                      double real = 0) const {
    if (hostCallObserver_ != nullptr) hostCallObserver_->ObserveHostCall({method, ints, real});
  }
  // Instance creation hands over the program state of a processor with programs.
  void SetPrograms(std::unique_ptr<ProgramState> programs) { programs_ = std::move(programs); }
  // The context the next block will use; there is one once a set-up the
  // processor accepted has run.
  process::Context& CurrentContext() const { return *storage_.load()->context; }
  // Whether a set-up has built the block storage.
  bool HasBlockStorage() const { return storage_.load() != nullptr; }
  double SampleRate() const;
  std::int32_t MaxBlockSize() const;

 private:
  // The layout kept at Initialize, else the processor's own.
  bus::Configuration* currentLayout() const;
  base::Result<std::uint64_t> busArrangement(std::int32_t direction, std::int32_t index) const;
  // Without a layout the storage has no bus views.
  base::Result<std::unique_ptr<BlockStorage>> newBlockStorage(std::int32_t maxBlockSize,
                                                              bus::Configuration* layout) const;
  void publish(std::unique_ptr<BlockStorage> storage);

  // The per-block steps (component_process.cpp).
  // `changes` is the host's list, which claims `queues` queues.
  void collectParameterChanges(process::ContextControl core, vst3::IParameterChanges* changes,
                               std::int32_t queues, std::int64_t room);
  // What a program the group applies changed goes to `programChanges`.
  void applyParameterChanges(process::ContextControl core,
                             std::span<const process::ParameterChange> group,
                             OutputParameterSink& programChanges);
  // Renders [start, end) of the block as the context shows it now.
  void renderPart(BlockStorage& s, process::ContextControl core, vst3::IEventList* outputs,
                  std::int64_t start, std::int64_t end);
  // A block with parameter changes: the splitter's walk.
  void renderWithChanges(BlockStorage& s, process::ContextControl core, vst3::ProcessData& data);

  // The controller's choice of a program (component_params.cpp).
  base::Error selectProgram(double normalized);

  // Builds the state manager on the processor's registry (component_state.cpp).
  base::Result<std::unique_ptr<state::Manager>> stateManager() const;

  std::unique_ptr<plugin::Processor> processor_;
  // Capabilities, looked up once: a processor's type never changes.
  plugin::HostCallObserver* hostCallObserver_ = nullptr;
  plugin::AutomationParameterProcessor* automation_ = nullptr;
  plugin::ControllerParameterProcessor* controllerParams_ = nullptr;
  plugin::TerminatingProcessor* terminating_ = nullptr;
  plugin::ProcessingStateProcessor* processingState_ = nullptr;
  plugin::OutputEventCapacityProvider* outputEventCapacity_ = nullptr;
  plugin::EditorStateProvider* editorState_ = nullptr;
  plugin::LatencyChangeProcessor* latencyChanges_ = nullptr;
  std::unique_ptr<ProgramState> programs_;

  // The current block storage, read once per block by Process; none until a
  // set-up the processor accepted builds one, so that creating, initialising
  // and activating an instance reserve no block storage. Set-up keeps the one
  // it replaces alive until the next set-up, so a block that still runs on it
  // never touches freed memory.
  std::atomic<BlockStorage*> storage_{nullptr};
  std::unique_ptr<BlockStorage> currentStorage_;
  std::unique_ptr<BlockStorage> retiredStorage_;
  // The current storage has one user at a time and neither waits: a block on
  // the audio thread, or deactivation clearing its queues and counts. A block
  // that finds deactivation at work is silenced instead of rendered; a
  // deactivation that finds a block running leaves the clearing to the next
  // block's preparation, which clears the same things. The flag is the core's
  // own until the dispatch layer hands over its handle slot's.
  std::atomic<bool> ownStorageBusy_{false};
  std::atomic<bool>* storageBusy_ = &ownStorageBusy_;

  // Initialize or an activation has run: a block without block storage is
  // then answered as one before processing starts, not as one before set-up.
  std::atomic<bool> prepared_{false};
  std::atomic<bus::Configuration*> busConfig_{nullptr};
  std::atomic<std::uint64_t> sampleRateBits_{0};
  std::atomic<bool> processing_{false};
  std::atomic<std::int32_t> maxBlockSize_{kDefaultMaxBlockSize};
  bool active_ = false;
  bool terminated_ = false;
  std::mutex mu_;

  // Landing places for the host accessors (audio thread only).
  std::int32_t cSampleOffset_ = 0;
  double cValue_ = 0;
  vst3::Event cEvent_{};
};

// A core for processor.
std::unique_ptr<ComponentImpl> NewComponent(std::unique_ptr<plugin::Processor> processor);

}  // namespace zarnek::bridge
