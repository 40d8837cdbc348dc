// One fuzz input is one host session against the module's exported entry
// point: up to three instances of any registered class (both crossfeed
// classes, the examples' and the test module's well-behaved ones) driven
// through the binary interface in any order, with any arguments a host may
// pass: set-ups of any rate, size and mode, blocks of any length and layout
// (in place or not, with missing channels), parameter queues and event lists
// with any content (unsorted, duplicated, out of range, NaN, lying counts),
// transport records of any bits, state streams that are short, fail or lie
// about what they read, text of any UTF-16, program lists and units, MIDI
// controller assignments and views asked for by any name. Buffers are always
// as long as the counts the host gives say. A process() call slower than the
// limit below is a finding too.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "bridge/abi/entry.h"
#include "fuzz_objects.h"
#include "host/component_handler.h"
#include "host/event_list.h"
#include "host/host_object.h"
#include "host/memory_stream.h"
#include "host/parameter_changes.h"
#include "host/query_interface.h"
#include "vst3/base_interfaces.h"
#include "vst3/component_interfaces.h"
#include "vst3/constants.h"
#include "vst3/controller_interfaces.h"
#include "vst3/event_interfaces.h"
#include "vst3/factory_interfaces.h"
#include "vst3/records.h"
#include "vst3/stream_interfaces.h"

namespace zarnek::fuzzhost {
namespace {

// Processor time of the calling thread, so a busy machine's scheduling stalls
// do not count. The sanitizers and coverage counters make a block several
// times slower than a release build; the bounded worst block (every event
// and point the room allows) stays under this.
constexpr double kSlowProcessSeconds = 0.025;

// Only the difference between two readings on the same thread means anything; process() takes one
// on each side of the call.
double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
constexpr int kMaxInstances = 3;
// Bounds the steps of one input; creating an instance uses up a step too.
constexpr int kMaxCalls = 96;
// Largest block the fuzzer hands over, so buffers stay small.
constexpr std::int32_t kMaxFrames = 4096;

// One slot of the session. Each non-null interface pointer stands for one reference that Release
// gives back, and copying the struct adds none, so only one copy may be released. A null component
// marks the slot as empty.
struct Instance {
  vst3::IComponent* component = nullptr;
  vst3::IAudioProcessor* processor = nullptr;
  vst3::IEditController* controller = nullptr;
  vst3::IUnitInfo* units = nullptr;           // classes with factory programs
  vst3::IMidiMapping* midiMapping = nullptr;  // classes that map MIDI controllers
  std::vector<vst3::ParamID> ids;             // as the controller listed them

  explicit operator bool() const { return component != nullptr; }
  // Gives back the queried interfaces before the component they came from. No terminate() goes
  // first, so the module sees an object dropped in whatever state the calls left it. The reset
  // empties the slot, which makes a second Release harmless and lets the slot be filled again.
  void Release() {
    if (midiMapping != nullptr) midiMapping->lpVtbl->release(midiMapping);
    if (units != nullptr) units->lpVtbl->release(units);
    if (controller != nullptr) controller->lpVtbl->release(controller);
    if (processor != nullptr) processor->lpVtbl->release(processor);
    if (component != nullptr) component->lpVtbl->release(component);
    *this = Instance{};
  }
};

// Creates an instance of a class the input picks. Any failure returns an empty Instance, so a
// later step that draws the slot tries again. Nothing is initialized here: initialize() is one of
// the calls the input may or may not choose.
Instance create(vst3::IPluginFactory* factory, FuzzedDataProvider& in) {
  Instance inst;
  vst3::int32 classes = factory->lpVtbl->countClasses(factory);
  // The range 0 to classes - 1 needs at least one class; with none, its bounds would be reversed.
  if (classes <= 0) return inst;
  vst3::PClassInfo info{};
  if (factory->lpVtbl->getClassInfo(factory, in.ConsumeIntegralInRange(0, classes - 1), &info) !=
      vst3::kResultOk) {
    return inst;
  }
  void* obj = nullptr;
  if (factory->lpVtbl->createInstance(factory, info.cid, vst3::AsChar8(vst3::IID_IComponent),
                                      &obj) != vst3::kResultOk) {
    return inst;
  }
  inst.component = static_cast<vst3::IComponent*>(obj);
  // A class may lack any of these interfaces. The pointer is then null, and the session checks it
  // before using that interface.
  inst.processor =
      host::QueryInterface<vst3::IAudioProcessor>(inst.component, vst3::IID_IAudioProcessor);
  inst.controller =
      host::QueryInterface<vst3::IEditController>(inst.component, vst3::IID_IEditController);
  inst.units = host::QueryInterface<vst3::IUnitInfo>(inst.component, vst3::IID_IUnitInfo);
  inst.midiMapping =
      host::QueryInterface<vst3::IMidiMapping>(inst.component, vst3::IID_IMidiMapping);
  if (inst.controller != nullptr) {
    vst3::int32 count = inst.controller->lpVtbl->getParameterCount(inst.controller);
    // Keeps at most 64 IDs, whatever count the controller claims. The list is taken once, straight
    // after creation, and never refreshed.
    for (vst3::int32 i = 0; i < count && i < 64; ++i) {
      vst3::ParameterInfo p{};
      if (inst.controller->lpVtbl->getParameterInfo(inst.controller, i, &p) == vst3::kResultOk) {
        inst.ids.push_back(p.id);
      }
    }
  }
  return inst;
}

// Fills a record with the input's next bytes (zeros where the input ends).
template <class T>
void consumeInto(FuzzedDataProvider& in, T& record) {
  // ConsumeBytes returns fewer bytes than asked once the input runs short, so only that many are
  // copied and the rest of the record keeps what the caller put there.
  std::vector<std::uint8_t> raw = in.ConsumeBytes<std::uint8_t>(sizeof record);
  // An empty vector may have a null data pointer, which memcpy must not be given.
  if (!raw.empty()) std::memcpy(&record, raw.data(), raw.size());
}

// Favours IDs the controller listed, so that many calls get past the parameter lookup; the other
// half of the draws take any 32-bit ID. The empty check comes first because size() - 1 would wrap
// for an empty list.
vst3::ParamID pickId(const Instance& inst, FuzzedDataProvider& in) {
  if (!inst.ids.empty() && in.ConsumeBool()) {
    return inst.ids[in.ConsumeIntegralInRange<std::size_t>(0, inst.ids.size() - 1)];
  }
  return in.ConsumeIntegral<vst3::ParamID>();
}

// Draws a value from 0 to 1, any finite double, or raw bits. The raw bits cover two of the four
// choices and are the way NaN and infinities get in.
double anyValue(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0:
      return in.ConsumeProbability<double>();
    case 1:
      return in.ConsumeFloatingPoint<double>();
    default: {
      std::uint64_t bits = in.ConsumeIntegral<std::uint64_t>();
      double v;
      std::memcpy(&v, &bits, sizeof v);
      return v;
    }
  }
}

void setup(Instance& inst, FuzzedDataProvider& in) {
  vst3::ProcessSetup s{};
  // Modes and sample sizes run past the valid values at both ends, so the module also meets
  // set-ups it has to refuse.
  s.processMode = in.ConsumeIntegralInRange(-1, 3);
  s.symbolicSampleSize = in.ConsumeIntegralInRange(-1, 2);
  // Reaches 8192, twice the largest block, and down to -16. process() draws its length
  // independently, so a block may be longer than the maximum announced here.
  s.maxSamplesPerBlock = in.ConsumeIntegralInRange<vst3::int32>(-16, 2 * kMaxFrames);
  s.sampleRate =
      in.ConsumeBool() ? in.PickValueInArray({44100.0, 48000.0, 96000.0, 8000.0}) : anyValue(in);
  inst.processor->lpVtbl->setupProcessing(inst.processor, &s);
}

// Audio buffers of one block: each bus as many channel pointers as its count
// says, each channel as long as the block (or null).
struct Buffers {
  // Growing the outer vector moves the inner ones but not their heap blocks, so channel pointers
  // already handed out stay valid.
  std::vector<std::vector<double>> storage;  // doubles hold either sample size
  // Sized for all buses before any is filled; the bus records point into these inner vectors, so
  // this struct must outlive the process() call.
  std::vector<std::vector<void*>> pointers;
  std::vector<vst3::AudioBusBuffers> buses;

  // Draws up to three buses of up to four channels. With `inPlaceOf` given, a channel may reuse
  // the buffer at the same bus and channel there, which is how input and output come to share
  // memory.
  void Build(FuzzedDataProvider& in, vst3::int32 frames, Buffers* inPlaceOf) {
    vst3::int32 count = in.ConsumeIntegralInRange(0, 3);
    buses.assign(static_cast<std::size_t>(count), vst3::AudioBusBuffers{});
    pointers.assign(static_cast<std::size_t>(count), {});
    for (vst3::int32 b = 0; b < count; ++b) {
      vst3::int32 channels = in.ConsumeIntegralInRange(0, 4);
      auto& ptrs = pointers[static_cast<std::size_t>(b)];
      for (vst3::int32 c = 0; c < channels; ++c) {
        void* p = nullptr;
        // Without a counterpart at this bus and channel, the draw falls through to a fresh buffer.
        // The counterpart may itself be null, and then this channel is null too.
        if (inPlaceOf != nullptr && in.ConsumeBool() &&
            static_cast<std::size_t>(b) < inPlaceOf->pointers.size() &&
            static_cast<std::size_t>(c) < inPlaceOf->pointers[static_cast<std::size_t>(b)].size()) {
          p = inPlaceOf->pointers[static_cast<std::size_t>(b)][static_cast<std::size_t>(c)];
        } else if (in.ConsumeIntegralInRange(0, 15) != 0) {
          // The extra element gives even an empty block a real address: 64 frames allocate 65
          // doubles, and -4 frames allocate one. One draw in sixteen skips this and leaves the
          // channel null.
          storage.emplace_back(static_cast<std::size_t>(frames > 0 ? frames : 0) + 1,
                               in.ConsumeFloatingPoint<double>());
          p = storage.back().data();
        }
        ptrs.push_back(p);
      }
      vst3::AudioBusBuffers& bus = buses[static_cast<std::size_t>(b)];
      bus.numChannels = channels;
      // The flags are arbitrary, so they may call a channel silent that holds sound or name
      // channels the bus does not have.
      bus.silenceFlags = in.ConsumeIntegral<std::uint64_t>();
      // Taken only after the loop, because push_back may move the pointer array while it grows.
      bus.channelBuffers32 = channels > 0 ? reinterpret_cast<float**>(ptrs.data()) : nullptr;
    }
  }
};

void fillChanges(host::ParameterChanges& changes, const Instance& inst, FuzzedDataProvider& in) {
  int queues = in.ConsumeIntegralInRange(0, 6);
  for (int q = 0; q < queues; ++q) {
    if (in.ConsumeIntegralInRange(0, 7) == 0) {
      changes.AppendMissingQueue();
      continue;
    }
    vst3::ParamID id = pickId(inst, in);
    host::ParamValueQueue& queue = in.ConsumeBool() ? changes.Queue(id) : changes.AppendQueue(id);
    int points = in.ConsumeIntegralInRange(0, 40);
    for (int p = 0; p < points; ++p) {
      // Offsets run from -40 to 4136 whatever the block's length, and points are added as drawn,
      // so they may be unsorted or repeated. Six queues of 40 points put the most at 240 per
      // block.
      queue.AddPoint(in.ConsumeIntegralInRange<vst3::int32>(-40, kMaxFrames + 40), anyValue(in));
    }
  }
}

void fillEvents(host::EventList& events, FuzzedDataProvider& in, vst3::int32 frames) {
  int count = in.ConsumeIntegralInRange(0, 40);
  for (int i = 0; i < count; ++i) {
    vst3::Event e{};
    consumeInto(in, e);
    // Overrides the random type with a small number, so that most events are not thrown out for
    // their type alone.
    e.type = static_cast<vst3::uint16>(in.ConsumeIntegralInRange(0, 12));
    // Half the events get an offset in or just outside the block; the others keep their random
    // one. The range stays valid because process() draws no length below -4, where it shrinks to
    // the single value -2.
    if (in.ConsumeBool()) e.sampleOffset = in.ConsumeIntegralInRange(-2, frames + 2);
    events.Events().push_back(e);
    // `i` is the index of the event just pushed, since the list starts out empty.
    if (in.ConsumeIntegralInRange(0, 15) == 0) events.RefuseEvent(i);
  }
}

// Builds one block from the input, hands it to the processor and times the call. All that `data`
// points to lives in this function, so it outlasts process().
void process(Instance& inst, FuzzedDataProvider& in) {
  vst3::ProcessData data{};
  data.processMode = in.ConsumeIntegralInRange(0, 2);
  // About one block in nine asks for 64-bit samples, whatever setup() announced.
  data.symbolicSampleSize = in.ConsumeIntegralInRange(0, 8) == 0 ? 1 : 0;
  data.numSamples = in.ConsumeIntegralInRange<vst3::int32>(-4, kMaxFrames);
  Buffers inputs, outputs;
  // Inputs must be built first, because the outputs may borrow their channel pointers.
  inputs.Build(in, data.numSamples, nullptr);
  outputs.Build(in, data.numSamples, in.ConsumeBool() ? &inputs : nullptr);
  data.numInputs = static_cast<vst3::int32>(inputs.buses.size());
  data.numOutputs = static_cast<vst3::int32>(outputs.buses.size());
  data.inputs = inputs.buses.empty() ? nullptr : inputs.buses.data();
  data.outputs = outputs.buses.empty() ? nullptr : outputs.buses.data();

  host::Ref<host::ParameterChanges> changes;
  // Built on each call, used or not, so its three draws happen before the choice below.
  LyingChanges lyingChanges(in.ConsumeIntegral<vst3::int32>(), in.ConsumeIntegral<vst3::int32>(),
                            pickId(inst, in));
  // One choice in four sends no changes, one sends the lying object, and two send a real list
  // filled from the input.
  switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0:
      break;
    case 1:
      data.inputParameterChanges = lyingChanges.Get();
      break;
    default:
      fillChanges(*changes, inst, in);
      data.inputParameterChanges = changes->Get();
  }
  host::Ref<host::EventList> inEvents;
  host::Ref<host::EventList> outEvents(64);
  LyingEvents lyingEvents(in.ConsumeIntegral<vst3::int32>());
  switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0:
      break;
    case 1:
      data.inputEvents = lyingEvents.Get();
      break;
    default:
      fillEvents(*inEvents, in, data.numSamples);
      data.inputEvents = inEvents->Get();
  }
  if (in.ConsumeBool()) data.outputEvents = outEvents->Get();
  vst3::ProcessContext transport{};
  if (in.ConsumeBool()) {
    consumeInto(in, transport);
    data.processContext = &transport;
  }

  // Only the call itself is measured; building the buffers and lists stays outside.
  double started = threadSeconds();
  inst.processor->lpVtbl->process(inst.processor, &data);
  double took = threadSeconds() - started;
  // A block that took 26 ms of thread time exceeds the limit of 25. The abort makes libFuzzer
  // treat the input as a crash and keep it.
  if (took > kSlowProcessSeconds) {
    std::fprintf(stderr, "process() took %.1f ms for %d samples\n", took * 1e3, data.numSamples);
    std::abort();
  }
}

// Saves or loads state through the component or, if there is one, the controller. It relies on the
// component alone being present, so the caller needs no processor check.
void stateCalls(Instance& inst, FuzzedDataProvider& in) {
  bool toController = inst.controller != nullptr && in.ConsumeBool();
  switch (in.ConsumeIntegralInRange(0, 2)) {
    case 0: {  // save, and maybe load the result back elsewhere
      host::MemoryStream out(in.ConsumeBool());
      if (toController) {
        inst.controller->lpVtbl->getState(inst.controller, out.Get());
      } else {
        inst.component->lpVtbl->getState(inst.component, out.Get());
      }
      break;
    }
    case 1: {
      std::vector<std::uint8_t> bytes =
          in.ConsumeBytes<std::uint8_t>(in.ConsumeIntegralInRange(0, 512));
      host::MemoryStream stream(bytes, in.ConsumeBool());
      if (toController) {
        // A controller has two ways in: its own state, and the component's state passed on to it.
        if (in.ConsumeBool()) {
          inst.controller->lpVtbl->setState(inst.controller, stream.Get());
        } else {
          inst.controller->lpVtbl->setComponentState(inst.controller, stream.Get());
        }
      } else {
        inst.component->lpVtbl->setState(inst.component, stream.Get());
      }
      break;
    }
    default: {
      std::vector<std::uint8_t> bytes =
          in.ConsumeBytes<std::uint8_t>(in.ConsumeIntegralInRange(0, 512));
      TrickStream stream(std::move(bytes), in.ConsumeIntegral<std::uint32_t>());
      if (toController) {
        // The same stream serves both calls, so saving starts wherever loading left the position,
        // with the same tricks in force.
        inst.controller->lpVtbl->setComponentState(inst.controller, stream.Get());
        inst.controller->lpVtbl->getState(inst.controller, stream.Get());
      } else {
        inst.component->lpVtbl->setState(inst.component, stream.Get());
        inst.component->lpVtbl->getState(inst.component, stream.Get());
      }
    }
  }
}

// A list or unit ID: mostly small, as hosts use them, sometimes anything.
vst3::int32 anyIndex(FuzzedDataProvider& in) {
  return in.ConsumeBool() ? in.ConsumeIntegralInRange<vst3::int32>(-2, 4)
                          : in.ConsumeIntegral<vst3::int32>();
}

// Reached through controllerCalls, and does nothing for a class without units. Results are ignored
// throughout: the session looks for crashes and sanitizer reports, not for right answers.
void unitInfoCalls(Instance& inst, FuzzedDataProvider& in) {
  vst3::IUnitInfo* u = inst.units;
  if (u == nullptr) return;
  vst3::int32 list = anyIndex(in);
  vst3::int32 program = anyIndex(in);
  vst3::String128 text;
  // Leaves no zero in the field, so nothing in it looks like a finished string before the module
  // writes one.
  std::memset(text, 0xA5, sizeof text);
  switch (in.ConsumeIntegralInRange(0, 6)) {
    case 0: {
      vst3::UnitInfo info{};
      u->lpVtbl->getUnitCount(u);
      // The index does not depend on the count just asked for, so it is often out of range.
      u->lpVtbl->getUnitInfo(u, anyIndex(in), &info);
      break;
    }
    case 1: {
      vst3::ProgramListInfo info{};
      u->lpVtbl->getProgramListCount(u);
      u->lpVtbl->getProgramListInfo(u, anyIndex(in), &info);
      break;
    }
    case 2:
      u->lpVtbl->getProgramName(u, list, program, text);
      break;
    case 3: {
      // The module sees the name through c_str(), so a zero byte inside the string ends it early.
      std::string attribute = in.ConsumeRandomLengthString(64);
      u->lpVtbl->getProgramInfo(u, list, program, attribute.c_str(), text);
      u->lpVtbl->hasProgramPitchNames(u, list, program);
      u->lpVtbl->getProgramPitchName(u, list, program, in.ConsumeIntegral<vst3::int16>(), text);
      break;
    }
    case 4:
      u->lpVtbl->selectUnit(u, anyIndex(in));
      u->lpVtbl->getSelectedUnit(u);
      break;
    case 5: {
      vst3::int32 unit = 0;
      u->lpVtbl->getUnitByBus(u, in.ConsumeIntegralInRange(-1, 2), in.ConsumeIntegralInRange(-1, 2),
                              anyIndex(in), anyIndex(in), &unit);
      break;
    }
    default: {
      std::vector<std::uint8_t> bytes =
          in.ConsumeBytes<std::uint8_t>(in.ConsumeIntegralInRange(0, 512));
      host::MemoryStream stream(bytes, in.ConsumeBool());
      // Half the time the stream pointer is null, as a careless host might pass it.
      u->lpVtbl->setUnitProgramData(u, list, program, in.ConsumeBool() ? stream.Get() : nullptr);
    }
  }
}

void midiMappingCall(Instance& inst, FuzzedDataProvider& in) {
  vst3::IMidiMapping* m = inst.midiMapping;
  if (m == nullptr) return;
  vst3::ParamID id = 0;
  // Bus, channel and controller number are mostly out of range; `id` only gives the module
  // somewhere to write.
  m->lpVtbl->getMidiControllerAssignment(m, anyIndex(in), in.ConsumeIntegral<vst3::int16>(),
                                         in.ConsumeIntegral<vst3::int16>(), &id);
}

// Makes one kind of controller call, chosen by the input, with no regard to whether the controller
// was initialized. Cases 7 and 8 pass on to the optional unit and MIDI interfaces, which check for
// null themselves.
void controllerCalls(Instance& inst, FuzzedDataProvider& in) {
  vst3::IEditController* c = inst.controller;
  if (c == nullptr) return;
  vst3::ParamID id = pickId(inst, in);
  switch (in.ConsumeIntegralInRange(0, 9)) {
    case 0: {
      vst3::String128 text;
      std::memset(text, 0xA5, sizeof text);
      c->lpVtbl->getParamStringByValue(c, id, anyValue(in), text);
      break;
    }
    case 1: {
      // Any UTF-16, zero-terminated somewhere within the field.
      vst3::String128 text{};
      // At most 127 of the 128 units are filled, so the last one stays zero and the text is always
      // terminated.
      std::size_t units = in.ConsumeIntegralInRange<std::size_t>(0, 127);
      for (std::size_t i = 0; i < units; ++i) text[i] = in.ConsumeIntegral<char16_t>();
      double value = 0;
      c->lpVtbl->getParamValueByString(c, id, text, &value);
      break;
    }
    case 2:
      c->lpVtbl->normalizedParamToPlain(c, id, anyValue(in));
      c->lpVtbl->plainParamToNormalized(c, id, anyValue(in));
      break;
    case 3:
      c->lpVtbl->setParamNormalized(c, id, anyValue(in));
      c->lpVtbl->getParamNormalized(c, id);
      break;
    case 4: {
      vst3::ParameterInfo info{};
      // Any 32-bit index goes in, negative ones included; create() stays within the count.
      c->lpVtbl->getParameterInfo(c, in.ConsumeIntegral<vst3::int32>(), &info);
      break;
    }
    case 5: {
      // This reference ends with the block, so a controller that keeps the handler depends on the
      // reference it took itself.
      host::Ref<host::ComponentHandler> handler(in.ConsumeBool());
      c->lpVtbl->setComponentHandler(c, in.ConsumeBool() ? handler->Get() : nullptr);
      break;
    }
    case 6:
      // May arrive before, after or between other initialize() calls, each time with a null host
      // context.
      c->lpVtbl->initialize(c, nullptr);
      break;
    case 7:
      unitInfoCalls(inst, in);
      break;
    case 8:
      midiMappingCall(inst, in);
      break;
    default: {
      // No class of this module has an editor; a view, if one came, is released at once.
      std::string name = in.ConsumeBool() ? "editor" : in.ConsumeRandomLengthString(16);
      vst3::IPlugView* view = c->lpVtbl->createView(c, name.c_str());
      // The view is released through its base interface, whose functions come first in the table.
      if (view != nullptr) reinterpret_cast<vst3::FUnknown*>(view)->lpVtbl->release(view);
    }
  }
}

// Makes one kind of component or processor call. The caller must have checked the processor,
// because several cases use it without a test of their own.
void componentCalls(Instance& inst, FuzzedDataProvider& in) {
  vst3::IComponent* c = inst.component;
  // Type, direction and index each start at -1 and run past the usual values, so both edges of the
  // module's range checks are exercised.
  vst3::int32 type = in.ConsumeIntegralInRange(-1, 2);
  vst3::int32 dir = in.ConsumeIntegralInRange(-1, 2);
  vst3::int32 index = in.ConsumeIntegralInRange(-1, 3);
  switch (in.ConsumeIntegralInRange(0, 8)) {
    case 0:
      c->lpVtbl->initialize(c, nullptr);
      break;
    case 1:
      // The instance stays in its slot afterwards, so later steps may still call into a terminated
      // component.
      c->lpVtbl->terminate(c);
      break;
    case 2:
      c->lpVtbl->setActive(c, in.ConsumeBool());
      break;
    case 3: {
      vst3::BusInfo info{};
      c->lpVtbl->getBusCount(c, type, dir);
      c->lpVtbl->getBusInfo(c, type, dir, index, &info);
      break;
    }
    case 4:
      c->lpVtbl->activateBus(c, type, dir, index, in.ConsumeBool());
      break;
    case 5:
      c->lpVtbl->setIoMode(c, in.ConsumeIntegral<vst3::int32>());
      break;
    case 6: {
      // The first four entries are for inputs and the last four for outputs; both counts below
      // stop at 4, so neither half is overrun.
      vst3::SpeakerArrangement arrangements[8];
      for (auto& a : arrangements) a = in.ConsumeBool() ? 3 : in.ConsumeIntegral<std::uint64_t>();
      vst3::int32 ins = in.ConsumeIntegralInRange(0, 4);
      vst3::int32 outs = in.ConsumeIntegralInRange(0, 4);
      inst.processor->lpVtbl->setBusArrangements(inst.processor, arrangements, ins,
                                                 arrangements + 4, outs);
      vst3::SpeakerArrangement got = 0;
      // Asks straight after the change, so the arrangement is read whether the module accepted or
      // refused it.
      inst.processor->lpVtbl->getBusArrangement(inst.processor, dir, index, &got);
      break;
    }
    case 7:
      inst.processor->lpVtbl->canProcessSampleSize(inst.processor,
                                                   in.ConsumeIntegral<vst3::int32>());
      inst.processor->lpVtbl->getLatencySamples(inst.processor);
      inst.processor->lpVtbl->getTailSamples(inst.processor);
      break;
    default:
      // Comes at any time, even while the component is inactive or before any set-up.
      inst.processor->lpVtbl->setProcessing(inst.processor, in.ConsumeBool());
  }
}

}  // namespace
}  // namespace zarnek::fuzzhost

// Plays one input as a session over three slots. Each step picks a slot, fills it if it is empty
// and otherwise makes one call on it. The slots are local and released at the end, so no instance
// carries over to the next input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zarnek::fuzzhost;
  // Fetched once and kept for the whole run, so all inputs share one factory.
  static zarnek::vst3::IPluginFactory* factory = GetPluginFactory();
  // Without a factory no input could test anything, so the run stops at once.
  if (factory == nullptr) std::abort();
  FuzzedDataProvider in(data, size);
  Instance instances[kMaxInstances];
  // Ends when the bytes run out, since the provider would then return only its fixed fallback
  // values.
  for (int call = 0; call < kMaxCalls && in.remaining_bytes() > 0; ++call) {
    Instance& inst = instances[in.ConsumeIntegralInRange(0, kMaxInstances - 1)];
    if (!inst) {
      inst = create(factory, in);
      continue;
    }
    // The repeated cases are weights: of ten draws, three process audio, two set up, two go to
    // componentCalls, and release, state and controller get one each.
    switch (in.ConsumeIntegralInRange(0, 9)) {
      case 0:
        inst.Release();
        break;
      case 1:
      case 2:
        if (inst.processor != nullptr) setup(inst, in);
        break;
      case 3:
      case 4:
      case 5:
        if (inst.processor != nullptr) process(inst, in);
        break;
      case 6:
        stateCalls(inst, in);
        break;
      case 7:
        controllerCalls(inst, in);
        break;
      default:
        if (inst.processor != nullptr) componentCalls(inst, in);
    }
  }
  // Slots that were never filled hold only null pointers, so releasing them does nothing.
  for (Instance& inst : instances) inst.Release();
  return 0;
}
