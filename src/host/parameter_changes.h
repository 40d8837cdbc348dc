// The parameter changes of one block (IParameterChanges), as the host fills
// them for the plug-in's input or the plug-in fills them as its output.
// Queues and points are reserved up front and kept across Clear, so a host
// loop that refills the same object block after block allocates nothing.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "host/host_object.h"
#include "host/param_value_queue.h"
#include "vst3/event_interfaces.h"

namespace zarnek::host {

class ParameterChanges final : public HostObject {
 public:
  explicit ParameterChanges(std::size_t reservedQueues = 16, std::size_t reservedPoints = 64);

  vst3::IParameterChanges* Get() { return &face_.iface; }

  // The queue of `id`, added when the block has none yet; the plug-in's
  // addParameterData does the same.
  ParamValueQueue& Queue(vst3::ParamID id);
  // Queue(id).AddPoint(offset, value).
  void Add(vst3::ParamID id, vst3::int32 offset, double value);
  // Queue(id).Append(offset, value): the point as given, after the others.
  void Append(vst3::ParamID id, vst3::int32 offset, double value);
  // A further queue for `id`, even when the block has one. Hosts should not
  // do this, but a plug-in has to cope with it.
  ParamValueQueue& AppendQueue(vst3::ParamID id);
  // An entry that getParameterData answers with null, as a faulty host might.
  void AppendMissingQueue();
  void Clear();

  vst3::int32 Count() const { return static_cast<vst3::int32>(used_.size()); }
  // The queue at `index`; null for a missing one.
  const ParamValueQueue* At(vst3::int32 index) const {
    return used_.at(static_cast<std::size_t>(index));
  }

 private:
  using ThisFace = Face<vst3::IParameterChanges, ParameterChanges>;

  ~ParameterChanges() override = default;
  ParamValueQueue* find(vst3::ParamID id, vst3::int32* index);

  static vst3::tresult queryInterface(void* self, const vst3::char8* iid, void** obj);
  static vst3::int32 getParameterCount(void* self);
  static vst3::IParamValueQueue* getParameterData(void* self, vst3::int32 index);
  static vst3::IParamValueQueue* addParameterData(void* self, const vst3::ParamID* id,
                                                  vst3::int32* index);
  static const vst3::IParameterChangesVtbl kTable;

  ThisFace face_;
  std::size_t reservedPoints_;
  std::vector<std::unique_ptr<ParamValueQueue>> queues_;  // kept for reuse after Clear
  std::vector<ParamValueQueue*> used_;                    // this block's entries, in order
};

}  // namespace zarnek::host
