// Optional processor capabilities. Each contains all of Processor plus its own
// operations; the core asks for one when it needs it (As<Cap>(processor)).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "base/byte_stream.h"
#include "base/error.h"
#include "framework/plugin/factory_programs.h"
#include "framework/plugin/host_call.h"
#include "framework/plugin/processor.h"

namespace zarnek::plugin {

class EditorContext;
class EditorView;

// Writes and reads the processor's own block inside the saved state.
class StatefulProcessor : public virtual Processor {
 public:
  // [main-thread]
  virtual base::Error SaveCustomState(base::ByteWriter& writer) = 0;
  // [main-thread]
  virtual base::Error LoadCustomState(base::ByteReader& reader) = 0;
};

// Once per host parameter change applied at its sample offset; value already
// clamped to 0..1.
class AutomationParameterProcessor : public virtual Processor {
 public:
  // [audio-thread]
  virtual void AutomationParameterChanged(std::uint32_t paramID, double normalized) = 0;
};

// After the host, or the editor, sets a parameter through the edit controller
// (value clamped to 0..1).
class ControllerParameterProcessor : public virtual Processor {
 public:
  // [main-thread], [ui-thread] for the editor's edits
  virtual void ControllerParameterChanged(std::uint32_t paramID, double normalized) = 0;
};

// Given once at instance creation; the processor calls the notifier whenever
// its latency changes.
class LatencyChangeProcessor : public virtual Processor {
 public:
  // [main-thread]
  virtual void SetLatencyChangeNotifier(std::function<void()> notifier) = 0;
};

// The parameter a MIDI controller drives, if any.
class MIDIControllerMapper : public virtual Processor {
 public:
  // [main-thread]
  virtual std::optional<std::uint32_t> MIDIControllerAssignment(std::int32_t busIndex,
                                                                std::int16_t channel,
                                                                std::int16_t controller) = 0;
};

// Output events per block to reserve room for (raised to at least 128).
class OutputEventCapacityProvider : public virtual Processor {
 public:
  // [main-thread] At processing set-up.
  virtual std::int32_t OutputEventCapacity(std::int32_t maxBlockSize) = 0;
};

// The host's setProcessing, before the core changes its flag; an error
// cancels the change.
class ProcessingStateProcessor : public virtual Processor {
 public:
  // [main-thread], some hosts [audio-thread]
  virtual base::Error SetProcessing(bool processing) = 0;
};

// At terminate and at the final release (at most one successful call).
class TerminatingProcessor : public virtual Processor {
 public:
  // [any-thread] Terminate comes on the main thread, the final release on
  // whichever thread drops the last reference.
  virtual base::Error Terminate() = 0;
};

class FactoryProgramProvider : public virtual Processor {
 public:
  // [main-thread] Once, at instance creation.
  virtual FactoryProgramList FactoryPrograms() = 0;
  // [main-thread] while not processing, [audio-thread] while processing; never
  // on two threads at once, so the provider needs no lock of its own.
  virtual void ApplyFactoryProgram(std::int32_t programIndex) = 0;
};

// An editor view for the host; nullptr when none can be made.
class EditorProvider : public virtual Processor {
 public:
  // [ui-thread]
  virtual std::unique_ptr<EditorView> CreateEditor(EditorContext& context) = 0;
};

class EditorStateProvider : public virtual Processor {
 public:
  // [main-thread]
  virtual base::Error SaveEditorState(base::ByteWriter& writer) = 0;
  // [main-thread]
  virtual base::Error LoadEditorState(base::ByteReader& reader) = 0;
};

// Told of each host method the core serves, at its entry (synchronously, on
// the calling thread).
class HostCallObserver : public virtual Processor {
 public:
  // [any-thread], the audio thread included
  virtual void ObserveHostCall(const HostCall& call) = 0;
};

}  // namespace zarnek::plugin
