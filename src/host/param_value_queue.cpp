/*
 * Keeps one parameter's points in a vector and serves them through the IParamValueQueue table. The
 * table functions turn the raw self pointer into the queue and work on the same points as the
 * host's own calls. Points go in either at the end as given or at their place by offset, and the
 * latter relies on the vector being sorted already.
 */
#include "host/param_value_queue.h"

#include <algorithm>

#include "vst3/event_interfaces.h"

namespace zarnek::host {

const vst3::IParamValueQueueVtbl ParamValueQueue::kTable = {
    queryInterface, ThisFace::AddRef, ThisFace::Release, getParameterId,
    getPointCount,  getPoint,         addPoint,
};

ParamValueQueue::ParamValueQueue(HostObject& owner, std::size_t reservedPoints)
    : face_{{&kTable}, this}, owner_(owner) {
  points_.reserve(reservedPoints);
}

void ParamValueQueue::reset(vst3::ParamID id) {
  id_ = id;
  // Clearing keeps the vector's memory, so a reused queue does not allocate again until it
  // outgrows it. Refusal marks go too, as they are part of the points.
  points_.clear();
}

void ParamValueQueue::Append(vst3::int32 offset, double value) {
  points_.push_back({offset, value});
}

vst3::int32 ParamValueQueue::AddPoint(vst3::int32 offset, double value) {
  // Finds the first point at or after the offset. With points at 0 and 32, adding 16 inserts at
  // index 1; adding 32 after that only replaces the value at index 2.
  auto it = std::lower_bound(points_.begin(), points_.end(), offset,
                             [](const Point& point, vst3::int32 o) { return point.offset < o; });
  if (it != points_.end() && it->offset == offset) {
    it->value = value;
  } else {
    // Inserting may move the vector's storage, so the iterator is taken anew for the index
    // computed below.
    it = points_.insert(it, {offset, value});
  }
  return static_cast<vst3::int32>(it - points_.begin());
}

bool ParamValueQueue::HasPointAt(vst3::int32 offset) const {
  // A linear search, because appended points may be out of order and a binary search could miss
  // one.
  return std::any_of(points_.begin(), points_.end(),
                     [offset](const Point& point) { return point.offset == offset; });
}

void ParamValueQueue::RefusePoint(vst3::int32 index) {
  // An index out of range throws std::out_of_range; a negative one becomes a huge size_t and
  // throws as well.
  points_.at(static_cast<std::size_t>(index)).refused = true;
}

vst3::tresult ParamValueQueue::queryInterface(void* self, const vst3::char8* iid, void** obj) {
  return QueryOne(ThisFace::Of(self).owner_, self, iid, obj, vst3::IID_IParamValueQueue);
}

vst3::ParamID ParamValueQueue::getParameterId(void* self) { return ThisFace::Of(self).id_; }

vst3::int32 ParamValueQueue::getPointCount(void* self) {
  return static_cast<vst3::int32>(ThisFace::Of(self).points_.size());
}

vst3::tresult ParamValueQueue::getPoint(void* self, vst3::int32 index, vst3::int32* offset,
                                        double* value) {
  const auto& points = ThisFace::Of(self).points_;
  if (offset == nullptr || value == nullptr) return vst3::kInvalidArgument;
  if (index < 0 || static_cast<std::size_t>(index) >= points.size()) return vst3::kResultFalse;
  const Point& point = points[static_cast<std::size_t>(index)];
  *offset = point.offset;
  // Checked after the offset is written and before the value is, so the caller's value stays
  // untouched for a refused point.
  if (point.refused) return vst3::kResultFalse;
  *value = point.value;
  return vst3::kResultOk;
}

vst3::tresult ParamValueQueue::addPoint(void* self, vst3::int32 offset, double value,
                                        vst3::int32* index) {
  const vst3::int32 at = ThisFace::Of(self).AddPoint(offset, value);
  if (index != nullptr) *index = at;
  return vst3::kResultOk;
}

}  // namespace zarnek::host
