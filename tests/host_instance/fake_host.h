// Small host objects written on our own interface declarations, as a host
// would hand them to a plug-in: a component handler, parameter changes, audio
// buffers, and the module loaded through its entry points.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "vst3/controller_interfaces.h"
#include "vst3/event_interfaces.h"
#include "vst3/records.h"

namespace sondrel::testhost {

// A component handler with its own reference count that records every call as
// text ("beginEdit 3", "performEdit 3 0.5", "restartComponent 8", "setDirty 1").
class FakeComponentHandler {
 public:
  // Without IComponentHandler2, or with setDirty answering `dirtyResult`.
  explicit FakeComponentHandler(bool offersHandler2 = true,
                                vst3::tresult dirtyResult = vst3::kResultOk);
  FakeComponentHandler(const FakeComponentHandler&) = delete;
  FakeComponentHandler& operator=(const FakeComponentHandler&) = delete;

  vst3::IComponentHandler* get() { return reinterpret_cast<vst3::IComponentHandler*>(&iface_); }
  std::uint32_t refs() const { return refs_.load(); }
  std::vector<std::string> calls() const;
  void clearCalls();

 private:
  struct Iface {
    const vst3::IComponentHandlerVtbl* lpVtbl;
    FakeComponentHandler* self;
  };
  struct Iface2 {
    const vst3::IComponentHandler2Vtbl* lpVtbl;
    FakeComponentHandler* self;
  };
  static FakeComponentHandler* of(void* iface) { return static_cast<Iface*>(iface)->self; }
  void record(std::string call);

  static vst3::tresult queryInterface(vst3::IComponentHandler* self, const vst3::char8* iid,
                                      void** obj);
  static vst3::uint32 addRef(vst3::IComponentHandler* self);
  static vst3::uint32 release(vst3::IComponentHandler* self);
  static vst3::tresult beginEdit(vst3::IComponentHandler* self, vst3::ParamID id);
  static vst3::tresult performEdit(vst3::IComponentHandler* self, vst3::ParamID id, double value);
  static vst3::tresult endEdit(vst3::IComponentHandler* self, vst3::ParamID id);
  static vst3::tresult restartComponent(vst3::IComponentHandler* self, vst3::int32 flags);
  static vst3::tresult queryInterface2(vst3::IComponentHandler2* self, const vst3::char8* iid,
                                       void** obj);
  static vst3::uint32 addRef2(vst3::IComponentHandler2* self);
  static vst3::uint32 release2(vst3::IComponentHandler2* self);
  static vst3::tresult setDirty(vst3::IComponentHandler2* self, vst3::TBool state);

  static const vst3::IComponentHandlerVtbl kTable;
  static const vst3::IComponentHandler2Vtbl kTable2;

  Iface iface_{&kTable, this};
  Iface2 iface2_{&kTable2, this};
  bool offersHandler2_;
  vst3::tresult dirtyResult_;
  std::atomic<std::uint32_t> refs_{1};
  mutable std::mutex mu_;
  std::vector<std::string> calls_;
};

// The host's parameter changes of one block. Storage is reserved up front so
// that filling and reading it in a measured loop allocates nothing.
class FakeParameterChanges {
 public:
  explicit FakeParameterChanges(std::size_t maxQueues = 16, std::size_t maxPoints = 64);
  FakeParameterChanges(const FakeParameterChanges&) = delete;
  FakeParameterChanges& operator=(const FakeParameterChanges&) = delete;

  // Appends a point to the queue of `id` (a new queue for a new id).
  void add(vst3::ParamID id, vst3::int32 offset, double value);
  void clear();
  vst3::IParameterChanges* get() { return reinterpret_cast<vst3::IParameterChanges*>(&iface_); }

 private:
  struct Point {
    vst3::int32 offset;
    double value;
  };
  struct Queue {
    const vst3::IParamValueQueueVtbl* lpVtbl;
    vst3::ParamID id;
    std::vector<Point> points;
  };
  struct Iface {
    const vst3::IParameterChangesVtbl* lpVtbl;
    FakeParameterChanges* self;
  };
  static vst3::tresult queryInterface(vst3::IParameterChanges*, const vst3::char8*, void** obj);
  static vst3::uint32 addRef(vst3::IParameterChanges*) { return 1; }
  static vst3::uint32 release(vst3::IParameterChanges*) { return 1; }
  static vst3::int32 getParameterCount(vst3::IParameterChanges* self);
  static vst3::IParamValueQueue* getParameterData(vst3::IParameterChanges* self, vst3::int32 index);
  static vst3::IParamValueQueue* addParameterData(vst3::IParameterChanges*, const vst3::ParamID*,
                                                  vst3::int32*) {
    return nullptr;
  }
  static vst3::tresult queueQueryInterface(vst3::IParamValueQueue*, const vst3::char8*, void** obj);
  static vst3::uint32 queueAddRef(vst3::IParamValueQueue*) { return 1; }
  static vst3::uint32 queueRelease(vst3::IParamValueQueue*) { return 1; }
  static vst3::ParamID getParameterId(vst3::IParamValueQueue* self);
  static vst3::int32 getPointCount(vst3::IParamValueQueue* self);
  static vst3::tresult getPoint(vst3::IParamValueQueue* self, vst3::int32 index,
                                vst3::int32* offset, double* value);
  static vst3::tresult addPoint(vst3::IParamValueQueue*, vst3::int32, double, vst3::int32*) {
    return vst3::kResultFalse;
  }

  static const vst3::IParameterChangesVtbl kTable;
  static const vst3::IParamValueQueueVtbl kQueueTable;

  Iface iface_{&kTable, this};
  std::size_t maxPoints_;
  std::vector<Queue> queues_;
  std::size_t used_ = 0;
};

// The host's event list of one block: hands out the events it holds and keeps
// the ones the plug-in adds. Storage is reserved up front, so filling,
// reading and adding in a measured loop allocates nothing (adds beyond the
// reserve are refused).
class FakeEventList {
 public:
  explicit FakeEventList(std::size_t room = 256);
  FakeEventList(const FakeEventList&) = delete;
  FakeEventList& operator=(const FakeEventList&) = delete;

  vst3::IEventList* get() { return reinterpret_cast<vst3::IEventList*>(&iface_); }
  std::vector<vst3::Event> events;

 private:
  struct Iface {
    const vst3::IEventListVtbl* lpVtbl;
    FakeEventList* self;
  };
  static FakeEventList* of(vst3::IEventList* self) { return reinterpret_cast<Iface*>(self)->self; }
  static vst3::tresult queryInterface(vst3::IEventList*, const vst3::char8*, void** obj);
  static vst3::uint32 addRef(vst3::IEventList*) { return 1; }
  static vst3::uint32 release(vst3::IEventList*) { return 1; }
  static vst3::int32 getEventCount(vst3::IEventList* self);
  static vst3::tresult getEvent(vst3::IEventList* self, vst3::int32 index, vst3::Event* e);
  static vst3::tresult addEvent(vst3::IEventList* self, vst3::Event* e);

  static const vst3::IEventListVtbl kTable;

  Iface iface_{&kTable, this};
};

// A host note event of the standard layout.
vst3::Event hostNote(bool on, vst3::int32 offset, vst3::int16 channel, vst3::int16 pitch,
                     float velocity);

// Buffers and the ProcessData of one block with one stereo input and one
// stereo output bus.
struct StereoBlock {
  explicit StereoBlock(vst3::int32 maxFrames);
  StereoBlock(const StereoBlock&) = delete;
  StereoBlock& operator=(const StereoBlock&) = delete;

  // Points the record at `frames` frames and the given parameter changes.
  vst3::ProcessData* prepare(vst3::int32 frames, vst3::IParameterChanges* changes = nullptr);

  std::vector<float> in[2];
  std::vector<float> out[2];
  float* inPtr[2];
  float* outPtr[2];
  vst3::AudioBusBuffers inBus{};
  vst3::AudioBusBuffers outBus{};
  vst3::ProcessData data{};
};

}  // namespace sondrel::testhost
