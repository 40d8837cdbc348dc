/*
 * Loads one plug-in class through the VST3 interfaces, sets its parameters and state, and runs
 * stereo audio through it block by block. Create builds the component, its processor and, where
 * there is one, its controller; a null controller_ afterwards is a valid state that the parameter
 * methods allow for. Start must succeed before Process, because it negotiates the buses and sizes
 * the buffers that Process hands over. SetParameter reaches the processor only through
 * pendingValues_, which the next Process call drains into its parameter changes. Stop and the
 * destructor undo the steps in reverse, guided by flags that record how far the setup got.
 */
#include "plugin_instance.h"

#include <algorithm>
#include <cmath>

#include "base/utf.h"
#include "host/memory_stream.h"
#include "host/query_interface.h"
#include "numbers.h"
#include "text_case.h"
#include "vst3/base_interfaces.h"
#include "vst3/component_interfaces.h"
#include "vst3/constants.h"
#include "vst3/controller_interfaces.h"
#include "vst3/message_interfaces.h"

namespace sondrel::render {

namespace {

// Takes the pointer by reference so that it is null afterwards; a second call on the same variable
// then does nothing. The table checks let it accept an object with an incomplete function table.
template <class Interface>
void releaseObject(Interface*& object) {
  if (object != nullptr && object->lpVtbl != nullptr && object->lpVtbl->release != nullptr) {
    object->lpVtbl->release(object);
  }
  object = nullptr;
}

std::string resultText(zarnek::vst3::tresult r) { return "result " + std::to_string(r); }

// An all-zero class ID is how a component says that it names no controller class.
bool isZero(const zarnek::vst3::TUID& id) {
  return std::all_of(std::begin(id.bytes), std::end(id.bytes), [](auto b) { return b == 0; });
}

}  // namespace

// Also runs when Create gives up halfway, so each step has to cope with members that were never
// filled in.
PluginInstance::~PluginInstance() {
  // Processing has to end before the two halves are disconnected and terminated.
  Stop();
  // The connection points are not kept as members, so they are queried again here. Each successful
  // query adds a reference, which is dropped again below.
  auto* componentPoint = zarnek::host::QueryInterface<zarnek::vst3::IConnectionPoint>(
      component_, zarnek::vst3::IID_IConnectionPoint);
  auto* controllerPoint = separateController_
                              ? zarnek::host::QueryInterface<zarnek::vst3::IConnectionPoint>(
                                    controller_, zarnek::vst3::IID_IConnectionPoint)
                              : nullptr;
  // Mirrors the condition under which findController made the connection, and breaks it in both
  // directions while both objects are still alive.
  if (componentPoint != nullptr && controllerPoint != nullptr) {
    componentPoint->lpVtbl->disconnect(componentPoint, controllerPoint);
    controllerPoint->lpVtbl->disconnect(controllerPoint, componentPoint);
  }
  releaseObject(componentPoint);
  releaseObject(controllerPoint);
  if (controller_ != nullptr) {
    // handler_ is destroyed with the other members after this body, so the controller must let go
    // of it first. This applies to a combined controller too.
    controller_->lpVtbl->setComponentHandler(controller_, nullptr);
    // A combined object is terminated once, through component_ below. A separate controller whose
    // initialize failed must not be terminated, only released.
    if (separateController_ && controllerInitialized_) controller_->lpVtbl->terminate(controller_);
  }
  // For a combined object this drops only the reference gained by the query; component_ still
  // holds its own.
  releaseObject(controller_);
  if (component_ != nullptr) component_->lpVtbl->terminate(component_);
  // The processor is another interface of the component's object, so both references are released
  // only after terminate has been called through a live pointer.
  releaseObject(processor_);
  releaseObject(component_);
}

// Builds the instance step by step and returns at the first failure. The unique_ptr then runs the
// destructor, which takes down whatever had been set up.
zarnek::base::Result<std::unique_ptr<PluginInstance>> PluginInstance::Create(
    const zarnek::host::Module& module, const zarnek::host::ClassEntry& entry) {
  // The constructor is private, which std::make_unique cannot reach, hence the plain new.
  std::unique_ptr<PluginInstance> instance(new PluginInstance());
  instance->className_ = entry.name;
  auto* factory = module.Factory();
  void* object = nullptr;
  const zarnek::vst3::tresult created =
      factory->lpVtbl->createInstance(factory, zarnek::vst3::AsChar8(entry.cid),
                                      zarnek::vst3::AsChar8(zarnek::vst3::IID_IComponent), &object);
  if (created != zarnek::vst3::kResultOk || object == nullptr) {
    return zarnek::base::Error::New("cannot create an instance of \"" + entry.name + "\" (" +
                                    resultText(created) + ")");
  }
  instance->component_ = static_cast<zarnek::vst3::IComponent*>(object);
  const zarnek::vst3::tresult initialized =
      instance->component_->lpVtbl->initialize(instance->component_, instance->host_->Context());
  if (initialized != zarnek::vst3::kResultOk) {
    // Releasing and nulling the component here keeps the destructor from calling terminate on an
    // object that never initialised.
    releaseObject(instance->component_);
    return zarnek::base::Error::New("\"" + entry.name + "\" failed to initialise (" +
                                    resultText(initialized) + ")");
  }
  // The processor comes from a query on the component, so it is the same plug-in object behind a
  // second counted reference.
  instance->processor_ = zarnek::host::QueryInterface<zarnek::vst3::IAudioProcessor>(
      instance->component_, zarnek::vst3::IID_IAudioProcessor);
  if (instance->processor_ == nullptr) {
    return zarnek::base::Error::New("\"" + entry.name + "\" is not an audio processor");
  }
  if (auto err = instance->findController(module)) return err;
  return instance;
}

// Tries two layouts in turn: a component that is its own controller, then a separate class named
// by the component. Only the second needs its own initialize, the connection and the transfer of
// state.
zarnek::base::Error PluginInstance::findController(const zarnek::host::Module& module) {
  controller_ = zarnek::host::QueryInterface<zarnek::vst3::IEditController>(
      component_, zarnek::vst3::IID_IEditController);
  if (controller_ == nullptr) {
    zarnek::vst3::TUID cid{};
    // Both a refused call and a zero ID count as having no controller. That is a success with
    // controller_ left null, which is why later methods test it.
    if (component_->lpVtbl->getControllerClassId(component_, reinterpret_cast<char*>(cid.bytes)) !=
            zarnek::vst3::kResultOk ||
        isZero(cid)) {
      return {};  // no controller: no parameters to list or set
    }
    void* object = nullptr;
    auto* factory = module.Factory();
    if (factory->lpVtbl->createInstance(factory, zarnek::vst3::AsChar8(cid),
                                        zarnek::vst3::AsChar8(zarnek::vst3::IID_IEditController),
                                        &object) != zarnek::vst3::kResultOk ||
        object == nullptr) {
      return zarnek::base::Error::New("cannot create the edit controller of \"" + className_ +
                                      "\"");
    }
    controller_ = static_cast<zarnek::vst3::IEditController*>(object);
    // Set before initialize, so that a failure there leaves this flag true and
    // controllerInitialized_ false; the destructor then releases the controller without
    // terminating it.
    separateController_ = true;
    if (controller_->lpVtbl->initialize(controller_, host_->Context()) != zarnek::vst3::kResultOk) {
      return zarnek::base::Error::New("the edit controller of \"" + className_ +
                                      "\" failed to initialise");
    }
    controllerInitialized_ = true;
    auto* componentPoint = zarnek::host::QueryInterface<zarnek::vst3::IConnectionPoint>(
        component_, zarnek::vst3::IID_IConnectionPoint);
    auto* controllerPoint = zarnek::host::QueryInterface<zarnek::vst3::IConnectionPoint>(
        controller_, zarnek::vst3::IID_IConnectionPoint);
    // The connection is optional: a plug-in where either half lacks the interface carries on
    // without it.
    if (componentPoint != nullptr && controllerPoint != nullptr) {
      componentPoint->lpVtbl->connect(componentPoint, controllerPoint);
      controllerPoint->lpVtbl->connect(controllerPoint, componentPoint);
    }
    releaseObject(componentPoint);
    releaseObject(controllerPoint);
    // The controller starts from the component's state, as in any host.
    zarnek::host::MemoryStream state;
    // Writing the state leaves the stream position at its end, so it must be rewound before the
    // controller reads it. If either call fails, the controller keeps its own defaults.
    if (component_->lpVtbl->getState(component_, state.Get()) == zarnek::vst3::kResultOk &&
        zarnek::host::MemStreamSeek(state.Get(), 0, zarnek::vst3::kIBSeekSet, nullptr) ==
            zarnek::vst3::kResultOk) {
      controller_->lpVtbl->setComponentState(controller_, state.Get());
    }
  }
  // Reached for both layouts, and only with a controller present. The destructor clears the
  // handler again.
  controller_->lpVtbl->setComponentHandler(controller_, handler_->Get());
  return {};
}

// Reads the program list at index 0 only. No value means no unit info or no readable list; an
// empty list of programs is a different answer, meaning a list without readable names.
std::optional<ProgramList> PluginInstance::FactoryPrograms() const {
  auto* units = zarnek::host::QueryInterface<zarnek::vst3::IUnitInfo>(controller_,
                                                                      zarnek::vst3::IID_IUnitInfo);
  if (units == nullptr) return std::nullopt;
  std::optional<ProgramList> list;
  zarnek::vst3::ProgramListInfo info{};
  if (units->lpVtbl->getProgramListCount(units) > 0 &&
      units->lpVtbl->getProgramListInfo(units, 0, &info) == zarnek::vst3::kResultOk) {
    list.emplace();
    list->name = zarnek::base::TakeUTF16(info.name, 128);
    for (zarnek::vst3::int32 i = 0; i < info.programCount; ++i) {
      zarnek::vst3::String128 name{};
      // Stops instead of skipping, so that an index in `programs` stays equal to the plug-in's
      // program number. If program 3 of 5 fails, the result holds programs 0 to 2.
      if (units->lpVtbl->getProgramName(units, info.id, i, name) != zarnek::vst3::kResultOk) break;
      list->programs.push_back(zarnek::base::TakeUTF16(name, 128));
    }
  }
  releaseObject(units);
  return list;
}

// Asks the controller afresh on each call, so nothing here goes stale when the plug-in changes its
// list.
std::vector<ParameterDescription> PluginInstance::Parameters() const {
  std::vector<ParameterDescription> list;
  if (controller_ == nullptr) return list;
  const zarnek::vst3::int32 count = controller_->lpVtbl->getParameterCount(controller_);
  for (zarnek::vst3::int32 i = 0; i < count; ++i) {
    zarnek::vst3::ParameterInfo info{};
    // Entries that cannot be read are left out, so a position in the result may differ from the
    // controller's index. Identify a parameter by its id, not by its position.
    if (controller_->lpVtbl->getParameterInfo(controller_, i, &info) != zarnek::vst3::kResultOk)
      continue;
    list.push_back({info.id, zarnek::base::TakeUTF16(info.title, 128),
                    zarnek::base::TakeUTF16(info.units, 128), info.stepCount,
                    info.defaultNormalizedValue, info.flags});
  }
  return list;
}

// Runs whole passes from strictest to loosest, so an exact title late in the list beats a
// case-insensitive match early in it. Among equal titles the first listed wins.
zarnek::base::Result<ParameterDescription> PluginInstance::FindParameter(
    const std::string& nameOrId) const {
  const auto list = Parameters();
  for (const auto& p : list) {
    if (p.title == nameOrId) return p;
  }
  for (const auto& p : list) {
    if (LowerAscii(p.title) == LowerAscii(nameOrId)) return p;
  }
  // IDs come last, so a parameter titled "7" is found before one whose ID is 7.
  if (const auto id = ParseInteger(nameOrId)) {
    for (const auto& p : list) {
      if (p.id == *id) return p;
    }
  }
  std::string known;
  for (const auto& p : list) known += (known.empty() ? "" : ", ") + p.title;
  if (known.empty()) {
    return zarnek::base::Error::New("unknown parameter \"" + nameOrId + "\": \"" + className_ +
                                    "\" has no parameters");
  }
  return zarnek::base::Error::New("unknown parameter \"" + nameOrId + "\" (\"" + className_ +
                                  "\" has " + known + ")");
}

// Lets the plug-in parse the text first, falls back to comparing step texts, and then checks the
// range of whichever value was found.
zarnek::base::Result<double> PluginInstance::ValueFromText(const ParameterDescription& parameter,
                                                           const std::string& text) const {
  if (controller_ == nullptr)
    return zarnek::base::Error::New("\"" + className_ + "\" has no controller");
  zarnek::vst3::String128 field{};
  zarnek::base::PutUTF16(field, 128, text);
  double value = 0;
  std::optional<double> found;
  if (controller_->lpVtbl->getParamValueByString(controller_, parameter.id, field, &value) ==
      zarnek::vst3::kResultOk) {
    found = value;
  } else if (parameter.stepCount > 0) {
    // A list parameter whose controller parses no text: match the texts the
    // plug-in shows for its steps, exactly first, then ignoring ASCII case.
    for (int pass = 0; pass < 2 && !found; ++pass) {
      // The bound is inclusive because a step count of n means n + 1 positions: with stepCount 3
      // the values are 0, 1/3, 2/3 and 1.
      for (std::int32_t k = 0; k <= parameter.stepCount && !found; ++k) {
        const double step = static_cast<double>(k) / parameter.stepCount;
        const std::string shown = TextOfValue(parameter.id, step);
        if (pass == 0 ? shown == text : LowerAscii(shown) == LowerAscii(text)) found = step;
      }
    }
  }
  if (!found) {
    std::string choices;
    // Choices are listed only for 1 to 32 steps, at most 33 texts. The tests on stepCount come
    // first, so a continuous parameter never reaches the division and gets a message without
    // choices.
    for (std::int32_t k = 0;
         parameter.stepCount > 0 && parameter.stepCount <= 32 && k <= parameter.stepCount; ++k) {
      // With the texts Off and On this builds (one of "Off", "On"), the closing bracket being
      // added after the loop.
      choices += (k == 0 ? " (one of \"" : ", \"") +
                 TextOfValue(parameter.id, static_cast<double>(k) / parameter.stepCount) + "\"";
    }
    if (!choices.empty()) choices += ")";
    return zarnek::base::Error::New("the plug-in rejects \"" + text + "\" as a value of \"" +
                                    parameter.title + "\"" + choices);
  }
  // The finite test is needed because NaN would pass both comparisons. The message shows the
  // limits in plain units by converting the normalised ends 0 and 1.
  if (!std::isfinite(*found) || *found < 0 || *found > 1) {
    return zarnek::base::Error::New("\"" + text + "\" is outside the range of \"" +
                                    parameter.title + "\" (" +
                                    FormatShortest(PlainOfValue(parameter.id, 0)) + " to " +
                                    FormatShortest(PlainOfValue(parameter.id, 1)) + ")");
  }
  return *found;
}

// Returns an empty string both without a controller and when the plug-in refuses, so callers
// cannot tell the two apart.
std::string PluginInstance::TextOfValue(zarnek::vst3::ParamID id, double normalized) const {
  if (controller_ == nullptr) return "";
  zarnek::vst3::String128 field{};
  if (controller_->lpVtbl->getParamStringByValue(controller_, id, normalized, field) !=
      zarnek::vst3::kResultOk) {
    return "";
  }
  return zarnek::base::TakeUTF16(field, 128);
}

// Without a controller there is no scale to convert to, so the normalised value comes back
// unchanged.
double PluginInstance::PlainOfValue(zarnek::vst3::ParamID id, double normalized) const {
  if (controller_ == nullptr) return normalized;
  return controller_->lpVtbl->normalizedParamToPlain(controller_, id, normalized);
}

double PluginInstance::CurrentValue(zarnek::vst3::ParamID id) const {
  if (controller_ == nullptr) return 0;
  return controller_->lpVtbl->getParamNormalized(controller_, id);
}

// The controller is asked first, and a refusal returns before the queue is touched. Without a
// controller the value is still queued for the processor.
zarnek::base::Error PluginInstance::SetParameter(zarnek::vst3::ParamID id, double normalized) {
  if (controller_ != nullptr && controller_->lpVtbl->setParamNormalized(
                                    controller_, id, normalized) != zarnek::vst3::kResultOk) {
    return zarnek::base::Error::New("the plug-in refuses value " + FormatShortest(normalized) +
                                    " for parameter " + std::to_string(id));
  }
  auto it = std::find_if(pendingValues_.begin(), pendingValues_.end(),
                         [&](const auto& p) { return p.first == id; });
  // Keeps one entry per ID, the latest value winning: setting 0.2 and then 0.7 sends only 0.7.
  if (it != pendingValues_.end()) {
    it->second = normalized;
  } else {
    pendingValues_.emplace_back(id, normalized);
  }
  return {};
}

// Values already queued by SetParameter stay queued and still go out with the next block.
zarnek::base::Error PluginInstance::LoadState(const std::vector<std::uint8_t>& bytes) {
  zarnek::host::MemoryStream state(bytes);
  if (component_->lpVtbl->setState(component_, state.Get()) != zarnek::vst3::kResultOk) {
    return zarnek::base::Error::New("\"" + className_ + "\" refuses the saved state");
  }
  // A separate controller has to be told about the component's new state. It gets a stream of its
  // own because reading has moved the position of the first. Its answer is not checked, so only
  // the component can make the load fail.
  if (separateController_) {
    zarnek::host::MemoryStream copy(bytes);
    controller_->lpVtbl->setComponentState(controller_, copy.Get());
  }
  return {};
}

zarnek::base::Result<std::vector<std::uint8_t>> PluginInstance::SaveState() {
  zarnek::host::MemoryStream state;
  if (component_->lpVtbl->getState(component_, state.Get()) != zarnek::vst3::kResultOk) {
    return zarnek::base::Error::New("\"" + className_ + "\" could not save its state");
  }
  // Copies the bytes out, since the stream ends with this function.
  return std::vector<std::uint8_t>(state.Bytes().begin(), state.Bytes().end());
}

zarnek::base::Error PluginInstance::LoadControllerState(const std::vector<std::uint8_t>& bytes) {
  // Nothing to load into counts as success, so a saved controller state is ignored for a plug-in
  // without a controller.
  if (controller_ == nullptr) return {};
  zarnek::host::MemoryStream state(bytes);
  if (controller_->lpVtbl->setState(controller_, state.Get()) != zarnek::vst3::kResultOk) {
    return zarnek::base::Error::New("the edit controller of \"" + className_ +
                                    "\" refuses the saved controller state");
  }
  return {};
}

// Unlike SaveState, a refusal is not an error here: it gives no value, the same as having no
// controller.
std::optional<std::vector<std::uint8_t>> PluginInstance::SaveControllerState() {
  if (controller_ == nullptr) return std::nullopt;
  zarnek::host::MemoryStream state;
  if (controller_->lpVtbl->getState(controller_, state.Get()) != zarnek::vst3::kResultOk) {
    return std::nullopt;
  }
  return std::vector<std::uint8_t>(state.Bytes().begin(), state.Bytes().end());
}

// Requests stereo on the main buses, checks what the plug-in actually settled on, and then lays
// out the per-bus arrays. Start calls it before activation, when arrangements may still change.
zarnek::base::Error PluginInstance::setUpBuses() {
  const zarnek::vst3::int32 ins =
      component_->lpVtbl->getBusCount(component_, zarnek::vst3::kAudio, zarnek::vst3::kInput);
  const zarnek::vst3::int32 outs =
      component_->lpVtbl->getBusCount(component_, zarnek::vst3::kAudio, zarnek::vst3::kOutput);
  if (ins < 1 || outs < 1) {
    return zarnek::base::Error::New("\"" + className_ +
                                    "\" is not an effect with audio input and output");
  }
  std::vector<zarnek::vst3::SpeakerArrangement> inArr(static_cast<size_t>(ins)),
      outArr(static_cast<size_t>(outs));
  // The current arrangements are read first because setBusArrangements takes all buses at once;
  // the extra buses are thus offered what they already have, and only index 0 is replaced.
  for (zarnek::vst3::int32 i = 0; i < ins; ++i) {
    processor_->lpVtbl->getBusArrangement(processor_, zarnek::vst3::kInput, i,
                                          &inArr[static_cast<size_t>(i)]);
  }
  for (zarnek::vst3::int32 i = 0; i < outs; ++i) {
    processor_->lpVtbl->getBusArrangement(processor_, zarnek::vst3::kOutput, i,
                                          &outArr[static_cast<size_t>(i)]);
  }
  inArr[0] = zarnek::vst3::SpeakerArr::kStereo;
  outArr[0] = zarnek::vst3::SpeakerArr::kStereo;
  // The result is not tested because the channel counts read back below decide whether the plug-in
  // can be used.
  processor_->lpVtbl->setBusArrangements(processor_, inArr.data(), ins, outArr.data(), outs);

  // Gives -1 when the bus cannot be described, which fails the stereo test and shows up as -1 in
  // the message.
  const auto channelsOf = [&](zarnek::vst3::int32 dir, zarnek::vst3::int32 index) {
    zarnek::vst3::BusInfo info{};
    if (component_->lpVtbl->getBusInfo(component_, zarnek::vst3::kAudio, dir, index, &info) !=
        zarnek::vst3::kResultOk) {
      return -1;
    }
    return static_cast<int>(info.channelCount);
  };
  const int mainIn = channelsOf(zarnek::vst3::kInput, 0),
            mainOut = channelsOf(zarnek::vst3::kOutput, 0);
  if (mainIn != 2 || mainOut != 2) {
    return zarnek::base::Error::New(
        "\"" + className_ + "\" has no stereo input and stereo output (" + std::to_string(mainIn) +
        " in, " + std::to_string(mainOut) + " out)");
  }
  // Only the main buses are activated. Extra buses still get buffers, since Process passes an
  // entry for each bus.
  component_->lpVtbl->activateBus(component_, zarnek::vst3::kAudio, zarnek::vst3::kInput, 0, 1);
  component_->lpVtbl->activateBus(component_, zarnek::vst3::kAudio, zarnek::vst3::kOutput, 0, 1);

  const auto prepare = [&](zarnek::vst3::int32 dir, zarnek::vst3::int32 count,
                           std::vector<BusStorage>& storage,
                           std::vector<zarnek::vst3::AudioBusBuffers>& buffers) {
    // Assigning anew discards the layout of an earlier Start.
    storage.assign(static_cast<size_t>(count), {});
    buffers.assign(static_cast<size_t>(count), zarnek::vst3::AudioBusBuffers{});
    for (zarnek::vst3::int32 i = 0; i < count; ++i) {
      auto& bus = storage[static_cast<size_t>(i)];
      // Turns the -1 of an unreadable bus into zero channels, so that it cannot become a huge size
      // in the casts below.
      const int channels = std::max(0, channelsOf(dir, i));
      bus.pointers.assign(static_cast<size_t>(channels), nullptr);
      // Bus 0 gets no sample storage, as Process points it at the caller's buffers.
      if (i > 0) bus.channels.assign(static_cast<size_t>(channels), {});
      buffers[static_cast<size_t>(i)].numChannels = channels;
    }
  };
  prepare(zarnek::vst3::kInput, ins, inputBuses_, inputBuffers_);
  prepare(zarnek::vst3::kOutput, outs, outputBuses_, outputBuffers_);
  return {};
}

// The order matters: buses, then sample format and setup while inactive, then activation, then
// processing. Calling it again requires Stop first, because setupProcessing belongs to the
// inactive state.
zarnek::base::Error PluginInstance::Start(double sampleRate, std::int32_t maxBlock) {
  if (auto err = setUpBuses()) return err;
  const auto sizeBuses = [&](std::vector<BusStorage>& storage) {
    // Starts at 1 to leave the main bus out. The pointers stay valid because the channel vectors
    // are not resized until the next Start.
    for (size_t i = 1; i < storage.size(); ++i) {
      for (size_t c = 0; c < storage[i].channels.size(); ++c) {
        storage[i].channels[c].assign(static_cast<size_t>(maxBlock), 0.0f);
        storage[i].pointers[c] = storage[i].channels[c].data();
      }
    }
  };
  sizeBuses(inputBuses_);
  sizeBuses(outputBuses_);
  if (processor_->lpVtbl->canProcessSampleSize(processor_, zarnek::vst3::kSample32) !=
      zarnek::vst3::kResultOk) {
    return zarnek::base::Error::New("\"" + className_ + "\" does not process 32-bit samples");
  }
  // maxBlock is the limit promised to the plug-in and also the length of the extra buses' buffers;
  // Process relies on the caller to keep within it.
  zarnek::vst3::ProcessSetup setup{zarnek::vst3::kOffline, zarnek::vst3::kSample32, maxBlock,
                                   sampleRate};
  if (processor_->lpVtbl->setupProcessing(processor_, &setup) != zarnek::vst3::kResultOk) {
    return zarnek::base::Error::New("\"" + className_ +
                                    "\" refuses to process at a sample rate of " +
                                    FormatShortest(sampleRate) + " Hz");
  }
  if (component_->lpVtbl->setActive(component_, 1) != zarnek::vst3::kResultOk) {
    return zarnek::base::Error::New("\"" + className_ + "\" failed to activate");
  }
  // Each flag is set only once its step is done, so Stop after a failed Start undoes just what
  // took effect.
  active_ = true;
  // Many plug-ins answer "not implemented" here; only a crash would matter.
  processor_->lpVtbl->setProcessing(processor_, 1);
  processing_ = true;
  sampleRate_ = sampleRate;
  // Each Start begins the timeline at sample 0 again.
  position_ = 0;
  return {};
}

// Merges the queued values into the block's changes, points the buses at their memory, describes
// the transport, and calls the plug-in. `changes` is modified, so the caller sees the added
// points.
zarnek::base::Error PluginInstance::Process(const float* inLeft, const float* inRight,
                                            float* outLeft, float* outRight, std::int32_t frames,
                                            zarnek::host::ParameterChanges& changes) {
  // A change the block brings at offset 0 wins over the value set beforehand.
  for (const auto& [id, value] : pendingValues_) {
    zarnek::host::ParamValueQueue& queue = changes.Queue(id);
    // If 0.3 is queued and the block already has 0.8 at offset 0, 0.8 stays and 0.3 is dropped. A
    // block whose first point is at offset 64 gets 0.3 at 0 as well.
    if (!queue.HasPointAt(0)) queue.AddPoint(0, value);
  }
  // Cleared before the plug-in runs, so the values are sent once, even if this block fails.
  pendingValues_.clear();

  // The cast is needed because the bus structure holds non-const sample pointers for inputs as
  // well. These pointers are the caller's and are replaced on each call.
  inputBuses_[0].pointers = {const_cast<float*>(inLeft), const_cast<float*>(inRight)};
  outputBuses_[0].pointers = {outLeft, outRight};
  for (size_t i = 0; i < inputBuses_.size(); ++i) {
    for (auto* p : inputBuses_[i].pointers) {
      // Extra inputs are silenced for each block, since a plug-in may have written into them. The
      // fill covers `frames` samples of buffers that hold maxBlock.
      if (i > 0) std::fill(p, p + frames, 0.0f);
    }
    // Taken after the assignment above, which may move the pointer array.
    inputBuffers_[i].channelBuffers32 = inputBuses_[i].pointers.data();
    // Zero marks no channel as silent, so the plug-in has to look at the samples themselves.
    inputBuffers_[i].silenceFlags = 0;
  }
  for (size_t i = 0; i < outputBuses_.size(); ++i) {
    outputBuffers_[i].channelBuffers32 = outputBuses_[i].pointers.data();
    outputBuffers_[i].silenceFlags = 0;
  }

  context_ = {};
  // The flags tell the plug-in which fields below it may trust; a field filled in without its flag
  // would be ignored.
  context_.state = zarnek::vst3::kPlaying | zarnek::vst3::kContTimeValid |
                   zarnek::vst3::kTempoValid | zarnek::vst3::kTimeSigValid |
                   zarnek::vst3::kProjectTimeMusicValid;
  context_.sampleRate = sampleRate_;
  // Both clocks carry the same value because the transport runs straight on, without loops or
  // jumps.
  context_.projectTimeSamples = position_;
  context_.continousTimeSamples = position_;
  context_.tempo = 120;
  context_.timeSigNumerator = 4;
  context_.timeSigDenominator = 4;
  // Counts quarter notes: 120 beats a minute are 2 a second, so sample 24000 at 48000 Hz gives 0.5
  // * 2 = 1. The factor has to change together with the tempo.
  context_.projectTimeMusic = static_cast<double>(position_) / sampleRate_ * 2;

  // The output containers are reused from block to block, so what the plug-in sent last time is
  // removed first.
  outputChanges_->Clear();
  outputEvents_->Events().clear();
  zarnek::vst3::ProcessData data{};
  // Mode and sample size must agree with what Start passed to setupProcessing.
  data.processMode = zarnek::vst3::kOffline;
  data.symbolicSampleSize = zarnek::vst3::kSample32;
  data.numSamples = frames;
  data.numInputs = static_cast<zarnek::vst3::int32>(inputBuffers_.size());
  data.numOutputs = static_cast<zarnek::vst3::int32>(outputBuffers_.size());
  data.inputs = inputBuffers_.data();
  data.outputs = outputBuffers_.data();
  data.inputParameterChanges = changes.Get();
  data.outputParameterChanges = outputChanges_->Get();
  data.inputEvents = inputEvents_->Get();
  data.outputEvents = outputEvents_->Get();
  data.processContext = &context_;
  const zarnek::vst3::tresult r = processor_->lpVtbl->process(processor_, &data);
  if (r != zarnek::vst3::kResultOk) {
    return zarnek::base::Error::New("\"" + className_ + "\" failed to process a block (" +
                                    resultText(r) + ")");
  }
  // Advances only after a successful block, so position_ counts the frames actually processed.
  position_ += frames;
  return {};
}

// Undoes Start in reverse order. The flags make it harmless before Start or when called twice, as
// happens when the destructor follows an explicit Stop.
void PluginInstance::Stop() {
  if (processing_) processor_->lpVtbl->setProcessing(processor_, 0);
  processing_ = false;
  if (active_) component_->lpVtbl->setActive(component_, 0);
  active_ = false;
}

}  // namespace sondrel::render
