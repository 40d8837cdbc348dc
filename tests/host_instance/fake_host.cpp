/*
 * Builds the host side of the plug-in interfaces out of static function tables. An interface
 * pointer given to the plug-in addresses a small record whose first member is the table pointer;
 * the functions cast that pointer back to reach the C++ object behind it. The test fills parameter
 * changes, events and audio before a process call, the plug-in reads them through the tables, and
 * the test then inspects what was recorded or added. Only the component handler counts references
 * and locks its state, so the other objects must not be changed while the plug-in is reading them.
 */
#include "fake_host.h"

#include <charconv>

#include "vst3/base_interfaces.h"
#include "vst3/constants.h"
#include "vst3/controller_interfaces.h"
#include "vst3/event_interfaces.h"

namespace sondrel::testhost {

namespace {
std::string number(double v) {
  // The shortest text that reads back as the same double fits in 32 characters, so the error code
  // is not checked. to_chars writes no terminator, hence the string is built from the end pointer.
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, end);
}
}  // namespace

// ---- FakeComponentHandler ----

const vst3::IComponentHandlerVtbl FakeComponentHandler::kTable = {
    queryInterface, addRef, release, beginEdit, performEdit, endEdit, restartComponent,
};
const vst3::IComponentHandler2Vtbl FakeComponentHandler::kTable2 = {
    queryInterface2, addRef2, release2, setDirty, nullptr, nullptr, nullptr,
};

FakeComponentHandler::FakeComponentHandler(bool offersHandler2, vst3::tresult dirtyResult)
    : offersHandler2_(offersHandler2), dirtyResult_(dirtyResult) {}

// Returns a copy made under the lock, so a test can walk it while another thread goes on
// recording.
std::vector<std::string> FakeComponentHandler::calls() const {
  std::lock_guard lock(mu_);
  return calls_;
}

void FakeComponentHandler::clearCalls() {
  std::lock_guard lock(mu_);
  calls_.clear();
}

void FakeComponentHandler::record(std::string call) {
  std::lock_guard lock(mu_);
  calls_.push_back(std::move(call));
}

// Both interfaces share one reference count, and a successful query adds one to it. FUnknown is
// answered with the first interface whichever one was asked, which keeps the object's identity the
// same. With offersHandler2_ false, a request for IComponentHandler2 falls through to kNoInterface
// and a null result.
vst3::tresult FakeComponentHandler::queryInterface(vst3::IComponentHandler* self,
                                                   const vst3::char8* iid, void** obj) {
  FakeComponentHandler* h = of(self);
  if (vst3::SameTUID(iid, vst3::IID_IComponentHandler2) && h->offersHandler2_) {
    h->refs_.fetch_add(1);
    *obj = &h->iface2_;
    return vst3::kResultOk;
  }
  if (vst3::SameTUID(iid, vst3::IID_IComponentHandler) || vst3::SameTUID(iid, vst3::IID_FUnknown)) {
    h->refs_.fetch_add(1);
    *obj = &h->iface_;
    return vst3::kResultOk;
  }
  *obj = nullptr;
  return vst3::kNoInterface;
}

vst3::uint32 FakeComponentHandler::addRef(vst3::IComponentHandler* self) {
  // fetch_add returns the old count, so one is added to report the new one: the first addRef on a
  // fresh handler returns 2.
  return of(self)->refs_.fetch_add(1) + 1;
}
// Reaching zero destroys nothing, because the test owns the handler. The count starts at 1 for
// that owner, so a plug-in that balances its references brings refs() back to 1.
vst3::uint32 FakeComponentHandler::release(vst3::IComponentHandler* self) {
  return of(self)->refs_.fetch_sub(1) - 1;
}
vst3::tresult FakeComponentHandler::beginEdit(vst3::IComponentHandler* self, vst3::ParamID id) {
  of(self)->record("beginEdit " + std::to_string(id));
  return vst3::kResultOk;
}
vst3::tresult FakeComponentHandler::performEdit(vst3::IComponentHandler* self, vst3::ParamID id,
                                                double value) {
  // number() gives "0.5" where std::to_string would give "0.500000".
  of(self)->record("performEdit " + std::to_string(id) + " " + number(value));
  return vst3::kResultOk;
}
vst3::tresult FakeComponentHandler::endEdit(vst3::IComponentHandler* self, vst3::ParamID id) {
  of(self)->record("endEdit " + std::to_string(id));
  return vst3::kResultOk;
}
vst3::tresult FakeComponentHandler::restartComponent(vst3::IComponentHandler* self,
                                                     vst3::int32 flags) {
  of(self)->record("restartComponent " + std::to_string(flags));
  return vst3::kResultOk;
}
vst3::tresult FakeComponentHandler::queryInterface2(vst3::IComponentHandler2* self,
                                                    const vst3::char8* iid, void** obj) {
  // of() reads this record as an Iface, so Iface and Iface2 must keep the same layout: table
  // pointer first, then self.
  return queryInterface(reinterpret_cast<vst3::IComponentHandler*>(&of(self)->iface_), iid, obj);
}
vst3::uint32 FakeComponentHandler::addRef2(vst3::IComponentHandler2* self) {
  return of(self)->refs_.fetch_add(1) + 1;
}
vst3::uint32 FakeComponentHandler::release2(vst3::IComponentHandler2* self) {
  return of(self)->refs_.fetch_sub(1) - 1;
}
vst3::tresult FakeComponentHandler::setDirty(vst3::IComponentHandler2* self, vst3::TBool state) {
  FakeComponentHandler* h = of(self);
  // Recorded before answering, so a call that gets a failing dirtyResult still shows up in
  // calls().
  h->record("setDirty " + std::to_string(state));
  return h->dirtyResult_;
}

// ---- FakeParameterChanges ----

const vst3::IParameterChangesVtbl FakeParameterChanges::kTable = {
    queryInterface, addRef, release, getParameterCount, getParameterData, addParameterData,
};
const vst3::IParamValueQueueVtbl FakeParameterChanges::kQueueTable = {
    queueQueryInterface, queueAddRef, queueRelease, getParameterId,
    getPointCount,       getPoint,    addPoint,
};

// The queue vector gets its full size here and never grows, so queue pointers handed to the
// plug-in stay valid.
FakeParameterChanges::FakeParameterChanges(std::size_t maxQueues, std::size_t maxPoints)
    : maxPoints_(maxPoints), queues_(maxQueues) {
  for (Queue& q : queues_) {
    q.lpVtbl = &kQueueTable;
    q.points.reserve(maxPoints_);
  }
}

// Points keep the order of the calls and are not sorted by offset. Adding id 7 at 0, id 7 at 32
// and id 9 at 0 gives two queues, with two points and one. Going past maxPoints in a queue makes
// it allocate.
void FakeParameterChanges::add(vst3::ParamID id, vst3::int32 offset, double value) {
  for (std::size_t i = 0; i < used_; ++i) {
    if (queues_[i].id == id) {
      queues_[i].points.push_back({offset, value});
      return;
    }
  }
  // at() throws std::out_of_range when the queues run out, with the default size on the 17th
  // distinct id.
  Queue& q = queues_.at(used_++);
  q.id = id;
  q.points.push_back({offset, value});
}

void FakeParameterChanges::clear() {
  // Clearing keeps the reserved capacity, and leaves the queues from used_ onward empty, which
  // add() relies on when it takes the next one.
  for (std::size_t i = 0; i < used_; ++i) queues_[i].points.clear();
  used_ = 0;
}

vst3::tresult FakeParameterChanges::queryInterface(vst3::IParameterChanges*, const vst3::char8*,
                                                   void** obj) {
  *obj = nullptr;
  return vst3::kNoInterface;
}
vst3::int32 FakeParameterChanges::getParameterCount(vst3::IParameterChanges* self) {
  return static_cast<vst3::int32>(reinterpret_cast<Iface*>(self)->self->used_);
}
vst3::IParamValueQueue* FakeParameterChanges::getParameterData(vst3::IParameterChanges* self,
                                                               vst3::int32 index) {
  FakeParameterChanges* c = reinterpret_cast<Iface*>(self)->self;
  if (index < 0 || static_cast<std::size_t>(index) >= c->used_) return nullptr;
  // A Queue starts with its own table pointer, so its address serves directly as the interface
  // pointer. After clear() the same slot may carry another id.
  return reinterpret_cast<vst3::IParamValueQueue*>(&c->queues_[static_cast<std::size_t>(index)]);
}
vst3::tresult FakeParameterChanges::queueQueryInterface(vst3::IParamValueQueue*, const vst3::char8*,
                                                        void** obj) {
  *obj = nullptr;
  return vst3::kNoInterface;
}
vst3::ParamID FakeParameterChanges::getParameterId(vst3::IParamValueQueue* self) {
  return reinterpret_cast<Queue*>(self)->id;
}
vst3::int32 FakeParameterChanges::getPointCount(vst3::IParamValueQueue* self) {
  return static_cast<vst3::int32>(reinterpret_cast<Queue*>(self)->points.size());
}
vst3::tresult FakeParameterChanges::getPoint(vst3::IParamValueQueue* self, vst3::int32 index,
                                             vst3::int32* offset, double* value) {
  Queue* q = reinterpret_cast<Queue*>(self);
  // A bad index leaves both outputs unwritten.
  if (index < 0 || static_cast<std::size_t>(index) >= q->points.size()) return vst3::kResultFalse;
  *offset = q->points[static_cast<std::size_t>(index)].offset;
  *value = q->points[static_cast<std::size_t>(index)].value;
  return vst3::kResultOk;
}

// ---- FakeEventList ----

const vst3::IEventListVtbl FakeEventList::kTable = {
    queryInterface, addRef, release, getEventCount, getEvent, addEvent,
};

FakeEventList::FakeEventList(std::size_t room) { events.reserve(room); }

vst3::tresult FakeEventList::queryInterface(vst3::IEventList*, const vst3::char8*, void** obj) {
  *obj = nullptr;
  return vst3::kNoInterface;
}
vst3::int32 FakeEventList::getEventCount(vst3::IEventList* self) {
  return static_cast<vst3::int32>(of(self)->events.size());
}
vst3::tresult FakeEventList::getEvent(vst3::IEventList* self, vst3::int32 index, vst3::Event* e) {
  const std::vector<vst3::Event>& events = of(self)->events;
  if (e == nullptr || index < 0 || static_cast<std::size_t>(index) >= events.size()) {
    return vst3::kResultFalse;
  }
  *e = events[static_cast<std::size_t>(index)];
  return vst3::kResultOk;
}
vst3::tresult FakeEventList::addEvent(vst3::IEventList* self, vst3::Event* e) {
  std::vector<vst3::Event>& events = of(self)->events;
  // A full list refuses the event instead of reallocating. The limit is the vector's capacity, so
  // a test that pushes into events beyond it raises the limit too.
  if (e == nullptr || events.size() == events.capacity()) return vst3::kResultFalse;
  events.push_back(*e);
  return vst3::kResultOk;
}

vst3::Event hostNote(bool on, vst3::int32 offset, vst3::int16 channel, vst3::int16 pitch,
                     float velocity) {
  vst3::Event e{};
  e.sampleOffset = offset;
  if (on) {
    e.type = vst3::kNoteOnEvent;
    e.noteOn.channel = channel;
    e.noteOn.pitch = pitch;
    e.noteOn.velocity = velocity;
    // In VST 3 a noteId of -1 means the host gives no id, which leaves channel and pitch to match
    // a note-off to its note-on.
    e.noteOn.noteId = -1;
  } else {
    e.type = vst3::kNoteOffEvent;
    e.noteOff.channel = channel;
    e.noteOff.pitch = pitch;
    e.noteOff.velocity = velocity;
    e.noteOff.noteId = -1;
  }
  return e;
}

// ---- StereoBlock ----

StereoBlock::StereoBlock(vst3::int32 maxFrames) {
  for (int c = 0; c < 2; ++c) {
    in[c].assign(static_cast<std::size_t>(maxFrames), 0.0f);
    out[c].assign(static_cast<std::size_t>(maxFrames), 0.0f);
    // These pointers go stale if a test resizes the vectors, so only the samples should be changed
    // afterwards.
    inPtr[c] = in[c].data();
    outPtr[c] = out[c].data();
  }
  inBus.numChannels = 2;
  inBus.channelBuffers32 = inPtr;
  outBus.numChannels = 2;
  outBus.channelBuffers32 = outPtr;
}

vst3::ProcessData* StereoBlock::prepare(vst3::int32 frames, vst3::IParameterChanges* changes) {
  // Wipes what the previous block left in the record, so fields a test sets itself must be set
  // after this call. Samples in the buffers are kept, and frames is not checked against maxFrames.
  data = {};
  data.processMode = 0;
  // Zero selects 32-bit samples, matching the channelBuffers32 pointers set in the constructor.
  data.symbolicSampleSize = 0;
  data.numSamples = frames;
  data.numInputs = 1;
  data.numOutputs = 1;
  data.inputs = &inBus;
  data.outputs = &outBus;
  data.inputParameterChanges = changes;
  return &data;
}

}  // namespace sondrel::testhost
