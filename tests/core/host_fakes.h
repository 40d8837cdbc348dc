// Small host objects on our own interface tables: parameter changes, event
// lists and one host block with its audio buffers and transport.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "vst3/constants.h"
#include "vst3/event_interfaces.h"
#include "vst3/records.h"

namespace sondrel::coretest {

// One parameter's automation points for a block, readable through the host interface. Tests fill
// id and points directly, and the table functions read them at call time, so later edits are seen.
struct FakeParamQueue {
  struct Point {
    std::int32_t offset;
    double value;
    bool refused = false;  // the host answers getPoint with kResultFalse
  };

  // Must stay the first member: the table functions receive the address of iface and cast it back
  // to the whole object, which works only while both start at the same address.
  vst3::IParamValueQueue iface{&kVtbl};
  std::uint32_t id = 0;
  std::vector<Point> points;

  static const vst3::IParamValueQueueVtbl kVtbl;
};

// Entries are matched by position, so their order must follow the interface's table. Null slots
// have no implementation, and code run against this fake must not call them.
inline const vst3::IParamValueQueueVtbl FakeParamQueue::kVtbl = {
    nullptr,
    nullptr,
    nullptr,
    [](vst3::IParamValueQueue* self) { return reinterpret_cast<FakeParamQueue*>(self)->id; },
    [](vst3::IParamValueQueue* self) {
      return static_cast<std::int32_t>(reinterpret_cast<FakeParamQueue*>(self)->points.size());
    },
    [](vst3::IParamValueQueue* self, std::int32_t index, std::int32_t* offset,
       double* value) -> vst3::tresult {
      auto* q = reinterpret_cast<FakeParamQueue*>(self);
      // The sign is tested before the cast, since a negative index would turn into a huge unsigned
      // number.
      if (index < 0 || static_cast<std::size_t>(index) >= q->points.size()) {
        return vst3::kResultFalse;
      }
      const Point& p = q->points[static_cast<std::size_t>(index)];
      *offset = p.offset;
      // A refused point has already written its offset but leaves the value alone, so a caller
      // that ignores the return code works with a stale value.
      if (p.refused) return vst3::kResultFalse;
      *value = p.value;
      return vst3::kResultOk;
    },
    nullptr,
};

struct FakeParameterChanges {
  vst3::IParameterChanges iface{&kVtbl};
  // A null entry is a queue the host does not hand out.
  std::vector<std::unique_ptr<FakeParamQueue>> queues;

  // The reference stays valid when more queues are added, because the vector holds pointers and
  // the queue itself does not move. It ends with clear().
  FakeParamQueue& add(std::uint32_t id, std::vector<FakeParamQueue::Point> points) {
    auto q = std::make_unique<FakeParamQueue>();
    q->id = id;
    q->points = std::move(points);
    queues.push_back(std::move(q));
    return *queues.back();
  }
  // An absent queue still counts: after one add and one addAbsent the host reports two queues, and
  // asking for index 1 gives null.
  void addAbsent() { queues.push_back(nullptr); }
  void clear() { queues.clear(); }

  static const vst3::IParameterChangesVtbl kVtbl;
};

// The same cast from the interface address is used here, so iface has to stay first in this type
// as well.
inline const vst3::IParameterChangesVtbl FakeParameterChanges::kVtbl = {
    nullptr,
    nullptr,
    nullptr,
    [](vst3::IParameterChanges* self) {
      return static_cast<std::int32_t>(
          reinterpret_cast<FakeParameterChanges*>(self)->queues.size());
    },
    [](vst3::IParameterChanges* self, std::int32_t index) -> vst3::IParamValueQueue* {
      auto* c = reinterpret_cast<FakeParameterChanges*>(self);
      if (index < 0 || static_cast<std::size_t>(index) >= c->queues.size()) return nullptr;
      FakeParamQueue* q = c->queues[static_cast<std::size_t>(index)].get();
      // The null test comes before iface is touched, so an absent entry reaches the caller as a
      // plain null interface.
      return q != nullptr ? &q->iface : nullptr;
    },
    nullptr,
};

// Keeps the two directions apart: events are read by the code under test, and what that code sends
// lands in added. An event that was sent is therefore never read back from the same list.
struct FakeEventList {
  vst3::IEventList iface{&kVtbl};
  std::vector<vst3::Event> events;  // handed out by getEvent
  // A refused index still counts towards the total. With three events and index 1 refused, the
  // count is 3 and a reader has to step over the gap to reach index 2.
  std::set<std::int32_t> refused;   // indices getEvent refuses
  std::vector<vst3::Event> added;   // received by addEvent

  static const vst3::IEventListVtbl kVtbl;
};

inline const vst3::IEventListVtbl FakeEventList::kVtbl = {
    nullptr,
    nullptr,
    nullptr,
    [](vst3::IEventList* self) {
      return static_cast<std::int32_t>(reinterpret_cast<FakeEventList*>(self)->events.size());
    },
    [](vst3::IEventList* self, std::int32_t index, vst3::Event* e) -> vst3::tresult {
      auto* l = reinterpret_cast<FakeEventList*>(self);
      if (index < 0 || static_cast<std::size_t>(index) >= l->events.size() ||
          l->refused.count(index) != 0) {
        return vst3::kResultFalse;
      }
      *e = l->events[static_cast<std::size_t>(index)];
      return vst3::kResultOk;
    },
    [](vst3::IEventList* self, vst3::Event* e) -> vst3::tresult {
      // The event is copied, so the sender may reuse its own record straight after the call.
      reinterpret_cast<FakeEventList*>(self)->added.push_back(*e);
      return vst3::kResultOk;
    },
};

inline vst3::Event hostNoteOn(std::int32_t offset, std::int16_t channel, std::int16_t pitch,
                              float velocity) {
  vst3::Event e{};
  e.sampleOffset = offset;
  e.type = vst3::kNoteOnEvent;
  e.noteOn.channel = channel;
  e.noteOn.pitch = pitch;
  e.noteOn.velocity = velocity;
  // All note-ons made here share this id, so tests must tell notes apart by channel and pitch.
  e.noteOn.noteId = 7;
  return e;
}

inline vst3::Event hostNoteOff(std::int32_t offset, std::int16_t channel, std::int16_t pitch,
                               float velocity) {
  vst3::Event e{};
  e.sampleOffset = offset;
  e.type = vst3::kNoteOffEvent;
  e.noteOff.channel = channel;
  e.noteOff.pitch = pitch;
  e.noteOff.velocity = velocity;
  return e;
}

// Input sample i of channel c is 1000 * c + i, so a view's first sample tells
// where it starts; outputs start filled with kUntouched.
inline constexpr float kUntouched = -7.0f;

// One bus as the host stores it. The pointers lead into the sample vectors, so a channel must not
// be resized once they have been collected.
struct HostBus {
  std::vector<std::vector<float>> channels;
  std::vector<float*> pointers;
};

// Owns everything that data points to: samples, pointer arrays, bus records, event lists and
// parameter changes. It therefore has to outlive any use of data. Tests construct it, add events
// or parameters, pass data to the code under test and then read the results through out() and
// outputEvents.
class HostBlock {
 public:
  // One bus per entry of each list, with that many channels.
  HostBlock(std::int32_t numSamples, std::vector<std::int32_t> inputChannels = {2},
            std::vector<std::int32_t> outputChannels = {2}) {
    inputs_ = makeBuses(numSamples, inputChannels, true);
    outputs_ = makeBuses(numSamples, outputChannels, false);
    // The loop variable is a reference because the record keeps the address of the bus's pointer
    // array; a copy would be gone after each pass.
    for (HostBus& bus : inputs_) inputRecords.push_back(record(bus));
    for (HostBus& bus : outputs_) outputRecords.push_back(record(bus));
    data.symbolicSampleSize = vst3::kSample32;
    data.numSamples = numSamples;
    data.numInputs = static_cast<std::int32_t>(inputRecords.size());
    data.numOutputs = static_cast<std::int32_t>(outputRecords.size());
    // Taken only after all records are in place, since adding to the vector may move its storage.
    // A block without buses gets a null pointer to go with its count of zero.
    data.inputs = inputRecords.empty() ? nullptr : inputRecords.data();
    data.outputs = outputRecords.empty() ? nullptr : outputRecords.data();
    data.inputParameterChanges = &changes.iface;
    data.inputEvents = &inputEvents.iface;
    data.outputEvents = &outputEvents.iface;
    // A block starts without a transport, as from a host that supplies none, until useTransport()
    // is called.
    data.processContext = nullptr;
  }
  // A copy's data would still point into the original's buffers, so copying is ruled out.
  HostBlock(const HostBlock&) = delete;
  HostBlock& operator=(const HostBlock&) = delete;

  std::vector<float>& out(std::size_t bus, std::size_t channel) {
    return outputs_[bus].channels[channel];
  }
  std::vector<float>& in(std::size_t bus, std::size_t channel) {
    return inputs_[bus].channels[channel];
  }
  // Hands the host a null pointer for one channel.
  void dropInputPointer(std::size_t bus, std::size_t channel) {
    // Only the pointer is cleared. The bus still reports the same number of channels, and the
    // samples can still be read through in().
    inputs_[bus].pointers[channel] = nullptr;
  }
  void useTransport() { data.processContext = &transport; }

  vst3::ProcessData data{};
  std::vector<vst3::AudioBusBuffers> inputRecords;
  std::vector<vst3::AudioBusBuffers> outputRecords;
  FakeParameterChanges changes;
  FakeEventList inputEvents;
  FakeEventList outputEvents;
  vst3::ProcessContext transport{};

 private:
  static std::vector<HostBus> makeBuses(std::int32_t numSamples,
                                        const std::vector<std::int32_t>& counts, bool input) {
    std::vector<HostBus> buses(counts.size());
    // Zero or negative lengths give empty channels, while data.numSamples keeps the number as
    // passed, so tests can hand over an invalid length without a failed allocation here.
    std::size_t length = numSamples > 0 ? static_cast<std::size_t>(numSamples) : 0;
    for (std::size_t b = 0; b < counts.size(); ++b) {
      for (std::int32_t c = 0; c < counts[b]; ++c) {
        std::vector<float> samples(length, kUntouched);
        if (input) {
          for (std::size_t i = 0; i < length; ++i) {
            // Sample 5 of channel 1 is 1005. Values of neighbouring channels do not overlap as
            // long as a block has at most 1000 samples.
            samples[i] = static_cast<float>(1000 * c + static_cast<std::int32_t>(i));
          }
        }
        buses[b].channels.push_back(std::move(samples));
      }
      // These addresses survive the return of the buses and their move into the members, because
      // moving a vector hands over its storage and leaves the samples where they are.
      for (std::vector<float>& ch : buses[b].channels) buses[b].pointers.push_back(ch.data());
    }
    return buses;
  }
  // The record refers to the bus's own pointer array, so a pointer dropped later by
  // dropInputPointer is seen through the record without rebuilding it.
  static vst3::AudioBusBuffers record(HostBus& bus) {
    vst3::AudioBusBuffers r{};
    r.numChannels = static_cast<std::int32_t>(bus.channels.size());
    r.silenceFlags = 0;
    r.channelBuffers32 = bus.pointers.data();
    return r;
  }

  std::vector<HostBus> inputs_;
  std::vector<HostBus> outputs_;
};

}  // namespace sondrel::coretest
