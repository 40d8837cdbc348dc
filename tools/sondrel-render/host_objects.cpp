/*
 * Supplies the function tables and bodies through which a plug-in calls back into the host's
 * objects. Each constructor stores a static table in the object's interface; a call then arrives
 * with the interface pointer, from which the owning object is recovered before its fields are
 * used. The host side works on the same fields directly, so a point added by ParameterChanges::Add
 * and one added through the plug-in's table take the same path through find and addOrReplacePoint.
 * Reference counts never control lifetime here, so an object must outlive every pointer given out
 * for it.
 */
#include "host_objects.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <type_traits>

#include "base/utf.h"
#include "vst3/constants.h"
#include "vst3/iids.h"

namespace sondrel::render {

using vst3::int32;
using vst3::int64;
using vst3::kInvalidArgument;
using vst3::kNoInterface;
using vst3::kResultFalse;
using vst3::kResultOk;
using vst3::tresult;
using vst3::uint32;

namespace {

// The object whose member `iface` the interface pointer `self` points at.
template <class Object, class Interface>
Object* owner(Interface* self) {
  // The cast is valid only while the interface sits at address zero of a standard-layout struct.
  // Adding a virtual function to such an object, or a field ahead of iface, stops the build here
  // instead of corrupting calls at run time.
  static_assert(std::is_standard_layout_v<Object>);
  static_assert(offsetof(Object, iface) == 0);
  return reinterpret_cast<Object*>(self);
}

bool isOneOf(const vst3::char8* iid, std::initializer_list<const vst3::TUID*> ids) {
  // A null id matches nothing, so a query with one ends in kNoInterface.
  if (iid == nullptr) return false;
  for (const auto* id : ids) {
    if (vst3::SameTUID(iid, *id)) return true;
  }
  return false;
}

// queryInterface of an object that offers FUnknown and one interface, `own`, both at `self`.
tresult queryOwn(void* self, const vst3::char8* iid, void** obj, const vst3::TUID& own) {
  // Checked first because both outcomes below write through obj: a match stores the pointer, a
  // miss stores null so the caller keeps no stale one. One pointer can serve both ids since the
  // interface's table begins with the FUnknown functions.
  if (obj == nullptr) return kInvalidArgument;
  if (isOneOf(iid, {&vst3::IID_FUnknown, &own})) {
    *obj = self;
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

// Host objects are owned by the tool: counting is kept for the plug-in's
// benefit, but nothing is freed when it reaches zero.
template <class Interface>
uint32 keepCount(Interface*) {
  // Fills the addRef slot and the release slot alike, so a release also answers 1 and the plug-in
  // never sees a count of zero.
  return 1;
}

// ---- MemoryStream ----

tresult streamQuery(vst3::IBStream* self, const vst3::char8* iid, void** obj) {
  if (obj == nullptr) return kInvalidArgument;
  if (isOneOf(iid, {&vst3::IID_FUnknown, &vst3::IID_IBStream})) {
    // Unlike queryOwn, the stream really counts: a fresh one goes from 1 to 2 here, and the
    // matching release brings it back to 1.
    owner<MemoryStream>(self)->refs.fetch_add(1);
    *obj = self;
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}
uint32 streamAddRef(vst3::IBStream* self) {
  // fetch_add yields the count before the change, so one is added to report the new count;
  // streamRelease mirrors this.
  return owner<MemoryStream>(self)->refs.fetch_add(1) + 1;
}
uint32 streamRelease(vst3::IBStream* self) {
  return owner<MemoryStream>(self)->refs.fetch_sub(1) - 1;
}

// Copies what is left up to numBytes and moves the position on. Reaching the end is no error: with
// 10 bytes and the position at 8, a request for 4 returns kResultOk and a count of 2, and the next
// one a count of 0.
tresult streamRead(vst3::IBStream* self, void* buffer, int32 numBytes, int32* numBytesRead) {
  auto* s = owner<MemoryStream>(self);
  // Set before the arguments are checked, so a refused call also reports zero bytes.
  if (numBytesRead != nullptr) *numBytesRead = 0;
  if (numBytes < 0 || (buffer == nullptr && numBytes > 0)) return kInvalidArgument;
  const auto size = static_cast<int64>(s->bytes.size());
  // A seek may have left the position past the end; that counts as nothing available, not as a
  // negative amount.
  const int64 available = s->position < size ? size - s->position : 0;
  const int64 n = std::min<int64>(numBytes, available);
  // An empty vector may have a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (n > 0) std::memcpy(buffer, s->bytes.data() + s->position, static_cast<size_t>(n));
  s->position += n;
  if (numBytesRead != nullptr) *numBytesRead = static_cast<int32>(n);
  return kResultOk;
}

// Overwrites from the position and grows the stream only where needed: 4 bytes written at position
// 8 of a 10-byte stream replace two, append two and leave the size at 12.
tresult streamWrite(vst3::IBStream* self, void* buffer, int32 numBytes, int32* numBytesWritten) {
  auto* s = owner<MemoryStream>(self);
  if (numBytesWritten != nullptr) *numBytesWritten = 0;
  if (numBytes < 0 || (buffer == nullptr && numBytes > 0)) return kInvalidArgument;
  const auto end = static_cast<size_t>(s->position) + static_cast<size_t>(numBytes);
  // A state larger than this is a plug-in fault, answered as a failed write.
  constexpr size_t kMaxBytes = size_t{1} << 30;
  // Tested before the resize, so a refused write changes neither the bytes nor the position. An
  // end of exactly 2^30 is still accepted.
  if (end > kMaxBytes) return kResultFalse;
  // If the position was past the old end, resize fills the gap with zeros.
  if (end > s->bytes.size()) s->bytes.resize(end);
  if (numBytes > 0)
    std::memcpy(s->bytes.data() + s->position, buffer, static_cast<size_t>(numBytes));
  s->position += numBytes;
  if (numBytesWritten != nullptr) *numBytesWritten = numBytes;
  return kResultOk;
}

// Moves the position relative to the start, the current position or the end; with 100 bytes, -4
// from the end gives 96. A target past the end is allowed and does not grow the stream until
// something is written there.
tresult streamSeek(vst3::IBStream* self, int64 pos, int32 mode, int64* result) {
  auto* s = owner<MemoryStream>(self);
  int64 base = 0;
  switch (mode) {
    case vst3::kIBSeekSet:
      base = 0;
      break;
    case vst3::kIBSeekCur:
      base = s->position;
      break;
    case vst3::kIBSeekEnd:
      base = static_cast<int64>(s->bytes.size());
      break;
    default:
      return kInvalidArgument;
  }
  // Positions stay within 0..2^61, so the sum below cannot overflow.
  constexpr int64 kLimit = int64{1} << 61;
  // The range of pos is tested first, so base + pos is evaluated only when it fits. A refused seek
  // leaves the position alone and does not set result.
  if (pos < -kLimit || pos > kLimit || base + pos < 0 || base + pos > kLimit) return kResultFalse;
  s->position = base + pos;
  if (result != nullptr) *result = s->position;
  return kResultOk;
}

tresult streamTell(vst3::IBStream* self, int64* pos) {
  if (pos == nullptr) return kInvalidArgument;
  *pos = owner<MemoryStream>(self)->position;
  return kResultOk;
}

// The entries are matched by position, so their order here must follow the declaration of the
// table type; the same holds for the tables below.
const vst3::IBStreamVtbl kStreamTable = {streamQuery, streamAddRef, streamRelease, streamRead,
                                         streamWrite, streamSeek,   streamTell};

// ---- ParamValueQueue ----

tresult queueQuery(vst3::IParamValueQueue* self, const vst3::char8* iid, void** obj) {
  return queryOwn(self, iid, obj, vst3::IID_IParamValueQueue);
}
vst3::ParamID queueId(vst3::IParamValueQueue* self) { return owner<ParamValueQueue>(self)->id; }
int32 queuePointCount(vst3::IParamValueQueue* self) {
  return static_cast<int32>(owner<ParamValueQueue>(self)->points.size());
}
// Either output may be null when the caller wants only the other; an index out of range leaves
// both unset.
tresult queueGetPoint(vst3::IParamValueQueue* self, int32 index, int32* offset, double* value) {
  const auto& points = owner<ParamValueQueue>(self)->points;
  if (index < 0 || static_cast<size_t>(index) >= points.size()) return kResultFalse;
  if (offset != nullptr) *offset = points[static_cast<size_t>(index)].first;
  if (value != nullptr) *value = points[static_cast<size_t>(index)].second;
  return kResultOk;
}

// Keeps the points ordered by offset; an equal offset replaces the earlier point.
int32 addOrReplacePoint(ParamValueQueue& q, int32 offset, double value) {
  // Finds the first point not before offset. With points at 0 and 64, offset 32 is inserted at
  // index 1, while offset 64 overwrites the value at index 1.
  auto it = std::lower_bound(q.points.begin(), q.points.end(), offset,
                             [](const auto& point, int32 o) { return point.first < o; });
  if (it != q.points.end() && it->first == offset) {
    it->second = value;
  } else {
    // The iterator insert returns must be taken, as an insertion that reallocates invalidates the
    // old one.
    it = q.points.insert(it, {offset, value});
  }
  return static_cast<int32>(it - q.points.begin());
}

// The index reported is the point's place in offset order, so a later insertion at a smaller
// offset shifts it.
tresult queueAddPoint(vst3::IParamValueQueue* self, int32 offset, double value, int32* index) {
  const int32 at = addOrReplacePoint(*owner<ParamValueQueue>(self), offset, value);
  if (index != nullptr) *index = at;
  return kResultOk;
}

const vst3::IParamValueQueueVtbl kQueueTable = {queueQuery,
                                                keepCount<vst3::IParamValueQueue>,
                                                keepCount<vst3::IParamValueQueue>,
                                                queueId,
                                                queuePointCount,
                                                queueGetPoint,
                                                queueAddPoint};

// ---- ParameterChanges ----

using ChangesObject = ParameterChanges::Object;

tresult changesQuery(vst3::IParameterChanges* self, const vst3::char8* iid, void** obj) {
  return queryOwn(self, iid, obj, vst3::IID_IParameterChanges);
}
// Reports used and not queues.size(), because the vector also holds spare queues kept from earlier
// blocks.
int32 changesCount(vst3::IParameterChanges* self) { return owner<ChangesObject>(self)->used; }
vst3::IParamValueQueue* changesData(vst3::IParameterChanges* self, int32 index) {
  auto* c = owner<ChangesObject>(self);
  // Bounded by used, so a spare queue with a stale id is never handed out.
  if (index < 0 || index >= c->used) return nullptr;
  return &c->queues[static_cast<size_t>(index)]->iface;
}
// Returns the queue already open for this id if there is one, so asking twice in a block yields
// the same queue and index.
vst3::IParamValueQueue* changesAdd(vst3::IParameterChanges* self, const vst3::ParamID* id,
                                   int32* index) {
  if (id == nullptr) return nullptr;
  auto* q = owner<ChangesObject>(self)->find(*id, true, index);
  return q != nullptr ? &q->iface : nullptr;
}

const vst3::IParameterChangesVtbl kChangesTable = {changesQuery,
                                                   keepCount<vst3::IParameterChanges>,
                                                   keepCount<vst3::IParameterChanges>,
                                                   changesCount,
                                                   changesData,
                                                   changesAdd};

// ---- EventList ----

tresult eventsQuery(vst3::IEventList* self, const vst3::char8* iid, void** obj) {
  return queryOwn(self, iid, obj, vst3::IID_IEventList);
}
int32 eventsCount(vst3::IEventList* self) {
  return static_cast<int32>(owner<EventList>(self)->events.size());
}
tresult eventsGet(vst3::IEventList* self, int32 index, vst3::Event* e) {
  const auto& events = owner<EventList>(self)->events;
  if (e == nullptr || index < 0 || static_cast<size_t>(index) >= events.size()) return kResultFalse;
  *e = events[static_cast<size_t>(index)];
  return kResultOk;
}
// Copies the event to the end of the list; events stay in the order they were added and are not
// sorted by offset.
tresult eventsAdd(vst3::IEventList* self, vst3::Event* e) {
  if (e == nullptr) return kInvalidArgument;
  owner<EventList>(self)->events.push_back(*e);
  return kResultOk;
}

const vst3::IEventListVtbl kEventsTable = {
    eventsQuery, keepCount<vst3::IEventList>, keepCount<vst3::IEventList>, eventsCount, eventsGet,
    eventsAdd};

// ---- ComponentHandler ----

ComponentHandler* handlerOf(vst3::IComponentHandler* self) { return owner<ComponentHandler>(self); }
// iface2 is not the first member, so a plain cast would give the wrong address. Its offset is
// subtracted instead: if iface takes 8 bytes, a pointer ending in 0x08 leads to an object at 0x00.
ComponentHandler* handlerOf2(vst3::IComponentHandler2* self) {
  return reinterpret_cast<ComponentHandler*>(reinterpret_cast<char*>(self) -
                                             offsetof(ComponentHandler, iface2));
}

// Both interfaces answer queries here, so a request for FUnknown gives the address of iface
// whichever one was asked. Callers may compare FUnknown pointers to tell whether two interfaces
// belong to one object.
tresult handlerQueryFrom(ComponentHandler* h, const vst3::char8* iid, void** obj) {
  if (obj == nullptr) return kInvalidArgument;
  if (isOneOf(iid, {&vst3::IID_FUnknown, &vst3::IID_IComponentHandler})) {
    *obj = &h->iface;
    return kResultOk;
  }
  if (isOneOf(iid, {&vst3::IID_IComponentHandler2})) {
    *obj = &h->iface2;
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}
tresult handlerQuery(vst3::IComponentHandler* self, const vst3::char8* iid, void** obj) {
  return handlerQueryFrom(handlerOf(self), iid, obj);
}
tresult handlerQuery2(vst3::IComponentHandler2* self, const vst3::char8* iid, void** obj) {
  return handlerQueryFrom(handlerOf2(self), iid, obj);
}
// Stands in the table slots on both sides of handlerPerform, so the start and the end of an edit
// get the same answer.
tresult handlerEdit(vst3::IComponentHandler*, vst3::ParamID) { return kResultOk; }
tresult handlerPerform(vst3::IComponentHandler*, vst3::ParamID, double) { return kResultOk; }
tresult handlerRestart(vst3::IComponentHandler* self, int32 flags) {
  // Flags are merged, so several requests add up: 2 followed by 8 leaves 10.
  handlerOf(self)->restartFlags |= flags;
  return kResultOk;
}
tresult handlerDirty(vst3::IComponentHandler2*, vst3::TBool) { return kResultOk; }
// Answers kResultFalse, since no editor is opened.
tresult handlerOpenEditor(vst3::IComponentHandler2*, const vst3::char8*) { return kResultFalse; }
tresult handlerGroup(vst3::IComponentHandler2*) { return kResultOk; }

const vst3::IComponentHandlerVtbl kHandlerTable = {handlerQuery,
                                                   keepCount<vst3::IComponentHandler>,
                                                   keepCount<vst3::IComponentHandler>,
                                                   handlerEdit,
                                                   handlerPerform,
                                                   handlerEdit,
                                                   handlerRestart};
const vst3::IComponentHandler2Vtbl kHandler2Table = {handlerQuery2,
                                                     keepCount<vst3::IComponentHandler2>,
                                                     keepCount<vst3::IComponentHandler2>,
                                                     handlerDirty,
                                                     handlerOpenEditor,
                                                     handlerGroup,
                                                     handlerGroup};

// ---- HostApplication ----

tresult hostQuery(vst3::IHostApplication* self, const vst3::char8* iid, void** obj) {
  return queryOwn(self, iid, obj, vst3::IID_IHostApplication);
}
tresult hostName(vst3::IHostApplication*, vst3::char16* name) {
  if (name == nullptr) return kInvalidArgument;
  // 128 is the capacity, in UTF-16 units, of the string buffer that VST3 passes for a host name.
  base::putUTF16(name, 128, "sondrel-render");
  return kResultOk;
}
// Creates no object for any class asked for; the output is cleared so that a caller ignoring the
// result finds null.
tresult hostCreate(vst3::IHostApplication*, vst3::char8*, vst3::char8*, void** obj) {
  if (obj != nullptr) *obj = nullptr;
  return kResultFalse;
}

const vst3::IHostApplicationVtbl kHostTable = {hostQuery, keepCount<vst3::IHostApplication>,
                                               keepCount<vst3::IHostApplication>, hostName,
                                               hostCreate};

}  // namespace

MemoryStream::MemoryStream() : iface{&kStreamTable} {}
// The position stays at 0, so the first read starts at the beginning of the given content.
MemoryStream::MemoryStream(std::vector<std::uint8_t> content)
    : iface{&kStreamTable}, bytes(std::move(content)) {}

// Room for 64 points up front means that inserting that many allocates nothing; more still work,
// by growing.
ParamValueQueue::ParamValueQueue() : iface{&kQueueTable} { points.reserve(64); }

// The table goes into the nested Object because owner casts the interface pointer to that struct,
// not to ParameterChanges.
ParameterChanges::ParameterChanges() { object_.iface.lpVtbl = &kChangesTable; }

// Searches only the queues in use. When the id is absent and create is set, it opens the next
// queue, so the result is null only with create false.
ParamValueQueue* ParameterChanges::Object::find(vst3::ParamID id, bool create, vst3::int32* index) {
  for (int i = 0; i < used; ++i) {
    if (queues[static_cast<size_t>(i)]->id == id) {
      if (index != nullptr) *index = i;
      return queues[static_cast<size_t>(i)].get();
    }
  }
  if (!create) return nullptr;
  // Queues are reused before new ones are made: after Clear on three queues, the next three
  // parameters allocate no queue. Each lives behind its own unique_ptr, so interface pointers
  // already given out stay valid when the vector grows.
  if (static_cast<size_t>(used) == queues.size()) {
    queues.push_back(std::make_unique<ParamValueQueue>());
  }
  ParamValueQueue* q = queues[static_cast<size_t>(used)].get();
  q->id = id;
  // A reused queue may not carry points of the parameter it served before.
  q->points.clear();
  if (index != nullptr) *index = used;
  ++used;
  return q;
}

void ParameterChanges::Add(vst3::ParamID id, std::int32_t offset, double value) {
  addOrReplacePoint(*object_.find(id, true, nullptr), offset, value);
}

// Leaves a value already set at that exact offset in place, where Add would overwrite it; points
// at other offsets do not matter.
void ParameterChanges::AddIfAbsent(vst3::ParamID id, std::int32_t offset, double value) {
  ParamValueQueue* q = object_.find(id, true, nullptr);
  for (const auto& point : q->points) {
    if (point.first == offset) return;
  }
  addOrReplacePoint(*q, offset, value);
}

// Keeps the queues and their point capacity for the next block. Queue pointers handed out before
// remain addressable but may later serve another parameter.
void ParameterChanges::Clear() {
  for (int i = 0; i < object_.used; ++i) object_.queues[static_cast<size_t>(i)]->points.clear();
  object_.used = 0;
}

EventList::EventList() : iface{&kEventsTable} { events.reserve(64); }

// Each interface gets its own table, because the functions behind them recover the handler from
// different addresses.
ComponentHandler::ComponentHandler() : iface{&kHandlerTable}, iface2{&kHandler2Table} {}

HostApplication::HostApplication() : iface{&kHostTable} {}

}  // namespace sondrel::render
