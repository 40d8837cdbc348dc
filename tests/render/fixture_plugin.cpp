// A small VST 3 effect for testing the render tool: "Fixture Gain", whose
// output is its input times a gain, negated when "Invert" is on. Parameter
// changes take effect at their sample offset. It refuses sample rates below
// 8000 Hz. Its state is "FIXT" and the two normalised values.
// "Fixture Split" is the same effect with its edit controller as a separate
// object of its own class, as most plug-ins are built: the processor then
// learns values only from parameter changes and states, never from the controller.
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <new>
#include <string>

#include "base/utf.h"
#include "vst3/base_interfaces.h"
#include "vst3/component_interfaces.h"
#include "vst3/constants.h"
#include "vst3/controller_interfaces.h"
#include "vst3/event_interfaces.h"
#include "vst3/factory_interfaces.h"
#include "vst3/stream_interfaces.h"
#include "vst3/view_interfaces.h"

using namespace zarnek::vst3;

namespace {

// 16 bytes, the class ID of "Fixture Gain".
constexpr TUID kGainClass{{0x5A, 0x1E, 0x7C, 0x00, 0x11, 0x22, 0x43, 0x44, 0x95, 0x66, 0x77, 0x88,
                           0x99, 0xAA, 0xBB, 0xCC}};
constexpr TUID kSplitClass{{0x5A, 0x1E, 0x7C, 0x01, 0x11, 0x22, 0x43, 0x44, 0x95, 0x66, 0x77, 0x88,
                            0x99, 0xAA, 0xBB, 0xCD}};
constexpr TUID kSplitControllerClass{{0x5A, 0x1E, 0x7C, 0x02, 0x11, 0x22, 0x43, 0x44, 0x95, 0x66,
                                      0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCE}};
// The IDs double as indexes into Fixture::values, and kInvert is the highest, so `id <= kInvert`
// serves elsewhere as the bounds check.
constexpr ParamID kGain = 0, kInvert = 1;

// A whole object answers for both the component and the controller side, while each split role
// answers for one side only.
enum class Role { whole, splitComponent, splitController };

// One heap object carries three interfaces. The host holds the address of a member, and the
// from... functions turn that address back into the Fixture. All three share one reference count,
// so the object lives until the last reference through any of them is released.
struct Fixture {
  IComponent component;
  IAudioProcessor processor;
  IEditController controller;
  // Starts at 1 for the creator's own reference, which fCreate gives back after its query.
  std::atomic<uint32> refs{1};
  // Both sides of a whole object work on this one array. The two split objects each have their own
  // copy.
  double values[2] = {0.5, 0.0};  // gain 0..2 as 0..1, invert off/on
  IComponentHandler* handler = nullptr;
  Role role = Role::whole;
};

// The plain cast holds only while component stays the first member, at offset 0.
Fixture* fromComponent(void* self) { return reinterpret_cast<Fixture*>(self); }
// The host passes the address of the processor member, so stepping back by that member's offset
// gives the start of the Fixture.
Fixture* fromProcessor(void* self) {
  return reinterpret_cast<Fixture*>(reinterpret_cast<char*>(self) - offsetof(Fixture, processor));
}
Fixture* fromController(void* self) {
  return reinterpret_cast<Fixture*>(reinterpret_cast<char*>(self) - offsetof(Fixture, controller));
}

// Finds the interface for the object's role and counts one reference for the caller. An interface
// the role lacks leaves *obj null and the count unchanged.
tresult queryFixture(Fixture* f, const char8* iid, void** obj) {
  if (obj == nullptr) return kInvalidArgument;
  *obj = nullptr;
  const bool component = f->role != Role::splitController;
  const bool controller = f->role != Role::splitComponent;
  // FUnknown must give the same pointer whichever interface is asked, because hosts compare it to
  // tell objects apart. A whole object therefore always answers with its component.
  if (SameTUID(iid, IID_FUnknown) || SameTUID(iid, IID_IPluginBase)) {
    *obj = component ? static_cast<void*>(&f->component) : static_cast<void*>(&f->controller);
  } else if (component && SameTUID(iid, IID_IComponent)) {
    *obj = &f->component;
  } else if (component && SameTUID(iid, IID_IAudioProcessor)) {
    *obj = &f->processor;
  } else if (controller && SameTUID(iid, IID_IEditController)) {
    *obj = &f->controller;
  } else {
    return kNoInterface;
  }
  f->refs.fetch_add(1);
  return kResultOk;
}
uint32 addRefFixture(Fixture* f) { return f->refs.fetch_add(1) + 1; }
uint32 releaseFixture(Fixture* f) {
  // fetch_sub returns the count before the subtraction, so exactly one caller sees 0 left and
  // deletes the object, even when releases come from several threads.
  const uint32 left = f->refs.fetch_sub(1) - 1;
  if (left == 0) delete f;
  return left;
}

// Normalised to plain: gain 0.5 becomes 1.0 (unity) and 1 becomes 2, while invert passes
// unchanged. eToNormalized is the inverse and has to change with it.
double plainOf(ParamID id, double v) { return id == kGain ? v * 2 : v; }

// ---- IComponent ----
tresult cQuery(void* s, const char8* iid, void** obj) {
  return queryFixture(fromComponent(s), iid, obj);
}
uint32 cAddRef(void* s) { return addRefFixture(fromComponent(s)); }
uint32 cRelease(void* s) { return releaseFixture(fromComponent(s)); }
tresult cInitialize(void*, FUnknown*) { return kResultOk; }
tresult cTerminate(void*) { return kResultOk; }
tresult cControllerClass(void* s, char8* cid) {
  // Only the split component names a separate controller class. For a whole object the refusal
  // fits, since its controller is reached by querying the same object.
  if (fromComponent(s)->role != Role::splitComponent || cid == nullptr) return kResultFalse;
  std::memcpy(cid, kSplitControllerClass.bytes, 16);
  return kResultOk;
}
tresult cIoMode(void*, int32) { return kResultOk; }
// One audio bus in each direction and none of any other media type.
int32 cBusCount(void*, int32 type, int32) { return type == kAudio ? 1 : 0; }
tresult cBusInfo(void*, int32 type, int32 dir, int32 index, BusInfo* bus) {
  if (type != kAudio || index != 0 || bus == nullptr) return kInvalidArgument;
  *bus = {};
  bus->mediaType = kAudio;
  bus->direction = dir;
  bus->channelCount = 2;
  zarnek::base::putUTF16(bus->name, 128, dir == kInput ? "In" : "Out");
  bus->busType = kMain;
  bus->flags = kDefaultActive;
  return kResultOk;
}
tresult cRouting(void*, RoutingInfo*, RoutingInfo*) { return kNotImplemented; }
tresult cActivateBus(void*, int32, int32, int32, TBool) { return kResultOk; }
tresult cSetActive(void*, TBool) { return kResultOk; }

constexpr char kMagic[4] = {'F', 'I', 'X', 'T'};

// Serves both the component's own state and the controller's copy of it. The values are replaced
// only after every check has passed, so a null, short or foreign stream leaves them as they were.
tresult readState(Fixture* f, IBStream* stream) {
  // 4 tag bytes and two 8-byte doubles, 20 bytes in all; cGetState writes the same layout.
  unsigned char bytes[4 + 2 * sizeof(double)];
  int32 got = 0;
  if (stream == nullptr || stream->lpVtbl->read(stream, bytes, sizeof bytes, &got) != kResultOk ||
      got != static_cast<int32>(sizeof bytes) || std::memcmp(bytes, kMagic, 4) != 0) {
    return kResultFalse;
  }
  std::memcpy(f->values, bytes + 4, 2 * sizeof(double));
  return kResultOk;
}
tresult cSetState(void* s, IBStream* stream) { return readState(fromComponent(s), stream); }
tresult cGetState(void* s, IBStream* stream) {
  unsigned char bytes[4 + 2 * sizeof(double)];
  std::memcpy(bytes, kMagic, 4);
  std::memcpy(bytes + 4, fromComponent(s)->values, 2 * sizeof(double));
  int32 put = 0;
  // A partial write counts as a failure, because readState would refuse the shortened state.
  if (stream == nullptr || stream->lpVtbl->write(stream, bytes, sizeof bytes, &put) != kResultOk ||
      put != static_cast<int32>(sizeof bytes)) {
    return kResultFalse;
  }
  return kResultOk;
}

// The entries are matched by position. Functions with the same signature, such as cAddRef and
// cRelease, could be swapped without a compile error.
const IComponentVtbl kComponentTable = {
    cQuery,    cAddRef,  cRelease, cInitialize,  cTerminate, cControllerClass, cIoMode,
    cBusCount, cBusInfo, cRouting, cActivateBus, cSetActive, cSetState,        cGetState};

// ---- IAudioProcessor ----
tresult pQuery(void* s, const char8* iid, void** obj) {
  return queryFixture(fromProcessor(s), iid, obj);
}
uint32 pAddRef(void* s) { return addRefFixture(fromProcessor(s)); }
uint32 pRelease(void* s) { return releaseFixture(fromProcessor(s)); }
tresult pSetArrangements(void*, SpeakerArrangement* in, int32 nIn, SpeakerArrangement* out,
                         int32 nOut) {
  // The counts are tested first, so in[0] and out[0] are read only when there is exactly one
  // arrangement on each side.
  return nIn == 1 && nOut == 1 && in[0] == SpeakerArr::kStereo && out[0] == SpeakerArr::kStereo
             ? kResultOk
             : kResultFalse;
}
tresult pGetArrangement(void*, int32, int32 index, SpeakerArrangement* arr) {
  if (index != 0 || arr == nullptr) return kInvalidArgument;
  *arr = SpeakerArr::kStereo;
  return kResultOk;
}
// pProcess reads and writes only the 32-bit channel buffers, so other sample sizes are refused
// here.
tresult pCanProcess(void*, int32 size) { return size == kSample32 ? kResultOk : kResultFalse; }
uint32 pLatency(void*) { return 0; }
tresult pSetup(void*, ProcessSetup* setup) {
  return setup != nullptr && setup->sampleRate >= 8000 ? kResultOk : kResultFalse;
}
tresult pSetProcessing(void*, TBool) { return kResultOk; }

tresult pProcess(void* s, ProcessData* data) {
  Fixture* f = fromProcessor(s);
  if (data == nullptr || data->numInputs < 1 || data->numOutputs < 1) return kResultOk;
  IParameterChanges* changes = data->inputParameterChanges;
  const int32 queues = changes != nullptr ? changes->lpVtbl->getParameterCount(changes) : 0;
  // One cursor per queue, so each point is applied once. They restart at 0 on each call because
  // point offsets count from the start of the block.
  int32 next[8] = {};
  for (int32 i = 0; i < data->numSamples; ++i) {
    for (int32 q = 0; q < queues && q < 8; ++q) {
      IParamValueQueue* queue = changes->lpVtbl->getParameterData(changes, q);
      const ParamID id = queue->lpVtbl->getParameterId(queue);
      int32 offset = 0;
      double value = 0;
      // Applies every point due by sample i and stops at the first later one, which relies on
      // points being in offset order. With points at 0 and 64, the first is applied at i = 0 and
      // the second waits until i = 64. Values jump at their point without a ramp.
      while (next[q] < queue->lpVtbl->getPointCount(queue) &&
             queue->lpVtbl->getPoint(queue, next[q], &offset, &value) == kResultOk && offset <= i) {
        // A point for an unknown ID is skipped, but the cursor still moves on, so the loop can
        // reach the next point.
        if (id <= kInvert) f->values[id] = value;
        ++next[q];
      }
    }
    // Worked out for each sample, as a point may just have changed either value. Gain 0.75 with
    // invert at 1 gives 1.5 * -1 = -1.5.
    const float gain =
        static_cast<float>(plainOf(kGain, f->values[kGain]) * (f->values[kInvert] > 0.5 ? -1 : 1));
    for (int c = 0; c < 2; ++c) {
      data->outputs[0].channelBuffers32[c][i] = data->inputs[0].channelBuffers32[c][i] * gain;
    }
  }
  return kResultOk;
}
uint32 pTail(void*) { return 0; }

const IAudioProcessorVtbl kProcessorTable = {
    pQuery,          pAddRef,     pRelease, pSetArrangements,
    pGetArrangement, pCanProcess, pLatency, pSetup,
    pSetProcessing,  pProcess,    pTail};

// ---- IEditController ----
tresult eQuery(void* s, const char8* iid, void** obj) {
  return queryFixture(fromController(s), iid, obj);
}
uint32 eAddRef(void* s) { return addRefFixture(fromController(s)); }
uint32 eRelease(void* s) { return releaseFixture(fromController(s)); }
tresult eInitialize(void*, FUnknown*) { return kResultOk; }
tresult eTerminate(void*) { return kResultOk; }
// Brings a split controller into line with its component after a state is loaded.
tresult eSetComponentState(void* s, IBStream* stream) {
  return readState(fromController(s), stream);
}
tresult eSetState(void*, IBStream*) { return kResultOk; }
tresult eGetState(void*, IBStream*) { return kResultOk; }
int32 eCount(void*) { return 2; }
tresult eInfo(void*, int32 index, ParameterInfo* info) {
  if (index < 0 || index > 1 || info == nullptr) return kResultFalse;
  *info = {};
  // The index can serve as the ID because kGain is 0 and kInvert is 1.
  info->id = static_cast<ParamID>(index);
  zarnek::base::putUTF16(info->title, 128, index == 0 ? "Gain" : "Invert");
  zarnek::base::putUTF16(info->shortTitle, 128, index == 0 ? "Gain" : "Invert");
  // 0 steps means a continuous parameter, 1 step an on/off switch.
  info->stepCount = index == 0 ? 0 : 1;
  // These repeat the initial contents of Fixture::values and must stay equal to them.
  info->defaultNormalizedValue = index == 0 ? 0.5 : 0;
  info->flags = kCanAutomate;
  return kResultOk;
}
tresult eString(void*, ParamID id, ParamValue v, char16* out) {
  if (id > kInvert || out == nullptr) return kResultFalse;
  std::string text;
  if (id == kGain) {
    char buffer[32];
    auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, v * 2, std::chars_format::fixed, 3);
    // to_chars writes no terminator, so the end pointer sets the length. A normalised 0.25 reads
    // "0.500".
    text.assign(buffer, end);
  } else {
    // The same threshold as in pProcess, so the text agrees with what is heard.
    text = v > 0.5 ? "on" : "off";
  }
  zarnek::base::putUTF16(out, 128, text);
  return kResultOk;
}
// Gain parses a plain number; Invert parses nothing, like a list whose host
// must match its value texts.
tresult eValue(void*, ParamID id, char16* in, ParamValue* v) {
  if (id != kGain || in == nullptr || v == nullptr) return kResultFalse;
  const std::string text = zarnek::base::takeUTF16(in, 128);
  double plain = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), plain);
  // The whole text must be a number: "1.5" gives 0.75, while "1.5 dB" and an empty text are
  // refused.
  if (ec != std::errc() || end != text.data() + text.size()) return kResultFalse;
  *v = plain / 2;
  return kResultOk;
}
ParamValue eToPlain(void*, ParamID id, ParamValue v) { return plainOf(id, v); }
ParamValue eToNormalized(void*, ParamID id, ParamValue v) { return id == kGain ? v / 2 : v; }
ParamValue eGet(void* s, ParamID id) { return id <= kInvert ? fromController(s)->values[id] : 0; }
tresult eSet(void* s, ParamID id, ParamValue v) {
  if (id > kInvert) return kResultFalse;
  // Limits the value to 0..1. A NaN becomes 0, since fmax returns its other argument.
  fromController(s)->values[id] = std::fmin(1, std::fmax(0, v));
  return kResultOk;
}
tresult eHandler(void* s, IComponentHandler* h) {
  fromController(s)->handler = h;
  return kResultOk;
}
IPlugView* eView(void*, const char8*) { return nullptr; }

const IEditControllerVtbl kControllerTable = {
    eQuery,    eAddRef,       eRelease, eInitialize, eTerminate, eSetComponentState,
    eSetState, eGetState,     eCount,   eInfo,       eString,    eValue,
    eToPlain,  eToNormalized, eGet,     eSet,        eHandler,   eView};

// ---- IPluginFactory ----
tresult fQuery(void* s, const char8* iid, void** obj) {
  if (obj == nullptr) return kInvalidArgument;
  if (SameTUID(iid, IID_FUnknown) || SameTUID(iid, IID_IPluginFactory)) {
    *obj = s;
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}
// The factory is a static object that is never freed, so its references are not counted and fQuery
// adds none.
uint32 fAddRef(void*) { return 1; }
uint32 fRelease(void*) { return 1; }
tresult fInfo(void*, PFactoryInfo* info) {
  if (info == nullptr) return kInvalidArgument;
  *info = {};
  std::strcpy(info->vendor, "Fixture Works");
  info->flags = kUnicode;
  return kResultOk;
}
struct ClassRow {
  const TUID* cid;
  const char* category;
  const char* name;
  Role role;
};
// The row order is the index order that fClassInfo reports. The literal 3 in fCount and fClassInfo
// must follow the number of rows.
constexpr ClassRow kClasses[] = {
    {&kGainClass, kVstAudioEffectClass, "Fixture Gain", Role::whole},
    {&kSplitClass, kVstAudioEffectClass, "Fixture Split", Role::splitComponent},
    {&kSplitControllerClass, kVstComponentControllerClass, "Fixture Split Controller",
     Role::splitController}};

int32 fCount(void*) { return 3; }
tresult fClassInfo(void*, int32 index, PClassInfo* info) {
  if (index < 0 || index >= 3 || info == nullptr) return kInvalidArgument;
  *info = {};
  std::memcpy(info->cid, kClasses[index].cid->bytes, 16);
  info->cardinality = kManyInstances;
  std::strcpy(info->category, kClasses[index].category);
  std::strcpy(info->name, kClasses[index].name);
  return kResultOk;
}
// Looks up the class, builds a Fixture in that class's role and returns the requested interface.
// An unknown or null class ID ends in kNoInterface.
tresult fCreate(void*, const char8* cid, const char8* iid, void** obj) {
  if (obj == nullptr) return kInvalidArgument;
  *obj = nullptr;
  for (const auto& row : kClasses) {
    if (cid == nullptr || !SameTUID(cid, *row.cid)) continue;
    // The braces fill the first three members in declaration order with their tables; the
    // remaining members take their default initialisers.
    auto* f =
        new (std::nothrow) Fixture{{&kComponentTable}, {&kProcessorTable}, {&kControllerTable}};
    if (f == nullptr) return kOutOfMemory;
    // Must come before the query, which decides by role which interfaces exist.
    f->role = row.role;
    const tresult r = queryFixture(f, iid, obj);
    // Drops the creator's reference. After a successful query the count goes from 2 to 1, leaving
    // the host's; after a failed one it goes from 1 to 0 and the object is deleted.
    releaseFixture(f);
    return r;
  }
  return kNoInterface;
}

const IPluginFactoryVtbl kFactoryTable = {fQuery, fAddRef,    fRelease, fInfo,
                                          fCount, fClassInfo, fCreate};
IPluginFactory factory{&kFactoryTable};

}  // namespace

extern "C" {
// The host looks these three functions up by name, so they need C linkage and must stay visible
// even in a build that hides symbols by default.
__attribute__((visibility("default"))) bool ModuleEntry(void*) { return true; }
__attribute__((visibility("default"))) bool ModuleExit() { return true; }
__attribute__((visibility("default"))) IPluginFactory* GetPluginFactory() { return &factory; }
}
