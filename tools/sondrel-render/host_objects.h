// The objects a host hands to a plug-in: a memory stream, parameter changes
// with their value queues, an event list, a component handler and the host
// application context. Each is a C-ABI object whose first member is its
// interface; the tool owns them (release never frees), and they live as long
// as the call or the instance that uses them.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vst3/interfaces.h"

namespace sondrel::render {

// IBStream over bytes in memory; reads and writes at a position like a file.
struct MemoryStream {
  vst3::IBStream iface;
  std::atomic<std::uint32_t> refs{1};
  std::vector<std::uint8_t> bytes;
  std::int64_t position = 0;

  MemoryStream();
  explicit MemoryStream(std::vector<std::uint8_t> content);
  vst3::IBStream* Stream() { return &iface; }
};

// IParamValueQueue: the points of one parameter in one block, by sample offset.
struct ParamValueQueue {
  vst3::IParamValueQueue iface;
  vst3::ParamID id = 0;
  std::vector<std::pair<std::int32_t, double>> points;

  ParamValueQueue();
};

// IParameterChanges: the queues of one block; Clear empties it for the next.
class ParameterChanges {
 public:
  ParameterChanges();
  ParameterChanges(const ParameterChanges&) = delete;
  ParameterChanges& operator=(const ParameterChanges&) = delete;

  vst3::IParameterChanges* Changes() { return &object_.iface; }
  // Adds a point; a second point of the same parameter at the same offset
  // replaces the first, as the later value of the two.
  void Add(vst3::ParamID id, std::int32_t offset, double value);
  // Adds a point unless the parameter already has one at `offset`.
  void AddIfAbsent(vst3::ParamID id, std::int32_t offset, double value);
  void Clear();
  bool Empty() const { return object_.used == 0; }
  // The queues in use (for reading what a plug-in sent back).
  int Count() const { return object_.used; }
  const ParamValueQueue& Queue(int index) const { return *object_.queues[index]; }

  struct Object {
    vst3::IParameterChanges iface;
    std::vector<std::unique_ptr<ParamValueQueue>> queues;
    int used = 0;
    ParamValueQueue* find(vst3::ParamID id, bool create, vst3::int32* index);
  };

 private:
  Object object_;
};

// IEventList holding events in memory.
struct EventList {
  vst3::IEventList iface;
  std::vector<vst3::Event> events;

  EventList();
  vst3::IEventList* List() { return &iface; }
};

// IComponentHandler and IComponentHandler2: edits and restart requests are
// accepted and remembered, nothing more (there is no user interface).
struct ComponentHandler {
  vst3::IComponentHandler iface;
  vst3::IComponentHandler2 iface2;
  std::int32_t restartFlags = 0;

  ComponentHandler();
  vst3::IComponentHandler* Handler() { return &iface; }
};

// IHostApplication: the host context given to initialize.
struct HostApplication {
  vst3::IHostApplication iface;

  HostApplication();
  vst3::FUnknown* Context() { return reinterpret_cast<vst3::FUnknown*>(&iface); }
};

}  // namespace sondrel::render
