/*
 * Collects the parameter queues of a block and serves them through the IParameterChanges table.
 * Two lists work together: queues_ owns a pool of queue objects, and used_ points to those in use,
 * in the order the plug-in sees. Clearing empties only used_, so the next block takes the same
 * queues again from the front of the pool.
 */
#include "host/parameter_changes.h"

#include "vst3/event_interfaces.h"

namespace zarnek::host {

const vst3::IParameterChangesVtbl ParameterChanges::kTable = {
    queryInterface,    ThisFace::AddRef, ThisFace::Release,
    getParameterCount, getParameterData, addParameterData,
};

ParameterChanges::ParameterChanges(std::size_t reservedQueues, std::size_t reservedPoints)
    : face_{{&kTable}, this}, reservedPoints_(reservedPoints) {
  queues_.reserve(reservedQueues);
  for (std::size_t i = 0; i < reservedQueues; ++i) {
    // Each queue is allocated on its own, so its address stays the same when the pool's vector
    // grows and the pointers in used_ remain valid.
    queues_.push_back(std::make_unique<ParamValueQueue>(*this, reservedPoints_));
  }
  used_.reserve(reservedQueues);
}

ParamValueQueue* ParameterChanges::find(vst3::ParamID id, vst3::int32* index) {
  for (std::size_t i = 0; i < used_.size(); ++i) {
    // Null entries are stepped over but still count towards the index. If an ID was appended
    // twice, the first queue is found.
    if (used_[i] != nullptr && used_[i]->Id() == id) {
      if (index != nullptr) *index = static_cast<vst3::int32>(i);
      return used_[i];
    }
  }
  return nullptr;
}

ParamValueQueue& ParameterChanges::Queue(vst3::ParamID id) {
  if (ParamValueQueue* q = find(id, nullptr)) return *q;
  return AppendQueue(id);
}

void ParameterChanges::Add(vst3::ParamID id, vst3::int32 offset, double value) {
  Queue(id).AddPoint(offset, value);
}

void ParameterChanges::Append(vst3::ParamID id, vst3::int32 offset, double value) {
  Queue(id).Append(offset, value);
}

ParamValueQueue& ParameterChanges::AppendQueue(vst3::ParamID id) {
  // Queues are handed out from the front of the pool, so the number of non-null entries is the
  // place of the next free one. With used_ holding a queue, a null and a queue, that is
  // queues_[2]; a pool of only two grows first.
  std::size_t inUse = 0;
  for (const ParamValueQueue* q : used_) inUse += q != nullptr ? 1 : 0;
  if (inUse == queues_.size()) {
    queues_.push_back(std::make_unique<ParamValueQueue>(*this, reservedPoints_));
  }
  ParamValueQueue& q = *queues_[inUse];
  // A pooled queue still holds the ID and points of its last use until this call.
  q.reset(id);
  used_.push_back(&q);
  return q;
}

// Makes getParameterData answer null at an index that lies within the count.
void ParameterChanges::AppendMissingQueue() { used_.push_back(nullptr); }

// A queue pointer kept from before stays allocated but may be given to another parameter by the
// next append.
void ParameterChanges::Clear() { used_.clear(); }

vst3::tresult ParameterChanges::queryInterface(void* self, const vst3::char8* iid, void** obj) {
  return QueryOne(ThisFace::Of(self), self, iid, obj, vst3::IID_IParameterChanges);
}

vst3::int32 ParameterChanges::getParameterCount(void* self) { return ThisFace::Of(self).Count(); }

vst3::IParamValueQueue* ParameterChanges::getParameterData(void* self, vst3::int32 index) {
  const auto& used = ThisFace::Of(self).used_;
  if (index < 0 || static_cast<std::size_t>(index) >= used.size()) return nullptr;
  ParamValueQueue* q = used[static_cast<std::size_t>(index)];
  return q != nullptr ? q->Get() : nullptr;
}

vst3::IParamValueQueue* ParameterChanges::addParameterData(void* self, const vst3::ParamID* id,
                                                           vst3::int32* index) {
  if (id == nullptr) return nullptr;
  ParameterChanges& changes = ThisFace::Of(self);
  // A parameter that already has a queue gets that one back, and find has then set the index.
  if (ParamValueQueue* q = changes.find(*id, index)) return q->Get();
  ParamValueQueue& q = changes.AppendQueue(*id);
  // The new queue was appended last, so its index is one below the count.
  if (index != nullptr) *index = changes.Count() - 1;
  return q.Get();
}

}  // namespace zarnek::host
