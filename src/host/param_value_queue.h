// The points of one parameter in one block (IParamValueQueue). A queue
// belongs to its ParameterChanges and shares that object's reference count,
// so a plug-in holding a queue keeps the whole block's changes alive.
#pragma once

#include <cstddef>
#include <vector>

#include "host/host_object.h"
#include "vst3/event_interfaces.h"

namespace zarnek::host {

class ParamValueQueue {
 public:
  struct Point {
    vst3::int32 offset;
    double value;
    bool refused = false;  // getPoint fills the offset but answers kResultFalse
  };

  ParamValueQueue(HostObject& owner, std::size_t reservedPoints);
  ParamValueQueue(const ParamValueQueue&) = delete;
  ParamValueQueue& operator=(const ParamValueQueue&) = delete;

  vst3::IParamValueQueue* Get() { return &face_.iface; }
  vst3::ParamID Id() const { return id_; }
  const std::vector<Point>& Points() const { return points_; }
  // For a host that edits its points in place from block to block.
  std::vector<Point>& Points() { return points_; }

  // Appends the point as given. Hosts hand points in offset order, but a
  // plug-in has to cope with any order, so tests may append out of order.
  void Append(vst3::int32 offset, double value);
  // The plug-in's addPoint: keeps offset order; at an offset that has a point
  // already, that point takes the new value. Returns the point's index.
  vst3::int32 AddPoint(vst3::int32 offset, double value);
  bool HasPointAt(vst3::int32 offset) const;
  // From now on getPoint refuses point `index`, as a faulty host might.
  void RefusePoint(vst3::int32 index);

  vst3::uint32 AddRef() { return owner_.AddRef(); }
  vst3::uint32 Release() { return owner_.Release(); }

 private:
  friend class ParameterChanges;
  using ThisFace = Face<vst3::IParamValueQueue, ParamValueQueue>;

  void reset(vst3::ParamID id);

  static vst3::tresult queryInterface(void* self, const vst3::char8* iid, void** obj);
  static vst3::ParamID getParameterId(void* self);
  static vst3::int32 getPointCount(void* self);
  static vst3::tresult getPoint(void* self, vst3::int32 index, vst3::int32* offset, double* value);
  static vst3::tresult addPoint(void* self, vst3::int32 offset, double value, vst3::int32* index);
  static const vst3::IParamValueQueueVtbl kTable;

  ThisFace face_;
  HostObject& owner_;
  vst3::ParamID id_ = 0;
  std::vector<Point> points_;
};

}  // namespace zarnek::host
